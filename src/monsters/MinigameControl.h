#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform
class CatMonster;
class GroupMonster;

// The timed mini game: a countdown clock with its display, a ball spawner that keeps up to
// MaxBallCount balls on the table and a spawner that sends the cats, in turn, along the first
// route of the scene's monster group. Only the clock ends the round (GAME_OVER).
class MinigameControl : public platform::Component {
public:
    // The clock's display: whole minutes and whole seconds, each at least two digits.
    static constexpr const char* kTimerFormat = "{:02} : {:02}";
    static constexpr const char* kTimeUpText = "00 : 00";

    platform::Ref<platform::GameObject> SpawnPosition;
    // The monster group whose first route the cats walk.
    platform::Ref<GroupMonster> MonsterGroup;
    float PlayTime = 90.0f;
    // Time left in the current round; the clock alone writes it.
    float gameTime = 0.0f;
    float BallInterval = 1.0f;
    float MonsterInterval = 8.0f;
    int MaxBallCount = 3;
    // Launch direction in the table plane, degrees from +z towards +x.
    float SpawnAngleMin = -30.0f;
    float SpawnAngleMax = 30.0f;
    float SpawnForceMin = 20.0f;
    float SpawnForceMax = 40.0f;
    // While set, neither spawner creates anything more; the clock still runs.
    bool PauseCreate = false;
    std::vector<platform::Ref<CatMonster>> Monsters;
    // Index of the next cat to spawn; carries over from one round to the next.
    int monsterCount = 0;
    platform::Ref<platform::Text> TimerText;
    platform::Ref<platform::Image> MiniLogo;
    std::string MinilogoJp;
    std::string MinilogoEng;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Starts a round: the clock is set to PlayTime and the three sequences start.
    void StartMinigame();
    // Spawns the next cat on the group's first route.
    void GenMonster();
    // Game over: every cat disappears without score.
    void AllMonsterDeath();

    platform::Sequence TimerRoutine();
    platform::Sequence SpawnMonster();
    platform::Sequence SpawnBall();

    // "MM : SS" for a time left in seconds.
    static std::string FormatTime(float seconds);

private:
    // A round's sequences; a new round stops those of the previous one still running.
    std::vector<platform::Sequence> roundRoutines;
};
