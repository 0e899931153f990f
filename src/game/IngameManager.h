#pragma once

#include <string>

#include "game/GameSession.h"
#include "game/IngameState.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "playfield/TableEvents.h"

class CameraContorl;
class EffectControl;
class IngameUIManager;
class PinballBoard;
class BallControl;
class IngameInput;
class GroupMonster;
class MinigameControl;

// The per-scene hub of a game scene, found by the object name "IngameManager". The scene file says
// what the scene is: its mode (MinigameMode) and its board (Board). The manager references the
// board, the ball control, the camera, the interface, the effect pools and the state machine, owns
// the pause flag and the game-over notification, and decides whether a lost ball costs a life.
// It holds the scene's table events and the game session, and passes each scoring hit to the
// session and then to the interface.
class IngameManager : public platform::Component {
public:
    IngameManager();

    platform::Ref<platform::GameObject> PlatformRoot;
    platform::Ref<PinballBoard> Board;
    platform::Ref<platform::GameObject> BallRoot;
    platform::Ref<IngameUIManager> UIManager;
    platform::Ref<CameraContorl> CamCtrl;
    platform::Ref<IngameState> StateCtrl;
    platform::Ref<GroupMonster> MonsterGroup;
    platform::Ref<EffectControl> EffectCtrl;
    platform::Ref<BallControl> BallCtrl;
    platform::Ref<IngameInput> Inputs;
    // Present in the mini game scene only.
    platform::Ref<MinigameControl> Minigame;
    bool Pause = false;
    platform::Event<> ObjectOff;
    TableEvents Events;
    GameSession Session;
    // The scene plays the mini game rather than the main game.
    bool MinigameMode = false;
    int bumpSkipFrame = 3;

    // Every second entry into the ready screen asks for a full-screen interstitial.
    static constexpr int kPlayCountForAD = 2;

    // The manager of the loaded game scene, or null outside one.
    static IngameManager* Instance();

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Where the best score of the mode being played is stored.
    const std::string& BestScoreKey() const;
    PinballBoard* CurrBoard() const { return currBoard.get(); }
    // True when the ball control lists no ball.
    bool IsGameOver() const;
    // A game is being played and nothing holds the table: the state is PLAY and Pause is off.
    // The debug keys act only then (never on the ready screen, a count or the game-over card).
    bool InPlay() const;
    void PressLeftFlipper(bool act);
    void PressRightFlipper(bool act);
    void PauseGame(bool _pause);
    void RestartGame();
    void BackBtnCheck();
    void BackToReady();
    void CreateBoard();
    void CheckGameOver();
    void ADCheck();
    bool HitBumper() const { return hitbumper; }
    void SetHitBumper(bool value);

    // How many full-screen interstitials ADCheck has asked for in this run.
    int FullScreenADRequests() const { return fullScreenADRequests; }

private:
    void OnScored(const ScoreHit& hit);
    platform::Sequence ClearHitBumper();
    IngameState::STATE CurrState() const;

    platform::Ref<PinballBoard> currBoard;
    bool hitbumper = false;
    int fullScreenADRequests = 0;
};
