/*
 * Routes preference calls to the currently open store, which pairs a connection for reading with a
 * queue for writing. A setter only queues its change; a getter asks the queue first and turns to
 * the database when nothing is queued for the key. Numbers of both kinds travel as double, which
 * holds a 32-bit int or a float exactly. The current store is swapped without a lock, so these
 * calls belong on one thread.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/PrefsWriteQueue.h"

namespace platform {
namespace {

using Kind = PrefsStore::Kind;

// The worker's connection waits this long for a lock before its queue tries again later, so
// it notices an exit in time.
constexpr int kWriterBusyTimeoutMs = 100;

// Reads go to `reader` on the calling thread; writes go through the queue.
struct OpenPrefs {
    std::shared_ptr<PrefsStore> reader;
    // Declared last and so destroyed first: the queue finishes its writes before the reader is
    // released.
    std::unique_ptr<PrefsWriteQueue> writes;
};

std::unique_ptr<OpenPrefs>& Current() {
    static std::unique_ptr<OpenPrefs> prefs;
    return prefs;
}

std::unique_ptr<OpenPrefs> MakeInMemory() {
    // One connection: an in-memory database exists only inside it. SQLite's serialized mode
    // lets the worker write through it while the game thread reads.
    auto store = std::make_shared<PrefsStore>();
    std::string error = store->Open(":memory:");
    // A failure is only logged, and the result is still non-null, so Prefs() can dereference it.
    if (!error.empty())
        Log::Error("PlayerPrefs::OpenInMemory() - {}", error);
    return std::make_unique<OpenPrefs>(OpenPrefs{store, std::make_unique<PrefsWriteQueue>(store)});
}

OpenPrefs& Prefs() {
    auto& prefs = Current();
    if (!prefs) {
        Log::Warning("PlayerPrefs::Store() - no preference file opened; using memory only");
        prefs = MakeInMemory();
    }
    return *prefs;
}

std::optional<double> ReadNumber(const std::string& key, Kind kind) {
    OpenPrefs& prefs = Prefs();
    // The queue must be asked before the database. A change leaves the queue only after it has
    // been applied or has failed, so no moment exists in which a finished write is in neither
    // place.
    if (auto change = prefs.writes->Queued(key)) {
        // Must precede std::get: a queued deletion holds no double, and std::get would throw. A
        // queued change of another kind hides the stored value as well, since it will replace it.
        if (change->deleted || change->kind != kind)
            return std::nullopt;
        return std::get<double>(change->value);
    }
    return prefs.reader->ReadNumber(key, kind);
}

}  // namespace

std::string PlayerPrefs::Open(const std::string& path) {
    auto reader = std::make_shared<PrefsStore>();
    auto writer = std::make_shared<PrefsStore>();
    // Both connections are opened as locals, so a failure in either leaves Current() untouched.
    std::string error = reader->Open(path);
    if (error.empty())
        error = writer->Open(path);
    if (!error.empty()) {
        Log::Error("PlayerPrefs::Open() - {}: {}", path, error);
        return error;
    }
    // Set after opening, so that the schema setup still has the connection's longer default wait.
    writer->SetBusyTimeout(kWriterBusyTimeoutMs);
    // The new store is complete before the old one is destroyed. That destruction joins the old
    // worker and can block while its queued writes finish.
    Current() = std::make_unique<OpenPrefs>(
        OpenPrefs{std::move(reader), std::make_unique<PrefsWriteQueue>(std::move(writer))});
    return "";
}

void PlayerPrefs::OpenInMemory() {
    Current() = MakeInMemory();
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Prefs().writes->Write(key, Kind::Int, static_cast<double>(value));
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto value = ReadNumber(key, Kind::Int);
    return value ? static_cast<int>(*value) : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Prefs().writes->Write(key, Kind::Float, static_cast<double>(value));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto value = ReadNumber(key, Kind::Float);
    return value ? static_cast<float>(*value) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Prefs().writes->Write(key, Kind::String, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    OpenPrefs& prefs = Prefs();
    if (auto change = prefs.writes->Queued(key)) {
        if (change->deleted || change->kind != Kind::String)
            return defaultValue;
        return std::get<std::string>(change->value);
    }
    return prefs.reader->Read(key, Kind::String).value_or(defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    OpenPrefs& prefs = Prefs();
    // A queued change decides alone, whatever its kind; the database may still hold the older
    // state.
    if (auto change = prefs.writes->Queued(key))
        return !change->deleted;
    return prefs.reader->Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Prefs().writes->Delete(key);
}

void PlayerPrefs::DeleteAll() {
    Prefs().writes->DeleteAll();
}

void PlayerPrefs::Save() {
    Prefs().writes->Checkpoint();
}

bool PlayerPrefs::Flush(std::chrono::milliseconds limit) {
    return Prefs().writes->Flush(limit);
}

std::size_t PlayerPrefs::QueuedWrites() {
    return Prefs().writes->QueuedCount();
}

}  // namespace platform
