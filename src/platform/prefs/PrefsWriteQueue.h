#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "platform/prefs/PrefsStore.h"

namespace platform {

// Preference writes off the game thread: each write is queued and returns at once; one worker
// thread applies them in order to the store, and while another process holds the database's
// write lock it waits and tries again, so nothing is lost and the game never waits. Until a
// write is on disk, Queued() answers it, so reads see the latest value.
//
// The worker starts with the first write. Destruction waits (at most kExitFlushLimit) for the
// queued writes and logs those it could not save.
class PrefsWriteQueue {
public:
    using Kind = PrefsStore::Kind;
    using Value = std::variant<std::string, double>;
    // A queued change of one key: its new kind and value, or its deletion.
    struct Change {
        bool deleted = false;
        Kind kind = Kind::Int;
        Value value;
    };

    static constexpr std::chrono::milliseconds kRetryDelay{50};
    static constexpr std::chrono::milliseconds kExitFlushLimit{10000};

    // `store` is written only by the worker thread (a connection of its own, or one opened
    // with SQLite's serialized threading, which an in-memory store shares with its readers).
    explicit PrefsWriteQueue(std::shared_ptr<PrefsStore> store);
    ~PrefsWriteQueue();
    PrefsWriteQueue(const PrefsWriteQueue&) = delete;
    PrefsWriteQueue& operator=(const PrefsWriteQueue&) = delete;

    void Write(const std::string& key, Kind kind, Value value);
    void Delete(const std::string& key);
    void DeleteAll();
    void Checkpoint();

    // The newest change of `key` not yet on disk; none when the store is up to date for it.
    std::optional<Change> Queued(const std::string& key) const;
    // Waits until every queued write is on disk or `limit` has passed; true when all are.
    bool Flush(std::chrono::milliseconds limit);
    std::size_t QueuedCount() const;

private:
    struct Operation {
        enum class Type { Write, Delete, DeleteAll, Checkpoint };
        Type type = Type::Write;
        std::uint64_t sequence = 0;
        std::string key;
        Change change;
    };

    void Push(Operation operation);
    void Run();
    PrefsStore::Result Apply(const Operation& operation);
    void Done(const Operation& operation, const PrefsStore::Result& result);

    std::shared_ptr<PrefsStore> store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Operation> operations_;
    // Per key, the newest queued change and the operation that carries it.
    std::map<std::string, std::pair<std::uint64_t, Change>> changes_;
    // The newest queued DeleteAll: keys without a newer change read as absent.
    std::optional<std::uint64_t> clearing_;
    std::uint64_t nextSequence_ = 1;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point giveUpAt_;
    std::thread worker_;
};

}  // namespace platform
