#include "platform/ads/AdsConfig.h"

#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

// A bad value; the message names the key.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the keys of one JSON object, each at most once, and rejects keys it was not asked for.
class Section {
public:
    Section(const nlohmann::json& json, std::string path) : json_(json), path_(std::move(path)) {
        if (!json_.is_object())
            throw ConfigError(path_ + ": expected an object");
    }

    void Number(const char* key, float& out, float min, float max) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return;
        if (!value->is_number())
            throw ConfigError(Name(key) + ": expected a number");
        const float number = value->get<float>();
        if (number < min || number > max) {
            throw ConfigError(Name(key) + ": expected a value in [" + Text(min) + ", " + Text(max) +
                              "]");
        }
        out = number;
    }
    void Integer(const char* key, int& out, int min) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return;
        if (!value->is_number_integer() || value->get<long long>() < min) {
            throw ConfigError(Name(key) + ": expected an integer of at least " +
                              std::to_string(min));
        }
        out = value->get<int>();
    }
    void Flag(const char* key, bool& out) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return;
        if (!value->is_boolean())
            throw ConfigError(Name(key) + ": expected true or false");
        out = value->get<bool>();
    }
    void String(const char* key, std::string& out) {
        const nlohmann::json* value = Find(key);
        if (!value)
            return;
        if (!value->is_string())
            throw ConfigError(Name(key) + ": expected a text");
        out = value->get<std::string>();
    }
    const nlohmann::json* Find(const char* key) {
        read_.push_back(key);
        auto found = json_.find(key);
        return found == json_.end() ? nullptr : &*found;
    }
    std::string Name(const char* key) const { return path_ + "." + key; }
    // Throws for the first key that no reader asked for (a misspelt setting).
    void RejectUnknown() const {
        for (const auto& item : json_.items()) {
            bool known = false;
            for (const std::string& key : read_)
                known = known || key == item.key();
            if (!known)
                throw ConfigError(path_ + ": unknown key \"" + item.key() + "\"");
        }
    }

private:
    static std::string Text(float v) { return fmt::format("{}", v); }

    const nlohmann::json& json_;
    std::string path_;
    std::vector<std::string> read_;
};

constexpr float kMaxSeconds = 3600.0f;

void ReadInterstitial(const nlohmann::json& json, InterstitialSettings& out) {
    Section s(json, "interstitial");
    s.Number("startupDelaySeconds", out.startupDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("loadDelaySeconds", out.loadDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("fillRate", out.fillRate, 0.0f, 1.0f);
    s.Flag("forceLoadFailure", out.forceLoadFailure);
    s.Flag("needConnection", out.needConnection);
    s.Integer("errorLimit", out.errorLimit, 1);
    s.RejectUnknown();
}

void ReadRewardedVideo(const nlohmann::json& json, RewardedVideoSettings& out) {
    Section s(json, "rewardedVideo");
    s.Number("loadDelaySeconds", out.loadDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("fillRate", out.fillRate, 0.0f, 1.0f);
    s.Number("videoSeconds", out.videoSeconds, 0.0f, kMaxSeconds);
    s.Flag("forceLoadFailure", out.forceLoadFailure);
    s.Flag("forceShowFailure", out.forceShowFailure);
    s.Flag("needConnection", out.needConnection);
    s.String("adNetworkName", out.adNetworkName);
    s.RejectUnknown();
}

void ReadAnalytics(const nlohmann::json& json, AnalyticsSettings& out) {
    Section s(json, "analytics");
    s.Number("checkDelaySeconds", out.checkDelaySeconds, 0.0f, kMaxSeconds);
    std::string status(ToString(out.dependencyStatus));
    s.String("dependencyStatus", status);
    const std::optional<DependencyStatus> parsed = DependencyStatusFromString(status);
    if (!parsed) {
        throw ConfigError(s.Name("dependencyStatus") + ": unknown status \"" + status + "\"");
    }
    out.dependencyStatus = *parsed;
    s.String("eventsFile", out.eventsFile);
    if (out.eventsFile.empty() || out.eventsFile.find('/') != std::string::npos ||
        out.eventsFile.find("..") != std::string::npos) {
        throw ConfigError(s.Name("eventsFile") + ": expected a plain file name");
    }
    s.RejectUnknown();
}

}  // namespace

std::string AdsConfig::LoadFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return "cannot read " + path;
    try {
        const std::string error = LoadJson(nlohmann::json::parse(file));
        return error.empty() ? "" : path + ": " + error;
    } catch (const nlohmann::json::exception& e) {
        return path + ": " + e.what();
    }
}

std::string AdsConfig::LoadJson(const nlohmann::json& json) {
    AdsConfig loaded = *this;
    try {
        Section root(json, "ads");
        int seedValue = static_cast<int>(loaded.seed);
        root.Integer("seed", seedValue, 0);
        loaded.seed = static_cast<uint32_t>(seedValue);
        if (const nlohmann::json* v = root.Find("interstitial")) {
            ReadInterstitial(*v, loaded.interstitial);
        }
        if (const nlohmann::json* v = root.Find("rewardedVideo")) {
            ReadRewardedVideo(*v, loaded.rewardedVideo);
        }
        if (const nlohmann::json* v = root.Find("analytics"))
            ReadAnalytics(*v, loaded.analytics);
        root.RejectUnknown();
    } catch (const ConfigError& e) {
        return e.what();
    }
    *this = std::move(loaded);
    return "";
}

AdsConfig AdsConfig::LoadProject() {
    AdsConfig config;
    const std::string error = config.LoadFile(Paths::Asset(kProjectFile));
    if (!error.empty())
        Log::Error("AdsConfig::LoadProject() - {}", error);
    return config;
}

}  // namespace platform
