#include "playfield/TableHub.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "playfield/EffectControl.h"
#include "playfield/PinballBoard.h"

namespace {
platform::Ref<TableHub>& CachedInstance() {
    static platform::Ref<TableHub> instance;
    return instance;
}
}  // namespace

TableHub::TableHub() {
    Events.BallCountChanged.Add([this](int count) {
        if (CamCtrl)
            CamCtrl->CheckCameraMode(count);
    });
    Events.EffectRequested.Add(
        [this](const EffectRequest& request) { OnEffectRequested(request); });
}

void TableHub::OnEffectRequested(const EffectRequest& request) {
    if (!EffectCtrl)
        return;
    switch (request.effect) {
        case TableEffect::Hit:
            EffectCtrl->SetHitEffect(request.position, 0.0f);
            break;
        case TableEffect::Bumper:
            EffectCtrl->SetBumpEffect(request.position);
            break;
        case TableEffect::Slingshot:
            EffectCtrl->SetSlingEffect(request.position);
            break;
    }
}

TableHub* TableHub::Current() {
    platform::Ref<TableHub>& cached = CachedInstance();
    if (!cached && platform::Engine::HasCurrent())
        cached = platform::FindObjectOfType<TableHub>();
    return cached.get();
}

void TableHub::CreateBoard() {
    currBoard = Board;
    if (!currBoard)
        platform::Log::Error("IngameManager::CreateBoard() - the scene names no Board");
}

void TableHub::PauseGame(bool _pause) {
    if (BallCtrl)
        BallCtrl->StopAllBall(_pause);
    Pause = _pause;
}

platform::Sequence TableHub::ResumeCount() {
    return {};
}

void TableHub::SetHitBumper(bool value) {
    hitbumper = value;
    if (value)
        StartSequence(ClearHitBumper());
}

platform::Sequence TableHub::ClearHitBumper() {
    for (int i = 0; i < bumpSkipFrame; ++i)
        co_await platform::NextFrame{};
    hitbumper = false;
}

void PlayTableSound(SoundName name) {
    if (TableHub* hub = TableHub::Current())
        hub->Events.PlaySound(name);
}
