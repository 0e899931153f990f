/*
 * Wraps the asynchronous cloud-save client in single requests. A request stores its callback,
 * registers a completion handler unless one is pending, and starts the work; the handler then
 * unregisters itself and runs the callback. There is one callback slot per kind of request, so a
 * newer request replaces the callback of an earlier one. Init has to complete before LoadUser and
 * SaveUser reach the client, because both check the flag set by OnInitializeComplete.
 */
#include "service/CloudOnceManager.h"

#include "platform/cloud/CloudSave.h"
#include "platform/core/CredentialMask.h"
#include "platform/core/Log.h"
#include "service/PelorinSettings.h"

using platform::CredentialMask;
using platform::Log;

void CloudOnceManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("initialize", initialize);
}

void CloudOnceManager::Awake() {
    ClaimInstance();
}

// The handlers capture this, so those of requests still pending are removed by owner too;
// otherwise a late completion would call into a destroyed object.
void CloudOnceManager::OnDestroy() {
    if (platform::CloudSave* cloud = Cloud()) {
        cloud->OnInitializeComplete.RemoveOwner(this);
        cloud->OnCloudLoadComplete.RemoveOwner(this);
        cloud->OnCloudSaveComplete.RemoveOwner(this);
    }
}

platform::CloudSave* CloudOnceManager::Cloud() {
    return platform::Engine::Current().GetSystem<platform::CloudSave>();
}

const char* CloudOnceManager::UserIdKey() {
    PelorinSettings* settings = PelorinSettings::Current();
    // Missing settings select the release slot, because the whole && expression is the condition.
    return settings && settings->isTestBed ? KEY_TEST_USER_ID : KEY_RELEASE_USER_ID;
}

void CloudOnceManager::Init(std::function<void()> callback) {
    if (initialize) {
        Log::Info("CloudOnceManager - Initialized aleady");
        return;
    }
    initCallback = std::move(callback);
    platform::CloudSave* cloud = Cloud();
    if (!cloud) {
        // Without a cloud client the player is never signed in; the caller shows its failure.
        Log::Error("CloudOnceManager::Init() - no cloud-save service in this build");
        if (initCallback)
            initCallback();
        // The callback has run but the flag stays false, so the callback alone does not mean the
        // client is ready.
        return;
    }
    // Zero means no handler is registered, so a repeated call while one is pending does not add a
    // second.
    if (_initHandler == 0)
        _initHandler = cloud->OnInitializeComplete.Add([this] { OnInitializeComplete(); }, this);
    cloud->Initialize(true, true, false);
}

void CloudOnceManager::OnInitializeComplete() {
    initialize = true;
    Log::Info("CloudOnceManager -  Init Complete.");
    Cloud()->OnInitializeComplete.Remove(_initHandler);
    _initHandler = 0;
    if (initCallback)
        initCallback();
}

bool CloudOnceManager::IsSignIn() const {
    platform::CloudSave* cloud = Cloud();
    return cloud && cloud->IsSignedIn();
}

void CloudOnceManager::LoadUser(std::function<void(const std::string&)> callback) {
    loadCallback = std::move(callback);
    if (!initialize) {
        Log::Info("CloudOnceManager -  load failed. not Initialized.");
        if (loadCallback)
            loadCallback("");
        // The callback has already run at this point, so callers must expect it before LoadUser
        // returns.
        return;
    }
    platform::CloudSave* cloud = Cloud();
    if (_loadHandler == 0)
        _loadHandler =
            cloud->OnCloudLoadComplete.Add([this](bool ok) { OnCloudLoadComplete(ok); }, this);
    cloud->Load();
}

void CloudOnceManager::OnCloudLoadComplete(bool success) {
    platform::CloudSave* cloud = Cloud();
    cloud->OnCloudLoadComplete.Remove(_loadHandler);
    // Back to zero, so that the next LoadUser registers a handler again.
    _loadHandler = 0;
    std::string id;
    if (success) {
        id = cloud->GetString(UserIdKey());
        if (id.empty() || id == "0") {
            Log::Info("No user Info Exist. Create new User Info.");
            // A stored "0" becomes "", so callers need to test only for an empty ID.
            id.clear();
        } else {
            Log::Info("CloudOnceManager -  Load Success! \nID :{}", CredentialMask::Mask(id));
        }
    }
    if (loadCallback)
        loadCallback(id);
}

void CloudOnceManager::SaveUser(const std::string& id, std::function<void(bool)> callback) {
    saveCallback = std::move(callback);
    if (!initialize) {
        Log::Info("CloudOnceManager -  Save failed. not Initialized.");
        if (saveCallback)
            saveCallback(false);
        return;
    }
    platform::CloudSave* cloud = Cloud();
    if (_saveHandler == 0)
        _saveHandler =
            cloud->OnCloudSaveComplete.Add([this](bool ok) { OnCloudSaveComplete(ok); }, this);
    // The handler is in place and the value is set before Save starts, so neither the completion
    // nor the new ID can come too late.
    cloud->SetString(UserIdKey(), id);
    cloud->Save();
}

void CloudOnceManager::OnCloudSaveComplete(bool success) {
    Cloud()->OnCloudSaveComplete.Remove(_saveHandler);
    _saveHandler = 0;
    Log::Info(success ? "CloudOnceManager -  Save Success!" : "CloudOnceManager -  Save Failed..");
    if (saveCallback)
        saveCallback(success);
}

// Asks the client to delete everything, not just the slot UserIdKey names, and reports no result.
void CloudOnceManager::DeleteUserInfo() {
    Log::Info("CloudOnceManager -  Delete all Datas");
    if (platform::CloudSave* cloud = Cloud())
        cloud->DeleteAll();
}
