#include "game/IngameState.h"

#include "game/DataManager.h"
#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "playfield/BallControl.h"
#include "playfield/PinballBoard.h"
#include "ui/IngameUIManager.h"

// The camera controller, the sound manager, the monster group and the mini game control join
// these sequences at the steps marked "camera", "music", "monsters" and "mini game".

namespace {
// The main game is the scene named "Ingame"; every other game scene is the mini game.
bool InMainGameScene() {
    return platform::ActiveSceneName() == "Ingame";
}
}  // namespace

void IngameState::ChangeState(STATE newState) {
    StateChange(newState);
}

void IngameState::StateChange(STATE newState) {
    currState = newState;
    platform::Sequence next = MakeSequence(newState);
    // A state without a sequence of its own leaves the current one running where it is.
    if (!next.Valid())
        return;
    if (stateCor.Valid())
        StopSequence(stateCor);
    stateCor = next;
    StartSequence(stateCor);
}

platform::Sequence IngameState::MakeSequence(STATE state) {
    switch (state) {
        case STATE::READY:
            return SetReady();
        case STATE::START:
            return StartGame();
        case STATE::PLAY:
            return Play();
        case STATE::CONTINUE_WAIT:
            return ContinueWait();
        case STATE::CONTINUE_PLAY:
            return ContinuePlay();
        case STATE::GAME_OVER:
            return GameOver();
        case STATE::AD_CONTINUE_WAIT:
            return AdContinueWait();
        case STATE::AD_CONTINUE_PLAY:
            return AdContinuePlay();
        case STATE::PAUSE:
            break;
    }
    return {};
}

platform::Sequence IngameState::SetReady() {
    IngameManager* manager = IngameManager::Instance();
    // music: Lobby; camera: blur on.
    manager->CreateBoard();
    manager->Pause = true;
    if (manager->UIManager)
        manager->UIManager->SetReady();
    DataManager::Instance()->ShowWindowAD();
    manager->ADCheck();
    co_await platform::NextFrame{};
}

platform::Sequence IngameState::StartGame() {
    IngameManager* manager = IngameManager::Instance();
    // music: BG; camera: blur off.
    manager->Pause = false;
    // camera: Pause(true).
    if (InMainGameScene()) {
        manager->BallCtrl->CreateStartBall();
        manager->BallCtrl->ShowBall(false);
        // monsters: Init.
        manager->MinigameMode = false;
    } else {
        manager->MinigameMode = true;
    }
    if (manager->UIManager)
        manager->UIManager->ResetUI();
    // camera: Initialize(LeftMax, RightMax, TopMax) of the current board.
    StateChange(STATE::PLAY);
    co_return;
}

platform::Sequence IngameState::Play() {
    IngameManager* manager = IngameManager::Instance();
    // camera: Pause(false).
    if (!manager->MinigameMode) {
        manager->BallCtrl->ShowBall(true);
        manager->BallCtrl->ShootStartBall();
    }
    // mini game: StartMinigame (in the mini game scene).
    while (currState == STATE::PLAY)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::ContinueWait() {
    IngameManager* manager = IngameManager::Instance();
    // camera: ShakeCamera.
    manager->BallCtrl->ShowBall(false);
    if (manager->UIManager)
        manager->UIManager->StartSequence(manager->UIManager->ContinueCounting());
    co_await platform::NextFrame{};
}

platform::Sequence IngameState::ContinuePlay() {
    IngameManager* manager = IngameManager::Instance();
    manager->BallCtrl->CreateStartBall();
    // camera: SetContinue.
    StateChange(STATE::PLAY);
    co_return;
}

platform::Sequence IngameState::GameOver() {
    IngameManager* manager = IngameManager::Instance();
    // camera: blur on.
    manager->ObjectOff.Raise();
    // camera: GameOverCamera, then ShakeCamera.
    manager->BallCtrl->ShowBall(false);
    if (manager->UIManager)
        manager->UIManager->SetGameOverUI();
    while (currState == STATE::GAME_OVER)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::AdContinueWait() {
    IngameManager* manager = IngameManager::Instance();
    // camera: ShakeCamera.
    manager->BallCtrl->ShowBall(false);
    // camera: blur on, then GameOverCamera.
    while (currState == STATE::AD_CONTINUE_WAIT)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::AdContinuePlay() {
    IngameManager* manager = IngameManager::Instance();
    // camera: blur off.
    if (manager->UIManager) {
        manager->UIManager->SetADContinueReset();
        co_await manager->UIManager->StartSequence(
            manager->UIManager->IncreaseLife(kContinueLifeTime));
    }
    manager->BallCtrl->CreateStartBall();
    // camera: SetContinue.
    StateChange(STATE::PLAY);
}
