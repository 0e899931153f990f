#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace platform {

// The current values of one animator's parameters, laid out as its controller declares them.
class AnimatorParameters {
public:
    AnimatorParameters() = default;
    explicit AnimatorParameters(const std::vector<AnimatorParameter>& declared);

    // The index of `name` when it is declared with `type`; otherwise -1, and `problem` says why.
    int Find(std::string_view name, AnimatorParameterType type, std::string& problem) const;

    int Int(int index) const { return values_[static_cast<size_t>(index)].i; }
    float Float(int index) const { return values_[static_cast<size_t>(index)].f; }
    void SetInt(int index, int value) { values_[static_cast<size_t>(index)].i = value; }
    void SetFloat(int index, float value) { values_[static_cast<size_t>(index)].f = value; }

    bool Holds(const AnimatorCondition& condition) const;
    // Clears the triggers a fired transition tested.
    void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
    // Every parameter back to its declared default.
    void Reset();

private:
    struct Value {
        int i = 0;
        float f = 0.0f;
    };
    const std::vector<AnimatorParameter>* declared_ = nullptr;
    std::vector<Value> values_;
};

}  // namespace platform
