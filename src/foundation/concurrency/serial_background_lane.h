#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tessavane {

// Runs the jobs it is given one after another, in the order given, on a runner that may run jobs side by side (a
// thread pool): two writes of the same state handed to it in order land in that order. Each job is taken by the
// runner once the one before it has ended; a job that throws ends alone. Copies share one lane.
class SerialBackgroundLane {
public:
    using Runner = std::function<void(std::function<void()>)>;

    explicit SerialBackgroundLane(Runner runner);

    void run(std::function<void()> job) const;

private:
    struct Queue {
        Runner runner;
        std::mutex mutex;
        std::deque<std::function<void()>> jobs;
        bool draining = false;
    };
    static void drain(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> m_queue;
};

} // namespace tessavane
