#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Component;
class Engine;
}  // namespace platform

// The targets of the loaded table that a shot from the flippers can be aimed at, found by
// component type (so they are followed wherever the scene puts them), and what each is worth
// now under the table's rules: an unlit lamp of the slot's start group while the slot is idle
// (lighting them all spins the slot), a standing drop target (a full bank pays a bonus), a
// standing coin target, the bumpers, and the mouths of the spinner lane, the ramp and the gate
// tunnel. A lane mouth no ball has entered for a while is worth more, as a player goes for the
// shot of the table not made yet.
class ShotTargets {
public:
    enum class Kind { SlotLamp, DropTarget, CoinTarget, Bumper, LaneMouth };

    // What each kind is worth while it can be scored.
    static constexpr double kSlotLampWorth = 4.0;
    static constexpr double kDropTargetWorth = 3.0;
    static constexpr double kCoinTargetWorth = 2.0;
    static constexpr double kBumperWorth = 3.0;
    static constexpr double kLaneMouthWorth = 0.5;
    // A lamp or a drop target is worth this much more for each lamp of its group already lit,
    // or each target of its bank already down: the shot that completes a group pays most.
    static constexpr double kProgressWorth = 0.5;
    // A lane mouth gains up to this much worth while no ball enters it, in full after
    // kLaneNeglectSeconds of watching.
    static constexpr double kNeglectedLaneWorth = 4.0;
    static constexpr double kLaneNeglectSeconds = 60.0;

    struct Target {
        Kind kind = Kind::LaneMouth;
        platform::Vector3 position{0.0f};
        // Half the width across the table (x) that a ball passing the target's line hits.
        float halfWidth = 1.0f;
        platform::Ref<platform::Component> component;
    };

    // Finds the targets of the engine's loaded scene (none if it has none of them).
    void Find(const platform::Engine& engine);
    const std::vector<Target>& targets() const { return targets_; }
    // Watches the table at time `now`: a lane mouth a ball is passing counts as entered now.
    void Watch(double now);
    // What target i is worth now; 0 when scoring it is of no use (a lit lamp, a fallen target,
    // a lamp while the slot spins), as of the last Watch.
    double Worth(size_t i) const;

private:
    void Add(Kind kind, platform::Component& component, float halfWidth);
    double LaneMouthWorth(size_t i) const;

    std::vector<Target> targets_;
    // Per target: when a ball last entered it, or when watching began; negative before that.
    std::vector<double> entered_;
    double now_ = 0.0;
    platform::Ref<platform::Component> slot_;
};
