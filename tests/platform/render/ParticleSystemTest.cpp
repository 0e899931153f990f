/*
 * Steps a real Engine frame by frame and checks how many particles a ParticleSystem holds, when it
 * stops, and what billboards it hands to the renderer. Each test builds its own engine, sets the
 * emission fields and advances time in fixed steps, so the expected counts follow from frames,
 * rates and lifetimes. The last test leaves simulation aside and feeds JSON to the fields through
 * a small visitor, with both valid and malformed values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

using platform::Engine;
using platform::GameObject;
using platform::ParticleBurst;
using platform::ParticleSystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Time passes only through these calls: 30 frames are half a second of engine time before the
// clock's scale is applied.
void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i)
        engine.Frame(kFrame);
}

// A system with no rate emission unless a test sets one.
ParticleSystem* MakeSystem(Engine& engine, const char* name, GameObject* parent = nullptr) {
    // The engine hands out plain pointers that the tests never delete; they are used only while
    // the test's Engine is in scope.
    GameObject* object = engine.CreateObject(name, parent);
    auto* system = object->AddComponent<ParticleSystem>();
    system->rateOverTime = 0.0f;
    system->startLifetime = 1.0f;
    return system;
}

TEST(ParticleSystem, BurstEmitsOnceAndParticlesDieAfterTheirLifetime) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->looping = false;
    ps->duration = 2.0f;
    // The first three values are start time, count and cycles: 20 particles at 0 s, once.
    ps->bursts = {ParticleBurst{0.0f, 20, 1, 0.01f}};
    RunFrames(engine, 1);
    EXPECT_EQ(ps->particleCount(), 20);
    // 31 frames in all, about 0.52 s: inside both the 1 s lifetime and the 2 s duration.
    RunFrames(engine, 30);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isPlaying());
    // 66 frames in all, 1.1 s: the particles are gone, though the system itself still has time to
    // run.
    RunFrames(engine, 35);  // past the 1 s lifetime
    EXPECT_EQ(ps->particleCount(), 0);
    RunFrames(engine, 60);  // past the duration: a one-shot system ends
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, RateEmitsInProportionToTimeAndLoopsRepeatBursts) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->rateOverTime = 30.0f;
    // Outlives the test, so the live count equals everything emitted so far.
    ps->startLifetime = 10.0f;
    ps->duration = 0.5f;
    ps->bursts = {ParticleBurst{0.25f, 5, 2, 0.1f}};
    RunFrames(engine, 60);  // 1 s: two loops
    // 30 from the rate, and two loops of two 5-particle cycles.
    EXPECT_NEAR(ps->particleCount(), 30 + 2 * 2 * 5, 1);
}

TEST(ParticleSystem, ScaledTimeDrivesTheSimulation) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->rateOverTime = 60.0f;
    ps->startLifetime = 10.0f;
    // Frames still run at scale 0 but carry no time, so even 60 particles per second yields none.
    engine.clock().timeScale = 0.0f;
    RunFrames(engine, 30);
    EXPECT_EQ(ps->particleCount(), 0);
    engine.clock().timeScale = 1.0f;
    RunFrames(engine, 30);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST(ParticleSystem, StopEndsEmissionOfChildrenTooWhileParticlesPlayOut) {
    Engine engine;
    ParticleSystem* parent = MakeSystem(engine, "parent");
    // The child sits on an object below the parent's, which is how Stop and Play on the parent
    // reach it.
    ParticleSystem* child = MakeSystem(engine, "child", &parent->gameObject());
    for (ParticleSystem* ps : {parent, child})
        ps->rateOverTime = 60.0f;
    RunFrames(engine, 30);
    const int parentCount = parent->particleCount();
    const int childCount = child->particleCount();
    // Guards the checks below: with hardly any child particles, an unchanged count would prove
    // little.
    ASSERT_GT(childCount, 20);

    parent->Stop();
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(child->isEmitting());
    RunFrames(engine, 10);
    EXPECT_EQ(parent->particleCount(), parentCount);  // none older than 1 s yet, none new
    EXPECT_EQ(child->particleCount(), childCount);
    // 70 frames since Stop, about 1.17 s, so even the youngest particle has passed its 1 s
    // lifetime.
    RunFrames(engine, 60);
    EXPECT_EQ(child->particleCount(), 0);

    // Play reaches the child as well; its count was zero just before, so new particles show that
    // its emission resumed.
    parent->Play();
    RunFrames(engine, 30);
    EXPECT_GT(child->particleCount(), 20);
}

TEST(ParticleSystem, ClearAndStopWithClearRemoveParticlesAtOnce) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->rateOverTime = 60.0f;
    RunFrames(engine, 20);
    // Clear drops the live particles but leaves the system playing, so the next 20 frames fill it
    // again for the second removal.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    RunFrames(engine, 20);
    ps->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, ReactivatedEffectRestartsItsBurst) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->looping = false;
    ps->bursts = {ParticleBurst{0.0f, 12, 1, 0.01f}};
    RunFrames(engine, 10);
    ASSERT_EQ(ps->particleCount(), 12);
    // Deactivation empties the system at once, before another frame runs.
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    RunFrames(engine, 1);
    ps->gameObject().SetActive(true);
    RunFrames(engine, 1);
    // Exactly 12: the burst at time 0 has fired again, and none of the earlier particles came back
    // to make it 24.
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST(ParticleSystem, NeverExceedsMaxParticles) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->maxParticles = 15;
    ps->bursts = {ParticleBurst{0.0f, 40, 1, 0.01f}};
    // Emit and the burst ask for 50 particles together; the limit of 15 holds across both ways of
    // emitting.
    ps->Emit(10);
    RunFrames(engine, 1);
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindAMovingEmitterAndFeelGravity) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    // With no speed and no spawn radius the particle starts exactly at the emitter and has no
    // sideways motion, so x shows only whether it follows the later move to 100.
    ps->startSpeed = 0.0f;
    ps->radius = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->Emit(1);
    ps->transform().SetPosition({100.0f, 0.0f, 0.0f});
    RunFrames(engine, 30);
    std::vector<platform::ParticleBillboard> out;
    ps->AppendBillboards(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, 0.0f, 1e-4f);
    // With g taken as 9.8 the fall is 9.8 * 0.25 / 2, about 1.2, which leaves some margin below
    // -1.
    EXPECT_LT(out[0].position.y, -1.0f);  // about g t^2 / 2 after half a second
}

TEST(ParticleSystem, ColourOverLifetimeAndEndSizeShapeTheBillboards) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    ps->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ps->startSize = 2.0f;
    // The size shrinks from 2 to 0 over the lifetime, so it is 1 at the half. The white start
    // colour leaves the gradient as it is: green and alpha are both halfway from 1 to 0.
    ps->endSizeScale = 0.0f;
    ps->colorOverLifetime.keys = {{0.0f, {1, 1, 0, 1}}, {1.0f, {1, 0, 0, 0}}};
    ps->Emit(1);
    RunFrames(engine, 30);  // half its 1 s life
    std::vector<platform::ParticleBillboard> out;
    ps->AppendBillboards(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].color.g, 0.5f, 0.03f);
    EXPECT_NEAR(out[0].color.a, 0.5f, 0.03f);
    EXPECT_NEAR(out[0].size, 1.0f, 0.05f);
}

TEST(ParticleSystem, FieldsReadFromSceneJson) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, "fx");
    // Serves as visitor and read context at once. VisitFields offers each field by name with its
    // operations; a name absent from the JSON leaves the field untouched, so one document may set
    // just a few.
    struct Reader : platform::FieldVisitor, platform::FieldReadContext {
        nlohmann::json in;
        void Visit(std::string_view name, void* field, const platform::FieldOps& ops) override {
            const std::string key(name);
            if (in.contains(key))
                ops.read(in[key], field, *this);
        }
        void DeferReference(const std::string&, Assign) override {}
    } reader;
    // Covers both range forms, a pair and a single number, and lists the colour keys out of time
    // order on purpose. The burst leaves out its cycles to show the default of 1.
    reader.in = nlohmann::json::parse(R"({
        "startLifetime": [0.5, 1.5], "startSize": 3,
        "bursts": [{"time": 0.1, "count": 7}],
        "colorOverLifetime": [{"time": 1, "color": [0, 0, 0, 0]}, {"time": 0, "color": [1, 1, 1, 1]}]
    })");
    ps->VisitFields(reader);
    EXPECT_EQ(ps->startLifetime, platform::FloatRange(0.5f, 1.5f));
    EXPECT_EQ(ps->startSize, platform::FloatRange(3.0f));
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 7);
    EXPECT_EQ(ps->bursts[0].cycles, 1);
    ASSERT_EQ(ps->colorOverLifetime.keys.size(), 2u);
    EXPECT_EQ(ps->colorOverLifetime.keys[0].time, 0.0f);  // sorted by time

    // In turn: a range whose minimum exceeds its maximum, a burst without a count, an unknown
    // burst key, and a colour key given as an array instead of an object.
    for (const char* bad : {R"({"startSize": [2, 1]})", R"({"bursts": [{"time": 0}]})",
                            R"({"bursts": [{"count": 1, "cycle": 2}]})",
                            R"({"colorOverLifetime": [[0, 1, 1, 1, 1]]})"}) {
        reader.in = nlohmann::json::parse(bad);
        EXPECT_THROW(ps->VisitFields(reader), platform::FieldError) << bad;
    }
}

}  // namespace
