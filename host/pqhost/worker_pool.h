// A persistent pool of threads on which iterate spreads one frame's rows, and the benchmarks'
// anchors theirs. Threads are started when first needed and live as long as the pool; no
// frame starts a thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pqhost {

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on the calling thread and on up to threads - 1 workers at once, and returns
    // when every run has returned. The runs share their work through the task's own state, so
    // a task must also be correct when fewer workers join (all busy with other frames).
    // Several callers may run tasks at once. `task` must not throw.
    void run(unsigned threads, const std::function<void()>& task);

private:
    struct Job {
        Job(const std::function<void()>& t, unsigned helpers) : task(&t), wanted(helpers) {}
        const std::function<void()>* task;
        unsigned wanted;       // workers still to join
        unsigned running = 0;  // workers running the task now
        std::condition_variable finished;
    };

    void startWorkers(unsigned count);  // caller holds mutex_
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace pqhost
