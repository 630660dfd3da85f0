#pragma once

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/http_transport.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace tessavane::testing {

// Time moves only by sleeping: a sleep moves now to at least its own end, so concurrent sleepers never add up.
class TestTCGdexClock : public TCGdexClock {
public:
    explicit TestTCGdexClock(double start = 1000.0)
        : m_now(start)
    {
    }

    double now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    void sleep(CatalogDuration duration, const CancellationToken& cancellation) override
    {
        // An already cancelled sleep throws before it is recorded and before time moves. The token
        // is not looked at again afterwards.
        cancellation.throwIfCancelled();
        // Fixed before the hook runs, so time passed inside the hook is not added on top: two
        // overlapping 3 s sleeps from 1000 both end at 1003, not 1006. now() takes the mutex
        // itself, so it must be called without holding it.
        const double end = now() + catalogSeconds(duration);
        std::function<void(CatalogDuration)> hook;
        {
            std::lock_guard lock(m_mutex);
            sleeps.push_back(duration);
            // Copied under the lock but called after it is given up, because a hook may call now()
            // or sleep(), which lock the same mutex.
            hook = onSleep;
        }
        if (hook) {
            hook(duration);
        }
        std::lock_guard lock(m_mutex);
        // Keeps time from going back when the hook or another thread has already moved it past
        // this end.
        m_now = std::max(m_now, end);
    }

    // Runs on the sleeping thread before time moves, outside every lock.
    std::function<void(CatalogDuration)> onSleep;
    // One entry for each sleep that was not cancelled, including those a test makes itself.
    std::vector<CatalogDuration> sleeps;

private:
    mutable std::mutex m_mutex;
    double m_now;
};

// Every message of the TCGdex subsystem while alive.
class TCGdexLogCapture {
public:
    TCGdexLogCapture()
        : m_token(AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.subsystem == TCGdexLog::subsystem) {
                std::lock_guard lock(m_mutex);
                m_lines.push_back(record);
            }
        }))
    {
    }
    // The observer refers to this object, so it is removed before the members it writes to are
    // destroyed.
    ~TCGdexLogCapture() { AppLogger::removeObserver(m_token); }

    std::vector<std::string> messages() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> result;
        for (const auto& record : m_lines) {
            result.push_back(record.message);
        }
        return result;
    }

    std::vector<AppLogRecord> records() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // Messages starting with the prefix.
    std::vector<std::string> startingWith(std::string_view prefix) const
    {
        std::vector<std::string> result;
        // messages() locks and returns a copy, so this method must not hold the mutex itself.
        for (const auto& message : messages()) {
            if (message.starts_with(prefix)) {
                result.push_back(message);
            }
        }
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<AppLogRecord> m_lines;
    // Declared last so that the mutex and the list already exist when the observer is registered
    // and may be called.
    int m_token;
};

inline HTTPResponse httpResponse(int status, std::string body = {}, std::vector<HTTPHeader> headers = {})
{
    HTTPResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// A perform step that plays its outcomes in order (the last one repeats) and keeps the requests it saw.
class ScriptedPerform {
public:
    using Outcome = std::variant<HTTPResponse, std::exception_ptr>;

    // Needs at least one outcome, since the last one is what repeats.
    explicit ScriptedPerform(std::vector<Outcome> outcomes)
        : m_outcomes(std::move(outcomes))
    {
    }

    TCGdexRequestScheduler::Perform function()
    {
        // Refers to this object, which must outlive each fetch using the step.
        return [this](const HTTPRequest& request, const CancellationToken&) -> HTTPResponse {
            Outcome outcome;
            {
                std::lock_guard lock(m_mutex);
                requests.push_back(request);
                // With two outcomes, calls 0, 1, 2 and 3 play entries 0, 1, 1 and 1.
                outcome = m_outcomes[std::min(m_calls, m_outcomes.size() - 1)];
                ++m_calls;
            }
            if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                std::rethrow_exception(*failure);
            }
            return std::get<HTTPResponse>(outcome);
        };
    }

    // Counts calls that threw as well as those that answered.
    std::size_t calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::vector<HTTPRequest> requests;

private:
    mutable std::mutex m_mutex;
    std::vector<Outcome> m_outcomes;
    std::size_t m_calls = 0;
};

// Wraps an error so that it can serve as a throwing outcome of ScriptedPerform.
template <typename Error> std::exception_ptr failure(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

// Runs `body` and returns the CatalogProviderError it throws; fails the test when it throws none.
template <typename Body> CatalogProviderError providerErrorOf(Body&& body)
{
    try {
        // An exception of another type is not caught here and passes on to the caller.
        body();
    } catch (const CatalogProviderError& error) {
        return error;
    }
    ADD_FAILURE() << "no CatalogProviderError thrown";
    // ADD_FAILURE does not leave the function, so a value is still needed here.
    return CatalogProviderError::syncFailed("none");
}

} // namespace tessavane::testing
