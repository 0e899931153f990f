/*
 * Exercises a state machine owned by a component, including a state whose enter handler is a
 * sequence spread over several frames. Flow registers its handlers in Awake and each one appends
 * to calls, so a test can compare the whole order of events. While an enter sequence runs, a
 * requested change is held, and it is carried out once the sequence ends or at a new request after
 * it was stopped.
 */
#include "platform/fsm/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace {

enum class Step { Init = 0, Logo = 1, Menu = 2, Play = 3 };

// An owner whose handlers record every call; Logo's enter is a two-second sequence.
class Flow : public platform::Component {
public:
    platform::StateMachine<Step> fsm{*this, Step::Init};
    std::vector<std::string> calls;

    // The machine starts in Init without entering it, so Init has only an exit handler here. Play
    // has only an enter handler; a missing one is simply skipped.
    void Awake() override {
        fsm.OnExit(Step::Init, [this] { calls.push_back("Init_Exit"); });
        fsm.OnEnterSequence(Step::Logo, [this] { return Logo_Enter(); });
        fsm.OnExit(Step::Logo, [this] { calls.push_back("Logo_Exit"); });
        fsm.OnEnter(Step::Menu, [this] { calls.push_back("Menu_Enter"); });
        fsm.OnExit(Step::Menu, [this] { calls.push_back("Menu_Exit"); });
        fsm.OnEnter(Step::Play, [this] { calls.push_back("Play_Enter"); });
    }

    platform::Sequence Logo_Enter() {
        calls.push_back("Logo_Enter");
        co_await platform::WaitSeconds{1.0f};
        fsm.ChangeState(Step::Menu);  // requested from inside the running enter sequence
        calls.push_back("Logo_Held");
        co_await platform::WaitSeconds{1.0f};
        calls.push_back("Logo_End");
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    // The tests change state right after this, so they count on Awake having run by the time
    // AddComponent returns.
    void SetUp() override { flow = engine.CreateObject("Flow")->AddComponent<Flow>(); }
    void Run(float seconds) {
        // Steps by 0.1 s, so Run(1.5f) is about 15 frames.
        for (float t = 0; t < seconds; t += 0.1f)
            engine.Frame(0.1f);
    }

    platform::Engine engine;
    Flow* flow = nullptr;
};

TEST_F(StateMachineTest, ExitOfTheLeavingStateRunsBeforeEnterOfTheNewOne) {
    flow->fsm.ChangeState(Step::Menu);
    flow->fsm.ChangeState(Step::Play);
    EXPECT_EQ(flow->calls,
              (std::vector<std::string>{"Init_Exit", "Menu_Enter", "Menu_Exit", "Play_Enter"}));
    EXPECT_EQ(flow->fsm.CurrState(), Step::Play);
    EXPECT_EQ(flow->fsm.LastState(), Step::Menu);
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateDoesNothing) {
    flow->fsm.ChangeState(Step::Menu);
    flow->fsm.ChangeState(Step::Menu);
    EXPECT_EQ(flow->calls, (std::vector<std::string>{"Init_Exit", "Menu_Enter"}));
}

TEST_F(StateMachineTest, ChangeDuringAnEnterSequenceWaitsForItsEnd) {
    // Logo_Enter starts inside this call and then waits, so InTransition is true before any frame
    // has run.
    flow->fsm.ChangeState(Step::Logo);
    EXPECT_TRUE(flow->fsm.InTransition());
    // 1.5 s lies between the two one-second waits: the sequence has asked for Menu and recorded
    // Logo_Held, but has not finished.
    Run(1.5f);
    EXPECT_EQ(flow->fsm.CurrState(), Step::Logo) << "held while the sequence runs";
    EXPECT_EQ(flow->calls.back(), "Logo_Held");

    flow->fsm.ChangeState(Step::Play);  // a later request replaces the held one
    flow->fsm.ChangeState(Step::Menu);
    // Brings the total to about 2.5 s, past the end of the two-second sequence. Play_Enter is
    // missing from the list because the later request for Menu took its place.
    Run(1.0f);
    EXPECT_FALSE(flow->fsm.InTransition());
    EXPECT_EQ(flow->fsm.CurrState(), Step::Menu);
    EXPECT_EQ(flow->calls, (std::vector<std::string>{"Init_Exit", "Logo_Enter", "Logo_Held",
                                                     "Logo_End", "Logo_Exit", "Menu_Enter"}));
}

TEST_F(StateMachineTest, StoppedEnterSequenceNoLongerHoldsChanges) {
    flow->fsm.ChangeState(Step::Logo);
    flow->StopAllSequences();
    // No frame runs between the stop and this request, so the change must take effect inside the
    // call.
    flow->fsm.ChangeState(Step::Play);
    EXPECT_EQ(flow->fsm.CurrState(), Step::Play);
    EXPECT_EQ(flow->calls.back(), "Play_Enter");
}

TEST_F(StateMachineTest, StatesWithoutHandlersChangeQuietly) {
    // A second machine on the same owner, with no handlers registered on it.
    platform::StateMachine<Step> bare{*flow, Step::Init};
    bare.ChangeState(Step::Play);
    EXPECT_EQ(bare.CurrState(), Step::Play);
    EXPECT_FALSE(bare.InTransition());
}

}  // namespace
