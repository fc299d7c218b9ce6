#include "pqhost/worker_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace pqhost {

namespace {
constexpr unsigned kMaxWorkers = 256;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void WorkerPool::startWorkers(unsigned count) {
    count = std::min(count, kMaxWorkers);
    // Where the system has no room for another thread (its stack, under an address-space or
    // thread limit), the workers there are take the job: a task is correct with fewer of them.
    try {
        while (workers_.size() < count) {
            workers_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

void WorkerPool::run(unsigned threads, const std::function<void()>& task) {
    if (threads <= 1) {
        task();
        return;
    }
    Job job(task, threads - 1);
    {
        const std::lock_guard lock(mutex_);
        startWorkers(threads - 1);
        queue_.push_back(&job);
    }
    wake_.notify_all();
    task();
    std::unique_lock lock(mutex_);
    // Workers that have not joined by now are not needed: the caller's run took the rest.
    if (job.wanted > 0) {
        // Places left over mean the job is still queued, as the worker that takes the last one
        // removes it.
        queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
        job.wanted = 0;
    }
    // The job is a local, so `run` must not return while a worker still uses it.
    job.finished.wait(lock, [&job] { return job.running == 0; });
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        Job* job = queue_.front();
        if (--job->wanted == 0) {
            queue_.pop_front();
        }
        ++job->running;
        lock.unlock();
        (*job->task)();
        lock.lock();
        // Notified with the mutex held: once `run` can see zero it may return and destroy the job,
        // so the job mustn't be touched after unlocking.
        if (--job->running == 0) {
            job->finished.notify_all();
        }
    }
}

}  // namespace pqhost
