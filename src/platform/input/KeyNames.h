#pragma once

#include <optional>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

// The names keys go by in input scripts and logs: "Escape", "LeftShift", "Z", ...
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace platform
