#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pointsd {

// Closes connections that take too long to deliver a request head. A connection is watched from
// the moment it is accepted (so the TLS handshake counts) and again after each answer, until the
// head of its next request has arrived. An overdue connection's socket is shut down, which its
// owner sees as the peer leaving. Safe to call from several threads.
class HeadDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit HeadDeadline(double seconds);
    ~HeadDeadline();
    HeadDeadline(const HeadDeadline&) = delete;
    HeadDeadline& operator=(const HeadDeadline&) = delete;

    // A new connection (identified by `id`) on socket `fd`: its clock starts now.
    void Watch(const void* id, int fd);
    // The connection's request head has arrived: no deadline until Restart.
    void HeadReceived(const void* id);
    // The connection has been answered: the next head is due within the deadline.
    void Restart(const void* id);
    // The connection is closing; its socket must not be touched any more.
    void Forget(const void* id);

private:
    struct Watched {
        int fd = -1;
        Clock::time_point due = Clock::time_point::max();
    };
    void Sweep();

    const Clock::duration limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_map<const void*, Watched> watched_;
    std::thread sweeper_;
};

}  // namespace pointsd
