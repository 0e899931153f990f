/*
 * Keeps one animator's parameter values in a list parallel to the declarations, so one index
 * serves both. Callers resolve a name once with Find and then use the index, which the accessors
 * do not check. The declarations are borrowed by pointer and must outlive this object.
 */
#include "platform/anim/AnimatorParameters.h"

namespace platform {
namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

AnimatorParameters::AnimatorParameters(const std::vector<AnimatorParameter>& declared)
    : declared_(&declared), values_(declared.size()) {
    Reset();
}

int AnimatorParameters::Find(std::string_view name, AnimatorParameterType type,
                             std::string& problem) const {
    // Only a default-constructed object has no declarations.
    if (!declared_) {
        problem = "no controller";
        return -1;
    }
    for (size_t i = 0; i < declared_->size(); ++i) {
        const AnimatorParameter& p = (*declared_)[i];
        if (p.name != name)
            continue;
        if (p.type == type)
            return static_cast<int>(i);
        // Names are unique in a controller that was read from JSON, so a type mismatch ends the
        // search.
        problem = std::string("parameter '") + std::string(name) + "' is a " + TypeName(p.type) +
                  ", not a " + TypeName(type);
        return -1;
    }
    problem = "no parameter '" + std::string(name) + "'";
    return -1;
}

bool AnimatorParameters::Holds(const AnimatorCondition& c) const {
    const bool isFloat =
        (*declared_)[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Float;
    // Floats live in the f slot and all other types in i. Equality modes below read i only; the
    // reader refuses them for floats.
    const float value = isFloat ? Float(c.parameter) : static_cast<float>(Int(c.parameter));
    switch (c.mode) {
        case ConditionMode::Equals:
            return Int(c.parameter) == static_cast<int>(c.threshold);
        case ConditionMode::NotEqual:
            return Int(c.parameter) != static_cast<int>(c.threshold);
        case ConditionMode::Greater:
            return value > c.threshold;
        case ConditionMode::Less:
            return value < c.threshold;
        case ConditionMode::If:
            return Int(c.parameter) != 0;
        case ConditionMode::IfNot:
            return Int(c.parameter) == 0;
    }
    return false;
}

// Holds does not clear anything, so this runs after a transition is chosen. Bools tested by the
// same conditions keep their value.
void AnimatorParameters::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
    for (const AnimatorCondition& c : conditions) {
        if ((*declared_)[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            SetInt(c.parameter, 0);
        }
    }
}

void AnimatorParameters::Reset() {
    for (size_t i = 0; i < values_.size(); ++i) {
        const float d = (*declared_)[i].defaultValue;
        // Both slots are filled whatever the type: 0.5 becomes {0, 0.5}.
        values_[i] = Value{static_cast<int>(d), d};
    }
}

}  // namespace platform
