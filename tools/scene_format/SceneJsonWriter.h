#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Writes scene-file JSON for people: two-space indentation, keys in the order given, and a
// vector of 2 to 4 numbers on one line.
class SceneJsonWriter {
public:
    static std::string Write(const nlohmann::ordered_json& value);

private:
    static void Append(const nlohmann::ordered_json& value, int indent, std::string& out);
    static bool IsShortVector(const nlohmann::ordered_json& value);
};
