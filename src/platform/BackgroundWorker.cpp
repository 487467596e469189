/*
 * One worker thread drains a mutex-guarded deque, woken by the condition variable each time run
 * queues a job.
 */
#include "BackgroundWorker.h"

// thread_ is declared last, so the mutex, the condition variable and the queue already exist when
// loop starts.
BackgroundWorker::BackgroundWorker()
    : thread_([this] { loop(); })
{
}

BackgroundWorker::~BackgroundWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundWorker::run(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so jobs can be queued meanwhile.
        job();
    }
}
