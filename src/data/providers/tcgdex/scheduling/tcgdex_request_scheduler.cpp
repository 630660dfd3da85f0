/*
 * Runs requests on their callers' threads under shared limits. A fetch either joins a running
 * request with the same key or registers its own, takes a slot, and then makes its attempts, each
 * after waiting for the lane spacing, the global spacing and the cooldown. Failed attempts mostly
 * do not sleep by themselves: they raise the shared cooldown, which holds back every later start.
 * One mutex guards the counters, the start times, the metrics and the key table; it is not held
 * during the HTTP call or a spacing sleep. The result reaches joined callers through a shared
 * future.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_retry_after_parser.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/errors/app_error.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <future>
#include <stdexcept>
#include <utility>

namespace tessavane {

// The state of one running request, shared by the caller that runs it, the key table and
// cancelAll. The priority and the slot flags are read and written under the scheduler's mutex.
struct TCGdexRequestScheduler::InflightRequest {
    // A failure reaches each joined caller as its own copy of the error.
    std::promise<SharedOutcome<std::string>> promise;
    // Must stay declared after `promise`, since members are initialised in order and this one is
    // made from it. It is shared because several callers may read the one result.
    std::shared_future<SharedOutcome<std::string>> result = promise.get_future().share();
    CancellationToken cancellation;
    // Raised by promotion until the request holds a slot.
    CatalogRequestPriority priority = CatalogRequestPriority::background;
    bool didAcquireSlot = false;
    // Fixed at the grant, so releaseSlot lowers the same counter that acquireSlot raised.
    bool acquiredAsInteractive = false;
};

namespace {

// The DNS look-up failure arrives as libcurl's "cannot resolve host" (cannotFindHost) or as -1006.
constexpr int dnsLookupFailed = -1006;

// Failures that may pass by themselves and are worth another attempt; a URL error with another
// code ends the request at its first occurrence.
bool isRetryableNetworkCode(int code)
{
    return code == URLErrorCode::timedOut || code == URLErrorCode::cannotConnectToHost ||
           code == URLErrorCode::networkConnectionLost || code == URLErrorCode::cannotFindHost ||
           code == dnsLookupFailed;
}

std::string describeURLError(const URLError& error)
{
    return fmt::format("domain=URLError code={} description={}", error.code(), error.what());
}

// Repeated names are joined as "a, b" in the order they came. Names are compared exactly, so
// spellings that differ in case stay separate entries.
std::map<std::string, std::string> headerDictionary(const std::vector<HTTPHeader>& headers)
{
    std::map<std::string, std::string> dictionary;
    for (const auto& header : headers) {
        auto [entry, inserted] = dictionary.try_emplace(header.name, header.value);
        if (!inserted) {
            entry->second += ", " + header.value;
        }
    }
    return dictionary;
}

// Rounded up so a positive wait never becomes a zero sleep.
CatalogDuration durationOf(double seconds)
{
    // 1e-10 s is 0.1 ns and becomes 1 ns. Cut down to zero, it would let the waiting loop spin
    // without sleeping.
    return CatalogDuration(static_cast<CatalogDuration::rep>(std::ceil(seconds * 1e9)));
}

// The observer told of any other failure: as itself when it is a std::exception, else as an unknown one.
void failRequestWith(TCGdexRequestObserver& observer, const UUID& id, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        observer.failRequest(id, error);
    } catch (...) {
        observer.failRequest(id, std::runtime_error("unknown failure"));
    }
}

// Takes the zero-based attempt number: the first failure passes 0.
CatalogDuration backoff(std::int64_t attempt)
{
    return TCGdexRetryAfterParser::exponentialBackoff(static_cast<int>(attempt));
}

} // namespace

// The policy falls back to configuration.throttle, which has to be read before the configuration
// is moved away. Members are initialised in declaration order, so m_policy must stay declared
// ahead of m_configuration.
TCGdexRequestScheduler::TCGdexRequestScheduler(TCGdexConfiguration configuration,
                                               std::optional<TCGdexThrottlePolicy> policy,
                                               std::shared_ptr<TCGdexClock> clock,
                                               std::shared_ptr<TCGdexRequestObserver> observer,
                                               std::shared_ptr<TCGdexTrafficGate> trafficGate)
    : m_policy(policy.value_or(configuration.throttle))
    , m_clock(std::move(clock))
    , m_configuration(std::move(configuration))
    , m_observer(std::move(observer))
    , m_trafficGate(std::move(trafficGate))
{
}

TCGdexRequestScheduler::TCGdexRequestScheduler(TCGdexThrottlePolicy policy, std::shared_ptr<TCGdexClock> clock)
    : TCGdexRequestScheduler(TCGdexConfiguration::defaultConfiguration(), std::move(policy), std::move(clock),
                             std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>())
{
}

TCGdexRequestScheduler::~TCGdexRequestScheduler() = default;

// Starts the metrics afresh and notes each lane's minimum spacing in them. Start times, cooldown
// and running requests are left alone, so a new session does not loosen the pacing.
void TCGdexRequestScheduler::beginSyncSession()
{
    std::lock_guard lock(m_mutex);
    m_metrics = TCGdexSyncMetrics();
    m_metrics.syncStartedAt = std::chrono::steady_clock::now();
    for (const auto lane : allTCGdexSpacingLanes()) {
        m_metrics.spacingByClass[std::string(metricsName(lane))] = m_policy.minimumSpacing(lane);
    }
}

// Returns a copy; the scheduler's own metrics stay and go on counting until the next reset or
// session.
TCGdexSyncMetrics TCGdexRequestScheduler::endSyncSession()
{
    std::lock_guard lock(m_mutex);
    m_metrics.syncFinishedAt = std::chrono::steady_clock::now();
    return m_metrics;
}

TCGdexSyncMetrics TCGdexRequestScheduler::currentMetrics() const
{
    std::lock_guard lock(m_mutex);
    return m_metrics;
}

void TCGdexRequestScheduler::resetMetrics()
{
    std::lock_guard lock(m_mutex);
    m_metrics = TCGdexSyncMetrics();
}

// Copies the kept starts, oldest first; beyond recordedStartLimit the oldest have been dropped.
std::vector<TCGdexScheduledRequest> TCGdexRequestScheduler::requestStarts() const
{
    std::lock_guard lock(m_mutex);
    return {m_recordedStarts.begin(), m_recordedStarts.end()};
}

std::optional<double> TCGdexRequestScheduler::cooldownUntil() const
{
    std::lock_guard lock(m_mutex);
    return m_cooldownUntil;
}

// Blocks until the result is there and returns the body or throws. Only the first caller for a key
// runs `perform`; the others use its outcome, so their own URL, class, perform and attempts play
// no part.
std::string TCGdexRequestScheduler::fetch(const std::string& url, TCGdexRequestClass requestClass,
                                          const std::optional<std::string>& dedupeKey, CatalogRequestPriority priority,
                                          const Perform& perform, TCGdexAttempts attempts)
{
    const std::string key = dedupeKey.value_or(url);
    std::shared_ptr<InflightRequest> record;
    {
        std::unique_lock lock(m_mutex);
        if (m_closed) {
            throw CatalogProviderError::cancelled();
        }
        if (const auto existing = m_inflightByKey.find(key); existing != m_inflightByKey.end()) {
            // The future is copied under the lock because the record may leave the table at any
            // time. Waiting must happen unlocked: the running caller needs the mutex to take a
            // slot, to start and to finish.
            const auto shared = existing->second->result;
            promoteLocked(key, priority);
            lock.unlock();
            return shared.get().valueOrRaise();
        }
        auto effective = priority;
        // A promotion may arrive before its request. It is used up here, and max keeps it from
        // lowering the priority the caller asked for.
        if (const auto pending = m_pendingPromotions.find(key); pending != m_pendingPromotions.end()) {
            effective = std::max(effective, pending->second);
            m_pendingPromotions.erase(pending);
        }
        record = std::make_shared<InflightRequest>();
        record->priority = effective;
        m_inflightByKey[key] = record;
    }
    std::exception_ptr failure;
    try {
        // The result is published before the key is removed below, so a caller arriving in between
        // joins a finished request and gets its answer at once. After the removal the same key
        // starts a new request; nothing is cached.
        record->promise.set_value(execute(url, requestClass, *record, perform, attempts));
    } catch (...) {
        failure = std::current_exception();
        // The joined callers each throw a copy; this caller throws the error itself.
        record->promise.set_value(
            SharedFailure::keep<CatalogProviderError, CancellationError, URLError, AppError>(failure));
    }
    {
        std::lock_guard lock(m_mutex);
        // A request started after cancelAll may hold the key by now; it stays.
        if (const auto entry = m_inflightByKey.find(key); entry != m_inflightByKey.end() && entry->second == record) {
            m_inflightByKey.erase(entry);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return record->result.get().valueOrRaise();
}

// Wakes the slot waiters so a raised request looks at its new priority at once instead of at the
// next poll.
void TCGdexRequestScheduler::promote(const std::string& dedupeKey, CatalogRequestPriority priority)
{
    std::lock_guard lock(m_mutex);
    promoteLocked(dedupeKey, priority);
    m_changed.notify_all();
}

// The caller must hold the mutex. A priority is only ever raised, and only until the slot is
// taken, since after that the counters rest on it. A key with no running request is remembered
// until a fetch uses it or cancelAll clears it.
void TCGdexRequestScheduler::promoteLocked(const std::string& dedupeKey, CatalogRequestPriority priority)
{
    if (const auto entry = m_inflightByKey.find(dedupeKey); entry != m_inflightByKey.end()) {
        auto& record = *entry->second;
        if (!record.didAcquireSlot && record.priority < priority) {
            record.priority = priority;
        }
        return;
    }
    auto [pending, inserted] = m_pendingPromotions.try_emplace(dedupeKey, priority);
    if (!inserted) {
        pending->second = std::max(pending->second, priority);
    }
}

// Signals the running requests and forgets them; each ends on its own thread when it next sees its
// token, and its joined callers get that outcome. With the table emptied at once, a later fetch
// for the same key starts anew instead of joining a cancelled one.
void TCGdexRequestScheduler::cancelAll()
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, record] : m_inflightByKey) {
        record->cancellation.cancel();
    }
    m_inflightByKey.clear();
    m_pendingPromotions.clear();
    m_changed.notify_all();
}

void TCGdexRequestScheduler::close()
{
    {
        std::lock_guard lock(m_mutex);
        // Set before cancelAll: a fetch registers under the same mutex, so it is either in the
        // table to be cancelled or is refused. In the other order one could slip in between.
        m_closed = true;
    }
    cancelAll();
}

// Waits until lane, global and, for background requests, background limits all leave room, then
// counts the request in under the same lock, so two waiters cannot take one slot.
void TCGdexRequestScheduler::acquireSlot(TCGdexRequestClass requestClass, InflightRequest& record)
{
    const auto lane = spacingLane(requestClass);
    const auto laneLimit = m_policy.maximumConcurrent(requestClass);
    const auto globalLimit = m_policy.maximumConcurrentRequests;
    // At least one slot stays open to background requests when the global limit is 1 or more. With
    // a limit of 4 and 2 reserved, background may use 2; with a limit of 2 and 5 reserved, the
    // reserve shrinks to 1 and background keeps 1.
    const auto reserved = std::min(m_policy.reservedInteractiveSlots, std::max<std::int64_t>(globalLimit - 1, 0));
    const auto backgroundLimit = std::max<std::int64_t>(globalLimit - reserved, 0);
    std::unique_lock lock(m_mutex);
    while (true) {
        record.cancellation.throwIfCancelled();
        const auto priority = record.priority;
        if (priority == CatalogRequestPriority::background) {
            // The gate is outside code, so it is asked without the mutex. Counters and priority
            // can change meanwhile, which is why the limits are checked only after locking again.
            lock.unlock();
            const bool defer = m_trafficGate->shouldDeferBackgroundSync();
            lock.lock();
            if (defer) {
                // The gate does not signal m_changed when it opens, so the wait is bounded and the
                // gate asked again. A promoted request skips the gate in the next round.
                m_changed.wait_for(lock, trafficGatePollInterval);
                continue;
            }
        }
        const auto laneEntry = m_inFlightByLane.find(lane);
        const auto laneCount = laneEntry == m_inFlightByLane.end() ? 0 : laneEntry->second;
        const bool free = laneCount < laneLimit && m_inFlightCount < globalLimit &&
                          (priority != CatalogRequestPriority::background || m_inFlightBackground < backgroundLimit);
        if (!free) {
            m_changed.wait_for(lock, slotPollInterval);
            continue;
        }
        // The token may have been cancelled while the gate was asked; the check comes before
        // counting, so a cancelled request leaves no slot taken.
        record.cancellation.throwIfCancelled();
        // Reads the record again instead of `priority`, because a promotion may have come while
        // the mutex was free.
        const bool interactive = isInteractive(record.priority);
        record.didAcquireSlot = true;
        record.acquiredAsInteractive = interactive;
        ++m_inFlightCount;
        ++(interactive ? m_inFlightInteractive : m_inFlightBackground);
        ++m_inFlightByLane[lane];
        m_metrics.maxObservedInFlight = std::max(m_metrics.maxObservedInFlight, m_inFlightCount);
        return;
    }
}

void TCGdexRequestScheduler::releaseSlot(TCGdexRequestClass requestClass, const InflightRequest& record)
{
    const auto decrement = [](std::int64_t& count) { count = std::max<std::int64_t>(count - 1, 0); };
    std::lock_guard lock(m_mutex);
    decrement(m_inFlightCount);
    decrement(record.acquiredAsInteractive ? m_inFlightInteractive : m_inFlightBackground);
    // If the lane had no entry, it is made with 1 and then lowered to 0. The counters never go
    // below zero.
    auto [laneCount, inserted] = m_inFlightByLane.try_emplace(spacingLane(requestClass), 1);
    decrement(laneCount->second);
    m_changed.notify_all();
}

// Grants one start at a time. At now = 100.0, with the lane's last start at 99.9 and 0.25 s class
// spacing, and the last global start at 99.95 and 0.1 s global spacing, the earliest moment is
// max(100.0, 100.15, 100.05), so it waits 0.15 s.
void TCGdexRequestScheduler::waitUntilAllowedToStart(TCGdexRequestClass requestClass, InflightRequest& record,
                                                     const std::string& path)
{
    const auto lane = spacingLane(requestClass);
    std::unique_lock lock(m_mutex);
    while (true) {
        record.cancellation.throwIfCancelled();
        // Worked out in each round, since the priority, the cooldown and the last starts may have
        // changed during the sleep.
        const auto spacing = m_policy.spacing(requestClass, record.priority);
        const double now = m_clock->now();
        double earliest = std::max(now, m_cooldownUntil.value_or(now));
        if (const auto last = m_lastStartByLane.find(lane); last != m_lastStartByLane.end()) {
            earliest = std::max(earliest, last->second + catalogSeconds(spacing.classSpacing));
        }
        if (m_lastGlobalStart) {
            earliest = std::max(earliest, *m_lastGlobalStart + catalogSeconds(spacing.globalSpacing));
        }
        if (earliest > now) {
            const auto wait = durationOf(earliest - now);
            m_metrics.totalThrottleWait += wait;
            lock.unlock();
            m_clock->sleep(wait, record.cancellation);
            lock.lock();
            // Waking up is not a grant: another request may have started first, so everything is
            // computed again.
            continue;
        }
        record.cancellation.throwIfCancelled();
        const double granted = m_clock->now();
        // The clock is read again for the grant, and a start that still falls inside the cooldown
        // goes back to waiting.
        if (m_cooldownUntil && granted < *m_cooldownUntil) {
            continue;
        }
        // Written under the lock that covered the check, so the next waiter measures its spacing
        // from this start.
        m_lastStartByLane[lane] = granted;
        m_lastGlobalStart = granted;
        if (m_recordedStarts.size() == recordedStartLimit) {
            m_recordedStarts.pop_front();
        }
        m_recordedStarts.push_back({requestClass, path, granted});
        return;
    }
}

// The caller must hold the mutex. The cooldown only moves later: at now = 100 a delay of 2 s
// leaves an end of 105 as it is, while a delay of 8 s moves it to 108.
double TCGdexRequestScheduler::raiseCooldown(CatalogDuration delay)
{
    const double until = m_clock->now() + catalogSeconds(delay);
    if (!m_cooldownUntil || *m_cooldownUntil < until) {
        m_cooldownUntil = until;
    }
    m_changed.notify_all();
    return until;
}

std::string TCGdexRequestScheduler::execute(const std::string& url, TCGdexRequestClass requestClass,
                                            InflightRequest& record, const Perform& perform, TCGdexAttempts attempts)
{
    acquireSlot(requestClass, record);
    // Gives the slot back on return and on throw. It is held across all attempts and the waits
    // between them, so a retrying request keeps counting against the limits.
    struct SlotRelease {
        TCGdexRequestScheduler& scheduler;
        TCGdexRequestClass requestClass;
        const InflightRequest& record;
        ~SlotRelease() { scheduler.releaseSlot(requestClass, record); }
    } slot{*this, requestClass, record};

    HTTPRequest request;
    request.method = "GET";
    request.url = url;
    request.headers = {
        {"Accept", "application/json"},
        {"Accept-Encoding", "gzip, deflate"},
        {"User-Agent", m_configuration.userAgent},
    };
    request.idleTimeout = std::chrono::seconds(60);
    const auto requestHeaders = headerDictionary(request.headers);
    const auto path = TCGdexURL::path(url);
    const auto maximumAttempts = attempts == TCGdexAttempts::once ? 1 : m_configuration.maximumAttempts;
    const auto attemptsText = [&](std::int64_t attempt) { return fmt::format("{}/{}", attempt, maximumAttempts); };

    // Thrown as it stands only if the configured number of attempts is below one and the loop
    // never runs.
    std::exception_ptr lastError =
        std::make_exception_ptr(CatalogProviderError::transport(TCGdexConfiguration::apiHost()));
    for (std::int64_t attempt = 0; attempt < maximumAttempts; ++attempt) {
        const bool isLast = attempt >= maximumAttempts - 1;
        // Stands outside the try and before beginRequest: a cancellation during this wait ends the
        // request without the observer hearing of an attempt.
        waitUntilAllowedToStart(requestClass, record, path);
        {
            std::lock_guard lock(m_mutex);
            m_metrics.recordAttempt(requestClass, m_policy);
        }
        const auto id = UUID::random();
        m_observer->beginRequest(id, "GET", url, requestHeaders, static_cast<int>(attempt + 1),
                                 static_cast<int>(maximumAttempts), inspectorLabel(requestClass));
        const auto started = std::chrono::steady_clock::now();
        std::exception_ptr failure;
        try {
            auto response = perform(request, record.cancellation);
            const auto elapsed = std::chrono::steady_clock::now() - started;
            const int status = response.status;
            {
                std::lock_guard lock(m_mutex);
                m_metrics.totalLatency += std::chrono::duration_cast<CatalogDuration>(elapsed);
                // Counts every answer that arrived, whatever its status.
                ++m_metrics.successfulRequests;
            }
            TCGdexLog::info(fmt::format("[TCGdex] request-complete path={} status={} bytes={} duration={} attempt={}",
                                        path, status, response.body.size(),
                                        TCGdexLog::elapsedText(std::chrono::duration<double>(elapsed).count()),
                                        attempt + 1));
            // Told before the status is judged, so an HTTP error counts as completed for the
            // observer and is not reported again as a failure below.
            m_observer->completeRequest(id, status, headerDictionary(response.headers), response.body);
            if (status >= 200 && status <= 299) {
                return std::move(response.body);
            }
            if (status == 401 || status == 403) {
                throw CatalogProviderError::unauthorized();
            }
            if (status == 404) {
                throw CatalogProviderError::notFound();
            }
            if (status == 429) {
                const auto retryAfter = TCGdexRetryAfterParser::duration(response.header("retry-after"));
                // The server's own pause goes before the computed backoff, and the cap applies to
                // either. The error keeps the pause as the server sent it, uncapped.
                const auto delay =
                    std::min<CatalogDuration>(retryAfter.value_or(backoff(attempt)), maximumRetryAfterCooldown);
                lastError = std::make_exception_ptr(CatalogProviderError::rateLimited(retryAfter));
                double until = 0;
                {
                    std::lock_guard lock(m_mutex);
                    ++m_metrics.rateLimitedCount;
                    if (!isLast) {
                        ++m_metrics.retries;
                    }
                    // A server that asks for a pause gets it, whether or not this request tries again.
                    if (!isLast || (attempts == TCGdexAttempts::once && retryAfter)) {
                        until = raiseCooldown(delay);
                    }
                }
                if (isLast) {
                    // Lands in the catch-all of this try and is passed on by the
                    // CatalogProviderError branch of the second one.
                    std::rethrow_exception(lastError);
                }
                if (retryAfter) {
                    TCGdexLog::notice(fmt::format(
                        "[TCGdex] rate-limited path={} attempt={} status=429 retryAfter={} globalCooldownUntil={}",
                        path, attemptsText(attempt + 1), TCGdexLog::durationText(*retryAfter),
                        TCGdexLog::decimalText(until)));
                } else {
                    TCGdexLog::notice(fmt::format("[TCGdex] retry path={} attempt={} backoff={}", path,
                                                  attemptsText(attempt + 1), TCGdexLog::durationText(delay)));
                }
                // No sleep is needed here: the next round waits in waitUntilAllowedToStart until
                // the cooldown is over, and so do all other requests.
                continue;
            }
            if (status == 500 || status == 502 || status == 503 || status == 504) {
                lastError = std::make_exception_ptr(CatalogProviderError::server(status));
                const auto delay = backoff(attempt);
                {
                    std::lock_guard lock(m_mutex);
                    ++m_metrics.transientServerErrors;
                    if (!isLast) {
                        ++m_metrics.retries;
                        raiseCooldown(delay);
                    }
                }
                if (isLast) {
                    std::rethrow_exception(lastError);
                }
                // Names the attempt to come: after the first of three it reads 2/3.
                TCGdexLog::notice(fmt::format("[TCGdex] retry path={} attempt={} status={} backoff={}", path,
                                              attemptsText(attempt + 2), status, TCGdexLog::durationText(delay)));
                continue;
            }
            // Must follow the checks for 401, 403, 404 and 429, which would otherwise be taken for
            // invalid requests.
            if (status >= 400 && status <= 499) {
                throw CatalogProviderError::invalidRequest();
            }
            // What is left, such as an unfollowed 3xx or a 501, ends the request without a retry.
            TCGdexLog::error(fmt::format("[TCGdex] request-failed path={} status={}", path, status));
            throw CatalogProviderError::server(status);
        } catch (...) {
            failure = std::current_exception();
        }

        // Rethrown so that errors from `perform` and those thrown for a status are sorted in one
        // place. A status that allows a retry has already left through `continue`.
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError& error) {
            m_observer->failRequest(id, error);
            throw CatalogProviderError::cancelled();
        } catch (const CatalogProviderError& error) {
            // Errors made from a status were already reported through completeRequest; only a
            // cancellation still needs telling.
            if (error.kind() == CatalogProviderError::Kind::cancelled) {
                m_observer->failRequest(id, error);
            }
            throw;
        } catch (const URLError& error) {
            m_observer->failRequest(id, error);
            // Our own cancellation reaches the transport as its cancelled code: that is the request's cancellation.
            if (error.code() == URLErrorCode::cancelled && record.cancellation.isCancelled()) {
                throw CatalogProviderError::cancelled();
            }
            if (error.code() == URLErrorCode::notConnectedToInternet) {
                throw CatalogProviderError::offline();
            }
            const auto description = describeURLError(error);
            lastError = std::make_exception_ptr(CatalogProviderError::transport(description));
            TCGdexLog::error(fmt::format("[TCGdex] request-failed path={} {}", path, description));
            if (!isRetryableNetworkCode(error.code()) || isLast) {
                std::rethrow_exception(lastError);
            }
            // Takes the longer of the two, so the first retries do not hammer a host that cannot
            // be reached.
            const auto wait = std::max(backoff(attempt), m_configuration.unreachableHostCooldown);
            {
                std::lock_guard lock(m_mutex);
                ++m_metrics.retries;
                raiseCooldown(wait);
            }
            TCGdexLog::notice(fmt::format("[TCGdex] retry path={} attempt={} network={} backoff={}", path,
                                          attemptsText(attempt + 2), error.code(), TCGdexLog::durationText(wait)));
        } catch (...) {
            // An error of unknown kind is retried like a passing one; on the last attempt the
            // original error goes up unchanged.
            failRequestWith(*m_observer, id, failure);
            if (isLast) {
                throw;
            }
            const auto delay = backoff(attempt);
            {
                std::lock_guard lock(m_mutex);
                ++m_metrics.retries;
                raiseCooldown(delay);
            }
            TCGdexLog::notice(fmt::format("[TCGdex] retry path={} attempt={} backoff={}", path,
                                          attemptsText(attempt + 2), TCGdexLog::durationText(delay)));
            lastError = failure;
        }
    }
    std::rethrow_exception(lastError);
}

} // namespace tessavane
