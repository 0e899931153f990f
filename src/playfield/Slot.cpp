/*
 * Spins a strip of pictures and grants a reward by the picture drawn. Completing StartGroup calls
 * StartSlot, which draws target before the spin begins. SlotRolling then moves the strip, snaps it
 * to that picture, and after a short show calls ApplyOutcome and unlights the group.
 */
#include "playfield/Slot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "playfield/BallControl.h"
#include "playfield/BonusBoard.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/TableHub.h"

void Slot::VisitFields(platform::FieldVisitor& v) {
    v.Field("StartGroup", StartGroup);
    v.Field("RollSpeed", RollSpeed);
    v.Field("SlotParent", SlotParent);
    v.Field("RollingTime", RollingTime);
    v.Field("ItemSpace", ItemSpace);
    v.Field("ItemCount", ItemCount);
    v.Field("rollEnd", rollEnd);
    v.Field("rollStart", rollStart);
    v.Field("BoardObj", BoardObj);
}

void Slot::Awake() {
    if (StartGroup) {
        StartGroup->SetHitAction([self = platform::Ref<Slot>(this)] {
            if (self)
                self->StartSlot();
        });
    }
    const int n = SlotParent ? SlotParent->transform().childCount() : 0;
    // Two of the strip's pictures are never drawn. With six pictures 4 apart, ItemCount is 4 and
    // rollEnd is -12, the position of the last picture that can be drawn. These results replace
    // any values loaded for the fields.
    ItemCount = n - 2;
    rollStart = 0.0f;
    rollEnd = -ItemSpace * static_cast<float>(n - 3);
}

// The debug key S: only while a game is played, so it can neither pay nor create balls on the
// ready screen, during a count or on the game-over card.
void Slot::Update() {
    const TableHub* manager = TableHub::Current();
    if (platform::Input::GetKeyDown(platform::Key::S) && manager && manager->InPlay())
        CompleteStartGroup();
}

void Slot::CompleteStartGroup() {
    if (!StartGroup)
        return;
    // Remembers the last lamp lit in this call. If all were lit already it stays null and no check
    // is made, so the key cannot complete the group a second time.
    GroupItem* last = nullptr;
    for (const auto& item : StartGroup->items) {
        if (item && !item->Activate) {
            item->TurnOn();
            last = item.get();
        }
    }
    if (last)
        StartGroup->CheckAllHit(last->transform().position());
}

void Slot::StartSlot() {
    if (!SlotParent || ItemCount <= 0) {
        platform::Log::Warning("Slot::StartSlot() - the reel needs at least three pictures");
        return;
    }
    // The draw serves as a picture index, from 0 to ItemCount - 1.
    target = platform::Random::Range(0, ItemCount);
    StartSequence(SlotRolling(RollingTime));
}

platform::Sequence Slot::SlotRolling(float duration) {
    rolling = true;
    float t = 0.0f;
    co_await platform::NextFrame{};
    while (SlotParent) {
        const float dt = platform::Time::deltaTime();
        float y = SlotParent->transform().localPosition().y - dt * RollSpeed;
        // The overshoot carries over the wrap to keep the motion even: with rollEnd at -12 and
        // rollStart at 0, a y of -13.2 becomes -1.2.
        if (y <= rollEnd)
            y = rollStart + (y - rollEnd);
        SetStripY(y);
        // t is the share of the spin that has passed, so it ends once t goes above 1, whatever the
        // frame rate.
        t += dt / duration;
        if (t > 1.0f) {
            // The strip jumps to the drawn picture wherever the roll had got to: target 2 at a
            // spacing of 4 gives -8.
            SetStripY(-ItemSpace * static_cast<float>(target));
            co_await platform::WaitSeconds{kResultShowTime};
            break;
        }
        co_await platform::NextFrame{};
    }
    rolling = false;
    // Rewards repeat along the strip: picture 4 gives 4 % 3 = 1, the smaller ball. This is also
    // reached when SlotParent goes away during the spin.
    ApplyOutcome(target % kOutcomeCount);
    if (StartGroup)
        StartGroup->TurnOffAll();
}

void Slot::SetStripY(float y) {
    if (!SlotParent)
        return;
    platform::Vector3 local = SlotParent->transform().localPosition();
    local.y = y;
    SlotParent->transform().SetLocalPosition(local);
}

void Slot::ApplyOutcome(int outcome) {
    platform::Log::Info("Slot::ApplyOutcome() - picture {} gives reward {}", target, outcome);
    TableHub* manager = TableHub::Current();
    BallControl* balls = manager ? manager->BallCtrl.get() : nullptr;
    switch (outcome) {
        case kOutcomeMiniBoard:
            if (BoardObj)
                BoardObj->ShowMiniBoard();
            break;
        case kOutcomeSmallBall:
            if (balls)
                balls->SetBallSizeDown();
            break;
        case kOutcomeMultiBall:
            // With no ball control the condition fails at once and no ball is made.
            for (int i = 0; i < kExtraBallCount && balls; ++i)
                balls->CreateExBall();
            break;
        default:
            break;
    }
}
