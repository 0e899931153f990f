/*
 * Runs an EffectControl through engine frames, first on hand-built particle templates and then on
 * the shipped prefabs. The fixture sets the root, templates and show times; these must be in place
 * before Init, which fills the three pools with copies. Tests then fire effects and step frames to
 * watch copies switch on and off. Each pool hands out its copies in turn, so index 0 is the first
 * one shown and comes round again on the eleventh call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "game/GameComponents.h"
#include "game/SoundManager.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RegisterRenderComponents.h"
#include "playfield/EffectControl.h"
#include "playfield/RegisterPlayfieldComponents.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The three show times lie at least six frames apart, so an effect that ran on another's time
// would fail the on and off checks.
constexpr float kHitTime = 0.3f;
constexpr float kBumperTime = 0.5f;
constexpr float kSlingTime = 0.4f;

// Effect templates with a particle burst each, and the pools built from them.
class EffectControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<platform::Engine>();
        GameObject* holder = engine->CreateObject("EffectCtrl");
        root = engine->CreateObject("EfcRoot", holder);
        effects = holder->AddComponent<EffectControl>();
        effects->EfcRoot = root;
        effects->HitEfcPrefab = MakeTemplate("HitEffect", 1.0f);
        effects->HitEffectTime = kHitTime;
        effects->BumperEfcPrefab = MakeTemplate("BumperEffect", 1.0f);
        effects->BumperEffectTime = kBumperTime;
        effects->SlingEfcPrefab = MakeTemplate("SlingEffect", 0.5f);
        effects->SlingEffectTime = kSlingTime;
    }

    GameObject* MakeTemplate(const std::string& name, float scale) {
        GameObject* object = engine->CreateObject(name);
        // Switched off before the particle system is attached, so the template is not itself an
        // emitter in the scene.
        object->SetActive(false);
        object->transform().SetLocalScale(Vector3(scale));
        auto* particles = object->AddComponent<platform::ParticleSystem>();
        // Without looping or a steady rate, the burst of 8 at time 0 is the only emission, so a
        // count above zero shows that the copy started playing.
        particles->looping = false;
        particles->rateOverTime = 0.0f;
        particles->bursts = {platform::ParticleBurst{0.0f, 8}};
        return object;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine->Frame(kFrame);
    }
    // Rounds to the nearest whole frame: 0.2 s gives 12. Without the added half, a quotient just
    // under 12 would be cut to 11.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    static int ActiveCount(const EffectControl::Pool& pool) {
        int active = 0;
        for (const auto& copy : pool)
            active += copy->activeSelf() ? 1 : 0;
        return active;
    }

    std::unique_ptr<platform::Engine> engine;
    GameObject* root = nullptr;
    EffectControl* effects = nullptr;
};

TEST_F(EffectControlTest, InitBuildsThreeInactivePoolsOfTenUnderTheRoot) {
    effects->Init();
    for (const EffectControl::Pool* pool :
         {&effects->HitPool(), &effects->BumperPool(), &effects->SlingPool()}) {
        // An assertion rather than an expectation, because the scale checks after the loop index
        // copy 0 of a pool.
        ASSERT_EQ(pool->size(), 10u);
        EXPECT_EQ(ActiveCount(*pool), 0);
        for (const auto& copy : *pool)
            EXPECT_EQ(copy->transform().parent(), &root->transform());
    }
    EXPECT_EQ(effects->HitPool()[0]->transform().localScale(), Vector3(1.0f));
    // The sling template has scale 0.5 but its copies read 3, so Init does not keep the template's
    // scale for this pool.
    EXPECT_EQ(effects->SlingPool()[0]->transform().localScale(), Vector3(3.0f));
    // Three pools of ten, with nothing else placed under the root.
    EXPECT_EQ(root->transform().childCount(), 30);
}

// One row of the effect table: how to fire the effect, which pool it draws from, where the copy
// should appear and for how long.
struct FireCase {
    const char* name;
    std::function<void(EffectControl&, const Vector3&)> fire;
    std::function<const EffectControl::Pool&(const EffectControl&)> pool;
    Vector3 shownAt;
    float time;
};

TEST_F(EffectControlTest, EachEffectShowsAtItsPlaceForItsTime) {
    const Vector3 at(4.0f, 0.0f, 20.0f);
    // Only the hit effect is moved: its second argument raises y, so a hit at (4, 0, 20) with 1.5
    // shows at (4, 1.5, 20).
    const FireCase cases[] = {
        {"hit", [](EffectControl& e, const Vector3& p) { e.SetHitEffect(p, 1.5f); },
         &EffectControl::HitPool, at + Vector3(0.0f, 1.5f, 0.0f), kHitTime},
        {"bumper", [](EffectControl& e, const Vector3& p) { e.SetBumpEffect(p); },
         &EffectControl::BumperPool, at, kBumperTime},
        {"sling", [](EffectControl& e, const Vector3& p) { e.SetSlingEffect(p); },
         &EffectControl::SlingPool, at, kSlingTime},
    };
    effects->Init();
    for (const FireCase& c : cases) {
        // Each row uses a pool of its own, so copy 0 is still unused when its row begins, although
        // Init ran only once.
        const EffectControl::Pool& pool = c.pool(*effects);
        c.fire(*effects, at);
        EXPECT_TRUE(pool[0]->activeSelf()) << c.name;
        EXPECT_EQ(pool[0]->transform().position(), c.shownAt) << c.name;
        Frames(1);
        EXPECT_GT(pool[0]->GetComponent<platform::ParticleSystem>()->particleCount(), 0) << c.name;
        // Stops one frame short of the end, then steps one past it. For the hit effect 0.3 s is 18
        // frames: 1 + 16 = 17 is still on, and two more make 19, which is off.
        Seconds(c.time - 2 * kFrame);
        EXPECT_TRUE(pool[0]->activeSelf()) << c.name;
        Seconds(2 * kFrame);
        EXPECT_FALSE(pool[0]->activeSelf()) << c.name;
        EXPECT_EQ(ActiveCount(pool), 0) << c.name;
    }
}

TEST_F(EffectControlTest, EleventhBumpReusesTheFirstCopyAndRestartsIt) {
    effects->Init();
    const EffectControl::Pool& pool = effects->BumperPool();
    // Ten calls use up the pool within one frame. Each x equals the copy's index, so positions
    // later tell the copies apart.
    for (int i = 0; i < 10; ++i)
        effects->SetBumpEffect(Vector3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(ActiveCount(pool), 10);
    Seconds(0.2f);
    auto* first = pool[0]->GetComponent<platform::ParticleSystem>();
    const float before = first->time();
    // Enough play time must have passed for the later comparison to show a restart.
    ASSERT_GT(before, 0.15f);

    // The eleventh call wraps round to copy 0, whose first run is still going.
    effects->SetBumpEffect(Vector3(0.0f, 0.0f, 50.0f));
    EXPECT_FALSE(pool[0]->activeSelf());  // off for a frame so that its particles restart
    EXPECT_EQ(first->particleCount(), 0);
    Frames(1);
    EXPECT_TRUE(pool[0]->activeSelf());
    EXPECT_EQ(pool[0]->transform().position(), Vector3(0.0f, 0.0f, 50.0f));
    EXPECT_LT(first->time(), before);
    // The neighbour keeps its state and place, so the wrap touched copy 0 alone.
    EXPECT_TRUE(pool[1]->activeSelf());
    EXPECT_EQ(pool[1]->transform().position(), Vector3(1.0f, 0.0f, 0.0f));

    // The first run's time is up before the second's: it switches the shared copy off.
    Seconds(kBumperTime - 0.2f);
    // 12 + 1 + 18 = 31 frames have passed since the first bump, one more than its 30, while the
    // eleventh bump is only 19 frames old.
    EXPECT_FALSE(pool[0]->activeSelf());
    effects->SetBumpEffect(Vector3(0.0f));  // the twelfth goes to the second copy
    Frames(1);
    // The second copy's first run began with the others and is over as well, so it is on here
    // because of the twelfth call.
    EXPECT_TRUE(pool[1]->activeSelf());
    EXPECT_EQ(pool[1]->transform().position(), Vector3(0.0f));
}

TEST_F(EffectControlTest, MissingTemplateLeavesItsEffectOut) {
    // Cleared before Init, since the pools are built there.
    effects->SlingEfcPrefab = nullptr;
    effects->Init();
    EXPECT_TRUE(effects->SlingPool().empty());
    effects->SetSlingEffect(Vector3(0.0f));
    Frames(1);
    // Only the hit and bumper pools were built, and the sling call added no copy of its own.
    EXPECT_EQ(root->transform().childCount(), 20);
    effects->SetBumpEffect(Vector3(0.0f));
    EXPECT_EQ(ActiveCount(effects->BumperPool()), 1);
}

// The shipped effect pool and sound manager prefabs, loaded as the game scene loads them.
TEST(ShippedPrefabs, EffectPoolShowsParticlesAndSoundManagerNamesTheGeneratedClips) {
    // Component types are registered before loading, so that the loader can create the components
    // the prefabs name.
    RegisterGameComponents();
    RegisterPlayfieldComponents();
    platform::RegisterRenderComponents();
    platform::Engine engine;
    const std::string error = platform::SceneLoader(engine).LoadJson(
        nlohmann::json::parse(
            R"({"objects": [{"prefab": "EffectPool"}, {"prefab": "SoundManager"}]})"),
        "prefab test");
    // The loader reports failure as text, so a failed load stops here and prints its message.
    ASSERT_EQ(error, "");

    auto* effects = engine.FindObjectOfType<EffectControl>();
    ASSERT_NE(effects, nullptr);
    effects->Init();
    effects->SetHitEffect(Vector3(0.0f), 1.0f);
    effects->SetBumpEffect(Vector3(0.0f));
    effects->SetSlingEffect(Vector3(0.0f));
    engine.Frame(kFrame);
    for (const EffectControl::Pool* pool :
         {&effects->HitPool(), &effects->BumperPool(), &effects->SlingPool()}) {
        ASSERT_EQ(pool->size(), 10u);
        int particles = 0;
        // A shipped effect may keep its particle systems on child objects, so the counts are
        // summed over the whole copy.
        for (auto* system : (*pool)[0]->GetComponentsInChildren<platform::ParticleSystem>()) {
            particles += system->particleCount();
        }
        EXPECT_GT(particles, 0);
    }

    auto* sound = engine.FindObjectOfType<SoundManager>();
    ASSERT_NE(sound, nullptr);
    // Each name the synthesizer offers must be listed in the prefab; a missing one is printed.
    for (std::string_view name : platform::SoundSynth::Names()) {
        EXPECT_NE(std::find(sound->Sounds.begin(), sound->Sounds.end(), name), sound->Sounds.end())
            << name;
    }
    // Size serves as the bound, so a sound added before it is checked here without changing the
    // test.
    for (int i = 0; i < static_cast<int>(SoundName::Size); ++i) {
        EXPECT_NE(sound->ClipOf(static_cast<SoundName>(i)), nullptr) << i;
    }
}

}  // namespace
