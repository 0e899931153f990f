#include <gtest/gtest.h>

#include <filesystem>

#include "AnimTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"

using animtest::AddAnimator;
using animtest::Frames;
using animtest::StateOf;
using platform::Animator;
using platform::AnimatorStateInfo;
using platform::Engine;
using platform::GameObject;

namespace {

// Stand-ins for the game's state callbacks, with the same effect on "State".
std::vector<std::string>& Calls() {
    // One list for the whole process: the behaviours have no link to the fixture, so they report
    // here. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string> calls;
    return calls;
}

class AnimResetStandIn : public platform::StateMachineBehaviour {
public:
    // The value is read before the reset, so a request of 3 is still recognised after "State" has
    // gone back to 0. The next update then finds 0, which keeps the log at one entry per request.
    // 2 is left alone, so a target that is down stays down.
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) override {
        const int state = animator.GetInteger("State");
        if (state == 2)
            return;
        animator.SetInteger("State", 0);
        if (state == 3)
            Calls().push_back("StandAnimationDone");
    }
};

class MonsterAnimResetStandIn : public platform::StateMachineBehaviour {
public:
    // Static, so a test can switch it without holding the instance the animator uses. SetUp turns
    // it back on for the next test.
    static inline bool resetAtOnce = true;
    // Acts on the value "State" has on leaving: 1 is cleared silently, 2 is logged and cleared
    // only if resetAtOnce is set, and other values are left as they are.
    void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override {
        const int state = animator.GetInteger("State");
        if (state == 1)
            animator.SetInteger("State", 0);
        if (state != 2)
            return;
        Calls().push_back("HitAnimationDone");
        if (resetAtOnce)
            animator.SetInteger("State", 0);
    }
};

class ShippedControllers : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, and Pulses inherits it, so a full run registers both
    // names twice.
    static void SetUpTestSuite() {
        platform::AnimBehaviours::Register<AnimResetStandIn>("AnimReset");
        platform::AnimBehaviours::Register<MonsterAnimResetStandIn>("MonsterAnimReset");
    }
    void SetUp() override {
        Calls().clear();
        MonsterAnimResetStandIn::resetAtOnce = true;
    }

    // An object with a "Body" child, animated by the named shipped controller.
    Animator* Make(const char* controller) {
        GameObject* root = engine_.CreateObject(controller);
        body_ = engine_.CreateObject("Body", root);
        // The rest pose is one unit up, which the Target tests rely on: below 0 means knocked
        // down, 1 means standing again.
        body_->transform().SetLocalPosition({0, 1, 0});
        return AddAnimator(*root, controller);
    }
    const platform::Transform& Body() const { return body_->transform(); }

    Engine engine_;
    GameObject* body_ = nullptr;
};

TEST_F(ShippedControllers, AllLoad) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform::Paths::Asset("anim"))) {
        if (entry.path().extension() != ".json")
            continue;
        const auto loaded = platform::AnimatorControllerCache::Load(entry.path().stem().string());
        EXPECT_TRUE(loaded.controller) << loaded.error;
        ++count;
    }
    // Without a lower bound, a folder with no controllers in it would pass, as the loop would
    // check nothing.
    EXPECT_GE(count, 5);
}

