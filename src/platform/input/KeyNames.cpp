/*
 * Converts between keys and their script names through one table, in both directions.
 */
#include "platform/input/KeyNames.h"

#include <array>

namespace platform {
namespace {

// Indexed by the enum's value, so the order must follow Key; a value past the end reads as "?".
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames{
    "Escape",    "LeftShift",  "RightShift", "Z",      "M", "Q",
    "LeftArrow", "RightArrow", "Space",      "Return", "S"};

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace platform
