/*
 * Collects the targets of a scene and puts a current worth on each one for aiming. Find fills two
 * parallel lists, the targets and the times their lane mouths were last entered; Watch then
 * updates those times and the clock, and Worth combines them with the live state of the
 * components. Find must come first, and an index is good only until the next Find.
 */
#include "app/ShotTargets.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/GateEntrance.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupTargetPoint.h"
#include "playfield/Poll.h"
#include "playfield/RailEntrance.h"
#include "playfield/Slot.h"
#include "playfield/SpinnerEntrance.h"
#include "playfield/TargetPoint.h"

namespace {

// Half the x width of the first box collider on the object or below it, else `fallback`.
float HalfWidthOf(const platform::Component& component, float fallback) {
    // Only the collider's own size is read; a scale on the object does not enter here.
    const auto* box = component.gameObject().GetComponentInChildren<platform::BoxCollider>(true);
    return box ? 0.5f * box->size().x : fallback;
}

constexpr float kDefaultHalfWidth = 1.0f;

}  // namespace

void ShotTargets::Find(const platform::Engine& engine) {
    // Both lists are emptied together, as Add pushes one entry to each and Watch and Worth use the
    // same index for both.
    targets_.clear();
    entered_.clear();
    Slot* slot = engine.FindObjectOfType<Slot>();
    slot_ = slot;
    if (slot && slot->StartGroup) {
        for (const auto& lamp : slot->StartGroup->items) {
            if (lamp)
                Add(Kind::SlotLamp, *lamp, HalfWidthOf(*lamp, kDefaultHalfWidth));
        }
    }
    for (TargetPoint* target : engine.FindObjectsOfType<TargetPoint>())
        Add(Kind::DropTarget, *target, HalfWidthOf(*target, kDefaultHalfWidth));
    for (CoinTargetPoint* target : engine.FindObjectsOfType<CoinTargetPoint>())
        Add(Kind::CoinTarget, *target, HalfWidthOf(*target, kDefaultHalfWidth));
    for (Poll* bumper : engine.FindObjectsOfType<Poll>()) {
        // Bumpers are round, so the cylinder's radius already is the half width.
        const auto* body = bumper->gameObject().GetComponent<platform::CylinderCollider>();
        Add(Kind::Bumper, *bumper, body ? body->radius() : kDefaultHalfWidth);
    }
    for (SpinnerEntrance* mouth : engine.FindObjectsOfType<SpinnerEntrance>())
        Add(Kind::LaneMouth, *mouth, HalfWidthOf(*mouth, kDefaultHalfWidth));
    for (RailEntrance* mouth : engine.FindObjectsOfType<RailEntrance>())
        Add(Kind::LaneMouth, *mouth, HalfWidthOf(*mouth, kDefaultHalfWidth));
    for (GateEntrance* mouth : engine.FindObjectsOfType<GateEntrance>())
        Add(Kind::LaneMouth, *mouth, HalfWidthOf(*mouth, kDefaultHalfWidth));
}

void ShotTargets::Add(Kind kind, platform::Component& component, float halfWidth) {
    targets_.push_back({kind, component.transform().position(), halfWidth, &component});
    // A negative time means not watched yet; the first Watch replaces it for lane mouths, and
    // other kinds keep it.
    entered_.push_back(-1.0);
}

void ShotTargets::Watch(double now) {
    now_ = now;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].kind != Kind::LaneMouth)
            continue;
        // This cast holds because Find gives LaneMouth only to the three entrance types; a new
        // type added under that kind must be a BoundActor too.
        const auto* mouth = static_cast<const BoundActor*>(targets_[i].component.get());
        // The first look starts the clock, and a ball bound to the mouth restarts it.
        if (entered_[i] < 0.0 || (mouth && mouth->NowBound()))
            entered_[i] = now;
    }
}

double ShotTargets::LaneMouthWorth(size_t i) const {
    // The wait is measured to the last Watch. After 30 s it gives 0.5 + 4 * 0.5 = 2.5, and from 60
    // s on it stays at 4.5.
    const double waited = entered_[i] < 0.0 ? 0.0 : now_ - entered_[i];
    return kLaneMouthWorth +
           kNeglectedLaneWorth * std::clamp(waited / kLaneNeglectSeconds, 0.0, 1.0);
}

double ShotTargets::Worth(size_t i) const {
    const Target& target = targets_[i];
    const platform::Component* component = target.component.get();
    if (!component)
        return 0.0;
    switch (target.kind) {
        case Kind::SlotLamp: {
            const auto* slot = static_cast<const Slot*>(slot_.get());
            if (!slot || slot->Rolling() || static_cast<const GroupItem*>(component)->Activate)
                return 0.0;
            int lit = 0;
            for (const auto& lamp : slot->StartGroup->items)
                lit += lamp && lamp->Activate;
            // With two lamps lit, an unlit one is worth 4 * (1 + 0.5 * 2) = 8.
            return kSlotLampWorth * (1.0 + kProgressWorth * lit);
        }
        case Kind::DropTarget: {
            const auto* drop = static_cast<const TargetPoint*>(component);
            if (drop->Down)
                return 0.0;
            // This target is standing, so the count takes in only others of its bank: two down
            // make it worth 3 * (1 + 0.5 * 2) = 6.
            int down = 0;
            if (drop->parent) {
                for (const auto& other : drop->parent->Targets)
                    down += other && other->Down;
            }
            return kDropTargetWorth * (1.0 + kProgressWorth * down);
        }
        case Kind::CoinTarget:
            return static_cast<const DropTarget*>(component)->Down ? 0.0 : kCoinTargetWorth;
        case Kind::Bumper:
            return kBumperWorth;
        case Kind::LaneMouth:
            return LaneMouthWorth(i);
    }
    return 0.0;
}
