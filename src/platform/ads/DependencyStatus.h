#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The result of the analytics SDK's dependency check; only Available lets events through.
enum class DependencyStatus {
    Available = 0,
    UnavailableMissing = 1,
    UnavailableUpdateRequired = 2,
    UnavailableOther = 3,
};

std::string_view ToString(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromString(std::string_view name);

}  // namespace platform
