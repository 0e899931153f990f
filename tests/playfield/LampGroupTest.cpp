/*
 * Builds lamps, pairs, groups and a slot from bare engine objects, then checks which lamps end up
 * lit, what is scored and when. LampTest has the builders and the helpers that fake a hit and read
 * a pair; SlotTest adds a slot fed by one group. As a rule objects are wired first, Create() runs
 * next, and only then do tests roll balls, press flippers or advance time. Lamp hits go straight
 * to the trigger handler, so the results don't depend on how a ball travels.
 */
#include <gtest/gtest.h>

#include <array>

#include "TableFixture.h"
#include "monsters/MiniBoard.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupSwap.h"
#include "playfield/Slot.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// The two colours differ in red, green and blue, so a renderer's colour alone tells which look it
// was given last.
const platform::Color kLit{1.0f, 0.8f, 0.1f, 1.0f};
const platform::Color kUnlit{0.2f, 0.2f, 0.2f, 1.0f};

// Holds flippers through the game manager in every physics step, as the flipper input does.
class FlipperHolder : public platform::Component {
public:
    bool left = false;
    bool right = false;
    // Left is sent before right within one step. The test that holds both relies on this order,
    // because the first request starts the delay that swallows the second.
    void FixedUpdate() override {
        if (left)
            IngameManager::Current()->PressLeftFlipper(true);
        if (right)
            IngameManager::Current()->PressRightFlipper(true);
    }
};

class LampTest : public TableFixture {
protected:
    // The pipe and the LED get child objects of their own, so switching either off leaves the lamp
    // active. The fixed z of 50 is the second number in the score positions checked below.
    GroupItem* MakeLamp(const std::string& name, platform::GameObject* parent, float x) {
        platform::GameObject* object = engine->CreateObject(name, parent);
        object->transform().SetPosition(Vector3(x, 0.0f, 50.0f));
        object->AddComponent<platform::SphereCollider>()->SetTrigger(true);
        auto* lamp = object->AddComponent<GroupItem>();
        lamp->PipeRender = {
            engine->CreateObject(name + "Pipe", object)->AddComponent<platform::MeshRenderer>()};
        lamp->LedEffect = engine->CreateObject(name + "Led", object);
        lamp->ActiveMat.color = kLit;
        lamp->InActiveMat.color = kUnlit;
        return lamp;
    }

    // A pair of lamps at x and x + 4; a standalone pair keeps its lamps one level lower, so
    // that the pair is their grandparent, as in the table.
    GroupSwap* MakePair(const std::string& name, platform::GameObject* parent, bool leftFlipper,
                        bool inGroup, float x) {
        platform::GameObject* object = engine->CreateObject(name, parent);
        auto* pair = object->AddComponent<GroupSwap>();
        pair->LeftFlipper = leftFlipper;
        // In a group the lamps hang straight from the pair, which makes the group their
        // grandparent instead.
        platform::GameObject* holder =
            inGroup ? object : engine->CreateObject(name + "Lamps", object);
        pair->LeftFlipperActor = MakeLamp(name + "L", holder, x);
        pair->RightFlipperActor = MakeLamp(name + "R", holder, x + 4.0f);
        pair->PipeRender = {
            engine->CreateObject(name + "Pipe", object)->AddComponent<platform::MeshRenderer>()};
        return pair;
    }

    // A group of two pairs (four lamps) under `parent`.
    GroupPoint* MakeGroup(const std::string& name, platform::GameObject* parent) {
        platform::GameObject* object = engine->CreateObject(name, parent);
        auto* group = object->AddComponent<GroupPoint>();
        group->Score = 1000;
        GroupSwap* a = MakePair(name + "A", object, true, true, -20.0f);
        GroupSwap* b = MakePair(name + "B", object, false, true, 0.0f);
        // Listed pair by pair, left lamp first, at x = -20, -16, 0 and 4. Rolling through them in
        // this order therefore ends at x = 4.
        group->items = {a->LeftFlipperActor, a->RightFlipperActor, b->LeftFlipperActor,
                        b->RightFlipperActor};
        return group;
    }

