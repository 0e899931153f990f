/*
 * Answers an animator's questions about a state machine: the index of a name, the clip and length
 * of a state, and the transition to take next. State arguments are used as indices without a
 * check, so callers must pass a state that exists. Parameter values come from the caller and the
 * controller is not changed, which lets several animators share it.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/anim/AnimatorParameters.h"

namespace platform {
namespace {

// With duplicate names the first one wins; -1 means none.
template <typename T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const T& item) { return item.name == name; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

int AnimatorController::StateIndex(std::string_view stateName) const {
    return IndexByName(states, stateName);
}

int AnimatorController::ParameterIndex(std::string_view parameterName) const {
    return IndexByName(parameters, parameterName);
}

int AnimatorController::ClipIndex(std::string_view clipName) const {
    return IndexByName(clips, clipName);
}

const AnimationClip* AnimatorController::ClipOf(int state) const {
    const int clip = states[static_cast<size_t>(state)].clip;
    return clip < 0 ? nullptr : &clips[static_cast<size_t>(clip)];
}

float AnimatorController::StateLength(int state) const {
    const AnimationClip* clip = ClipOf(state);
    // Always above 0, so animators can divide by it.
    return clip && clip->length > 0.0f ? clip->length : 1.0f;
}

const AnimatorTransition* AnimatorController::FindTransition(
    int state, float normalizedTime, const AnimatorParameters& values) const {
    // all_of is true for an empty list, so a transition without conditions fires on its exit time
    // alone, or at once if it has none. An exit time of 1 on a 2 second clip is reached at 2
    // seconds.
    auto fires = [&](const AnimatorTransition& t) {
        if (t.exitTime && normalizedTime < *t.exitTime)
            return false;
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const AnimatorCondition& c) { return values.Holds(c); });
    };
    for (int index : anyStateTransitions) {
        const AnimatorTransition& t = transitions[static_cast<size_t>(index)];
        // Without this, conditions that stay true would restart the target state on every step.
        if (t.to == state && !t.canTransitionToSelf)
            continue;
        if (fires(t))
            return &t;
    }
    for (int index : states[static_cast<size_t>(state)].transitions) {
        const AnimatorTransition& t = transitions[static_cast<size_t>(index)];
        if (fires(t))
            return &t;
    }
    return nullptr;
}

}  // namespace platform
