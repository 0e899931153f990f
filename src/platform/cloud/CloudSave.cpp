/*
 * Keeps text variables in memory and merges them with a JSON store on disk, with a timestamp on
 * each variable deciding which side wins. Load, Save and the sign-in step of Initialize are queued
 * by Later and run from BeginFrame, so their disk reads and writes happen there and not inside the
 * call. Load and Save both begin with ReadStore and give up when it fails. Neither can succeed
 * until the queued step of Initialize has set signedIn_.
 */
#include "platform/cloud/CloudSave.h"

#include <fcntl.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

constexpr std::filesystem::perms kOwnerOnly =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates `path` anew, readable by its owner only from the first byte on (a leftover file of
// that name is removed first: it would keep its mode).
bool WriteOwnerOnly(const std::string& path, const std::string& text) {
    ::unlink(path.c_str());
    // With O_EXCL the open fails if the name has reappeared since the unlink, so the 0600 mode is
    // sure to belong to a file made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    // A write may take only part of the text: if 60 of 100 bytes go out, the next round asks for
    // the 40 from offset 60. An error ends the loop and shows up below as a short count.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // The close stands first in the condition so that the descriptor is released even when the
    // sync or a write failed.
    return ::close(fd) == 0 && synced && written == text.size();
}

}  // namespace

CloudSave::CloudSave(CloudSaveSettings settings) : settings_(std::move(settings)) {}

void CloudSave::Initialize(bool cloudSaveEnabled, bool autoSignIn, bool autoCloudLoad) {
    cloudSaveEnabled_ = cloudSaveEnabled;
    KeepStoreOwnerOnly();
    Later([this, autoSignIn, autoCloudLoad] {
        signedIn_ = autoSignIn && settings_.signIn;
        OnInitializeComplete.Raise();
        if (autoCloudLoad)
            Load();
    });
}

void CloudSave::Load() {
    Later([this] {
        Variables stored;
        // A store that does not exist yet reads as empty, so the first load succeeds and changes
        // nothing.
        const bool ok = CanUseCloud() && !settings_.failLoad && ReadStore(stored);
        if (ok) {
            for (const auto& [key, variable] : stored) {
                auto local = variables_.find(key);
                // On equal stamps the local value stays. With 500 here and 700 in the store, the
                // stored value replaces the local one.
                if (local == variables_.end() || variable.written > local->second.written)
                    variables_[key] = variable;
            }
        }
        OnCloudLoadComplete.Raise(ok);
    });
}

void CloudSave::Save() {
    Later([this] {
        Variables stored;
        // Reading first keeps variables that only another client has saved. An unreadable store
        // fails the save here, before anything is overwritten.
        bool ok = CanUseCloud() && !settings_.failSave && ReadStore(stored);
        if (ok) {
            for (const auto& [key, variable] : variables_) {
                auto there = stored.find(key);
                if (there == stored.end() || variable.written >= there->second.written)
                    stored[key] = variable;
            }
            ok = WriteStore(stored);
        }
        OnCloudSaveComplete.Raise(ok);
    });
}

// If the clock reads 1000 for two calls, they are stamped 1000 and 1001; if it then falls back to
// 900, the next stamp is 1002.
void CloudSave::SetString(const std::string& key, const std::string& value) {
    // Strictly increasing, so two writes within one millisecond still keep their order.
    lastWritten_ = std::max(NowMs(), lastWritten_ + 1);
    variables_[key] = {value, lastWritten_};
}

std::string CloudSave::GetString(const std::string& key, const std::string& fallback) const {
    auto found = variables_.find(key);
    return found == variables_.end() ? fallback : found->second.value;
}

// Takes effect at once, unlike Load and Save, which wait in the queue.
void CloudSave::DeleteAll() {
    variables_.clear();
    std::error_code ignored;
    std::filesystem::remove(StorePath(), ignored);
}

std::string CloudSave::StorePath() const {
    return Paths::Data() + "/" + settings_.storeFile;
}

// Due reports are moved out of pending_ before any of them runs, because a report may queue
// another request (Initialize's calls Load) and growing the vector would invalidate the iterator.
// They run in the order they were requested.
void CloudSave::BeginFrame() {
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A delay of 1 reaches 0 on the next BeginFrame, a delay of 3 on the third.
        if (--it->framesLeft > 0) {
            ++it;
            continue;
        }
        due.push_back(std::move(it->report));
        it = pending_.erase(it);
    }
    for (auto& report : due)
        report();
}

void CloudSave::Later(std::function<void()> report) {
    pending_.push_back({settings_.delayFrames, std::move(report)});
}

bool CloudSave::ReadStore(Variables& out) const {
    std::ifstream file(StorePath());
    if (!file)
        return true;  // nothing saved yet
    try {
        const nlohmann::json json = nlohmann::json::parse(file);
        // Missing keys and wrong types throw the same exception family as a parse error, so the
        // handler below covers them all. Entries read before the throw stay in `out`, which
        // callers must ignore on false.
        for (const auto& [key, entry] : json.at("variables").items())
            out[key] = {entry.at("value").get<std::string>(), entry.at("written").get<int64_t>()};
    } catch (const nlohmann::json::exception& e) {
        Log::Error("CloudSave::ReadStore() - {} cannot be read: {}", StorePath(), e.what());
        return false;
    }
    return true;
}

bool CloudSave::WriteStore(const Variables& variables) const {
    // The empty object is put in explicitly so that a store without variables still has the key
    // ReadStore insists on.
    nlohmann::json json = {{"variables", nlohmann::json::object()}};
    for (const auto& [key, variable] : variables)
        json["variables"][key] = {{"value", variable.value}, {"written", variable.written}};
    // Written beside the store and renamed over it, so a crash never leaves half a file.
    const std::string path = StorePath();
    const std::string temporary = path + ".tmp";
    if (!WriteOwnerOnly(temporary, json.dump(2))) {
        Log::Error("CloudSave::WriteStore() - {} cannot be written", temporary);
        return false;
    }
    // The rename carries the 0600 mode of the temporary file over to the store.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Error("CloudSave::WriteStore() - {} cannot be replaced", path);
        return false;
    }
    return true;
}

// Only excess rights trigger a change: 0644 leaves 0044 after the mask and is reset to 0600, while
// 0400 is left alone. Failure is only logged, so Initialize carries on.
void CloudSave::KeepStoreOwnerOnly() const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms mode = fs::status(StorePath(), error).permissions();
    if (error || (mode & ~kOwnerOnly) == fs::perms::none)
        return;
    fs::permissions(StorePath(), kOwnerOnly, fs::perm_options::replace, error);
    if (error)
        Log::Warning("CloudSave::Initialize() - cannot make {} owner-only", StorePath());
}

// Uses the system clock because stamps are compared across runs and clients, which a steady clock
// with its arbitrary start would not allow.
std::int64_t CloudSave::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
