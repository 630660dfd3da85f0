/*
 * Counts bytes held under one mutex and makes a request that does not fit sleep until enough is
 * given back. The reservation returned is the claim itself: destroying it releases the bytes and
 * wakes the sleepers.
 */
#include "services/images/codec/decode_memory_budget.h"

#include <utility>

namespace tessavane {

DecodeMemoryBudget& DecodeMemoryBudget::shared()
{
    static DecodeMemoryBudget budget(sharedBytes);
    return budget;
}

DecodeMemoryBudget::DecodeMemoryBudget(std::int64_t bytes)
    : m_capacity(bytes)
{
}

DecodeMemoryBudget::Reservation::Reservation(DecodeMemoryBudget* budget, std::int64_t bytes)
    : m_budget(budget)
    , m_bytes(bytes)
{
}

// The source loses its budget pointer, so its destructor releases nothing and the bytes are given
// back once.
DecodeMemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeMemoryBudget::Reservation::~Reservation()
{
    if (m_budget) {
        m_budget->release(m_bytes);
    }
}

std::optional<DecodeMemoryBudget::Reservation> DecodeMemoryBudget::reserve(std::int64_t bytes)
{
    if (bytes <= 0 || bytes > m_capacity) {
        return std::nullopt;
    }
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_released.wait(lock, [&] { return m_held + bytes <= m_capacity; });
    --m_waiting;
    m_held += bytes;
    return Reservation(this, bytes);
}

std::int64_t DecodeMemoryBudget::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

int DecodeMemoryBudget::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

void DecodeMemoryBudget::release(std::int64_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    // Wakes every waiter, since they ask for different amounts and one picked alone might still
    // not fit.
    m_released.notify_all();
}

} // namespace tessavane
