#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

class AnimatorParameters;

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    // Ints, bools and triggers use the integer part; floats the whole value.
    float defaultValue = 0.0f;
};

// Equals, NotEqual, Greater and Less compare ints (Greater and Less also floats) with the
// threshold; If and IfNot test bools, and If tests a trigger.
enum class ConditionMode { Equals, NotEqual, Greater, Less, If, IfNot };

struct AnimatorCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the source state at or after which the transition may fire.
    std::optional<float> exitTime;
    // Seconds over which the new state's pose fades in from the pose at the switch.
    float duration = 0.0f;
    // Only for transitions from any state: whether they may restart the state they lead to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    // Index into the controller's clips, or -1 for a state that writes nothing.
    int clip = -1;
    bool loop = false;
    float speed = 1.0f;
    // Class names of the state machine behaviours attached to the state, in call order.
    std::vector<std::string> behaviours;
    // Indices into the controller's transitions that leave this state, in priority order.
    std::vector<int> transitions;
};

// A state machine as data: parameters, clips, states and the transitions between them. Loaded
// once per file and shared by every animator that plays it.
class AnimatorController {
public:
    static constexpr std::string_view kAnyStateName = "Any State";

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // Indices into transitions of those from any state, checked before the state's own.
    std::vector<int> anyStateTransitions;
    int defaultState = 0;

    int StateIndex(std::string_view stateName) const;
    int ParameterIndex(std::string_view parameterName) const;
    int ClipIndex(std::string_view clipName) const;
    const AnimationClip* ClipOf(int state) const;
    // Seconds that make one unit of normalised time: the clip's length, or 1 for a state without
    // a clip or with a pose-only clip.
    float StateLength(int state) const;

    // The first transition that may fire from `state` at `normalizedTime`, or null.
    const AnimatorTransition* FindTransition(int state, float normalizedTime,
                                             const AnimatorParameters& values) const;
};

}  // namespace platform
