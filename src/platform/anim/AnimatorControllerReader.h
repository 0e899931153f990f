#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/anim/AnimatorController.h"

namespace platform {

// A controller file that cannot be used; the text names the file and the item at fault.
struct AnimatorControllerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds controllers from their JSON form:
//   {
//     "parameters": [{"name": "State", "type": "int", "default": 0},
//                    {"name": "Bump", "type": "trigger"}],          // int, float, bool, trigger
//     "clips": [{"name": "Squash", "length": 0.2,                     // length: last key if absent
//                "curves": [{"path": "Cap", "property": "scale",      // position, rotation
//                            "interpolation": "linear",               //   (Euler), scale, active
//                            "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.1, "v": [1.2,
//                            0.6, 1.2]}]}]}],
//     "states": [{"name": "Idle", "clip": "Rest", "loop": true, "speed": 1,
//                 "behaviours": ["AnimReset"]}],
//     "defaultState": "Idle",                                         // first state if absent
//     "transitions": [{"from": "Any State", "to": "Squash",
//                      "conditions": [{"parameter": "Bump"},
//                                     {"parameter": "State", "mode": "equals", "value": 2}],
//                      "exitTime": 0.9, "duration": 0, "canTransitionToSelf": true}]
//   }
// Condition modes: equals, notEqual, greater, less (ints; greater and less also floats), true and
// false (bools); a trigger condition has no mode. Active keys are true or false. Unknown keys,
// names, classes and duplicate names are errors.
class AnimatorControllerReader {
public:
    // `source` names the input in error messages (the file path).
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& in,
                                                        const std::string& source);
    static std::shared_ptr<AnimatorController> FromText(const std::string& text,
                                                        const std::string& source);
    static std::shared_ptr<AnimatorController> FromFile(const std::string& path);
};

}  // namespace platform
