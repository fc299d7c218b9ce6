// A small persistent pool for the anchors that run on all threads (memset): the same kind of
// pool our host iterates on, so thread start-up never enters a measurement.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pqbench {

class WorkerPool {
public:
    // `threads` counts the calling thread, which takes part in every run.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls task(i) once for every i in [0, count), spread over the pool; returns when all
    // calls have returned.
    void run(int count, const std::function<void(int)>& task);

private:
    void workerLoop();
    void drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;
    unsigned generation_ = 0;
    bool stopping_ = false;
};

}  // namespace pqbench
