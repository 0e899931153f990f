/*
 * Checks how SdkMessages::Send finds receivers by object name and message name. Two component
 * types register a handler for the same message, and the tests compare the returned number of
 * receivers with what actually arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/SdkMessages.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

class Receiver : public Component {
public:
    std::vector<std::string> got;
    void OnPing(const std::string& text) { got.push_back(text); }
};

class Destroyer : public Component {
public:
    void OnPing(const std::string&) { Engine::Current().Destroy(&gameObject()); }
};

class SdkMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdkMessages::Register<Receiver>("Ping", &Receiver::OnPing);
        // Destroyer shares the message name with Receiver, so one Send can reach both kinds of
        // component on an object.
        SdkMessages::Register<Destroyer>("Ping", &Destroyer::OnPing);
    }
    Engine engine;
};

TEST_F(SdkMessagesTest, ReachEveryReceiverOnTheNamedObjectOnly) {
    GameObject* target = engine.CreateObject("Target");
    Receiver* a = target->AddComponent<Receiver>();
    Receiver* b = target->AddComponent<Receiver>();
    Receiver* other = engine.CreateObject("Other")->AddComponent<Receiver>();
    // Two components of the same type sit on the target, and the result counts receivers, not
    // objects.
    EXPECT_EQ(SdkMessages::Send("Target", "Ping", "hello"), 2);
    EXPECT_EQ(a->got, std::vector<std::string>{"hello"});
    EXPECT_EQ(b->got, std::vector<std::string>{"hello"});
    EXPECT_TRUE(other->got.empty());
}

TEST_F(SdkMessagesTest, UnknownObjectOrMessageReachesNobody) {
    Receiver* r = engine.CreateObject("Target")->AddComponent<Receiver>();
    EXPECT_EQ(SdkMessages::Send("Nobody", "Ping", "x"), 0);
    EXPECT_EQ(SdkMessages::Send("Target", "Pong", "x"), 0);
    EXPECT_TRUE(r->got.empty());
}

TEST_F(SdkMessagesTest, AReceiverDestroyingItsObjectStopsTheDelivery) {
    GameObject* target = engine.CreateObject("Target");
    target->AddComponent<Destroyer>();
    Receiver* later = target->AddComponent<Receiver>();
    // Destroyer was added first and handles the message first. Its object is then gone, so the
    // Receiver behind it is not called and the count stops at 1.
    EXPECT_EQ(SdkMessages::Send("Target", "Ping", "x"), 1);
    EXPECT_FALSE(Ref<Receiver>(later));
}

}  // namespace
}  // namespace platform
