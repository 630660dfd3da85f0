#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace tessavane {

// The memory that the picture decodes in flight may hold at once, every thread together: each decode reserves its
// working set (decoder buffers and result, counted from the header) before it allocates, and waits while other
// decodes hold what it needs. Several previews decode at once on the worker pools, so a limit per decode alone would
// let them add up.
class DecodeMemoryBudget {
public:
    // What the process's decodes may hold together.
    static constexpr std::int64_t sharedBytes = std::int64_t{512} * 1024 * 1024;
    // The one budget of the process's decodes.
    static DecodeMemoryBudget& shared();

    explicit DecodeMemoryBudget(std::int64_t bytes);
    DecodeMemoryBudget(const DecodeMemoryBudget&) = delete;
    DecodeMemoryBudget& operator=(const DecodeMemoryBudget&) = delete;

    // Bytes held until it goes.
    class Reservation {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&&) = delete;
        ~Reservation();
        std::int64_t bytes() const { return m_bytes; }

    private:
        friend class DecodeMemoryBudget;
        Reservation(DecodeMemoryBudget* budget, std::int64_t bytes);
        DecodeMemoryBudget* m_budget;
        std::int64_t m_bytes;
    };

    // Waits until `bytes` fit beside what other decodes hold; none at once when they exceed the whole budget (or are
    // not positive), since they never could.
    std::optional<Reservation> reserve(std::int64_t bytes);
    std::int64_t capacity() const { return m_capacity; }
    std::int64_t held() const;
    // Decodes waiting for what others hold.
    int waiting() const;

private:
    void release(std::int64_t bytes);

    const std::int64_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::int64_t m_held = 0;
    int m_waiting = 0;
};

} // namespace tessavane
