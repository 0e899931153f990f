#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pointsd {

// A fixed number of threads that run posted jobs in the order they were posted. Work that
// waits (on a database, a commit, a password hash) runs here, so the threads that read and
// write the connections never wait with it.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false (and the job dropped) once the pool is closed.
    bool Post(std::function<void()> job);
    // Refuses further jobs, runs those still queued and joins the threads. Also on destruction.
    void Close();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
    bool closed_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pointsd