    // The fixture's ball collider is passed as the other party, so the ball object's layer decides
    // whether the hit counts.
    void Roll(GroupItem* lamp) { lamp->OnTriggerEnter(*ballCollider); }
    // Order is {left, right}, the same as in the expected arrays.
    static std::array<bool, 2> Lit(const GroupSwap* pair) {
        return {pair->LeftFlipperActor->Activate, pair->RightFlipperActor->Activate};
    }
};

TEST_F(LampTest, ABallLightsALampOnceWithItsLookAndLed) {
    GroupSwap* pair = MakePair("Pair", root, true, false, 0.0f);
    Create();
    GroupItem* lamp = pair->LeftFlipperActor.get();
    platform::MeshRenderer* pipe = lamp->PipeRender[0].get();
    EXPECT_FALSE(lamp->LedEffect->activeSelf());
    Roll(lamp);
    EXPECT_TRUE(lamp->Activate);
    EXPECT_TRUE(lamp->LedEffect->activeSelf());
    EXPECT_EQ(pipe->color, kLit);
    // The renderer is switched off for two frames to pick up its new look.
    EXPECT_FALSE(pipe->gameObject().activeSelf());
    Frames(1);
    EXPECT_FALSE(pipe->gameObject().activeSelf());
    Frames(1);
    EXPECT_TRUE(pipe->gameObject().activeSelf());
    // A lit lamp ignores balls; objects off the ball layer are ignored too.
    lamp->TurnOff();
    // The lamp was turned off first so that a hit could light it again; on layer 0 the ball leaves
    // it dark.
    ballObject->SetLayer(0);
    Roll(lamp);
    EXPECT_FALSE(lamp->Activate);
}

// Both arrays are {left, right}. A swap needs pressLeft to equal pairFollowsLeft and exactly one
// lamp lit; otherwise after equals before.
struct SwapCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
    const char* name;
    std::array<bool, 2> before;
    bool pairFollowsLeft;
    bool pressLeft;
    std::array<bool, 2> after;
};

class SwapCases : public LampTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapCases, OnePressMovesOnlyASingleLightOnThePairsSide) {
    const SwapCase& c = GetParam();
    GroupSwap* pair = MakePair("Pair", root, c.pairFollowsLeft, false, 0.0f);
    Create();
    // TurnOn lights a lamp without the payout a ball would trigger. Rolling over both lamps of a
    // standalone pair would unlight them, and the BothLit case needs them lit.
    if (c.before[0])
        pair->LeftFlipperActor->TurnOn();
    if (c.before[1])
        pair->RightFlipperActor->TurnOn();
    pair->SwapActivate(c.pressLeft);
    EXPECT_EQ(Lit(pair), c.after);
    // Every request starts the delay, whether or not it swapped.
    EXPECT_TRUE(pair->nowDelayed);
}

