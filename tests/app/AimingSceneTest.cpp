#include <gtest/gtest.h>

#include <vector>

#include "TableRun.h"
#include "app/AutoPlayer.h"
#include "app/FlipperHand.h"
#include "app/ShotTargets.h"
#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/BoundActor.h"
#include "playfield/Flipper.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/PinballBoard.h"
#include "playfield/Poll.h"
#include "playfield/Slot.h"
#include "playfield/TargetPoint.h"

using platform::Vector3;
using Kind = ShotTargets::Kind;
using STATE = IngameState::STATE;

namespace {

// The real "Ingame" table, headless, with a game started.
class AimingSceneTest : public ::testing::Test, protected TableRun {
protected:
    void SetUp() override {
        ASSERT_EQ(Load(), "");
        StartGame();
        ASSERT_EQ(State(), STATE::PLAY);
        targets.Find(engine);
    }
    int CountOf(Kind kind) const {
        int n = 0;
        for (const auto& target : targets.targets())
            n += target.kind == kind;
        return n;
    }
    Ball& TheBall() const { return *Balls().front(); }
    // Puts the ball at rest on the left bat, `along` from the pivot.
    void PlaceOnBat(const FlipperHand::Bat& bat, float along) {
        Vector3 p = bat.pivot + bat.along * along + bat.normal * FlipperHand::kRestHeight;
        p.y = 1.0f;
        TheBall().transform().SetPosition(p);
        TheBall().Rig->SetVelocity(Vector3(0.0f));
    }
    // Plays the left flipper with the hand for `seconds`, as the bot does.
    void Play(FlipperHand& hand, const std::vector<ShotTable::Aim>& aims, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            std::vector<FlipperHand::BallState> balls;
            for (const auto& ball : manager->BallCtrl->CurrentBallList()) {
                balls.push_back(
                    {ball->Number(), ball->transform().position(), ball->Rig->velocity()});
            }
            const bool held = hand.Decide(balls, aims, engine.clock().time);
            if (held != leftHeld)
                input.PressVirtual(platform::ScreenSide::Left, held);
            leftHeld = held;
            engine.Frame(kFrame);
        }
    }

    ShotTargets targets;
    bool leftHeld = false;
};

TEST_F(AimingSceneTest, TheTargetsAreFoundByTypeAndAreWorthAShotOnlyWhileTheyScore) {
    const Slot* slot = engine.FindObjectOfType<Slot>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(CountOf(Kind::SlotLamp), static_cast<int>(slot->StartGroup->items.size()));
    EXPECT_EQ(CountOf(Kind::DropTarget),
              static_cast<int>(engine.FindObjectsOfType<TargetPoint>().size()));
    EXPECT_EQ(CountOf(Kind::CoinTarget), 1);
    EXPECT_EQ(CountOf(Kind::Bumper), static_cast<int>(engine.FindObjectsOfType<Poll>().size()));
    EXPECT_GE(CountOf(Kind::LaneMouth), 3);
    for (size_t i = 0; i < targets.targets().size(); ++i) {
        const auto& target = targets.targets()[i];
        EXPECT_GT(targets.Worth(i), 0.0) << i;
        EXPECT_GT(target.halfWidth, 0.5f) << i;
        // Every target lies on the playfield, where a shot can reach it.
        EXPECT_GT(target.position.z, 20.0f) << i;
        EXPECT_LT(std::abs(target.position.x), 28.0f) << i;
    }
    // A lit lamp and a fallen target are worth nothing; the rest of their group and bank are
    // worth more than before, being nearer completion.
    std::vector<double> before;
    for (size_t i = 0; i < targets.targets().size(); ++i)
        before.push_back(targets.Worth(i));
    slot->StartGroup->items[0]->TurnOn();
    engine.FindObjectsOfType<TargetPoint>().front()->Down = true;
    for (size_t i = 0; i < targets.targets().size(); ++i) {
        const auto& target = targets.targets()[i];
        const bool scored =
            target.component.get() == slot->StartGroup->items[0].get() ||
            target.component.get() == engine.FindObjectsOfType<TargetPoint>().front();
        const bool grouped = target.kind == Kind::SlotLamp || target.kind == Kind::DropTarget;
        if (scored)
            EXPECT_EQ(targets.Worth(i), 0.0) << i;
        else if (grouped)
            EXPECT_GT(targets.Worth(i), before[i]) << i;
        else
            EXPECT_EQ(targets.Worth(i), before[i]) << i;
    }
}

