#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A settings value that cannot be used; the message names the field by its dotted path.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the keys of one JSON object of a settings file, each checked for its type and range
// before it is stored (a float never becomes infinity, an int is never truncated). A key that
// is absent keeps the value it has.
class SettingsSection {
public:
    // `path` names the object in messages ("" for the file's root).
    SettingsSection(const nlohmann::json& json, std::string path);

    void Number(const char* key, float& out, float min, float max);
    void Integer(const char* key, int& out, int min, int max);
    void Integer(const char* key, long long& out, long long min, long long max);
    void Flag(const char* key, bool& out);
    void String(const char* key, std::string& out);
    // The value of `key` (counted as read), or null when it is absent.
    const nlohmann::json* Find(const char* key);
    // The dotted path of `key` ("interstitial.fillRate").
    std::string Name(const char* key) const;
    // Throws for the first key that no reader asked for (a misspelt setting).
    void RejectUnknown() const;

private:
    const nlohmann::json& json_;
    std::string path_;
    std::vector<std::string> read_;
};

// Reads a settings file: "" and the parsed object, or one line naming the file and the problem.
std::string ReadSettingsFile(const std::string& path, nlohmann::json& out);

}  // namespace platform
