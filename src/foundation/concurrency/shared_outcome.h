#pragma once

#include "foundation/concurrency/shared_failure.h"

#include <optional>
#include <utility>
#include <variant>

namespace tessavane {

// What one call that several waiters share ended with, held where they all read it (a shared future): its value, or
// its failure, which each waiter throws as a copy of its own instead of one exception object for all.
template <typename Value> class SharedOutcome {
public:
    SharedOutcome(Value value)
        : m_outcome(std::in_place_index<0>, std::move(value))
    {
    }
    SharedOutcome(SharedFailure failure)
        : m_outcome(std::in_place_index<1>, std::move(failure))
    {
    }

    // The value, or the failure thrown as this caller's own copy.
    const Value& valueOrRaise() const
    {
        if (const auto* failure = std::get_if<1>(&m_outcome)) {
            failure->raise();
        }
        return std::get<0>(m_outcome);
    }

private:
    std::variant<Value, SharedFailure> m_outcome;
};

template <> class SharedOutcome<void> {
public:
    SharedOutcome() = default;
    SharedOutcome(SharedFailure failure)
        : m_failure(std::move(failure))
    {
    }

    void valueOrRaise() const
    {
        if (m_failure) {
            m_failure->raise();
        }
    }

private:
    std::optional<SharedFailure> m_failure;
};

} // namespace tessavane
