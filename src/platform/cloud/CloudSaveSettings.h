#pragma once

#include <string>

namespace platform {

// How the desktop cloud save behaves, read from assets/config/cloud.json:
//   {"signIn": true, "failLoad": false, "failSave": false, "delayFrames": 1,
//    "storeFile": "cloud_save.json"}
// Every key is optional. `storeFile` is a plain file name inside the data folder.
struct CloudSaveSettings {
    static constexpr const char* kProjectFile = "config/cloud.json";

    // The player signs in automatically (false: the sign-in is refused).
    bool signIn = true;
    // Every cloud load or save reports failure.
    bool failLoad = false;
    bool failSave = false;
    // Frames between a request and its report (at least 1: never inside the call).
    int delayFrames = 1;
    std::string storeFile = "cloud_save.json";

    // "" on success, else why the text cannot be used (the settings are left unchanged).
    std::string LoadJson(const std::string& text);
    // The same for a file; the error names it.
    std::string LoadFile(const std::string& path);
    // The project's file; defaults (and an error in the log) when it is missing or broken.
    static CloudSaveSettings LoadProject();
};

}  // namespace platform
