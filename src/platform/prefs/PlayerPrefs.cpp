#include "platform/prefs/PlayerPrefs.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace platform {
namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

std::unique_ptr<PrefsStore> MakeInMemory() {
    auto store = std::make_unique<PrefsStore>();
    std::string error = store->Open(":memory:");
    if (!error.empty())
        Log::Error("PlayerPrefs::OpenInMemory() - {}", error);
    return store;
}

PrefsStore& Store() {
    auto& store = Current();
    if (!store) {
        Log::Warning("PlayerPrefs::Store() - no preference file opened; using memory only");
        store = MakeInMemory();
    }
    return *store;
}

void Report(const char* method, const std::string& key, const std::string& error) {
    if (!error.empty())
        Log::Error("PlayerPrefs::{}() - {}: {}", method, key, error);
}

}  // namespace

std::string PlayerPrefs::Open(const std::string& path) {
    auto store = std::make_unique<PrefsStore>();
    std::string error = store->Open(path);
    if (!error.empty()) {
        Log::Error("PlayerPrefs::Open() - {}: {}", path, error);
        return error;
    }
    Current() = std::move(store);
    return "";
}

void PlayerPrefs::OpenInMemory() {
    Current() = MakeInMemory();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Report("SetInt", key, Store().WriteNumber(key, PrefsStore::Kind::Int, value));
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto value = Store().ReadNumber(key, PrefsStore::Kind::Int);
    return value ? static_cast<int>(*value) : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Report("SetFloat", key, Store().WriteNumber(key, PrefsStore::Kind::Float, value));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto value = Store().ReadNumber(key, PrefsStore::Kind::Float);
    return value ? static_cast<float>(*value) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Report("SetString", key, Store().Write(key, PrefsStore::Kind::String, value));
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().Read(key, PrefsStore::Kind::String).value_or(defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Report("DeleteKey", key, Store().Delete(key));
}

void PlayerPrefs::DeleteAll() {
    Report("DeleteAll", "", Store().DeleteAll());
}

void PlayerPrefs::Save() {
    Report("Save", "", Store().Checkpoint());
}

}  // namespace platform
