/*
 * Reads typed settings out of one JSON object and turns unusable values into a SettingsError. The
 * readers look keys up through Find, which also notes each requested key, and RejectUnknown
 * compares those notes with the keys present. It therefore has to be called after the last read,
 * or valid keys would be reported as unknown. The section keeps a reference to the JSON, which
 * must outlive it.
 */
#include "platform/core/SettingsSection.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/JsonRead.h"

namespace platform {

SettingsSection::SettingsSection(const nlohmann::json& json, std::string path)
    : json_(json), path_(std::move(path)) {
    if (!json_.is_object())
        throw SettingsError((path_.empty() ? std::string("the file") : "field '" + path_ + "'") +
                            ": expected an object");
}

void SettingsSection::Number(const char* key, float& out, float min, float max) {
    const nlohmann::json* value = Find(key);
    if (!value)
        return;
    const std::optional<float> number = JsonRead::Float(*value);
    // Both bounds are allowed: with [0, 1], 1 passes and 1.5 throws. out is written only after the
    // check, so it keeps its old value when this throws.
    if (!number || *number < min || *number > max) {
        throw SettingsError("field '" + Name(key) + "': expected a number in [" +
                            fmt::format("{}, {}", min, max) + "], got " + value->dump());
    }
    out = *number;
}

void SettingsSection::Integer(const char* key, int& out, int min, int max) {
    // Starting from the current value makes an absent key write back the same number. For a
    // present key the int bounds limit the result, so the cast below loses nothing.
    long long wide = out;
    Integer(key, wide, min, max);
    out = static_cast<int>(wide);
}

void SettingsSection::Integer(const char* key, long long& out, long long min, long long max) {
    const nlohmann::json* value = Find(key);
    if (!value)
        return;
    const std::optional<long long> number = JsonRead::Integer(*value, min, max);
    if (!number) {
        throw SettingsError("field '" + Name(key) + "': expected a whole number in [" +
                            fmt::format("{}, {}", min, max) + "], got " + value->dump());
    }
    out = *number;
}

void SettingsSection::Flag(const char* key, bool& out) {
    const nlohmann::json* value = Find(key);
    if (!value)
        return;
    if (!value->is_boolean())
        throw SettingsError("field '" + Name(key) + "': expected true or false");
    out = value->get<bool>();
}

void SettingsSection::String(const char* key, std::string& out) {
    const nlohmann::json* value = Find(key);
    if (!value)
        return;
    if (!value->is_string())
        throw SettingsError("field '" + Name(key) + "': expected a text");
    out = value->get<std::string>();
}

const nlohmann::json* SettingsSection::Find(const char* key) {
    read_.emplace_back(key);
    auto found = json_.find(key);
    return found == json_.end() ? nullptr : &*found;
}

std::string SettingsSection::Name(const char* key) const {
    return path_.empty() ? std::string(key) : path_ + "." + key;
}

// Looks at this object's own keys only; a nested object needs a section of its own.
void SettingsSection::RejectUnknown() const {
    for (const auto& item : json_.items()) {
        if (std::find(read_.begin(), read_.end(), item.key()) == read_.end()) {
            throw SettingsError(
                (path_.empty() ? std::string("the file") : "field '" + path_ + "'") +
                ": unknown key \"" + item.key() + "\"");
        }
    }
}

// Reports failure through the returned text instead of throwing; an unreadable file leaves out
// untouched.
std::string ReadSettingsFile(const std::string& path, nlohmann::json& out) {
    std::string text;
    if (!JsonRead::ReadFile(path, text))
        return path + ": cannot read the settings file";
    if (const std::string problem = JsonRead::Parse(text, out); !problem.empty())
        return path + ": not valid JSON: " + problem;
    return "";
}

}  // namespace platform