TEST_F(ShippedControllers, TargetWobblesOnABackHit) {
    Animator* anim = Make("Target");
    Frames(engine_, 1);
    anim->SetInteger("State", 1);
    Frames(engine_, 1);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Target_01_back"));
    // The reset is due in the same frame that enters the wobble; the wobble itself must still play
    // on with "State" at 0.
    EXPECT_EQ(anim->GetInteger("State"), 0);
    Frames(engine_, 3);
    EXPECT_GT(Body().localEulerAngles().x, 1.0f);
    Frames(engine_, 20);
    EXPECT_EQ(StateOf(*anim), "Idle");
    EXPECT_NEAR(Body().localEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(ShippedControllers, TargetStaysDownUntilAskedToStandUp) {
    Animator* anim = Make("Target");
    Frames(engine_, 1);
    anim->SetInteger("State", 2);
    Frames(engine_, 60);
    EXPECT_EQ(StateOf(*anim), "Down");
    EXPECT_EQ(anim->GetInteger("State"), 2);
    EXPECT_LT(Body().localPosition().y, 0.0f);
    EXPECT_TRUE(Calls().empty());
    anim->SetInteger("State", 3);
    Frames(engine_, 1);
    // The entry is expected on the first frame after the request, while the return to height 1 is
    // checked 20 frames later. The final size check makes sure the rise adds no second entry.
    EXPECT_EQ(Calls(), std::vector<std::string>{"StandAnimationDone"});
    EXPECT_EQ(anim->GetInteger("State"), 0);
    Frames(engine_, 20);
    EXPECT_EQ(StateOf(*anim), "Idle");
    EXPECT_NEAR(Body().localPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ShippedControllers, MonsterHandsBackControlWhenTheHitEnds) {
    Animator* anim = Make("Monster");
    Frames(engine_, 1);
    anim->SetInteger("State", 1);
    Frames(engine_, 4);
    EXPECT_EQ(StateOf(*anim), "Move");
    anim->SetInteger("State", 2);
    Frames(engine_, 1);
    EXPECT_EQ(StateOf(*anim), "Hit");
    Frames(engine_, 12);
    EXPECT_EQ(Calls(), std::vector<std::string>{"HitAnimationDone"});
    Frames(engine_, 2);
    EXPECT_EQ(StateOf(*anim), "Idle");
}

TEST_F(ShippedControllers, MonsterDoesNotReplayAHitWhoseStateLingersAFrame) {
    MonsterAnimResetStandIn::resetAtOnce = false;  // the pumpkin clears "State" a frame later
    Animator* anim = Make("Monster");
    Frames(engine_, 1);
    anim->SetInteger("State", 2);
    // Stops on the frame that logs the end of the hit. The limit of 30 turns a callback that never
    // comes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 30 && Calls().empty(); ++i)
        Frames(engine_, 1);
    ASSERT_EQ(Calls().size(), 1u);
    // For this frame the hit is over but "State" is still 2, the moment at which a second hit
    // could start. A replay would show up as a second log entry in the 30 frames below.
    Frames(engine_, 1);
    anim->SetInteger("State", 0);
    Frames(engine_, 30);
    EXPECT_EQ(StateOf(*anim), "Idle");
    EXPECT_EQ(Calls().size(), 1u);
}

// The trigger need not share the controller's name: Slingshot is fired with "Hit".
struct PulseCase {
    const char* controller;
    const char* trigger;
};

class Pulses : public ShippedControllers, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Pulses, ChangeTheScaleAndComeBackToRest) {
    Animator* anim = Make(GetParam().controller);
    platform::Transform& self = anim->transform();
    // A scale other than 1 shows whether the pulse works relative to the object: a clip that wrote
    // plain scales would end at 1, not 2.
    self.SetLocalScale({2, 2, 2});
    Frames(engine_, 1);
    anim->SetTrigger(GetParam().trigger);
    Frames(engine_, 2);
    EXPECT_NE(self.localScale(), platform::Vector3(2, 2, 2));
    Frames(engine_, 20);
    EXPECT_EQ(StateOf(*anim), "Idle");
    EXPECT_EQ(self.localScale(), platform::Vector3(2, 2, 2));
}

// The controller's name becomes the last part of the test name, so it must be unique in this list
// and hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Controllers, Pulses,
                         ::testing::Values(PulseCase{"Bump", "Bump"}, PulseCase{"Slingshot", "Hit"},
                                           PulseCase{"Pop", "Pop"}),
                         [](const auto& info) { return std::string(info.param.controller); });

// The samples fall after 5, 15 and 25 frames. Being ten frames apart, they land in a visible, a
// hidden and again a visible half.
TEST_F(ShippedControllers, BlinkHidesForHalfOfEverySecond) {
    Animator* anim = Make("Blink");
    Frames(engine_, 5);
    EXPECT_FLOAT_EQ(anim->transform().localScale().x, 1.0f);
    Frames(engine_, 10);
    EXPECT_FLOAT_EQ(anim->transform().localScale().x, 0.0f);
    Frames(engine_, 10);
    EXPECT_FLOAT_EQ(anim->transform().localScale().x, 1.0f);
}

}  // namespace
