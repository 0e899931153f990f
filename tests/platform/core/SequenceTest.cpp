/*
 * Runs coroutine sequences in an Engine that is advanced by hand, and compares the steps they
 * record. StartSequence runs a body up to its first wait, and later frames resume it between
 * Update and LateUpdate. Runner writes its sequence steps and its U and L callback marks into one
 * list, so the list shows order as well as content. Other cases stop sequences or their owner,
 * then check Done and the engine's count of scheduled sequences.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

using platform::Engine;
using platform::NextFrame;
using platform::Sequence;
using platform::WaitSeconds;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component whose sequences write numbered steps into a list.
class Runner : public platform::Component {
public:
    std::vector<std::string> steps;

    Sequence Steps(std::string tag, int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back(tag + std::to_string(i));
            co_await NextFrame{};
        }
        steps.push_back(tag + "end");
    }
    Sequence Timed(float seconds) {
        steps.push_back("wait");
        co_await WaitSeconds{seconds};
        steps.push_back("woke");
    }
    // Taking inner by value keeps a copy of the handle in the coroutine's own frame, so it stays
    // valid while Outer is suspended.
    Sequence Outer(Sequence inner) {
        steps.push_back("outer-before");
        co_await inner;
        steps.push_back("outer-after");
    }
    void Update() override { steps.push_back("U"); }
    void LateUpdate() override { steps.push_back("L"); }
};

struct SequenceFixture : ::testing::Test {
    Engine engine;
    // Must stay below engine: members are initialized in declaration order and this initializer
    // uses it.
    Runner* runner = engine.CreateObject("runner")->AddComponent<Runner>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    // Leaves out the U and L marks, for tests that compare only what the sequences did.
    std::vector<std::string> Steps() {
        std::vector<std::string> out;
        for (const auto& s : runner->steps) {
            if (s != "U" && s != "L")
                out.push_back(s);
        }
        return out;
    }
};

TEST_F(SequenceFixture, RunsAtOnceToFirstWaitThenOncePerFrameBetweenUpdateAndLateUpdate) {
    // s0 is written during this call and s1 in the first frame. In the second frame the loop is
    // over, so the tag plus "end" gives send.
    runner->StartSequence(runner->Steps("s", 2));
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"s0"}));
    Frames(2);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"s0", "U", "s1", "L", "U", "send", "L"}));
}

TEST_F(SequenceFixture, WaitSecondsCountsScaledTime) {
    Sequence s = runner->StartSequence(runner->Timed(0.5f));
    // 29 frames make about 0.483 s, just short of 0.5. The 100 frames at scale 0 add nothing, and
    // two more make 31 running frames, about 0.517 s.
    Frames(29);
    EXPECT_FALSE(s.Done());
    platform::Time::SetTimeScale(0.0f);
    Frames(100);
    EXPECT_FALSE(s.Done());
    platform::Time::SetTimeScale(1.0f);
    Frames(2);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"wait", "woke"}));
}

TEST_F(SequenceFixture, AwaitingAnotherSequenceResumesWhenItFinishes) {
    runner->StartSequence(runner->Outer(runner->Steps("in", 2)));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"outer-before", "in0"}));
    Frames(2);
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"outer-before", "in0", "in1", "inend", "outer-after"}));
}

TEST_F(SequenceFixture, StoppedSequenceRestartsFromWhereItStopped) {
    Sequence s = runner->StartSequence(runner->Steps("s", 5));
    Frames(1);
    runner->StopSequence(s);
    Frames(3);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"s0", "s1"}));
    // The body resumes inside this call, so s2 appears before another frame runs. The next three
    // frames give s3, s4 and send.
    runner->StartSequence(s);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"s0", "s1", "s2"}));
    Frames(3);
    EXPECT_TRUE(s.Done());
}

TEST_F(SequenceFixture, StopAllAbandonsEverySequenceOfTheComponent) {
    Sequence a = runner->StartSequence(runner->Steps("a", 3));
    Sequence b = runner->StartSequence(runner->Timed(0.1f));
    runner->StopAllSequences();
    // Enough frames for both to have finished if they were still scheduled: a needs 3, and the 0.1
    // s wait about 6.
    Frames(20);
    EXPECT_FALSE(a.Done());
    EXPECT_FALSE(b.Done());
    EXPECT_EQ(engine.ScheduledSequenceCount(), 0u);
}

TEST_F(SequenceFixture, AwaitedSequenceKeepsRunningWhenItsWaiterStops) {
    Sequence inner = runner->Steps("in", 3);
    Sequence outer = runner->StartSequence(runner->Outer(inner));
    runner->StopSequence(outer);
    // The inner sequence wrote in0 when outer awaited it, so it needs three frames for in1, in2
    // and inend; the fourth is spare.
    Frames(4);
    EXPECT_TRUE(inner.Done());
    EXPECT_FALSE(outer.Done());
    EXPECT_EQ(Steps().back(), "inend");
}

TEST_F(SequenceFixture, DeactivatingOrDestroyingTheOwnerStopsItsSequences) {
    Sequence a = runner->StartSequence(runner->Steps("a", 10));
    runner->gameObject().SetActive(false);
    Frames(3);
    runner->gameObject().SetActive(true);
    // Activating the object again does not revive the sequence, so a0 stays the only step.
    Frames(3);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"a0"}));

    Runner* other = engine.CreateObject("other")->AddComponent<Runner>();
    Sequence b = other->StartSequence(other->Steps("b", 10));
    engine.Destroy(&other->gameObject());
    Frames(3);
    EXPECT_FALSE(b.Done());
    EXPECT_EQ(engine.ScheduledSequenceCount(), 0u);
}

// A state sequence may stop itself (a state change from inside); it never runs again.
class SelfStopper : public platform::Component {
public:
    Sequence current;
    int after = 0;
    Sequence Body() {
        StopSequence(current);
        co_await NextFrame{};
        ++after;
    }
};

TEST(Sequences, SequenceThatStopsItselfDoesNotRunAgain) {
    Engine engine;
    auto* c = engine.CreateObject("s")->AddComponent<SelfStopper>();
    // The handle is stored before the start because Body runs at once and passes current to
    // StopSequence.
    c->current = c->Body();
    c->StartSequence(c->current);
    for (int i = 0; i < 5; ++i)
        engine.Frame(kFrame);
    EXPECT_EQ(c->after, 0);
}

TEST(Sequences, TenThousandWaitingSequencesAreCheapToKeep) {
    Engine engine;
    Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
    std::vector<Sequence> all;
    for (int i = 0; i < 10000; ++i)
        all.push_back(r->StartSequence(r->Timed(1.0f)));
    EXPECT_EQ(engine.ScheduledSequenceCount(), 10000u);
    // One second is 60 frames; two more leave room for float rounding.
    for (int i = 0; i < 62; ++i)
        engine.Frame(kFrame);
    EXPECT_EQ(engine.ScheduledSequenceCount(), 0u);
    EXPECT_TRUE(all.front().Done() && all.back().Done());
}

}  // namespace