// A lane mouth no ball enters grows in worth over a minute of watching, up to the worth of a
// shot not made yet, and falls back once a ball passes it; the others keep theirs.
TEST_F(AimingSceneTest, ALaneMouthNoBallEntersGrowsInWorthUntilABallPassesIt) {
    std::vector<size_t> mouths;
    for (size_t i = 0; i < targets.targets().size(); ++i) {
        if (targets.targets()[i].kind == Kind::LaneMouth)
            mouths.push_back(i);
    }
    ASSERT_FALSE(mouths.empty());
    targets.Watch(100.0);
    const size_t first = mouths.front();
    EXPECT_DOUBLE_EQ(targets.Worth(first), ShotTargets::kLaneMouthWorth);
    targets.Watch(130.0);
    EXPECT_DOUBLE_EQ(targets.Worth(first),
                     ShotTargets::kLaneMouthWorth + 0.5 * ShotTargets::kNeglectedLaneWorth);
    targets.Watch(1000.0);
    EXPECT_DOUBLE_EQ(targets.Worth(first),
                     ShotTargets::kLaneMouthWorth + ShotTargets::kNeglectedLaneWorth);
    static_cast<BoundActor*>(targets.targets()[first].component.get())->BoundingNow();
    targets.Watch(1001.0);
    EXPECT_DOUBLE_EQ(targets.Worth(first), ShotTargets::kLaneMouthWorth);
    for (size_t i = 1; i < mouths.size(); ++i) {
        EXPECT_DOUBLE_EQ(targets.Worth(mouths[i]),
                         ShotTargets::kLaneMouthWorth + ShotTargets::kNeglectedLaneWorth)
            << mouths[i];
    }
}

TEST_F(AimingSceneTest, ShotsAimedFromTheLeftFlipperReachTheTargetTheyWereAimedAt) {
    constexpr int kAimedShots = 3;
    const Flipper* left = manager->CurrBoard()->LeftFlipper.get();
    ASSERT_NE(left, nullptr);
    const FlipperHand::Bat bat = AutoPlayer::BatOf(*left);
    std::vector<float> lines;
    std::vector<ShotTable::Aim> aims;
    for (size_t i = 0; i < targets.targets().size(); ++i) {
        const auto& target = targets.targets()[i];
        lines.push_back(target.position.z);
        aims.push_back({static_cast<int>(i), target.position.x, target.halfWidth, 1.0});
    }
    FlipperHand hand(bat, lines);
    // One trial shot from each point of the bat; after each the ball is parked up the table
    // (it rolls down through the lines, which counts for nothing) until it is filed. A jump up
    // the table counts as a crossing of every line on the way, so the ball is lifted by the
    // plunger lane's wall, clear of every target, and then moved across.
    const auto park = [&](const Vector3& at) {
        TheBall().transform().SetPosition(at);
        TheBall().Rig->SetVelocity(Vector3(0.0f));
        Play(hand, aims, kFrame);
    };
    for (int point = FlipperHand::kFirstTrialPoint; point < FlipperHand::kPoints; ++point) {
        ASSERT_FALSE(manager->BallCtrl->CurrentBallList().empty());
        PlaceOnBat(bat, FlipperHand::PointStart(point) + 0.5f * FlipperHand::kPointWidth);
        Play(hand, aims, 1.5f);
        park({23.0f, 1.0f, TheBall().transform().position().z});
        park({23.0f, 1.0f, 85.0f});
        park({0.0f, 1.0f, 85.0f});
        Play(hand, aims, 1.7f);
    }
    for (int point = FlipperHand::kFirstTrialPoint; point < FlipperHand::kPoints; ++point)
        ASSERT_EQ(hand.rolling().Shots(point), 1) << point;
    const int aimedBefore = hand.counts().aimedShots;
    const int onTargetBefore = hand.counts().onTarget;
    // Balls put down by the pivot roll down the bat; the hand strikes each at the point whose
    // trial reached a target best, and a shot crosses that target's line on it (a repeat of a
    // trial is not a sure copy of it: the ball arrives rolling, not placed, so of a few shots
    // one must hit).
    for (int shot = 0; shot < kAimedShots; ++shot) {
        ASSERT_FALSE(manager->BallCtrl->CurrentBallList().empty());
        PlaceOnBat(bat, 0.6f);
        Play(hand, aims, 2.0f + static_cast<float>(FlipperHand::kFollowTime));
        for (int wait = 0; wait < 300 && manager->BallCtrl->CurrentBallList().empty(); ++wait)
            Play(hand, aims, kFrame);
        ASSERT_FALSE(manager->BallCtrl->CurrentBallList().empty());
        park({23.0f, 1.0f, TheBall().transform().position().z});
        park({23.0f, 1.0f, 85.0f});
        park({0.0f, 1.0f, 85.0f});
        Play(hand, aims, 1.7f);
    }
    EXPECT_EQ(hand.counts().aimedShots, aimedBefore + kAimedShots);
    EXPECT_GE(hand.counts().onTarget, onTargetBefore + 1);
}

}  // namespace
