#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pointsd {

// Writes that share their commits. Each caller hands in its request and waits for its result.
// A caller whose request is still waiting when fewer than `groups` groups are under way leads
// the next group: it takes every request waiting at that moment and writes them together
// through `commit`, which answers one result per request, in their order. So a lone request is
// written at once, and under load each commit (and the sync it waits for) serves all the
// requests that arrived while the one before was under way. What `commit` throws reaches every
// caller of its group.
template <typename Request, typename Result>
class CommitGroups {
public:
    using Commit = std::function<std::vector<Result>(const std::vector<const Request*>&)>;

    CommitGroups(std::size_t groups, Commit commit) : groups_(groups), commit_(std::move(commit)) {}
    CommitGroups(const CommitGroups&) = delete;
    CommitGroups& operator=(const CommitGroups&) = delete;

    Result Submit(const Request& request) {
        Waiting waiting;
        waiting.request = &request;
        std::unique_lock lock(mutex_);
        waiting_.push_back(&waiting);
        while (!waiting.done) {
            if (waiting.queued && active_ < groups_)
                Lead(lock);
            else
                waiting.changed.wait(lock);
        }
        if (waiting.error)
            std::rethrow_exception(waiting.error);
        return std::move(*waiting.result);
    }

private:
    struct Waiting {
        const Request* request = nullptr;
        bool queued = true;
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
        // Each caller is woken on its own: when its group is written, or when it is first in
        // line and a group may start.
        std::condition_variable changed;
    };

    // Writes every request waiting, with the lock released meanwhile, and answers them.
    void Lead(std::unique_lock<std::mutex>& lock) {
        std::vector<Waiting*> group;
        group.swap(waiting_);
        std::vector<const Request*> requests;
        requests.reserve(group.size());
        for (Waiting* member : group) {
            member->queued = false;
            requests.push_back(member->request);
        }
        ++active_;
        lock.unlock();
        std::vector<Result> results;
        std::exception_ptr error;
        try {
            results = commit_(requests);
            if (results.size() != requests.size())
                throw std::logic_error("CommitGroups - a commit answered for another count");
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --active_;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (error)
                group[i]->error = error;
            else
                group[i]->result = std::move(results[i]);
            group[i]->done = true;
            group[i]->changed.notify_one();
        }
        if (!waiting_.empty())
            waiting_.front()->changed.notify_one();
    }

    const std::size_t groups_;
    const Commit commit_;
    std::mutex mutex_;
    std::vector<Waiting*> waiting_;
    std::size_t active_ = 0;
};

}  // namespace pointsd
