/*
 * Runs queued jobs on threads that share one mutex-guarded queue. Post adds a job and wakes one
 * thread; Close sets the flag, wakes them all and joins them.
 */
#include "pointsd/WorkerPool.h"

namespace pointsd {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Close();
}

void WorkerPool::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    posted_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

bool WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
    return true;
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
            // The wait ends only for a job or for closing, so an empty queue here means closed,
            // with the remaining jobs already taken.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace pointsd
