/*
 * Exercises Animator frame by frame on small controllers written as JSON: conditions, triggers,
 * transitions from any state, exit times, behaviour callbacks, clip sampling, copying, enabling
 * and scene loading. A typical test defines a controller, attaches an Animator to an object, sets
 * parameters, steps whole frames and then looks at the current state, the journal or the
 * transforms. Parameters take effect when a frame is stepped. An animator's first frame enters the
 * default state at time 0, so n frames put a state n - 1 steps of 0.05 s into its clip.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimTestSupport.h"
#include "platform/anim/RegisterAnimComponents.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"

using animtest::AddAnimator;
using animtest::Define;
using animtest::Frames;
using animtest::Journal;
using animtest::StateOf;
using platform::Animator;
using platform::Engine;
using platform::GameObject;

namespace {

// Two states without clips; Idle -> Moved on the given condition.
std::string OneTransition(const nlohmann::json& parameter, const nlohmann::json& condition,
                          const std::string& suffix = "") {
    // In this library's brace syntax a list of pairs that start with a string becomes an object
    // and other lists become arrays. The extra braces round parameter and condition make each a
    // one-element array, as the reader expects.
    nlohmann::json doc = {
        {"parameters", {parameter}},
        {"states", {{{"name", "Idle"}}, {{"name", "Moved"}}}},
        {"transitions", {{{"from", "Idle"}, {"to", "Moved"}, {"conditions", {condition}}}}}};
    return Define(doc.dump(), suffix);
}

struct IntCase {
    const char* mode;
    int threshold;
    int value;
    bool fires;
};

class IntConditions : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntConditions, CompareTheParameterWithTheThreshold) {
    const IntCase& c = GetParam();
    Engine engine;
    GameObject* go = engine.CreateObject("A");
    Animator* animator = AddAnimator(
        *go, OneTransition({{"name", "State"}, {"type", "int"}},
                           {{"parameter", "State"}, {"mode", c.mode}, {"value", c.threshold}}));
    // Set before the first frame, so the value must survive the animator's start. The single frame
    // below both enters Idle and takes the transition.
    animator->SetInteger("State", c.value);
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), c.fires ? "Moved" : "Idle");
}

// The pairs meet each comparison on both sides. Greater and less are strict: with threshold 2, the
// value 2 fires neither. The index is added to the test name because each mode appears twice,
// giving equals0 and equals1.
INSTANTIATE_TEST_SUITE_P(
    Modes, IntConditions,
    ::testing::Values(IntCase{"equals", 2, 2, true}, IntCase{"equals", 2, 3, false},
                      IntCase{"notEqual", 2, 3, true}, IntCase{"notEqual", 2, 2, false},
                      IntCase{"greater", 2, 3, true}, IntCase{"greater", 2, 2, false},
                      IntCase{"less", 2, 1, true}, IntCase{"less", 2, 2, false}),
    [](const auto& info) { return std::string(info.param.mode) + std::to_string(info.index); });

TEST(Conditions, BoolsAndFloats) {
    Engine engine;
    // Both controllers are defined in the same test, so each needs a suffix; under one name the
    // second would replace or collide with the first.
    Animator* flag = AddAnimator(*engine.CreateObject("Flag"),
                                 OneTransition({{"name", "On"}, {"type", "bool"}},
                                               {{"parameter", "On"}, {"mode", "true"}}, ".bool"));
    Animator* level = AddAnimator(
        *engine.CreateObject("Level"),
        OneTransition({{"name", "Level"}, {"type", "float"}, {"default", 0.5}},
                      {{"parameter", "Level"}, {"mode", "greater"}, {"value", 0.75}}, ".float"));
    // With nothing set, the bool does not count as true and the float holds its default of 0.5,
    // below the threshold of 0.75.
    Frames(engine, 2);
    EXPECT_EQ(StateOf(*flag), "Idle");
    EXPECT_FLOAT_EQ(level->GetFloat("Level"), 0.5f);
    flag->SetBool("On", true);
    level->SetFloat("Level", 0.8f);
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*flag), "Moved");
    EXPECT_EQ(StateOf(*level), "Moved");
}

constexpr const char* kTriggered = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "states": [{"name": "Idle", "behaviours": ["Journal"]},
             {"name": "Moved", "behaviours": ["Journal"]}],
  "transitions": [{"from": "Any State", "to": "Moved", "conditions": [{"parameter": "Go"}],
                   "canTransitionToSelf": true},
                  {"from": "Moved", "to": "Idle", "exitTime": 0.5}]
})";

TEST(Triggers, FireOneTransitionAndAreConsumed) {
    Engine engine;
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(kTriggered));
    Frames(engine, 1);
    // Idle has no transition of its own here, so only the trigger can move the animator on.
    animator->SetTrigger("Go");
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), "Moved");
    // Cleared after Moved was entered, so an "Enter Moved" counted below would mean that the
    // trigger had fired twice.
    Journal().clear();
    // Consumed: the self transition does not restart the state on the following frames.
    Frames(engine, 5);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Enter Moved"), 0);
    // Fifteen frames after the trigger fired, Moved has passed its exit time of 0.5 and returned
    // to Idle. The ten frames after that show that no trace of the trigger brings it back.
    Frames(engine, 10);
    EXPECT_EQ(StateOf(*animator), "Idle");
    Frames(engine, 10);
    EXPECT_EQ(StateOf(*animator), "Idle");
}

TEST(Triggers, ResetTriggerCancelsAPendingTrigger) {
    Engine engine;
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(kTriggered));
    Frames(engine, 1);
    animator->SetTrigger("Go");
    // No frame runs between the two calls, so the trigger is withdrawn before the animator has
    // looked at it.
    animator->ResetTrigger("Go");
    Frames(engine, 3);
    EXPECT_EQ(StateOf(*animator), "Idle");
}

// Hit and Again differ in canTransitionToSelf: a State value held at 2 should enter Hit once,
// while 3 re-enters Again on every update.
constexpr const char* kAnyState = R"({
  "parameters": [{"name": "State", "type": "int"}],
  "states": [{"name": "Idle"}, {"name": "Other"},
             {"name": "Hit", "behaviours": ["Journal"]},
             {"name": "Again", "behaviours": ["Journal"]}],
  "transitions": [
    {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "State", "mode": "equals", "value": 2}]},
    {"from": "Any State", "to": "Again", "canTransitionToSelf": true,
     "conditions": [{"parameter": "State", "mode": "equals", "value": 3}]},
    {"from": "Idle", "to": "Other", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]}]
})";

TEST(AnyState, LeavesFromEveryStateAndChecksBeforeTheStatesOwn) {
    Engine engine;
    Animator* fromIdle = AddAnimator(*engine.CreateObject("A"), Define(kAnyState));
    Animator* fromOther = AddAnimator(*engine.CreateObject("B"), Define(kAnyState));
    Frames(engine, 1);
    // Other can be reached only from Idle with State 1, so this animator needs a frame of its own
    // to get there before the common step.
    fromOther->SetInteger("State", 1);
    Frames(engine, 1);
    ASSERT_EQ(StateOf(*fromOther), "Other");
    fromIdle->SetInteger("State", 2);
    fromOther->SetInteger("State", 2);
    // One transition from "Any State" takes both animators to Hit in the same frame, though they
    // start from different states.
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*fromIdle), "Hit");
    EXPECT_EQ(StateOf(*fromOther), "Hit");
}

TEST(AnyState, RestartsItsTargetOnlyWhenAllowed) {
    Engine engine;
    Journal().clear();
    Animator* keep = AddAnimator(*engine.CreateObject("A"), Define(kAnyState));
    Frames(engine, 1);
    keep->SetInteger("State", 2);
    // The condition stays true for all five frames. Without canTransitionToSelf the animator stays
    // in Hit, so it is entered just once.
    Frames(engine, 5);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Enter Hit"), 1);
    Journal().clear();
    keep->SetInteger("State", 3);
    // The first of these frames moves from Hit to Again and the other three restart Again, which
    // makes four entries in four frames.
    Frames(engine, 4);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Enter Again"), 4);
}

// The word SPEED makes this invalid JSON until WithSpeed replaces it. Exit times are fractions of
// the state's length: 1 on Wait means one full pass of the 0.5 s clip.
constexpr const char* kExitTime = R"({
  "parameters": [{"name": "Open", "type": "bool"}],
  "clips": [{"name": "Half", "length": 0.5, "curves": [
    {"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [1, 0, 0]}]}]}],
  "states": [{"name": "Wait", "clip": "Half", "speed": SPEED}, {"name": "Done"}, {"name": "Gated"}],
  "transitions": [{"from": "Wait", "to": "Done", "exitTime": 1},
                  {"from": "Done", "to": "Gated", "exitTime": 0.5,
                   "conditions": [{"parameter": "Open", "mode": "true"}]}]
})";

std::string WithSpeed(const char* speed) {
    std::string text = kExitTime;
    // 5 is the length of the placeholder. The search is case-sensitive, so it passes over the
    // lower-case key "speed" before it.
    text.replace(text.find("SPEED"), 5, speed);
    return text;
}

TEST(ExitTime, WaitsForTheNormalisedTimeAtTheStatesSpeed) {
    Engine engine;
    Animator* normal = AddAnimator(*engine.CreateObject("A"), Define(WithSpeed("1")));
    Frames(engine, 10);  // 0.45 s into Wait
    EXPECT_EQ(StateOf(*normal), "Wait");
    // Nine steps of 0.05 s give 0.45 s, and 0.45 / 0.5 = 0.9.
    EXPECT_NEAR(normal->GetCurrentStateInfo(0).normalizedTime, 0.9f, 1e-4f);
    // Now 0.55 / 0.5 = 1.1. Two frames carry the time clear of exactly 1, where rounding could
    // decide the result.
    Frames(engine, 2);
    EXPECT_EQ(StateOf(*normal), "Done");
}

TEST(ExitTime, DoubleSpeedHalvesTheWait) {
    Engine engine;
    Animator* fast = AddAnimator(*engine.CreateObject("A"), Define(WithSpeed("2")));
    // At double speed each step counts 0.1 s: four steps give 0.4 / 0.5 = 0.8, still waiting. Two
    // more frames give 0.6 / 0.5 = 1.2 and the transition.
    Frames(engine, 5);
    EXPECT_EQ(StateOf(*fast), "Wait");
    Frames(engine, 2);
    EXPECT_EQ(StateOf(*fast), "Done");
}

TEST(ExitTime, NeedsItsConditionsAsWell) {
    Engine engine;
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(WithSpeed("4")));
    // At speed 4 the wait ends after a few frames. By the end of the 30 the exit time of Done is
    // long past, so only the condition still holds the animator there.
    Frames(engine, 30);
    EXPECT_EQ(StateOf(*animator), "Done");
    animator->SetBool("Open", true);
    // An exit time passed earlier still counts, so the transition follows on the first frame in
    // which the condition is true.
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), "Gated");
}

constexpr const char* kCallbacks = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "states": [{"name": "Idle", "behaviours": ["Journal"]},
             {"name": "A", "behaviours": ["Journal"]}],
  "transitions": [{"from": "Idle", "to": "A", "conditions": [{"parameter": "Go"}]}]
})";

TEST(Callbacks, EnterUpdateAndExitInOrder) {
    Engine engine;
    Journal().clear();
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(kCallbacks));
    Frames(engine, 2);
    animator->SetTrigger("Go");
    Frames(engine, 1);
    animator->Play("Idle");
    EXPECT_EQ(StateOf(*animator), "A");  // Play takes effect at the next update
    Frames(engine, 1);
    // The four frames read: Enter and Update Idle; Update Idle; Exit Idle, Enter and Update A;
    // Exit A, Enter and Update Idle. A state is updated in the frame that enters it, and the state
    // being left gets no update in its last frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Enter Idle", "Update Idle", "Update Idle",
                                                   "Exit Idle", "Enter A", "Update A", "Exit A",
                                                   "Enter Idle", "Update Idle"}));
}

class Destroyer : public platform::StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const platform::AnimatorStateInfo&, int) override {
        Journal().push_back("destroying");
        // Removes the object while the animator is still in the middle of calling its behaviours.
        platform::Destroy(&animator.gameObject());
    }
};

TEST(Callbacks, ABehaviourMayDestroyTheAnimatedObject) {
    platform::AnimBehaviours::Register<Destroyer>("Destroyer");
    Engine engine;
    Journal().clear();
    // Destroyer is listed before Journal and runs first. The journal must then hold no "Enter
    // Idle", because the remaining behaviours are not called once the object is gone.
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(R"({
      "states": [{"name": "Idle", "behaviours": ["Destroyer", "Journal"]}]})"));
    // The plain pointer cannot be used after the object is destroyed; the handle can still be
    // asked whether its target exists.
    platform::Ref<Animator> handle(animator);
    Frames(engine, 3);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Journal(), std::vector<std::string>{"destroying"});
}

TEST(StateInfo, IsNameAcceptsTheShortAndTheFullName) {
    Engine engine;
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(kCallbacks));
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));  // default before any update
    Frames(engine, 1);
    const platform::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    // Names are compared whole, so a leading part such as "Idl" does not match, with or without
    // the layer prefix.
    EXPECT_FALSE(info.IsName("Idl"));
    EXPECT_FALSE(info.IsName("Base Layer.Idl"));
    EXPECT_FALSE(info.IsName("A"));
    // The controller has just layer 0. Asking for another layer gives an info that does not match
    // the state.
    EXPECT_FALSE(animator->GetCurrentStateInfo(1).IsName("Idle"));
    animator->SetTrigger("Go");
    Frames(engine, 1);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("A"));
}

TEST(Parameters, UnknownNamesAndWrongTypesAreIgnored) {
    Engine engine;
    Animator* animator = AddAnimator(*engine.CreateObject("A"), Define(kCallbacks));
    animator->SetInteger("Nope", 4);
    // Go exists but is a trigger. Were the integer accepted, the trigger would fire and the
    // animator would leave Idle for A.
    animator->SetInteger("Go", 1);
    Frames(engine, 2);
    EXPECT_EQ(animator->GetInteger("Nope"), 0);
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_EQ(StateOf(*animator), "Idle");
}

// ---- clips ----

struct Rig {
    // The engine creates these objects and the rig merely points to them, so it must not be used
    // after the engine is gone.
    GameObject* root;
    GameObject* body;
    GameObject* eye;
    GameObject* cap;
};

Rig MakeRig(Engine& engine, const char* name = "Rig") {
    Rig rig;
    rig.root = engine.CreateObject(name);
    // The parents and names here form the curve paths, which start below the animated root:
    // "Body", "Body/Eye" and "Cap".
    rig.body = engine.CreateObject("Body", rig.root);
    rig.eye = engine.CreateObject("Eye", rig.body);
    rig.cap = engine.CreateObject("Cap", rig.root);
    return rig;
}

std::string SampledClip(bool loop) {
    nlohmann::json doc = nlohmann::json::parse(R"({
      "clips": [{"name": "Move", "length": 1, "curves": [
        {"path": "Body/Eye", "property": "position",
         "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 0, 0]}]},
        {"path": "Body", "property": "scale", "interpolation": "step",
         "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.5, "v": [2, 2, 2]}]},
        {"path": "Cap", "property": "active", "keys": [{"t": 0, "v": true}, {"t": 0.5, "v": false}]},
        {"path": "Body", "property": "rotation",
         "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 90, 0]}]}]}],
      "states": [{"name": "Play", "clip": "Move"}]})");
    // Only the loop flag varies between cases, so it is patched into the parsed document instead
    // of keeping two copies of the text.
    doc["states"][0]["loop"] = loop;
    return Define(doc.dump());
}

struct SampleCase {
    const char* name;
    bool loop;
    // Counts the entering frame, so the sampled time is (frames - 1) * 0.05 s.
    int frames;
    float eyeX;
    float scale;
    bool capActive;
    float yaw;
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampling, WritesChildPathsAtTheStateTime) {
    const SampleCase& c = GetParam();
    Engine engine;
    Rig rig = MakeRig(engine);
    AddAnimator(*rig.root, SampledClip(c.loop));
    Frames(engine, c.frames);  // the first frame enters the state at time 0
    EXPECT_NEAR(rig.eye->transform().localPosition().x, c.eyeX, 1e-3f);
    EXPECT_FLOAT_EQ(rig.body->transform().localScale().y, c.scale);
    EXPECT_EQ(rig.cap->activeSelf(), c.capActive);
    EXPECT_NEAR(rig.body->transform().localEulerAngles().y, c.yaw, 1e-2f);
}

// Six frames reach 0.25 s: the eye is at 2.5 and the yaw at 22.5, while the stepped scale still
// holds its first key. Twelve reach 0.55 s, past the keys at 0.5, so the scale jumps to 2 and the
// cap is off. Thirty reach 1.45 s: without looping the pose holds at the last keys, while with
// looping the time wraps to 0.45 s, giving 4.5 and 40.5 and bringing back the earlier scale and
// the cap.
INSTANTIATE_TEST_SUITE_P(
    Times, ClipSampling,
    ::testing::Values(SampleCase{"Start", false, 1, 0.0f, 1.0f, true, 0.0f},
                      SampleCase{"Quarter", false, 6, 2.5f, 1.0f, true, 22.5f},
                      SampleCase{"PastTheStep", false, 12, 5.5f, 2.0f, false, 49.5f},
                      SampleCase{"HeldAtTheEnd", false, 30, 10.0f, 2.0f, false, 90.0f},
                      SampleCase{"LoopWraps", true, 30, 4.5f, 1.0f, true, 40.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clips, RelativeCurvesOffsetTheRestPoseAndRebindRestoresIt) {
    Engine engine;
    Rig rig = MakeRig(engine);
    rig.body->transform().SetLocalPosition({0, 5, 0});
    rig.body->transform().SetLocalScale({2, 2, 2});
    Animator* animator = AddAnimator(*rig.root, Define(R"({
      "clips": [{"name": "Up", "curves": [
        {"path": "Body", "property": "position", "relative": true, "keys": [{"t": 0, "v": [0, 1, 0]}]},
        {"path": "Body", "property": "scale", "relative": true, "keys": [{"t": 0, "v": [1.5, 1.5, 1.5]}]}]}],
      "states": [{"name": "Up", "clip": "Up", "loop": true}]})"));
    // A relative position is added and a relative scale multiplied: 5 + 1 = 6 and 2 * 1.5 = 3.
    // Three frames show that the base is the rest pose and not the previous frame, which would
    // give 8 and 6.75.
    Frames(engine, 3);
    EXPECT_FLOAT_EQ(rig.body->transform().localPosition().y, 6.0f);
    EXPECT_FLOAT_EQ(rig.body->transform().localScale().x, 3.0f);
    // Restores the rest pose at once; no frame is needed before the checks.
    animator->Rebind();
    EXPECT_FLOAT_EQ(rig.body->transform().localPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(rig.body->transform().localScale().x, 2.0f);
}

TEST(Clips, AnUnchangedPoseLeavesTheTransformVersionAlone) {
    Engine engine;
    Rig rig = MakeRig(engine);
    AddAnimator(*rig.root, Define(R"({
      "clips": [{"name": "Hold", "curves": [
        {"path": "Body", "property": "position", "keys": [{"t": 0, "v": [0, 1, 0]}]}]}],
      "states": [{"name": "Hold", "clip": "Hold", "loop": true}]})"));
    Frames(engine, 1);
    // Taken after the first frame, which really moves Body to its held position. Later frames
    // sample the same value and must not count as changes.
    const uint64_t version = rig.body->transform().Version();
    Frames(engine, 5);
    EXPECT_EQ(rig.body->transform().Version(), version);
}

TEST(Clips, ACrossfadeBlendsFromThePoseAtTheSwitch) {
    Engine engine;
    Rig rig = MakeRig(engine);
    Animator* animator = AddAnimator(*rig.root, Define(R"({
      "parameters": [{"name": "Go", "type": "trigger"}],
      "clips": [{"name": "Here", "curves": [{"path": "Body", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}]}]},
                {"name": "There", "curves": [{"path": "Body", "property": "position", "keys": [{"t": 0, "v": [10, 0, 0]}]}]}],
      "states": [{"name": "Here", "clip": "Here", "loop": true}, {"name": "There", "clip": "There", "loop": true}],
      "transitions": [{"from": "Here", "to": "There", "duration": 0.2, "conditions": [{"parameter": "Go"}]}]})"));
    Frames(engine, 1);
    animator->SetTrigger("Go");
    // The switch frame starts the blend at weight 0, so the state is already There while Body is
    // still at 0.
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), "There");
    EXPECT_NEAR(rig.body->transform().localPosition().x, 0.0f, 1e-4f);
    // The blend of 0.2 s takes four steps. Two of them make half, so x is 5, and the next two
    // complete it at 10.
    Frames(engine, 2);
    EXPECT_NEAR(rig.body->transform().localPosition().x, 5.0f, 1e-3f);
    Frames(engine, 2);
    EXPECT_NEAR(rig.body->transform().localPosition().x, 10.0f, 1e-3f);
}

TEST(Clips, AMissingPathIsSkipped) {
    Engine engine;
    Rig rig = MakeRig(engine);
    AddAnimator(*rig.root, Define(R"({
      "clips": [{"name": "Move", "curves": [
        {"path": "Nobody/Home", "property": "position", "keys": [{"t": 0, "v": [3, 0, 0]}]},
        {"path": "Body", "property": "position", "keys": [{"t": 0, "v": [4, 0, 0]}]}]}],
      "states": [{"name": "Move", "clip": "Move"}]})"));
    // The path that leads nowhere is passed over without stopping the curve listed after it, which
    // still moves Body to 4.
    Frames(engine, 2);
    EXPECT_FLOAT_EQ(rig.body->transform().localPosition().x, 4.0f);
}

struct TimeCase {
    float timeScale;
    float animatorSpeed;
    // The slide covers 10 units per second, so this is 10 * 4 * 0.05 * timeScale * animatorSpeed;
    // for 0.5 and 1 that is 1.
    float expectedX;
};

class PlayingSpeed : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PlayingSpeed, FollowsScaledTimeAndTheAnimatorsSpeed) {
    Engine engine;
    // Set on the shared clock, not on the animator. A scale of 0 must leave Body at its start
    // although frames keep running.
    platform::Time::SetTimeScale(GetParam().timeScale);
    Rig rig = MakeRig(engine);
    Animator* animator = AddAnimator(*rig.root, Define(R"({
      "clips": [{"name": "Slide", "length": 1, "curves": [{"path": "Body", "property": "position",
        "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 0, 0]}]}]}],
      "states": [{"name": "Slide", "clip": "Slide"}]})"));
    animator->Speed = GetParam().animatorSpeed;
    Frames(engine, 5);  // 4 steps of 0.05 s after entering
    EXPECT_NEAR(rig.body->transform().localPosition().x, GetParam().expectedX, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlayingSpeed,
                         ::testing::Values(TimeCase{1.0f, 1.0f, 2.0f}, TimeCase{0.5f, 1.0f, 1.0f},
                                           TimeCase{0.0f, 1.0f, 0.0f}, TimeCase{1.0f, 2.0f, 4.0f}));

// ---- copies, enabling ----

constexpr const char* kPose = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "clips": [{"name": "Rest", "curves": [{"path": "Body", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}]}]},
            {"name": "Away", "curves": [{"path": "Body", "property": "position", "keys": [{"t": 0, "v": [10, 0, 0]}]}]}],
  "states": [{"name": "Idle", "clip": "Rest", "loop": true, "behaviours": ["Journal"]},
             {"name": "Away", "clip": "Away", "loop": true}],
  "transitions": [{"from": "Idle", "to": "Away", "conditions": [{"parameter": "Go"}]}]
})";

TEST(Copies, AnInstantiatedCopyAnimatesOnItsOwn) {
    Engine engine;
    Rig rig = MakeRig(engine, "Template");
    Animator* original = AddAnimator(*rig.root, Define(kPose));
    original->Speed = 1.5f;
    Frames(engine, 1);
    // Copied after the original has started, so the copy must take over the fields but not the
    // link to the original's objects.
    GameObject* copy = engine.Instantiate(*rig.root);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Controller, original->Controller);
    EXPECT_FLOAT_EQ(copied->Speed, 1.5f);
    Frames(engine, 1);
    // Both animators use the same cached controller. The trigger must reach the copy alone, so
    // parameter values belong to the animator and not to the controller.
    copied->SetTrigger("Go");
    Frames(engine, 2);
    EXPECT_EQ(StateOf(*copied), "Away");
    EXPECT_EQ(StateOf(*original), "Idle");
    // Curve paths in the copy must lead to its own Body; the template's Body stays at rest.
    EXPECT_FLOAT_EQ(copy->transform().Find("Body")->localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(rig.body->transform().localPosition().x, 0.0f);
}

TEST(Enabling, ADisabledAnimatorDoesNothingAndStartsOverWhenEnabled) {
    Engine engine;
    Rig rig = MakeRig(engine);
    Animator* animator = AddAnimator(*rig.root, Define(kPose));
    Frames(engine, 2);
    animator->SetEnabled(false);
    Journal().clear();
    // Would lead to Away, with Body at 10, if it were acted on now or remembered until the
    // animator is enabled.
    animator->SetTrigger("Go");
    Frames(engine, 3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FLOAT_EQ(rig.body->transform().localPosition().x, 0.0f);
    animator->SetEnabled(true);
    Frames(engine, 2);
    EXPECT_EQ(StateOf(*animator), "Idle");  // the trigger set while disabled was reset
    // The entry at the front shows that enabling starts the controller over rather than resuming
    // Idle where it stopped.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Enter Idle", "Update Idle", "Update Idle"}));
}

TEST(Enabling, ChangingTheControllerStartsTheNewOne) {
    Engine engine;
    Rig rig = MakeRig(engine);
    Animator* animator = AddAnimator(*rig.root, Define(kPose));
    Frames(engine, 1);
    // The suffix gives this controller its own cache name, apart from the one the animator is
    // using. Assigning the field is enough; the next frame notices the change and enters the new
    // default state.
    animator->Controller = Define(R"({"states": [{"name": "Other"}]})", ".other");
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), "Other");
    animator->Controller = "";
    Frames(engine, 1);
    EXPECT_EQ(animator->controller(), nullptr);
    EXPECT_EQ(StateOf(*animator), "");
}

TEST(SceneFiles, LoadAnimatorsWithTheirFieldsAndPlayAtOnce) {
    // Must run before the scene is loaded, so that the loader knows the component type "Animator".
    platform::RegisterAnimComponents();
    const std::string controller = Define(kPose);
    Engine engine;
    const std::string error = platform::SceneLoader(engine).LoadJson(
        {{"objects",
          {{{"name", "Bumper"},
            {"children", {{{"name", "Body"}}}},
            {"components",
             {{{"type", "Animator"}, {"Controller", controller}, {"Speed", 0.5}}}}}}}},
        "Test.json");
    ASSERT_EQ(error, "");
    Animator* animator = engine.Find("Bumper")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->Speed, 0.5f);
    // No frame has run since the load, so the trigger must survive the animator's start. The first
    // frame then enters Idle and goes straight on to Away.
    animator->SetTrigger("Go");
    Frames(engine, 1);
    EXPECT_EQ(StateOf(*animator), "Away");
}

}  // namespace
