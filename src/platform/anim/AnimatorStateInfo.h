#pragma once

#include <string>
#include <string_view>

namespace platform {

// What an animator reports about the state it is in.
struct AnimatorStateInfo {
    static constexpr std::string_view kLayerPrefix = "Base Layer.";

    // Empty while the animator plays no state.
    std::string name;
    // Seconds in the state times the state's speed, divided by the state's length: 1 = one pass.
    float normalizedTime = 0.0f;
    // Seconds of one pass of the state's clip (1 for a state without one).
    float length = 1.0f;
    float speed = 1.0f;
    bool loop = false;

    // True for the state's own name or its full name on the base layer ("Base Layer.Idle").
    bool IsName(std::string_view stateName) const {
        if (name.empty())
            return false;
        if (stateName == name)
            return true;
        return stateName.size() == kLayerPrefix.size() + name.size() &&
               stateName.starts_with(kLayerPrefix) && stateName.ends_with(name);
    }
};

}  // namespace platform
