/*
 * Maps dependency statuses to text and back through one shared table, so both directions agree.
 * The returned views point at string literals and stay valid for the whole run.
 */
#include "platform/ads/DependencyStatus.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 4> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

}  // namespace

std::string_view ToString(DependencyStatus status) {
    for (const auto& [value, name] : kNames) {
        if (value == status)
            return name;
    }
    // Reached only by a value outside the enum.
    return "UnavailableOther";
}

// The match is exact and case-sensitive: "Available" is found, "available" gives nullopt.
std::optional<DependencyStatus> DependencyStatusFromString(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

}  // namespace platform
