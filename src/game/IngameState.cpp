/*
 * Runs the game flow as one coroutine per state, with the work of entering a state at its head.
 * ChangeState records the state, builds its sequence, stops the stored one and starts the new one.
 * START, CONTINUE_PLAY and AD_CONTINUE_PLAY are passing states that move on to PLAY by themselves;
 * the others stay until a component asks for a change. The sequences share the manager's session,
 * ball control and camera, so what one state hides or holds, a later one has to show or release.
 */
#include "game/IngameState.h"

#include "game/DataManager.h"
#include "game/GameView.h"
#include "game/IngameManager.h"
#include "game/SoundManager.h"
#include "monsters/GroupMonster.h"
#include "monsters/MinigameControl.h"
#include "platform/render/BlurEffect.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "playfield/PinballBoard.h"

namespace {
void SetBlur(IngameManager& manager, bool on) {
    if (manager.CamCtrl && manager.CamCtrl->BlurEffect)
        manager.CamCtrl->BlurEffect->SetEnabled(on);
}
}  // namespace

void IngameState::ChangeState(STATE newState) {
    StateChange(newState);
}

void IngameState::StateChange(STATE newState) {
    // Set before the new sequence starts, because Play, GameOver and AdContinueWait loop only as
    // long as currState names their own state.
    currState = newState;
    platform::Sequence next = MakeSequence(newState);
    // A state without a sequence of its own leaves the current one running where it is.
    if (!next.Valid())
        return;
    if (stateCor.Valid())
        StopSequence(stateCor);
    // Stored before it is started: if the sequence changes state in its very first steps, the
    // nested call finds it here, and its successor isn't overwritten afterwards.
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

void IngameState::VisitFields(platform::FieldVisitor& v) {
    v.Required("Manager", Manager);
}

platform::Sequence IngameState::SetReady() {
    IngameManager* manager = Manager.get();
    SoundManager::Instance()->PlayBGM(SoundName::Lobby);
    SetBlur(*manager, true);
    manager->CreateBoard();
    // IngameInput and TableNudge do nothing while this is set; StartGame clears it.
    manager->Pause = true;
    if (manager->UIManager)
        manager->UIManager->SetReady();
    DataManager::Instance()->ShowWindowAD();
    manager->ADCheck();
    co_await platform::NextFrame{};
}

platform::Sequence IngameState::StartGame() {
    IngameManager* manager = Manager.get();
    SoundManager::Instance()->PlayBGM(SoundName::BG);
    SetBlur(*manager, false);
    manager->Pause = false;
    // The camera is held while the table is set up; Play lets it go.
    if (manager->CamCtrl)
        manager->CamCtrl->Pause(true);
    if (!manager->MinigameMode) {
        // The ball is created hidden here, and Play shows and shoots it. The mini game skips this
        // and gets its start from StartMinigame in Play.
        manager->BallCtrl->CreateStartBall();
        manager->BallCtrl->ShowBall(false);
        if (manager->MonsterGroup)
            manager->MonsterGroup->Init();
    }
    // The session is reset and the best score loaded before ResetUI, so an interface that reads
    // them there finds the new game's values.
    manager->Session.Reset();
    manager->Session.LoadBest(manager->BestScoreKey());
    if (manager->UIManager)
        manager->UIManager->ResetUI();
    if (manager->CamCtrl && manager->CurrBoard()) {
        const PinballBoard& board = *manager->CurrBoard();
        manager->CamCtrl->Initialize(static_cast<float>(board.LeftMax),
                                     static_cast<float>(board.RightMax),
                                     static_cast<float>(board.TopMax));
    }
    // The stored sequence at this point is this one, and StateChange stops it, so no work may
    // follow the call.
    StateChange(STATE::PLAY);
    co_return;
}

platform::Sequence IngameState::Play() {
    IngameManager* manager = Manager.get();
    if (manager->CamCtrl)
        manager->CamCtrl->Pause(false);
    if (!manager->MinigameMode) {
        // Also reached after a continue, when the start ball is the one that ContinuePlay or
        // AdContinuePlay has just created.
        manager->BallCtrl->ShowBall(true);
        manager->BallCtrl->ShootStartBall();
    } else if (manager->Minigame) {
        manager->Minigame->StartMinigame();
    }
    while (currState == STATE::PLAY)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::ContinueWait() {
    IngameManager* manager = Manager.get();
    if (manager->CamCtrl)
        manager->CamCtrl->ShakeCamera();
    manager->BallCtrl->ShowBall(false);
    // The count runs as a sequence of the interface, apart from stateCor. Nothing in this state
    // moves the game on; CONTINUE_PLAY has to be requested through ChangeState.
    if (manager->UIManager)
        manager->UIManager->StartSequence(manager->UIManager->ContinueCounting());
    co_await platform::NextFrame{};
}

platform::Sequence IngameState::ContinuePlay() {
    IngameManager* manager = Manager.get();
    // The session isn't reset on a continue, so the score and the remaining lives carry over.
    manager->BallCtrl->CreateStartBall();
    if (manager->CamCtrl)
        manager->CamCtrl->SetContinue();
    StateChange(STATE::PLAY);
    co_return;
}

platform::Sequence IngameState::GameOver() {
    IngameManager* manager = Manager.get();
    SetBlur(*manager, true);
    manager->ObjectOff.Raise();
    if (manager->CamCtrl) {
        manager->CamCtrl->GameOverCamera();
        manager->CamCtrl->ShakeCamera();
    }
    manager->BallCtrl->ShowBall(false);
    // The best score is settled before the game-over screen is set up, so a new record is already
    // in the session by then.
    manager->Session.KeepBest(manager->BestScoreKey());
    if (manager->UIManager)
        manager->UIManager->SetGameOverUI();
    while (currState == STATE::GAME_OVER)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::AdContinueWait() {
    IngameManager* manager = Manager.get();
    if (manager->CamCtrl)
        manager->CamCtrl->ShakeCamera();
    manager->BallCtrl->ShowBall(false);
    SetBlur(*manager, true);
    if (manager->CamCtrl)
        manager->CamCtrl->GameOverCamera();
    while (currState == STATE::AD_CONTINUE_WAIT)
        co_await platform::NextFrame{};
}

platform::Sequence IngameState::AdContinuePlay() {
    IngameManager* manager = Manager.get();
    SetBlur(*manager, false);
    // GameOver may have stored this game's score as the new best, so the value is read again under
    // the same key.
    manager->Session.LoadBest(manager->BestScoreKey());
    if (manager->UIManager) {
        manager->UIManager->SetADContinueReset();
        // Waits until the life icon has grown in, so the new ball appears only after the life is
        // back. Without an interface there is no wait and no life is given.
        co_await manager->UIManager->StartSequence(
            manager->UIManager->IncreaseLife(kContinueLifeTime));
    }
    manager->BallCtrl->CreateStartBall();
    if (manager->CamCtrl)
        manager->CamCtrl->SetContinue();
    StateChange(STATE::PLAY);
}
