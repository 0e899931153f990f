/*
 * Tests reading animator controllers from JSON and caching them by name. The first part feeds
 * faulty documents to the reader and checks that each error names the file and the offending item,
 * then reads one complete document field by field. The second part points the assets path at a
 * scratch folder and checks that AnimatorControllerCache keeps both successes and failures, and
 * that it refuses names which are not plain. The cache and the assets path are process-wide, so
 * the fixture sets them up and restores them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "AnimTestSupport.h"
#include "platform/core/Paths.h"

using platform::AnimatorControllerCache;
using platform::AnimatorControllerError;
using platform::AnimatorControllerReader;
using ::testing::HasSubstr;

namespace {

struct BrokenCase {
    const char* name;
    // The document may lack other required parts as long as the fault under test is found first.
    // The parameter and clip cases, for instance, have no states at all, yet the expected error is
    // about the parameter or the clip, so those sections must be checked before the missing states
    // are reported.
    const char* text;
    // The text that follows the file name. It is matched as a substring, so it may stop early, as
    // "bad JSON" does before the parser's own details.
    const char* error;
};

class BrokenControllers : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenControllers, FailWithTheFileAndTheItem) {
    platform::AnimBehaviours::Register<animtest::JournalBehaviour>("Journal");
    try {
        AnimatorControllerReader::FromText(GetParam().text, "anim/Test.json");
        // Reached when the reader throws nothing. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "accepted";
    } catch (const AnimatorControllerError& e) {
        // Joining the file name and the item into one expected string also checks that they stand
        // next to each other in the message.
        EXPECT_THAT(e.what(), HasSubstr(std::string("anim/Test.json: ") + GetParam().error));
    }
}

// A fragment without its outer braces, so that a case can put other keys before or after it. It
// has to be a macro because the compiler joins adjacent string literals but not named constants.
// It supplies two valid states, Idle and B, for transitions to refer to.
#define STATES R"("states": [{"name": "Idle"}, {"name": "B"}])"

// The numbers in the expected messages count from zero: "transition 0" is the first transition,
// and "key 1" in KeysOutOfOrder is the second key, whose time 0.2 falls below the 0.5 before it.
// Reordering the entries inside a case's document therefore changes its message. The name of each
// case becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenControllers,
    ::testing::Values(
        BrokenCase{"BadJson", R"({"states": [)", "bad JSON"},
        BrokenCase{"NotAnObject", "[]", "the document: expected an object"},
        BrokenCase{"NoStates", "{}", "the document: no states"},
        BrokenCase{"UnknownKey", R"({"state": []})", "the document: unknown key 'state'"},
        BrokenCase{"UnknownTargetState",
                   R"({)" STATES
                   R"(, "transitions": [{"from": "Idle", "to": "Hitt", "exitTime": 1}]})",
                   "transition 0 ('Idle' -> 'Hitt'): unknown state 'Hitt'"},
        BrokenCase{"UnknownSourceState",
                   R"({)" STATES
                   R"(, "transitions": [{"from": "Idel", "to": "B", "exitTime": 1}]})",
                   "transition 0 ('Idel' -> 'B'): unknown state 'Idel'"},
        BrokenCase{"UnknownBehaviour", R"({"states": [{"name": "Idle", "behaviours": ["Nope"]}]})",
                   "state 'Idle': unknown behaviour class 'Nope'"},
        BrokenCase{"UnknownClip", R"({"states": [{"name": "Idle", "clip": "Missing"}]})",
                   "state 'Idle': unknown clip 'Missing'"},
        BrokenCase{"UnknownParameter",
                   R"({)" STATES R"(, "transitions": [{"from": "Idle", "to": "B",
                       "conditions": [{"parameter": "Stat", "mode": "equals", "value": 1}]}]})",
                   "transition 0 ('Idle' -> 'B') condition 0: unknown parameter 'Stat'"},
        BrokenCase{"ModeOfAnotherType",
                   R"({"parameters": [{"name": "State", "type": "int"}], )" STATES R"(,
                       "transitions": [{"from": "Idle", "to": "B",
                       "conditions": [{"parameter": "State", "mode": "true"}]}]})",
                   "transition 0 ('Idle' -> 'B') condition 0: an int's mode must be equals, "
                   "notEqual, greater or less"},
        BrokenCase{"TriggerWithAValue",
                   R"({"parameters": [{"name": "Go", "type": "trigger"}], )" STATES R"(,
                       "transitions": [{"from": "Idle", "to": "B",
                       "conditions": [{"parameter": "Go", "value": 1}]}]})",
                   "transition 0 ('Idle' -> 'B') condition 0: a trigger takes no mode or value"},
        BrokenCase{"FractionalIntThreshold",
                   R"({"parameters": [{"name": "State", "type": "int"}], )" STATES R"(,
                       "transitions": [{"from": "Idle", "to": "B",
                       "conditions": [{"parameter": "State", "mode": "equals", "value": 1.5}]}]})",
                   "transition 0 ('Idle' -> 'B') condition 0: 'value' must be an integer"},
        BrokenCase{"UnknownParameterType", R"({"parameters": [{"name": "X", "type": "string"}]})",
                   "parameter 'X': 'type' must be int, float, bool or trigger"},
        BrokenCase{"ParameterTypeNotText", R"({"parameters": [{"name": "X", "type": 3}]})",
                   "parameter 'X': 'type' must be a string"},
        BrokenCase{"DuplicateState", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})",
                   "state 'Idle': duplicate name"},
        BrokenCase{"ReservedStateName", R"({"states": [{"name": "Any State"}]})",
                   "state 'Any State': reserved name"},
        BrokenCase{"UnnamedState", R"({"states": [{"name": 5}]})",
                   "a state: 'name' must be a non-empty string"},
        BrokenCase{"UnknownDefaultState", R"({)" STATES R"(, "defaultState": "Nope"})",
                   "defaultState: unknown state 'Nope'"},
        BrokenCase{"AnyStateFiringEveryFrame",
                   R"({)" STATES R"(, "transitions": [{"from": "Any State", "to": "B"}]})",
                   "transition 0 ('Any State' -> 'B'): a transition from any state needs"},
        BrokenCase{"NegativeExitTime",
                   R"({)" STATES
                   R"(, "transitions": [{"from": "Idle", "to": "B", "exitTime": -1}]})",
                   "transition 0 ('Idle' -> 'B'): 'exitTime' must not be negative"},
        BrokenCase{"MisspelledTransitionKey",
                   R"({)" STATES R"(, "transitions": [{"from": "Idle", "to": "B", "exitTime": 1,
                       "canTransitonToSelf": true}]})",
                   "transition 0 ('Idle' -> 'B'): unknown key 'canTransitonToSelf'"},
        BrokenCase{"KeysOutOfOrder",
                   R"({"clips": [{"name": "C", "curves": [{"property": "position",
                       "keys": [{"t": 0.5, "v": [0, 0, 0]}, {"t": 0.2, "v": [1, 0, 0]}]}]}]})",
                   "clip 'C' curve 0 key 1: times must increase"},
        BrokenCase{"ShortKeyValue",
                   R"({"clips": [{"name": "C", "curves": [{"property": "scale",
                       "keys": [{"t": 0, "v": [1, 1]}]}]}]})",
                   "clip 'C' curve 0 key 0: 'v' must be an array of 3 numbers"},
        BrokenCase{"ActiveKeyNotABool",
                   R"({"clips": [{"name": "C", "curves": [{"property": "active",
                       "keys": [{"t": 0, "v": 1}]}]}]})",
                   "clip 'C' curve 0 key 0: 'v' must be true or false"},
        BrokenCase{"UnknownProperty",
                   R"({"clips": [{"name": "C", "curves": [{"property": "colour",
                       "keys": [{"t": 0, "v": [1, 1, 1]}]}]}]})",
                   "clip 'C' curve 0: 'property' must be position, rotation, scale or active"},
        BrokenCase{"CurveWithoutKeys",
                   R"({"clips": [{"name": "C", "curves": [{"property": "scale", "keys": []}]}]})",
                   "clip 'C' curve 0: no keys"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerReader, ReadsEveryPartOfAController) {
    platform::AnimBehaviours::Register<animtest::JournalBehaviour>("Journal");
    // The document gives non-default values to many optional fields, so that a field the reader
    // skipped would differ from the expectations below.
    const auto c = AnimatorControllerReader::FromText(R"({
      "parameters": [{"name": "State", "type": "int", "default": 2}, {"name": "Go", "type": "trigger"}],
      "clips": [{"name": "C", "curves": [
        {"path": "Body/Eye", "property": "rotation", "interpolation": "step", "relative": true,
         "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.75, "v": [0, 90, 0]}]}]}],
      "states": [{"name": "Idle"}, {"name": "B", "clip": "C", "loop": true, "speed": 2,
                  "behaviours": ["Journal"]}],
      "defaultState": "B",
      "transitions": [
        {"from": "Any State", "to": "Idle", "conditions": [{"parameter": "Go"}], "canTransitionToSelf": true},
        {"from": "B", "to": "Idle", "exitTime": 0.5, "duration": 0.25,
         "conditions": [{"parameter": "State", "mode": "less", "value": 1}]}]})",
                                                      "anim/Test.json");
    // The default state is stored as an index: "B" is the second state, so 1.
    EXPECT_EQ(c->defaultState, 1);
    // Parameter defaults are held as floats even for an int parameter.
    EXPECT_FLOAT_EQ(c->parameters[0].defaultValue, 2.0f);
    EXPECT_FLOAT_EQ(c->clips[0].length, 0.75f);  // the last key when no length is given
    const platform::AnimationCurve& curve = c->clips[0].curves[0];
    EXPECT_EQ(curve.path, "Body/Eye");
    EXPECT_EQ(curve.interpolation, platform::Interpolation::Step);
    EXPECT_TRUE(curve.relative);
    const platform::AnimatorState& b = c->states[1];
    EXPECT_TRUE(b.loop);
    EXPECT_FLOAT_EQ(b.speed, 2.0f);
    EXPECT_EQ(b.behaviours, std::vector<std::string>{"Journal"});
    // Transitions from "Any State" are listed apart from those that belong to a state.
    ASSERT_EQ(c->anyStateTransitions.size(), 1u);
    // Transitions keep their order in the document, so index 0 is the one from "Any State".
    EXPECT_TRUE(c->transitions[0].canTransitionToSelf);
    ASSERT_EQ(b.transitions.size(), 1u);
    // A state does not hold its transitions but indexes into the controller's common list.
    const platform::AnimatorTransition& t = c->transitions[static_cast<size_t>(b.transitions[0])];
    // The exit time is optional. The fallback of -1 cannot equal 0.5, so a missing value fails the
    // check instead of passing unnoticed.
    EXPECT_FLOAT_EQ(t.exitTime.value_or(-1.0f), 0.5f);
    EXPECT_FLOAT_EQ(t.duration, 0.25f);
    EXPECT_EQ(t.conditions[0].mode, platform::ConditionMode::Less);
}

// A scratch assets folder for the cache; the previous folder comes back afterwards.
class ControllerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before SetAssets below replaces it, or TearDown could not put it back.
        previous_ = platform::Paths::Assets();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ =
            std::filesystem::temp_directory_path() / ("anim-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "anim");
        platform::Paths::SetAssets(root_.string());
        // Controllers cached earlier would hide the files written here. Two tests in this fixture
        // use the name "Broken" with different contents, so entries must not survive from one to
        // the next.
        AnimatorControllerCache::Clear();
    }
    void TearDown() override {
        // Drops what was read from the scratch folder before the assets path returns to its former
        // value and the folder is deleted.
        AnimatorControllerCache::Clear();
        platform::Paths::SetAssets(previous_);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next Load.
        std::ofstream(root_ / "anim" / (name + ".json")) << text;
    }
    std::string FileOf(const std::string& name) const {
        // Builds the full path, because that is how the cache's error messages name a file.
        return platform::Paths::Asset("anim/" + name + ".json");
    }

    std::string previous_;
    std::filesystem::path root_;
};

TEST_F(ControllerFiles, AreReadOnceAndShared) {
    Write("Good", R"({"states": [{"name": "Idle"}]})");
    const auto first = AnimatorControllerCache::Load("Good");
    ASSERT_TRUE(first.controller) << first.error;
    // The controller carries the name it was loaded by, not its path.
    EXPECT_EQ(first.controller->name, "Good");
    // The file is now invalid, so the second Load can succeed only if it does not read it again.
    // Comparing the controllers also shows that callers share one object.
    Write("Good", "broken now");
    EXPECT_EQ(AnimatorControllerCache::Load("Good").controller, first.controller);
}

TEST_F(ControllerFiles, AFailureNamesTheFileAndStaysFailed) {
    Write(
        "Broken",
        R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Hit", "exitTime": 1}]})");
    const auto failed = AnimatorControllerCache::Load("Broken");
    EXPECT_FALSE(failed.controller);
    EXPECT_EQ(failed.error,
              FileOf("Broken") + ": transition 0 ('Idle' -> 'Hit'): unknown state 'Hit'");
    // The file is repaired, yet the first error comes back: a failure is cached just like a
    // success, and a corrected file goes unnoticed until the cache is cleared.
    Write("Broken", R"({"states": [{"name": "Idle"}]})");
    EXPECT_EQ(AnimatorControllerCache::Load("Broken").error, failed.error);
}

TEST_F(ControllerFiles, MissingFilesAndPathsOutsideTheFolderAreErrors) {
    EXPECT_EQ(AnimatorControllerCache::Load("Nowhere").error,
              FileOf("Nowhere") + ": cannot open the file");
    // The first two names would lead out of the folder. The last two would stay inside it but are
    // spellings a plain name may not have, and they are refused as well. The expected message
    // differs from that for a missing file, so the name itself is what gets rejected.
    for (const char* name : {"../Good", "/etc/passwd", "a//b", "./Good"}) {
        EXPECT_THAT(AnimatorControllerCache::Load(name).error, HasSubstr("is not a plain name"))
            << name;
    }
}

TEST_F(ControllerFiles, AnAnimatorWithABrokenControllerDoesNothing) {
    Write("Broken", "{");
    platform::Engine engine;
    platform::GameObject* go = engine.CreateObject("A");
    platform::Animator* animator = animtest::AddAnimator(*go, "Broken");
    // Setting a parameter must be harmless when there is no controller to hold it.
    animator->SetInteger("State", 1);
    // The load fails on the cut-off JSON. The frames must still run, leaving the animator without
    // a controller.
    animtest::Frames(engine, 2);
    EXPECT_EQ(animator->controller(), nullptr);
    EXPECT_EQ(animtest::StateOf(*animator), "");
}

}  // namespace
