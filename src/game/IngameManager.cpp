#include "game/IngameManager.h"

#include "ads/ADGManager.h"
#include "game/CameraContorl.h"
#include "game/DataManager.h"
#include "game/EffectControl.h"
#include "game/IngameInput.h"
#include "game/Util.h"
#include "monsters/GroupMonster.h"
#include "monsters/MinigameControl.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"
#include "ui/IngameUIManager.h"

using STATE = IngameState::STATE;

namespace {
platform::Ref<IngameManager>& CachedInstance() {
    static platform::Ref<IngameManager> instance;
    return instance;
}
}  // namespace

IngameManager* IngameManager::Instance() {
    platform::Ref<IngameManager>& cached = CachedInstance();
    if (!cached && platform::Engine::HasCurrent()) {
        if (platform::GameObject* object = platform::Find("IngameManager")) {
            cached = object->GetComponent<IngameManager>();
        }
    }
    return cached.get();
}

IngameManager::IngameManager() {
    Events.Scored.Add([this](const ScoreHit& hit) { OnScored(hit); });
}

// A hit of no points changes nothing and shows nothing.
void IngameManager::OnScored(const ScoreHit& hit) {
    if (hit.points == 0)
        return;
    Session.Add(hit.points);
    if (UIManager)
        UIManager->ShowScore(hit.position, hit.points);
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
    return !BallCtrl || BallCtrl->CurrentBallList().empty();
}

bool IngameManager::InPlay() const {
    return !Pause && CurrState() == STATE::PLAY;
}

void IngameManager::PressLeftFlipper(bool act) {
    PinballBoard* board = CurrBoard();
    if (!board)
        return;
    if (board->LeftFlipper)
        board->LeftFlipper->InputAct(act);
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

void IngameManager::PauseGame(bool _pause) {
    if (BallCtrl)
        BallCtrl->StopAllBall(_pause);
    Pause = _pause;
}

void IngameManager::RestartGame() {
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

void IngameManager::CreateBoard() {
    currBoard = Board;
    if (!currBoard)
        platform::Log::Error("IngameManager::CreateBoard() - the scene names no Board");
}

void IngameManager::CheckGameOver() {
    if (!IsGameOver() || MinigameMode)
        return;
    if (DataManager::Instance()->VibeOn)
        platform::Device::Vibrate();
    const bool noLifeLeft = UIManager && UIManager->DecreaseLife();
    if (StateCtrl)
        StateCtrl->ChangeState(noLifeLeft ? STATE::GAME_OVER : STATE::CONTINUE_WAIT);
}

void IngameManager::ADCheck() {
    int count = Util::LoadIntData(DataManager::KEY_PLAYCOUNT) + 1;
    if (count >= kPlayCountForAD) {
        // The advert manager acts on this request only in its full-screen mode.
        ++fullScreenADRequests;
        Dovu3::ADG::ADGManager::Instance()->ShowFullScreenInterstitial(nullptr, false);
        count = 0;
    }
    Util::SaveIntData(DataManager::KEY_PLAYCOUNT, count);
}

void IngameManager::SetHitBumper(bool value) {
    hitbumper = value;
    if (value)
        StartSequence(ClearHitBumper());
}

platform::Sequence IngameManager::ClearHitBumper() {
    for (int i = 0; i < bumpSkipFrame; ++i)
        co_await platform::NextFrame{};
    hitbumper = false;
}
