#include "playfield/TableHub.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "playfield/BallControl.h"
#include "playfield/PinballBoard.h"

namespace {
platform::Ref<TableHub>& CachedInstance() {
    static platform::Ref<TableHub> instance;
    return instance;
}
}  // namespace

TableHub* TableHub::Instance() {
    platform::Ref<TableHub>& cached = CachedInstance();
    if (!cached && platform::Engine::HasCurrent()) {
        if (platform::GameObject* object = platform::Find("IngameManager")) {
            cached = object->GetComponent<TableHub>();
        }
    }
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
    if (TableHub* hub = TableHub::Instance())
        hub->Events.PlaySound(name);
}
