#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace tessavane {

// Thrown by long work that stops because its caller cancelled it; callers treat it as "nothing to report".
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Shared by the caller who may cancel and the work that checks between its steps. Copies share one flag.
class CancellationToken {
public:
    CancellationToken()
        : m_cancelled(std::make_shared<std::atomic_bool>(false))
    {
    }

    void cancel() const { m_cancelled->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled->load(std::memory_order_relaxed); }
    void throwIfCancelled() const
    {
        if (isCancelled()) {
            throw CancellationError();
        }
    }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace tessavane
