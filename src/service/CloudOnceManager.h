#pragma once

#include <functional>
#include <string>

#include "platform/core/Singleton.h"

namespace platform {
class CloudSave;
}

// Starts the cloud-save and game-services client once per run, tells whether the player is
// signed in, and loads and saves the service user ID in the cloud save: in the test slot
// "test_UserID" when the settings say test bed, else in "release_UserID".
class CloudOnceManager : public platform::PersistentSingleton<CloudOnceManager> {
public:
    static constexpr const char* KEY_TEST_USER_ID = "test_UserID";
    static constexpr const char* KEY_RELEASE_USER_ID = "release_UserID";

    std::function<void()> initCallback;
    std::function<void(const std::string&)> loadCallback;
    std::function<void(bool)> saveCallback;
    bool initialize = false;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Init(std::function<void()> callback);
    bool IsSignIn() const;
    // Calls back the stored ID, or "" when there is none ("" or "0") or the load failed.
    void LoadUser(std::function<void(const std::string&)> callback);
    void SaveUser(const std::string& id, std::function<void(bool)> callback);
    void DeleteUserInfo();

    // The cloud variable that holds the user ID under the current settings.
    static const char* UserIdKey();

private:
    static platform::CloudSave* Cloud();
    void OnInitializeComplete();
    void OnCloudLoadComplete(bool success);
    void OnCloudSaveComplete(bool success);

    int _initHandler = 0;
    int _loadHandler = 0;
    int _saveHandler = 0;
};
