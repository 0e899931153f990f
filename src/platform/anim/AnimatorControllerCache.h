#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"

namespace platform {

// Controllers by name, each read once from "anim/NAME.json" in the assets folder and shared.
// A file that fails to load is reported once, with the file and the item at fault, and stays
// failed until Clear.
class AnimatorControllerCache {
public:
    struct Result {
        std::shared_ptr<const AnimatorController> controller;
        // Empty on success.
        std::string error;
    };

    static Result Load(const std::string& name);
    // Makes `controller` the one animators get under `name` (controllers built in code).
    static void Add(const std::string& name, std::shared_ptr<AnimatorController> controller);
    // Forgets every controller; animators that already play one keep it.
    static void Clear();
};

}  // namespace platform
