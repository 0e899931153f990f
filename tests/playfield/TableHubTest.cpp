// Table elements with nothing above the table: an engine, a ball and a bare TableHub. This test
// program links the playfield library alone, so it also shows that the table builds and runs
// without the game, the interface or the monsters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/Ball.h"
#include "playfield/Poll.h"
#include "playfield/RegisterPlayfieldComponents.h"
#include "playfield/TableHub.h"
#include "playfield/TargetPoint.h"

using platform::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with a hub (on an object not called "IngameManager": it is found by its type) and
// one ball; the hub's events are recorded as the game would hear them.
class HubTable : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Random::InitState(7);
        engine = std::make_unique<platform::Engine>();
        platform::Layers::SetName(platform::Layers::kBall, "Ball");
        hub = engine->CreateObject("Hub")->AddComponent<TableHub>();
        hub->Events.Scored.Add([this](const ScoreHit& hit) { scores.push_back(hit); });
        hub->Events.SoundRequested.Add([this](SoundName name) { sounds.push_back(name); });
        hub->Events.EffectRequested.Add(
            [this](const EffectRequest& request) { effects.push_back(request); });

        platform::GameObject* object = engine->CreateObject("Ball");
        object->SetLayer(platform::Layers::kBall);
        rig = object->AddComponent<platform::Rigidbody>();
        rig->SetUseGravity(false);
        object->AddComponent<platform::SphereCollider>();
        ball = object->AddComponent<Ball>();
        ball->Rig = rig;
        ball->MaximumSpeed = 60.0f;
    }
    void TearDown() override {
        physics.reset();
        engine.reset();
    }

    platform::Collision Contact() const {
        platform::Collision c;
        c.collider = ball->gameObject().GetComponent<platform::Collider>();
        c.gameObject = &ball->gameObject();
        c.rigidbody = rig;
        return c;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(kFrame);
    }

    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::PhysicsSystem> physics;
    TableHub* hub = nullptr;
    Ball* ball = nullptr;
    platform::Rigidbody* rig = nullptr;
    std::vector<ScoreHit> scores;
    std::vector<SoundName> sounds;
    std::vector<EffectRequest> effects;
};

TEST_F(HubTable, TheHubIsFoundByItsTypeAndGoneWithItsObject) {
    EXPECT_EQ(TableHub::Current(), hub);
    engine->Destroy(&hub->gameObject());
    Frames(1);
    EXPECT_EQ(TableHub::Current(), nullptr);
}

// Figures and sounds ask for the hub every frame, also where there is none yet; the search that
// found none holds only until components arrive, so a hub that comes later is found however it
// comes: added to an active object, on an object activated later, or enabled later.
TEST(TableHubLookup, AHubThatComesAfterASearchFoundNoneIsFound) {
    platform::Engine engine;
    EXPECT_EQ(TableHub::Current(), nullptr);
    engine.Frame(kFrame);
    EXPECT_EQ(TableHub::Current(), nullptr);

    platform::GameObject* first = engine.CreateObject("First");
    first->SetActive(false);
    TableHub* hub = first->AddComponent<TableHub>();
    EXPECT_EQ(TableHub::Current(), nullptr) << "on an inactive object";
    first->SetActive(true);
    EXPECT_EQ(TableHub::Current(), hub);

    engine.Destroy(first);
    engine.Frame(kFrame);
    EXPECT_EQ(TableHub::Current(), nullptr);
    platform::GameObject* second = engine.CreateObject("Second");
    hub = second->AddComponent<TableHub>();
    EXPECT_EQ(TableHub::Current(), hub);

    engine.Destroy(second);
    engine.Frame(kFrame);
    EXPECT_EQ(TableHub::Current(), nullptr);
    hub = engine.CreateObject("Third")->AddComponent<TableHub>();
    hub->SetEnabled(false);
    EXPECT_EQ(TableHub::Current(), nullptr) << "disabled";
    hub->SetEnabled(true);
    EXPECT_EQ(TableHub::Current(), hub);
}

