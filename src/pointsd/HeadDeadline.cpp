/*
 * Enforces a time limit on request heads with one background thread. Connection owners record,
 * suspend, renew or remove a due time under the mutex, and the thread wakes at intervals to shut
 * down the sockets whose time has passed. The owner still closes the descriptor and must call
 * Forget first.
 */
#include "pointsd/HeadDeadline.h"

#include <sys/socket.h>

#include <algorithm>

namespace pointsd {
namespace {

// How often overdue connections are looked for, as a share of the deadline (and at most).
constexpr int kSweepsPerDeadline = 10;
// A 10 s deadline is checked every 250 ms and a 1 s deadline every 100 ms, so a shutdown can come
// about one interval late.
constexpr std::chrono::milliseconds kLongestSweepInterval(250);

}  // namespace

// The thread uses the other members as soon as it starts, so sweeper_ must stay the last one
// declared.
HeadDeadline::HeadDeadline(double seconds)
    : limit_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))),
      sweeper_([this] { Sweep(); }) {}

HeadDeadline::~HeadDeadline() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the sweeper cannot miss the wake-up between testing the flag and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    sweeper_.join();
}

void HeadDeadline::Watch(const void* id, int fd) {
    std::lock_guard lock(mutex_);
    watched_[id] = {fd, Clock::now() + limit_};
}

void HeadDeadline::HeadReceived(const void* id) {
    std::lock_guard lock(mutex_);
    // Looked up with find, because operator[] would create an entry for a connection already
    // forgotten.
    if (auto found = watched_.find(id); found != watched_.end())
        found->second.due = Clock::time_point::max();
}

void HeadDeadline::Restart(const void* id) {
    std::lock_guard lock(mutex_);
    if (auto found = watched_.find(id); found != watched_.end())
        found->second.due = Clock::now() + limit_;
}

void HeadDeadline::Forget(const void* id) {
    std::lock_guard lock(mutex_);
    // Sweeps hold the same mutex, so once this returns the descriptor is no longer touched, even
    // if its number is reused.
    watched_.erase(id);
}

void HeadDeadline::Sweep() {
    const Clock::duration interval =
        std::min<Clock::duration>(limit_ / kSweepsPerDeadline, kLongestSweepInterval);
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
        const Clock::time_point now = Clock::now();
        for (auto& [id, watched] : watched_) {
            if (watched.due <= now) {
                // Shut down, not closed: the descriptor stays the owner's until it forgets it.
                shutdown(watched.fd, SHUT_RDWR);
                // Keeps later sweeps from shutting the socket down again; the entry itself stays
                // until Forget.
                watched.due = Clock::time_point::max();
            }
        }
    }
}

}  // namespace pointsd
