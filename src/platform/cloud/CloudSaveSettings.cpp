/*
 * Reads the cloud-save settings from JSON and accepts them only as a whole. LoadProject calls
 * LoadFile, which calls LoadJson; errors travel back as text, gaining the path in LoadFile and
 * ending in the log in LoadProject.
 */
#include "platform/cloud/CloudSaveSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsSection.h"

namespace platform {
namespace {

// A minute of frames at 60 per second.
constexpr int kMaxDelayFrames = 3600;

// StorePath joins the name to the data folder as it stands, so separators and the dot names, which
// could lead elsewhere, are refused.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::string CloudSaveSettings::LoadJson(const std::string& text) {
    nlohmann::json json;
    if (const std::string problem = JsonRead::Parse(text, json); !problem.empty())
        return "not valid JSON: " + problem;
    // Fields are read into a copy that starts from the current values: absent keys keep them, and
    // an error halfway leaves this object untouched.
    CloudSaveSettings read = *this;
    try {
        SettingsSection s(json, "");
        s.Flag("signIn", read.signIn);
        s.Flag("failLoad", read.failLoad);
        s.Flag("failSave", read.failSave);
        s.Integer("delayFrames", read.delayFrames, 1, kMaxDelayFrames);
        s.String("storeFile", read.storeFile);
        s.RejectUnknown();
    } catch (const SettingsError& e) {
        return e.what();
    }
    if (!IsPlainFileName(read.storeFile))
        return "field 'storeFile': expected a file name without folders";
    *this = read;
    return "";
}

std::string CloudSaveSettings::LoadFile(const std::string& path) {
    std::string text;
    if (!JsonRead::ReadFile(path, text))
        return path + ": cannot read the settings file";
    const std::string error = LoadJson(text);
    return error.empty() ? "" : path + ": " + error;
}

CloudSaveSettings CloudSaveSettings::LoadProject() {
    CloudSaveSettings settings;
    // After a failed load `settings` still holds its member defaults, so the caller gets a usable
    // object either way.
    if (std::string error = settings.LoadFile(Paths::Asset(kProjectFile)); !error.empty())
        Log::Error("CloudSaveSettings::LoadProject() - {}", error);
    return settings;
}

}  // namespace platform