INSTANTIATE_TEST_SUITE_P(
    GroupSwap, SwapCases,
    ::testing::Values(SwapCase{"LeftLitLeftPress", {true, false}, true, true, {false, true}},
                      SwapCase{"RightLitLeftPress", {false, true}, true, true, {true, false}},
                      SwapCase{"LeftLitRightPress", {true, false}, true, false, {true, false}},
                      SwapCase{"RightPairRightPress", {true, false}, false, false, {false, true}},
                      SwapCase{"BothUnlit", {false, false}, true, true, {false, false}},
                      SwapCase{"BothLit", {true, true}, true, true, {true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LampTest, RequestsWithinTheDelayAreIgnoredWhicheverSide) {
    GroupSwap* pair = MakePair("Pair", root, true, false, 0.0f);
    Create();
    pair->LeftFlipperActor->TurnOn();
    pair->SwapActivate(false);  // the other side: starts the delay, swaps nothing
    // Right side and a single light, so this would swap if the delay from the line above were not
    // running.
    pair->SwapActivate(true);
    EXPECT_EQ(Lit(pair), (std::array<bool, 2>{true, false}));
    Seconds(0.25f);
    EXPECT_FALSE(pair->nowDelayed);
    pair->SwapActivate(true);
    EXPECT_EQ(Lit(pair), (std::array<bool, 2>{false, true}));
}

TEST_F(LampTest, HeldFlippersDriveThePairsOfTheBoardEveryDelayTime) {
    GroupSwap* leftPair = MakePair("LeftPair", root, true, false, -20.0f);
    GroupSwap* rightPair = MakePair("RightPair", root, false, false, 10.0f);
    auto* holder = root->AddComponent<FlipperHolder>();
    Create();
    // A board created after the pairs collects them, and the manager takes it at READY.
    auto* fresh =
        engine->CreateObject("Stage02", manager->PlatformRoot.get())->AddComponent<PinballBoard>();
    manager->Board = fresh;
    // The pairs were made before this board, so a count of two proves it found both by itself. The
    // rest of the test is pointless without them, hence ASSERT.
    ASSERT_EQ(fresh->groupSwaps.size(), 2u);
    Frames(1);
    ASSERT_EQ(manager->CurrBoard(), fresh);
    leftPair->LeftFlipperActor->TurnOn();
    rightPair->LeftFlipperActor->TurnOn();

    // Holding the left flipper moves the left pair's light every 0.2 s.
    holder->left = true;
    // wasLeft flips with each change seen, so moves in both directions are counted. Five swaps at
    // 0.2 s fill one second; the bounds of 4 and 6 leave one either way for where steps and frames
    // fall.
    int swaps = 0;
    bool wasLeft = true;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        if (leftPair->LeftFlipperActor->Activate != wasLeft) {
            ++swaps;
            wasLeft = !wasLeft;
        }
    }
    EXPECT_GE(swaps, 4);
    EXPECT_LE(swaps, 6);

    // Holding both: the left request comes first in every step and delays the right pair too.
    holder->right = true;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        EXPECT_TRUE(rightPair->LeftFlipperActor->Activate);
    }
    // The right flipper alone moves it.
    holder->left = false;
    // Outlasts what is left of the running 0.2 s delay, so a right request gets through. A second
    // swap would bring the light back to the left lamp, so this wait can't be lengthened freely.
    Seconds(0.3f);
    EXPECT_FALSE(rightPair->LeftFlipperActor->Activate);
}

TEST_F(LampTest, AStandalonePairPaysAtTheLastLampAndUnlights) {
    GroupSwap* pair = MakePair("Pair", root, true, false, 0.0f);
    Create();
    Roll(pair->LeftFlipperActor.get());
    EXPECT_EQ(Score(), 0);
    Roll(pair->RightFlipperActor.get());
    EXPECT_EQ(Score(), 100);
    // The position is that of the lamp hit last: the pair starts at x = 0, so its right lamp is at
    // 4.
    EXPECT_EQ(LastScoreXZ(), Vector2(4.0f, 50.0f));
    EXPECT_EQ(Lit(pair), (std::array<bool, 2>{false, false}));
    // MakePair gives the pair no materials; the expected colour is the one set on its lamps.
    EXPECT_EQ(pair->PipeRender[0]->color, kUnlit);
}

TEST_F(LampTest, AGroupPaysOnceStaysLitAndUnlightsAtGameOver) {
    GroupPoint* group = MakeGroup("Group", root);
    int actions = 0;
    group->SetHitAction([&] { ++actions; });
    Create();
    // The second hit completes the first pair, yet that neither scores nor unlights it, or the
    // checks below would fail.
    for (const auto& item : group->items)
        Roll(item.get());
    // Pairs inside a group pay nothing themselves.
    EXPECT_EQ(Score(), 1000);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(LastScoreXZ(), Vector2(4.0f, 50.0f));
    // Hitting the lit lamps again must not complete the group a second time.
    for (const auto& item : group->items) {
        EXPECT_TRUE(item->Activate);
        Roll(item.get());
    }
    EXPECT_EQ(actions, 1);
    manager->ObjectOff.Raise();
    for (const auto& item : group->items)
        EXPECT_FALSE(item->Activate);
}

TEST_F(LampTest, AGroupLampUnderNoPairIsUnlitOnItsOwn) {
    platform::GameObject* object = engine->CreateObject("Loose", root);
    auto* group = object->AddComponent<GroupPoint>();
    std::vector<GroupItem*> lamps;
    for (int i = 0; i < 3; ++i) {
        // The plain holder makes the group the lamp's grandparent, as in a real group, but carries
        // no GroupSwap.
        platform::GameObject* holder = engine->CreateObject("Holder", object);
        lamps.push_back(MakeLamp("Lamp" + std::to_string(i), holder, 4.0f * i));
    }
    Create();
    // Without items set, the group takes the lamps of its direct children: none here.
    EXPECT_TRUE(group->items.empty());
    group->items = {lamps[0], lamps[1], lamps[2]};
    for (GroupItem* lamp : lamps)
        lamp->TurnOn();
    group->TurnOffAll();
    // With no pair above them, the lamps at indexes 0 and 2 go out and the one at 1 stays lit. In
    // MakeGroup's order the even indexes hold the left lamps of the pairs.
    EXPECT_FALSE(lamps[0]->Activate);
    EXPECT_TRUE(lamps[1]->Activate);
    EXPECT_FALSE(lamps[2]->Activate);
}

// ---- slot ----

class SlotTest : public LampTest {
protected:
    static constexpr float kRollingTime = 1.0f;
    static constexpr float kItemSpace = 4.0f;

    // The slot gets its group, strip and sizes before Create(), so they are in place when the
    // table starts.
    void SetUp() override {
        LampTest::SetUp();
        group = MakeGroup("StartGroup", root);
        platform::GameObject* strip = engine->CreateObject("Strip", root);
        for (int i = 0; i < 8; ++i)
            engine->CreateObject("Picture" + std::to_string(i), strip);
        slot = root->AddComponent<Slot>();
        slot->StartGroup = group;
        slot->SlotParent = strip;
        slot->RollingTime = kRollingTime;
        slot->ItemSpace = kItemSpace;
        Create();
    }

    // Brings the table to PLAY with one ball. Tests seed Random after this call, so draws made
    // while starting can't shift the slot's outcome.
    void Play() {
        Frames(1);
        StartGame();
        state->ChangeState(STATE::PLAY);
        Frames(2);
    }

    // A seed whose first integer draw below 6 lands on `outcome` modulo 3.
    static uint64_t SeedFor(int outcome) {
        // Each outcome owns two of the six stops, for example 1 and 4 for outcome 1. The draw uses
        // up the state, so callers must seed again with the result. An outcome outside 0 to 2
        // would loop forever.
        for (uint64_t seed = 1;; ++seed) {
            platform::Random::InitState(seed);
            if (platform::Random::Range(0, 6) % 3 == outcome)
                return seed;
        }
    }

    float StripY() const { return slot->SlotParent->transform().localPosition().y; }

    GroupPoint* group = nullptr;
    Slot* slot = nullptr;
};

TEST_F(SlotTest, EightPicturesGiveSixStopsAndEvenOdds) {
    EXPECT_EQ(slot->ItemCount, 6);
    // Six stops are five steps apart from first to last: -5 * 4 = -20.
    EXPECT_FLOAT_EQ(slot->rollEnd, -5.0f * kItemSpace);
    EXPECT_FLOAT_EQ(slot->rollStart, 0.0f);
    std::array<int, 3> counts{};
    for (int i = 0; i < 6000; ++i) {
        slot->StartSlot();
        ASSERT_GE(slot->Target(), 0);
        ASSERT_LT(slot->Target(), 6);
        counts[static_cast<size_t>(slot->Target() % 3)]++;
        // Ends the spin just started, so the next round can draw a new target at once.
        slot->StopAllSequences();
    }
    // 6000 draws over three outcomes average 2000 each. The standard deviation is about 37, so 150
    // is roughly four of them and chance failures are rare.
    for (int c : counts)
        EXPECT_NEAR(c, 2000, 150);
}

TEST_F(SlotTest, CompletingTheStartGroupPaysSpinsGrantsAndUnlights) {
    Play();
    ASSERT_EQ(BallCount(), 1u);
    platform::Random::InitState(SeedFor(Slot::kOutcomeMultiBall));
    slot->CompleteStartGroup();
    EXPECT_EQ(Score(), 1000);
    EXPECT_TRUE(slot->Rolling());
    float lowest = 0.0f;
    float t = 0.0f;
    // The 5 s limit keeps a spin that never ends from hanging the test.
    while (slot->Rolling() && t < 5.0f) {
        Frames(1);
        t += kFrame;
        lowest = std::min(lowest, StripY());
        // The strip wraps to its start instead of running past its end.
        EXPECT_GT(StripY(), slot->rollEnd);
        EXPECT_LE(StripY(), 0.0f);
        // While it spins the group stays lit, so it cannot start another spin.
        if (slot->Rolling()) {
            EXPECT_TRUE(group->items[0]->Activate);
        }
    }
    EXPECT_NEAR(t, kRollingTime + Slot::kResultShowTime, 3 * kFrame);
    // Going below -16 shows that the strip ran through nearly its whole length of 20, not just to
    // its target.
    EXPECT_LT(lowest, -4.0f * kItemSpace);
    // It rests one item space down per stop, so target 2 would leave it at -8.
    EXPECT_FLOAT_EQ(StripY(), -kItemSpace * static_cast<float>(slot->Target()));
    EXPECT_EQ(BallCount(), 3u);
    for (const auto& item : group->items)
        EXPECT_FALSE(item->Activate);
}

TEST_F(SlotTest, TheSmallBallOutcomeShrinksTheBallsInPlay) {
    Play();
    platform::Random::InitState(SeedFor(Slot::kOutcomeSmallBall));
    slot->CompleteStartGroup();
    Seconds(kRollingTime + Slot::kResultShowTime + 1.0f);
    // Confirms that the seed really gave this outcome, so the scale check below tests the right
    // branch.
    EXPECT_EQ(slot->Target() % 3, Slot::kOutcomeSmallBall);
    EXPECT_EQ(BallCount(), 1u);
    EXPECT_NEAR(ListedBall(0)->transform().localScale().x,
                ballControl->SmallPercent * ListedBall(0)->OriginSize(), 1e-3f);
}

TEST_F(SlotTest, TheMiniBoardOutcomeShowsTheBoard) {
    platform::GameObject* holder = engine->CreateObject("MiniBoardRoot");
    // The holder stays inactive until the component has its Board, and is switched on only when
    // both are in place.
    holder->SetActive(false);
    platform::GameObject* small = engine->CreateObject("Board", holder);
    auto* mini = holder->AddComponent<MiniBoard>();
    mini->Board = small;
    holder->SetActive(true);
    slot->BoardObj = mini;
    Play();
    platform::Random::InitState(SeedFor(Slot::kOutcomeMiniBoard));
    slot->CompleteStartGroup();
    Seconds(kRollingTime + Slot::kResultShowTime + 0.1f);
    EXPECT_TRUE(small->activeSelf());
    EXPECT_TRUE(manager->Pause);
}

TEST_F(SlotTest, TheDebugHelperDoesNothingWhileTheGroupIsComplete) {
    Play();
    slot->CompleteStartGroup();
    const int target = slot->Target();
    // The first spin is still running and the lamps are still lit. A second payout would make the
    // score 2000, and a second spin could draw another target.
    slot->CompleteStartGroup();
    EXPECT_EQ(Score(), 1000);
    EXPECT_EQ(slot->Target(), target);
}

}  // namespace
