/*
 * Gives table elements one place to find the current table and routes its events to the camera and
 * effect pools. Elements reach the hub through a cached lookup and raise events on it; listeners
 * added at construction pass them on if the matching control is set. The hub also keeps the pause
 * flag and a bumper mark that expires after some frames.
 */
#include "playfield/TableHub.h"

#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "playfield/EffectControl.h"
#include "playfield/PinballBoard.h"

namespace {
// The hub found last; after a search that found none, the engine's components version then,
// so that objects are searched again only once a component has been added or enabled.
struct HubLookup {
    platform::Ref<TableHub> hub;
    std::uint64_t noneSince = 0;
};

HubLookup& LastLookup() {
    static HubLookup lookup;
    return lookup;
}
}  // namespace

// The listeners capture this, and Events is a member of the same hub. CamCtrl is tested at each
// event, so it may be assigned after construction.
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
    HubLookup& last = LastLookup();
    if (last.hub || !platform::Engine::HasCurrent())
        return last.hub.get();
    const platform::Engine& engine = platform::Engine::Current();
    // If a search at version 41 finds nothing, calls return null without searching until the
    // version changes.
    if (last.noneSince == engine.ComponentsVersion())
        return nullptr;
    last.hub = engine.FindObjectOfType<TableHub>();
    // The version is read after the search and kept only for a miss; a found hub resets it to 0.
    last.noneSince = last.hub ? 0 : engine.ComponentsVersion();
    return last.hub.get();
}

void TableHub::CreateBoard() {
    // Without a Board the current board becomes null too, and the error is logged.
    currBoard = Board;
    if (!currBoard)
        platform::Log::Error("IngameManager::CreateBoard() - the scene names no Board");
}

void TableHub::PauseGame(bool _pause) {
    // The flag is set even when there is no ball control to hold the balls.
    if (BallCtrl)
        BallCtrl->StopAllBall(_pause);
    Pause = _pause;
}

platform::Sequence TableHub::ResumeCount() {
    return {};
}

void TableHub::SetHitBumper(bool value) {
    hitbumper = value;
    // Clearing the mark by hand takes effect at once and needs no countdown.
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
