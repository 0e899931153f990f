/*
 * Passes operations from the calling threads to one worker through a deque. Push numbers an
 * operation, records its effect for Queued() and wakes the worker; Run takes the front one,
 * applies it with the mutex released, and Done removes it. The mutex guards the deque, the pending
 * changes, the clearing mark and the stop state. Sequence numbers tie a pending change to the
 * operation that carries it.
 */
#include "platform/prefs/PrefsWriteQueue.h"

#include "platform/core/Log.h"

namespace platform {

PrefsWriteQueue::PrefsWriteQueue(std::shared_ptr<PrefsStore> store) : store_(std::move(store)) {}

PrefsWriteQueue::~PrefsWriteQueue() {
    {
        // Set under the mutex, so the worker can't miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        giveUpAt_ = std::chrono::steady_clock::now() + kExitFlushLimit;
    }
    wake_.notify_all();
    // Without any operation pushed, no thread was started and there is nothing to join.
    if (worker_.joinable())
        worker_.join();
    if (!operations_.empty()) {
        Log::Error(
            "PrefsWriteQueue::~PrefsWriteQueue() - {} preference writes not saved: the "
            "database stayed locked",
            operations_.size());
    }
}

void PrefsWriteQueue::Write(const std::string& key, Kind kind, Value value) {
    Push({Operation::Type::Write, 0, key, Change{false, kind, std::move(value)}});
}

void PrefsWriteQueue::Delete(const std::string& key) {
    // Only the deleted flag matters here; readers must test it before kind or value.
    Push({Operation::Type::Delete, 0, key, Change{true, Kind::Int, {}}});
}

void PrefsWriteQueue::DeleteAll() {
    Push({Operation::Type::DeleteAll, 0, "", {}});
}

void PrefsWriteQueue::Checkpoint() {
    Push({Operation::Type::Checkpoint, 0, "", {}});
}

std::optional<PrefsWriteQueue::Change> PrefsWriteQueue::Queued(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Looked up before clearing_: a DeleteAll empties this map, so whatever is in it was queued
    // later and wins.
    if (auto found = changes_.find(key); found != changes_.end())
        return found->second.second;
    if (clearing_)
        return Change{true, Kind::Int, {}};
    return std::nullopt;
}

bool PrefsWriteQueue::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Returns the predicate's result, so an empty queue gives true at once, and a timeout gives
    // false unless the queue emptied at that moment.
    return drained_.wait_for(lock, limit, [this] { return operations_.empty(); });
}

std::size_t PrefsWriteQueue::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return operations_.size();
}

void PrefsWriteQueue::Push(Operation operation) {
    {
        std::lock_guard lock(mutex_);
        // Numbered under the same lock as the push_back, so sequence order is queue order.
        operation.sequence = nextSequence_++;
        if (operation.type == Operation::Type::Write || operation.type == Operation::Type::Delete)
            changes_[operation.key] = {operation.sequence, operation.change};
        if (operation.type == Operation::Type::DeleteAll) {
            changes_.clear();
            clearing_ = operation.sequence;
        }
        operations_.push_back(std::move(operation));
        // The new thread blocks on the mutex until this scope ends, then finds the operation
        // already queued.
        if (!worker_.joinable())
            worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void PrefsWriteQueue::Run() {
    std::unique_lock lock(mutex_);
    const auto gaveUp = [this] {
        return stopping_ && std::chrono::steady_clock::now() >= giveUpAt_;
    };
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !operations_.empty(); });
        // A stop request alone doesn't end the loop: the queue is drained first, unless the
        // deadline passes.
        if (operations_.empty() || gaveUp())
            return;
        // A copy, because Done still uses it after popping the front. The original stays queued
        // during the write, so Queued() answers for it and Flush keeps waiting.
        const Operation operation = operations_.front();
        lock.unlock();
        const PrefsStore::Result result = Apply(operation);
        lock.lock();
        if (result.busy) {
            // Another connection holds the lock: keep the write and try again shortly.
            wake_.wait_for(lock, kRetryDelay, gaveUp);
            continue;
        }
        Done(operation, result);
    }
}

PrefsStore::Result PrefsWriteQueue::Apply(const Operation& operation) {
    switch (operation.type) {
        case Operation::Type::Write:
            if (const auto* text = std::get_if<std::string>(&operation.change.value))
                return store_->Write(operation.key, operation.change.kind, *text);
            return store_->WriteNumber(operation.key, operation.change.kind,
                                       std::get<double>(operation.change.value));
        case Operation::Type::Delete:
            return store_->Delete(operation.key);
        case Operation::Type::DeleteAll:
            return store_->DeleteAll();
        case Operation::Type::Checkpoint:
            return store_->Checkpoint();
    }
    return {};
}

void PrefsWriteQueue::Done(const Operation& operation, const PrefsStore::Result& result) {
    // Errors other than a lock are logged and the operation is dropped, so it can't block those
    // behind it.
    if (!result.error.empty())
        Log::Error("PrefsWriteQueue::Run() - {}: {}", operation.key, result.error);
    operations_.pop_front();
    auto found = changes_.find(operation.key);
    // Erase only the change this operation carried. With a written as 1, DeleteAll as 2 and a
    // written as 3, finishing 1 leaves the entry of 3 in place.
    if (found != changes_.end() && found->second.first == operation.sequence)
        changes_.erase(found);
    if (clearing_ == operation.sequence)
        clearing_.reset();
    if (operations_.empty())
        drained_.notify_all();
}

}  // namespace platform
