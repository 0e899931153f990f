#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;

// A value of each curve of a clip, taken from the live objects: what a crossfade starts from.
struct PoseSample {
    Vector3 vector{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
using AnimationPose = std::vector<PoseSample>;

// The objects an animator's clips write: found by path under the animated object on first use,
// with the pose each had then (the rest pose), and written only where a value changes so that
// an unchanged transform keeps its version.
class AnimationBindings {
public:
    // Forgets every object found; paths are looked up again on next use.
    void Clear();
    // Writes back the rest pose of every object found so far.
    void RestoreRest();
    // The live values of the properties `clip` writes, one per curve.
    AnimationPose Capture(GameObject& root, const AnimationClip& clip);
    // Writes `clip` at clip time `time`. With `weight` below 1 the result is blended from `from`
    // (a Capture of the same clip); active flags switch at once.
    void Apply(GameObject& root, const AnimationClip& clip, float time, const AnimationPose& from,
               float weight);

private:
    struct Target {
        std::string path;
        Ref<GameObject> object;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 scale{1.0f};
        bool active = true;
    };
    const Target* Resolve(GameObject& root, const std::string& path, const AnimationClip& clip);
    static PoseSample Sample(const AnimationCurve& curve, float time, const Target& target);
    static void Write(GameObject& object, AnimatedProperty property, const PoseSample& value);

    std::vector<Target> targets_;
};

}  // namespace platform
