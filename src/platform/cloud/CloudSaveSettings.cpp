#include "platform/cloud/CloudSaveSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::string CloudSaveSettings::LoadJson(const std::string& text) {
    CloudSaveSettings read = *this;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        if (!json.is_object())
            return "expected an object";
        for (const auto& [key, value] : json.items()) {
            if (key == "signIn")
                read.signIn = value.get<bool>();
            else if (key == "failLoad")
                read.failLoad = value.get<bool>();
            else if (key == "failSave")
                read.failSave = value.get<bool>();
            else if (key == "delayFrames")
                read.delayFrames = value.get<int>();
            else if (key == "storeFile")
                read.storeFile = value.get<std::string>();
            else
                return "unknown key \"" + key + "\"";
        }
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    if (read.delayFrames < 1)
        return "delayFrames must be at least 1";
    if (!IsPlainFileName(read.storeFile))
        return "storeFile must be a file name without folders";
    *this = read;
    return "";
}

CloudSaveSettings CloudSaveSettings::LoadProject() {
    CloudSaveSettings settings;
    std::ifstream file(Paths::Asset(kProjectFile));
    if (!file) {
        Log::Error("CloudSaveSettings::LoadProject() - {} is missing", kProjectFile);
        return settings;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (std::string error = settings.LoadJson(text.str()); !error.empty())
        Log::Error("CloudSaveSettings::LoadProject() - {}: {}", kProjectFile, error);
    return settings;
}

}  // namespace platform
