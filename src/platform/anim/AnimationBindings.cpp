/*
 * Turns animation curves into writes on live scene objects. Each curve's path is resolved once to
 * a target holding the object and its rest pose; the curve is then sampled against that target,
 * mixed with an earlier captured pose during a crossfade, and written. Capturing, applying and
 * restoring share one target list, so a rest pose is whatever the object had when a clip first
 * named it. Restoring has to come before clearing, which drops those poses.
 */
#include "platform/anim/AnimationBindings.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Takes one path part at a time: for "Body/Eye" it looks up "Body", then starts again at index 5
// for "Eye" below it. An empty path skips the loop and gives the root; a null from Find ends the
// walk.
GameObject* FindByPath(GameObject& root, const std::string& path) {
    Transform* at = &root.transform();
    size_t start = 0;
    while (at && start < path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        at = at->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return at ? &at->gameObject() : nullptr;
}

PoseSample Read(const GameObject& object, AnimatedProperty property) {
    const Transform& t = object.transform();
    switch (property) {
        case AnimatedProperty::Position:
            return {t.localPosition(), {}};
        case AnimatedProperty::Rotation:
            return {{}, t.localRotation()};
        case AnimatedProperty::Scale:
            return {t.localScale(), {}};
        case AnimatedProperty::Active:
            // The flag travels in the vector as 1 or 0, the form Write tests.
            return {Vector3(object.activeSelf() ? 1.0f : 0.0f), {}};
    }
    return {};
}

}  // namespace

void AnimationBindings::Clear() {
    targets_.clear();
}

void AnimationBindings::RestoreRest() {
    for (const Target& target : targets_) {
        // Paths that were not found stay in the list with a null object.
        GameObject* object = target.object.get();
        if (!object)
            continue;
        object->transform().SetLocalPosition(target.position);
        object->transform().SetLocalRotation(target.rotation);
        object->transform().SetLocalScale(target.scale);
        object->SetActive(target.active);
    }
}

// The result points into targets_, so it holds only until a later call adds a target; callers
// finish with it before they go on to the next curve.
const AnimationBindings::Target* AnimationBindings::Resolve(GameObject& root,
                                                            const std::string& path,
                                                            const AnimationClip& clip) {
    const auto known = std::find_if(targets_.begin(), targets_.end(),
                                    [&](const Target& t) { return t.path == path; });
    // A path that was missing is remembered as well, so its warning is not repeated every frame.
    // An object created there later is picked up only after Clear.
    if (known != targets_.end())
        return known->object ? &*known : nullptr;
    Target target;
    target.path = path;
    GameObject* found = FindByPath(root, path);
    if (found) {
        const Transform& t = found->transform();
        target.object = Ref<GameObject>(found);
        target.position = t.localPosition();
        target.rotation = t.localRotation();
        target.scale = t.localScale();
        target.active = found->activeSelf();
    } else {
        Log::Warning("Animator - '{}': clip '{}' animates '{}', which is not there", root.name,
                     clip.name, path);
    }
    targets_.push_back(std::move(target));
    return found ? &targets_.back() : nullptr;
}

AnimationPose AnimationBindings::Capture(GameObject& root, const AnimationClip& clip) {
    AnimationPose pose(clip.curves.size());
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& curve = clip.curves[i];
        if (const Target* target = Resolve(root, curve.path, clip)) {
            // A curve without an object keeps the default sample, so the pose still has one entry
            // per curve and matches by index.
            pose[i] = Read(*target->object, curve.property);
        }
    }
    return pose;
}

void AnimationBindings::Apply(GameObject& root, const AnimationClip& clip, float time,
                              const AnimationPose& from, float weight) {
    // An empty pose, as after a switch without a fade, turns blending off for a clip with curves;
    // equal sizes keep from[i] in range.
    const bool blend = weight < 1.0f && from.size() == clip.curves.size();
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& curve = clip.curves[i];
        const Target* target = Resolve(root, curve.path, clip);
        if (!target)
            continue;
        PoseSample value = Sample(curve, time, *target);
        // At weight 0.25 a position fading from 0 to 8 is written as 2. Both halves are mixed
        // whatever the property, since Write reads only the one it needs.
        if (blend && curve.property != AnimatedProperty::Active) {
            value.vector = glm::mix(from[i].vector, value.vector, weight);
            value.rotation = glm::slerp(from[i].rotation, value.rotation, weight);
        }
        Write(*target->object, curve.property, value);
    }
}

PoseSample AnimationBindings::Sample(const AnimationCurve& curve, float time,
                                     const Target& target) {
    const Vector3 v = curve.Evaluate(time);
    if (!curve.relative)
        return {v, QuaternionFromEuler(v)};
    switch (curve.property) {
        case AnimatedProperty::Position:
            return {target.position + v, {}};
        case AnimatedProperty::Rotation:
            // Multiplying on the right applies the offset in the frame of the rest rotation.
            return {{}, target.rotation * QuaternionFromEuler(v)};
        case AnimatedProperty::Scale:
            // A rest scale of 2 with a curve value of 1.5 gives 3.
            return {target.scale * v, {}};
        case AnimatedProperty::Active:
            break;
    }
    return {v, {}};
}

void AnimationBindings::Write(GameObject& object, AnimatedProperty property,
                              const PoseSample& value) {
    Transform& t = object.transform();
    switch (property) {
        case AnimatedProperty::Position:
            if (t.localPosition() != value.vector)
                t.SetLocalPosition(value.vector);
            break;
        case AnimatedProperty::Rotation: {
            // Normalised before the comparison, so the value compared is the same one that is
            // passed on.
            const Quaternion q = glm::normalize(value.rotation);
            if (t.localRotation() != q)
                t.SetLocalRotation(q);
            break;
        }
        case AnimatedProperty::Scale:
            if (t.localScale() != value.vector)
                t.SetLocalScale(value.vector);
            break;
        case AnimatedProperty::Active:
            object.SetActive(value.vector.x != 0.0f);
            break;
    }
}

}  // namespace platform
