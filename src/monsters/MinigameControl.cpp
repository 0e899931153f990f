/*
 * Runs a timed round as three parallel sequences: a ball spawner, a cat spawner and a clock. They
 * share gameTime, which the clock counts down and the spawners test at the top of their loops, so
 * they end at their next test after it reaches 0. StartMinigame must therefore set gameTime before
 * starting them. PauseCreate holds the spawners but not the clock. Balls are created by the hub's
 * ball control, and cats are taken in turn from Monsters.
 */
#include "monsters/MinigameControl.h"

#include <fmt/format.h>

#include <cmath>

#include "monsters/CatMonster.h"
#include "monsters/GroupMonster.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/BallControl.h"
#include "playfield/TableHub.h"

namespace {

// Looked up at each call instead of being stored, so callers have to handle null each time.
BallControl* Balls() {
    TableHub* manager = TableHub::Current();
    return manager ? manager->BallCtrl.get() : nullptr;
}

int ListedBalls() {
    BallControl* balls = Balls();
    return balls ? static_cast<int>(balls->CurrentBallList().size()) : 0;
}

// The first route of the monster group, or null without a group or a route.
platform::GameObject* FirstRoute(const GroupMonster* group) {
    if (!group || group->route.empty())
        return nullptr;
    return group->route.front().get();
}

}  // namespace

void MinigameControl::VisitFields(platform::FieldVisitor& v) {
    v.Field("SpawnPosition", SpawnPosition);
    v.Field("MonsterGroup", MonsterGroup);
    v.Field("PlayTime", PlayTime);
    v.Field("BallInterval", BallInterval);
    v.Field("MonsterInterval", MonsterInterval);
    v.Field("MaxBallCount", MaxBallCount);
    v.Field("SpawnAngleMin", SpawnAngleMin);
    v.Field("SpawnAngleMax", SpawnAngleMax);
    v.Field("SpawnForceMin", SpawnForceMin);
    v.Field("SpawnForceMax", SpawnForceMax);
    v.Field("PauseCreate", PauseCreate);
    v.Field("Monsters", Monsters);
    v.Field("TimerText", TimerText);
    v.Field("MiniLogo", MiniLogo);
    v.Field("MinilogoJp", MinilogoJp);
    v.Field("MinilogoEng", MinilogoEng);
}

void MinigameControl::Awake() {
    for (const auto& cat : Monsters) {
        if (cat)
            cat->Init();
    }
    if (TableHub* manager = TableHub::Current()) {
        // The owner argument lets OnDestroy remove this handler again.
        manager->ObjectOff.Add(
            [self = platform::Ref<MinigameControl>(this)] {
                if (self)
                    self->AllMonsterDeath();
            },
            this);
    }
    if (MiniLogo) {
        const bool japanese =
            platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
        MiniLogo->sprite = japanese ? MinilogoJp : MinilogoEng;
    }
}

void MinigameControl::OnDestroy() {
    if (TableHub* manager = TableHub::Current())
        manager->ObjectOff.RemoveOwner(this);
}

void MinigameControl::StartMinigame() {
    // A round started while another still runs (a restart, or a continue before the old spawners
    // reached their next test) would otherwise run two clocks and two of each spawner.
    for (const platform::Sequence& routine : roundRoutines)
        StopSequence(routine);
    roundRoutines.clear();
    gameTime = PlayTime;
    roundRoutines.push_back(StartSequence(SpawnBall()));
    roundRoutines.push_back(StartSequence(SpawnMonster()));
    roundRoutines.push_back(StartSequence(TimerRoutine()));
}

void MinigameControl::GenMonster() {
    platform::GameObject* route = FirstRoute(MonsterGroup.get());
    if (Monsters.empty() || !route) {
        platform::Log::Error("MinigameControl::GenMonster() - no cat or no route to walk");
        return;
    }
    monsterCount %= static_cast<int>(Monsters.size());
    if (CatMonster* cat = Monsters[static_cast<size_t>(monsterCount)].get()) {
        cat->MakeWay(route, 0);
        cat->Gen();
    }
    // Three cats come in the order 0, 1, 2, 0, and a null entry still uses up its turn. The count
    // is not reset between rounds, so the next round goes on where the last one stopped.
    monsterCount = (monsterCount + 1) % static_cast<int>(Monsters.size());
}

void MinigameControl::AllMonsterDeath() {
    for (const auto& cat : Monsters) {
        if (cat)
            cat->SetoffMonster();
    }
}

std::string MinigameControl::FormatTime(float seconds) {
    // Both parts round down: 125.7 seconds give 2 minutes and 5 seconds.
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int wholeSeconds = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    return fmt::format(kTimerFormat, minutes, wholeSeconds);
}

platform::Sequence MinigameControl::TimerRoutine() {
    while (gameTime >= 0.0f) {
        gameTime -= platform::Time::deltaTime();
        // The step that ends the round takes gameTime below 0, and such a value is not shown.
        if (gameTime > 0.0f && TimerText)
            TimerText->text = FormatTime(gameTime);
        co_await platform::NextFrame{};
    }
    // Removes the overshoot of the last step, for example 0.010 - 0.016 = -0.006, before the end
    // is announced.
    gameTime = 0.0f;
    if (TimerText)
        TimerText->text = kTimeUpText;
    if (TableHub* manager = TableHub::Current())
        manager->Events.TimeUp.Raise();
}

platform::Sequence MinigameControl::SpawnMonster() {
    while (gameTime > 0.0f) {
        // The first cat comes at once; the interval follows each spawn.
        GenMonster();
        while (PauseCreate)
            co_await platform::NextFrame{};
        co_await platform::WaitSeconds{MonsterInterval};
    }
}

platform::Sequence MinigameControl::SpawnBall() {
    // Balls left from earlier play would count towards MaxBallCount, so they are removed before
    // the first spawn.
    if (BallControl* balls = Balls(); balls && !balls->CurrentBallList().empty())
        balls->RemoveAllBall();
    while (gameTime > 0.0f) {
        // At the limit the list is tested again every frame; without the wait this loop would not
        // give control back.
        if (ListedBalls() >= MaxBallCount) {
            co_await platform::NextFrame{};
            continue;
        }
        const float angle = glm::radians(platform::Random::Range(SpawnAngleMin, SpawnAngleMax));
        const float force = platform::Random::Range(SpawnForceMin, SpawnForceMax);
        // Angle 0 points along +z and 90 along +x: 30 degrees with force 10 gives about (5, 0,
        // 8.66).
        const platform::Vector3 velocity =
            platform::Vector3(std::sin(angle), 0.0f, std::cos(angle)) * force;
        while (PauseCreate)
            co_await platform::NextFrame{};
        BallControl* balls = Balls();
        if (balls && SpawnPosition)
            balls->CreateTestBall(SpawnPosition->transform().position(), velocity);
        // Waits even when no ball could be made, so the loop still yields without a ball control
        // or spawn point.
        co_await platform::WaitSeconds{BallInterval};
    }
}
