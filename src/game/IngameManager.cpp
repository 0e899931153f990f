/*
 * Ties together the table, the session, the interface and the state machine of a game scene. Table
 * events reach handlers hooked up in the constructor; the scoring ones update the session first
 * and the interface second, so what is shown has already been counted. A restart, the way back to
 * the ready screen, the loss of the last ball and the end of time finish in a state change, and
 * the state sequences call back here for the best-score key and the advert count. The interface is
 * optional, and its absence changes what is counted.
 */
#include "game/IngameManager.h"

#include "ads/ADGManager.h"
#include "game/DataManager.h"
#include "game/GameView.h"
#include "game/IngameInput.h"
#include "game/SoundManager.h"
#include "game/Util.h"
#include "monsters/GroupMonster.h"
#include "monsters/MinigameControl.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "playfield/EffectControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"

using STATE = IngameState::STATE;

IngameManager* IngameManager::Current() {
    // The cast gives null both when there is no hub and when the hub is of another type, so
    // callers have to check the result.
    return dynamic_cast<IngameManager*>(TableHub::Current());
}

IngameManager::IngameManager() {
    // Hooked up in the constructor, so the handlers are in place before Awake and Start run.
    Events.Scored.Add([this](const ScoreHit& hit) { OnScored(hit); });
    Events.BoardScored.Add([this](const BoardPrize& prize) { OnBoardScored(prize); });
    Events.LifeWon.Add([this](float showTime) { OnLifeWon(showTime); });
    Events.BallLost.Add([this] { CheckGameOver(); });
    Events.TimeUp.Add([this] { OnTimeUp(); });
    Events.SoundRequested.Add([](SoundName name) { SoundManager::Instance()->PlayFxSound(name); });
}

// A hit of no points changes nothing and shows nothing.
void IngameManager::OnScored(const ScoreHit& hit) {
    if (hit.points == 0)
        return;
    // These points count even without an interface, unlike board points. With 500 on the session,
    // a hit of 100 makes TotalShown carry 600, because the sum is read after the addition.
    Session.Add(hit.points);
    if (!UIManager)
        return;
    UIManager->ShowScore(hit.position, hit.points);
    if (!MinigameMode)
        Events.TotalShown.Raise(Session.Score());
}

// Board points count only where an interface shows them.
void IngameManager::OnBoardScored(const BoardPrize& prize) {
    if (!UIManager)
        return;
    Session.Add(prize.points);
    UIManager->ShowBoardScore(prize.position, prize.points, prize.showTime);
    if (!MinigameMode)
        Events.TotalShown.Raise(Session.Score());
}

void IngameManager::OnLifeWon(float showTime) {
    // The session isn't touched here; it gains the life at the end of the interface's sequence.
    if (UIManager)
        UIManager->StartSequence(UIManager->IncreaseLife(showTime));
}

void IngameManager::OnTimeUp() {
    if (DataManager::Instance()->VibeOn)
        platform::Device::Vibrate();
    // Running out of time ends the game outright, without taking a life or looking at the balls
    // still on the table.
    if (StateCtrl)
        StateCtrl->ChangeState(STATE::GAME_OVER);
}

void IngameManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("PlatformRoot", PlatformRoot);
    v.Field("Board", Board);
    v.Field("BallRoot", BallRoot);
    v.Field("UIManager", UIManager);
    v.Field("CamCtrl", CamCtrl);
    v.Required("StateCtrl", StateCtrl);
    v.Field("MonsterGroup", MonsterGroup);
    v.Field("EffectCtrl", EffectCtrl);
    // IngameState calls the ball control without a null check, so its sequences depend on this
    // reference being set.
    v.Required("BallCtrl", BallCtrl);
    v.Field("Inputs", Inputs);
    v.Field("Minigame", Minigame);
    v.Field("Pause", Pause);
    v.Field("MinigameMode", MinigameMode);
    v.Field("bumpSkipFrame", bumpSkipFrame);
}

