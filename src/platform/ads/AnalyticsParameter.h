#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

// One parameter of an analytics event: a name with a text or a 64-bit integer value.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t> value;
};

}  // namespace platform
