#pragma once

#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reading JSON from files the program does not control (scenes, prefabs, settings, input
// scripts): nesting is limited, because the tree is walked, copied and freed recursively, and
// numbers are taken only when they fit the type that receives them.
class JsonRead {
public:
    // Deeper than any file the game ships (scenes nest about 20 levels).
    static constexpr int kMaxDepth = 128;

    // Parses `text` into `out`; returns "" or a one-line reason (malformed, or nested deeper
    // than kMaxDepth).
    static std::string Parse(std::string_view text, nlohmann::json& out);
    // Reads the whole file; false when it cannot be opened.
    static bool ReadFile(const std::string& path, std::string& text);

    // A finite number that a float holds, or nothing.
    static std::optional<float> Float(const nlohmann::json& value);
    static std::optional<double> Double(const nlohmann::json& value);
    // An integer in [min, max], or nothing (fractions, 2^40 for an int, strings...).
    static std::optional<long long> Integer(const nlohmann::json& value, long long min = INT_MIN,
                                            long long max = INT_MAX);
};

}  // namespace platform
