#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/cloud/CloudSaveSettings.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Event.h"

namespace platform {

// The cloud-save and game-services client. This desktop one keeps "the cloud" in a JSON file
// in the data folder, shared by every client that uses the same file (two of them stand for
// two devices). Text variables live in the client until Save writes them and Load reads them
// back; where the two disagree, the value written last wins. Reports arrive through the three
// events in BeginFrame, `delayFrames` frames after the request. The store holds the account
// key, so it is readable by its owner only (0600), also when it existed with a wider mode.
class CloudSave : public EngineSystem {
public:
    explicit CloudSave(CloudSaveSettings settings = CloudSaveSettings::LoadProject());

    Event<> OnInitializeComplete;
    Event<bool> OnCloudLoadComplete;
    Event<bool> OnCloudSaveComplete;

    // Reports ready whether or not the sign-in succeeded; with autoCloudLoad a load follows.
    void Initialize(bool cloudSaveEnabled, bool autoSignIn, bool autoCloudLoad);
    bool IsSignedIn() const { return signedIn_; }
    void Load();
    void Save();
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // Forgets every variable, here and in the store.
    void DeleteAll();

    CloudSaveSettings& settings() { return settings_; }
    std::string StorePath() const;

    void BeginFrame() override;

private:
    struct Variable {
        std::string value;
        std::int64_t written = 0;  // milliseconds since 1970, when the value was set
    };
    using Variables = std::map<std::string, Variable>;

    void Later(std::function<void()> report);
    bool CanUseCloud() const { return cloudSaveEnabled_ && signedIn_; }
    bool ReadStore(Variables& out) const;
    bool WriteStore(const Variables& variables) const;
    void KeepStoreOwnerOnly() const;
    static std::int64_t NowMs();

    CloudSaveSettings settings_;
    bool cloudSaveEnabled_ = false;
    bool signedIn_ = false;
    Variables variables_;
    std::int64_t lastWritten_ = 0;
    struct Pending {
        int framesLeft;
        std::function<void()> report;
    };
    std::vector<Pending> pending_;
};

}  // namespace platform
