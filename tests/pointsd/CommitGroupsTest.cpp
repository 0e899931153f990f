#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "pointsd/CommitGroups.h"

namespace {

using Groups = pointsd::CommitGroups<int, int>;

// Records each group written (the requests in it) and how many were written at once; a group
// holding `blocked` waits until the test lets it go on.
class Recorder {
public:
    explicit Recorder(int blocked = -1) : blocked_(blocked) {}

    std::vector<int> Commit(const std::vector<const int*>& group) {
        std::vector<int> requests;
        for (const int* request : group)
            requests.push_back(*request);
        int now = ++underWay_;
        int seen = mostAtOnce_.load();
        while (now > seen && !mostAtOnce_.compare_exchange_weak(seen, now)) {
        }
        {
            std::unique_lock lock(mutex_);
            groups_.push_back(requests);
            if (std::find(requests.begin(), requests.end(), blocked_) != requests.end()) {
                blockedWaiting_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --underWay_;
        std::vector<int> results;
        for (int request : requests)
            results.push_back(request * 10);
        return results;
    }
    void WaitUntilBlocked() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return blockedWaiting_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::vector<int>> Groups() {
        std::lock_guard lock(mutex_);
        return groups_;
    }
    int MostAtOnce() const { return mostAtOnce_; }

private:
    const int blocked_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool blockedWaiting_ = false;
    bool released_ = false;
    std::vector<std::vector<int>> groups_;
    std::atomic<int> underWay_{0};
    std::atomic<int> mostAtOnce_{0};
};

Groups::Commit Through(Recorder& recorder) {
    return [&recorder](const std::vector<const int*>& group) { return recorder.Commit(group); };
}

// A lone request is written at once, in a group of its own; the requests that arrive while it
// is under way wait and are then written together in one group, each answered its own result.
TEST(CommitGroupsTest, RequestsArrivingDuringACommitShareTheNextOne) {
    Recorder recorder(0);
    Groups groups(1, Through(recorder));
    int first = -1;
    std::thread lone([&] { first = groups.Submit(0); });
    recorder.WaitUntilBlocked();
    constexpr int kLater = 8;
    std::vector<int> answers(kLater + 1, -1);
    std::atomic<int> submitting{0};
    std::vector<std::thread> later;
    for (int i = 1; i <= kLater; ++i) {
        later.emplace_back([&, i] {
            ++submitting;
            answers[static_cast<std::size_t>(i)] = groups.Submit(i);
        });
    }
    while (submitting < kLater)
        std::this_thread::yield();
    // Time for the last of them to get from the counter into the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    recorder.Release();
    lone.join();
    for (std::thread& thread : later)
        thread.join();

    EXPECT_EQ(first, 0);
    for (int i = 1; i <= kLater; ++i)
        EXPECT_EQ(answers[static_cast<std::size_t>(i)], i * 10) << "request " << i;
    std::vector<std::vector<int>> written = recorder.Groups();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], std::vector<int>{0});
    std::vector<int> second = written[1];
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(recorder.MostAtOnce(), 1);
}

// Many callers at once: never more groups under way than allowed, each request written once
// and answered its own result, and fewer commits than requests.
TEST(CommitGroupsTest, NoMoreGroupsAtOnceThanAllowedAndEveryRequestWrittenOnce) {
    for (std::size_t allowed : {std::size_t{1}, std::size_t{3}}) {
        Recorder recorder;
        Groups groups(allowed, Through(recorder));
        constexpr int kThreads = 12, kEach = 20;
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    int request = t * kEach + i;
                    wrong += groups.Submit(request) != request * 10;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_EQ(wrong, 0) << allowed << " at once";
        EXPECT_LE(recorder.MostAtOnce(), static_cast<int>(allowed));
        std::vector<int> all;
        std::vector<std::vector<int>> written = recorder.Groups();
        for (const std::vector<int>& group : written)
            all.insert(all.end(), group.begin(), group.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), std::size_t{kThreads * kEach}) << allowed << " at once";
        for (int i = 0; i < kThreads * kEach; ++i)
            EXPECT_EQ(all[static_cast<std::size_t>(i)], i);
        EXPECT_LT(written.size(), all.size()) << "requests shared commits";
    }
}

// A commit that throws fails its own group only: the callers waiting for the next group are
// written and answered as usual.
TEST(CommitGroupsTest, WhatACommitThrowsReachesEveryCallerOfThatGroupOnly) {
    Recorder recorder(0);
    Groups groups(1, [&recorder](const std::vector<const int*>& group) {
        std::vector<int> results = recorder.Commit(group);
        if (*group.front() == 0)
            throw std::runtime_error("the database went away");
        return results;
    });
    bool threw = false;
    std::thread failing([&] {
        try {
            groups.Submit(0);
        } catch (const std::runtime_error&) {
            threw = true;
        }
    });
    recorder.WaitUntilBlocked();
    int later = -1;
    std::thread next([&] { later = groups.Submit(7); });
    recorder.Release();
    failing.join();
    next.join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(later, 70);
}

}  // namespace