void IngameManager::Awake() {
    if (BallCtrl)
        BallCtrl->Initialize();
    if (EffectCtrl)
        EffectCtrl->Init();
}

void IngameManager::Start() {
    if (StateCtrl)
        StateCtrl->ChangeState(STATE::READY);
}

const std::string& IngameManager::BestScoreKey() const {
    return MinigameMode ? DataManager::KEY_MINI_HIGHSCORE : DataManager::KEY_MAIN_HIGHSCORE;
}

STATE IngameManager::CurrState() const {
    return StateCtrl ? StateCtrl->CurrState() : STATE::READY;
}

bool IngameManager::IsGameOver() const {
    // A missing ball control counts as having no ball.
    return !BallCtrl || BallCtrl->CurrentBallList().empty();
}

bool IngameManager::Playing() const {
    return CurrState() == STATE::PLAY;
}

platform::Sequence IngameManager::ResumeCount() {
    return UIManager ? UIManager->Counting() : platform::Sequence();
}

void IngameManager::PressLeftFlipper(bool act) {
    PinballBoard* board = CurrBoard();
    if (!board)
        return;
    if (board->LeftFlipper)
        board->LeftFlipper->InputAct(act);
    // Runs on each call with act set, even if the board has no left flipper. A held touch repeats
    // the call on every physics step, so GroupSwapEffect must bear repetition.
    if (act)
        board->GroupSwapEffect(true);
}

void IngameManager::PressRightFlipper(bool act) {
    PinballBoard* board = CurrBoard();
    if (!board)
        return;
    if (board->RightFlipper)
        board->RightFlipper->InputAct(act);
    if (act)
        board->GroupSwapEffect(false);
}

void IngameManager::RestartGame() {
    // The old balls go before START creates a new one; a leftover on the list would keep
    // IsGameOver false when the new ball is lost.
    if (BallCtrl)
        BallCtrl->RemoveAllBall();
    if (StateCtrl)
        StateCtrl->ChangeState(STATE::START);
}

void IngameManager::BackBtnCheck() {
    if (CurrState() == STATE::GAME_OVER)
        BackToReady();
}

void IngameManager::BackToReady() {
    if (BallCtrl)
        BallCtrl->RemoveAllBall();
    DataManager::Instance()->GetZp = true;
    if (StateCtrl)
        StateCtrl->ChangeState(STATE::READY);
}

void IngameManager::CheckGameOver() {
    // The check reads the ball list, so a lost ball must be off it before BallLost is raised.
    // While an extra ball is still listed, no life is taken.
    if (!IsGameOver() || MinigameMode)
        return;
    if (DataManager::Instance()->VibeOn)
        platform::Device::Vibrate();
    // Without an interface no life is counted, so the game goes on.
    bool noLifeLeft = false;
    if (UIManager) {
        // The session loses the life before the icon goes, as DecreaseLife expects. From 3 lives,
        // the first two losses leave 2 and 1 and lead to CONTINUE_WAIT; the third leaves none and
        // leads to GAME_OVER.
        noLifeLeft = Session.LoseLife();
        UIManager->DecreaseLife();
    }
    if (StateCtrl)
        StateCtrl->ChangeState(noLifeLeft ? STATE::GAME_OVER : STATE::CONTINUE_WAIT);
}

void IngameManager::ADCheck() {
    // The count is stored between calls: from 0 the first call saves 1, the second reaches 2, asks
    // for the advert and saves 0 again.
    int count = Util::LoadIntData(DataManager::KEY_PLAYCOUNT) + 1;
    if (count >= kPlayCountForAD) {
        // The advert manager acts on this request only in its full-screen mode.
        ++fullScreenADRequests;
        Dovu3::ADG::ADGManager::Instance()->ShowFullScreenInterstitial(nullptr, false);
        count = 0;
    }
    Util::SaveIntData(DataManager::KEY_PLAYCOUNT, count);
}
