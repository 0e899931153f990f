#pragma once

#include <string>

#include "game/GameSession.h"
#include "game/IngameState.h"
#include "platform/core/Engine.h"
#include "playfield/TableHub.h"

class GameView;
class IngameInput;
class GroupMonster;
class MinigameControl;

// The per-scene hub of a game scene (found as the scene's TableHub, not by name). The scene file
// says what the scene is: its mode (MinigameMode) and its board (Board). Over the table's part of
// the hub (TableHub: board, balls, camera, effects, pause, events) the manager references the
// interface and the state machine, and decides whether a lost ball costs a life. It holds the
// game session and answers the table's events: each scoring hit goes to the session and then to
// the interface, sounds to the sound manager, a lost ball to the game-over check.
class IngameManager : public TableHub {
public:
    IngameManager();

    platform::Ref<platform::GameObject> PlatformRoot;
    platform::Ref<GameView> UIManager;
    platform::Ref<IngameState> StateCtrl;
    platform::Ref<GroupMonster> MonsterGroup;
    platform::Ref<IngameInput> Inputs;
    // Present in the mini game scene only.
    platform::Ref<MinigameControl> Minigame;
    GameSession Session;
    // The scene plays the mini game rather than the main game.
    bool MinigameMode = false;

    // Every second entry into the ready screen asks for a full-screen interstitial.
    static constexpr int kPlayCountForAD = 2;

    // The manager of the loaded game scene, or null outside one.
    static IngameManager* Current();

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Where the best score of the mode being played is stored.
    const std::string& BestScoreKey() const;
    // True when the ball control lists no ball.
    bool IsGameOver() const;
    // The state is PLAY. With Pause off too (InPlay) the debug keys act (never on the ready
    // screen, a count or the game-over card).
    bool Playing() const override;
    // The interface's count before play goes on.
    platform::Sequence ResumeCount() override;
    void PressLeftFlipper(bool act);
    void PressRightFlipper(bool act);
    void RestartGame();
    void BackBtnCheck();
    void BackToReady();
    void CheckGameOver();
    void ADCheck();

    // How many full-screen interstitials ADCheck has asked for in this run.
    int FullScreenADRequests() const { return fullScreenADRequests; }

private:
    void OnScored(const ScoreHit& hit);
    void OnBoardScored(const BoardPrize& prize);
    void OnLifeWon(float showTime);
    void OnTimeUp();
    IngameState::STATE CurrState() const;

    int fullScreenADRequests = 0;
};
