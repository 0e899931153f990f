#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// What a curve drives on its target object.
enum class AnimatedProperty { Position, Rotation, Scale, Active };

enum class Interpolation { Linear, Step };

struct Keyframe {
    float time = 0.0f;
    // Position and scale in local units, rotation as Euler degrees, active as x = 0 or 1.
    Vector3 value{0.0f};
};

// The keys of one property of one object of a clip. `path` names a child of the animated object
// ("Cap", "Body/Eye"); the empty path is the animated object itself.
class AnimationCurve {
public:
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    // Values are offsets from the object's rest pose: added to its position, composed after its
    // rotation, multiplied with its scale. Lets one clip serve objects of any size and place.
    bool relative = false;
    // At least one key, in increasing time order.
    std::vector<Keyframe> keys;

    // The value at `time`: held before the first and after the last key; the active flag always
    // steps.
    Vector3 Evaluate(float time) const;
};

}  // namespace platform