TEST_F(HubTable, ABumperHitRaisesItsScoreSoundAndEffectAndKicksTheBall) {
    platform::GameObject* object = engine->CreateObject("Bumper");
    object->transform().SetPosition(Vector3(2.0f, 0.0f, 30.0f));
    auto* bumper = object->AddComponent<Poll>();
    bumper->Score = 300;
    bumper->BoundForce = 40.0f;
    bumper->EffectPos = engine->CreateObject("BumperEffect", object);
    bumper->EffectPos->transform().SetPosition(Vector3(2.0f, 3.0f, 30.0f));
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));

    bumper->OnCollisionEnter(Contact());

    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].points, 300);
    EXPECT_EQ(scores[0].kind, ScoreKind::Bumper);
    EXPECT_EQ(scores[0].position, Vector3(2.0f, 0.0f, 30.0f));
    EXPECT_EQ(sounds, std::vector<SoundName>{SoundName::Bumper});
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].effect, TableEffect::Bumper);
    EXPECT_EQ(effects[0].position, Vector3(2.0f, 3.0f, 30.0f));
    EXPECT_NEAR(glm::length(rig->velocity()), 40.0f, 1e-3f);

    // A second touch within the lock counts nothing.
    bumper->OnCollisionEnter(Contact());
    EXPECT_EQ(scores.size(), 1u);
}

TEST_F(HubTable, OnlyABallScores) {
    auto* bumper = engine->CreateObject("Bumper")->AddComponent<Poll>();
    platform::GameObject* other = engine->CreateObject("Rubber");
    other->AddComponent<platform::SphereCollider>();
    platform::Collision c = Contact();
    c.gameObject = other;
    bumper->OnCollisionEnter(c);
    EXPECT_TRUE(scores.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(HubTable, ADropTargetHitScoresAsATargetAndGoesDown) {
    platform::GameObject* bank = engine->CreateObject("Bank");
    bank->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    platform::GameObject* object = engine->CreateObject("Target", bank);
    object->transform().SetPosition(Vector3(-4.0f, 0.0f, 70.0f));
    engine->CreateObject("Body", object)->AddComponent<platform::MeshRenderer>();
    auto* target = object->AddComponent<TargetPoint>();
    target->Front = engine->CreateObject("Front", object)->AddComponent<platform::BoxCollider>();
    target->Back = engine->CreateObject("Back", object)->AddComponent<platform::BoxCollider>();
    target->Score = 1000;
    Frames(1);

    target->OnCollisionEnter(Contact());

    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].points, 1000);
    EXPECT_EQ(scores[0].position, Vector3(-4.0f, 0.0f, 70.0f));
    EXPECT_EQ(sounds, std::vector<SoundName>{SoundName::Target});
    EXPECT_TRUE(target->Down);
    EXPECT_FALSE(target->Front->enabled());
}

// A new kind of table element, written as a designer would add one: a lane that pays its points
// once for each ball that rolls through it. Nothing outside the table and the scene knows it.
class BonusLane : public platform::Component {
public:
    int Score = 0;

    void VisitFields(platform::FieldVisitor& v) override { v.Field("Score", Score); }
    void OnTriggerEnter(platform::Collider& other) override {
        if (other.gameObject().layer() != platform::Layers::kBall)
            return;
        if (TableHub* table = TableHub::Current())
            table->Events.Score(transform().position(), Score, ScoreKind::Target);
    }
};

TEST_F(HubTable, ANewElementTypeScoresFromItsSceneWithRealPhysics) {
    engine.reset();
    scores.clear();
    engine = std::make_unique<platform::Engine>();
    physics = std::make_unique<platform::PhysicsSystem>(platform::PhysicsSettings::LoadProject());
    physics->Install(*engine);
    platform::RegisterPhysicsComponents();
    RegisterPlayfieldComponents();
    platform::ComponentRegistry::Register<TableHub>("TableHub");
    platform::ComponentRegistry::Register<BonusLane>("BonusLane");
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Table", "components": [{"type": "TableHub"}]},
        {"name": "Ball", "layer": "Ball", "position": [0, 6, 2], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5},
            {"type": "Ball", "Rig": "/Ball#Rigidbody"}]},
        {"name": "Lane", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]},
            {"type": "BonusLane", "Score": 250}]}
    ]})");
    ASSERT_EQ(platform::SceneLoader(*engine).LoadJson(scene, "lane scene"), "");
    TableHub* table = TableHub::Current();
    ASSERT_NE(table, nullptr);
    table->Events.Scored.Add([this](const ScoreHit& hit) { scores.push_back(hit); });

    for (int i = 0; i < 90 && scores.empty(); ++i)
        Frames(1);

    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].points, 250);
    EXPECT_EQ(scores[0].kind, ScoreKind::Target);
}

}  // namespace
