/*
 * Drives the request scheduler through fetch with scripted perform steps, so no network is needed.
 * Pacing is read from the recorded request starts, whose times come from a test clock that moves
 * only by sleeping, which makes the gaps exact. Concurrency uses real threads from std::async:
 * Gate holds a request inside its perform step, while DeferringGate holds background requests
 * before they start. A held fetch must be released or promoted before get() is called on its
 * future, because get() blocks until the fetch ends.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "support/caught_failure.h"
#include "support/wait_until.h"

#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::httpResponse;
using testing::TestTCGdexClock;

constexpr auto background = CatalogRequestPriority::background;
constexpr auto interactive = CatalogRequestPriority::interactive;

// The body is captured by copy, so the returned step stays usable after this call ends. It ignores
// the request and the token and gives status 200 every time.
TCGdexRequestScheduler::Perform answering(std::string body)
{
    return [body](const HTTPRequest&, const CancellationToken&) { return httpResponse(200, body); };
}

// A perform step that holds its request until released, to see who runs at the same time.
class Gate {
public:
    TCGdexRequestScheduler::Perform perform(std::string name)
    {
        // Captures this, so the Gate must outlive each fetch that uses the step. The token is
        // ignored: cancelling does not end a held request, only release() does.
        return [this, name](const HTTPRequest&, const CancellationToken&) {
            std::unique_lock lock(m_mutex);
            running.push_back(name);
            m_changed.notify_all();
            // Waiting gives up the mutex, so other requests can enter and be listed meanwhile.
            // Released names stay in the set, so a release that comes before the request is not
            // lost, and a later request of the same name is not held at all.
            m_changed.wait(lock, [&] { return m_released.contains(name); });
            // Leaves the list before the response is returned, so once a fetch has ended its name
            // is no longer in a snapshot.
            running.erase(std::find(running.begin(), running.end(), name));
            return httpResponse(200, name);
        };
    }

    void release(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        m_released.insert(name);
        m_changed.notify_all();
    }

    // Waits (at most a few seconds) until the names run.
    bool waitUntilRunning(std::initializer_list<std::string> names)
    {
        std::unique_lock lock(m_mutex);
        // The names must all be running at the same moment; further running names do not matter.
        // Gives false when the five seconds pass first.
        return m_changed.wait_for(lock, 5s, [&] {
            return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return std::find(running.begin(), running.end(), name) != running.end();
            });
        });
    }

    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(m_mutex);
        return running;
    }

    // Guarded by m_mutex, so tests read a copy through snapshot() instead of this field.
    std::vector<std::string> running;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_released;
};

// GoogleTest builds a new fixture for each test, so each one starts with an unused scheduler and a
// clock at its default start of 1000 s.
class TCGdexRequestSchedulerTest : public ::testing::Test {
protected:
    // Declared before the scheduler because members are built in this order and the scheduler is
    // given the clock.
    std::shared_ptr<TestTCGdexClock> clock = std::make_shared<TestTCGdexClock>();
    TCGdexRequestScheduler scheduler{TCGdexThrottlePolicy::production(), clock};

    // The path comes back as the body, so the returned text tells which request was answered.
    std::string fetch(const std::string& path, TCGdexRequestClass requestClass,
                      CatalogRequestPriority priority = background)
    {
        return scheduler.fetch("https://api.example.test" + path, requestClass, std::nullopt, priority,
                               answering(path));
    }

    // Clock seconds of the recorded starts, in the order of the record.
    std::vector<double> startTimes() const
    {
        std::vector<double> times;
        for (const auto& start : scheduler.requestStarts()) {
            times.push_back(start.at);
        }
        return times;
    }
};

TEST_F(TCGdexRequestSchedulerTest, RecordOfStartsKeepsOnlyTheNewestWhilePacingGoesOn)
{
    constexpr std::size_t extra = 10;
    // Runs indices 0 to limit + 9. With ten starts too many, /cards/0 to /cards/9 drop out,
    // /cards/10 becomes the oldest one kept and /cards/(limit + 9) the newest.
    for (std::size_t index = 0; index < TCGdexRequestScheduler::recordedStartLimit + extra; ++index) {
        fetch("/cards/" + std::to_string(index), TCGdexRequestClass::card);
    }
    const auto starts = scheduler.requestStarts();
    ASSERT_EQ(starts.size(), TCGdexRequestScheduler::recordedStartLimit);
    EXPECT_EQ(starts.front().path, "/cards/" + std::to_string(extra));
    EXPECT_EQ(starts.back().path, "/cards/" + std::to_string(TCGdexRequestScheduler::recordedStartLimit + extra - 1));
    // The last two starts still lie 0.5 s apart, so dropping old records does not make the
    // scheduler forget when the previous request began.
    EXPECT_NEAR(starts.back().at - starts[starts.size() - 2].at, 0.5, 1e-6);
}

TEST_F(TCGdexRequestSchedulerTest, SpacesStartsPerLaneAndGlobally)
{
    struct Case {
        TCGdexRequestClass first;
        TCGdexRequestClass second;
        CatalogRequestPriority secondPriority;
        // Expected seconds between the two starts. The first request is background in each case,
        // so the class and priority of the second decide the gap.
        double gap;
    };
    // Two set requests wait 2 s even when the second is interactive, because setList and setDetail
    // are paced together. A card followed by a taxonomy request still waits 0.5 s, which is the
    // spacing across lanes. Only the interactive `other` request gets by with 0.08 s.
    const std::vector<Case> cases{
        {TCGdexRequestClass::card, TCGdexRequestClass::card, background, 0.5},
        {TCGdexRequestClass::setList, TCGdexRequestClass::setDetail, interactive, 2.0},
        {TCGdexRequestClass::card, TCGdexRequestClass::taxonomy, background, 0.5},
        {TCGdexRequestClass::card, TCGdexRequestClass::other, background, 0.5},
        {TCGdexRequestClass::card, TCGdexRequestClass::other, interactive, 0.08},
    };
    for (const auto& entry : cases) {
        // Each case needs its own clock and scheduler; otherwise the last start of one case would
        // delay the first request of the next.
        auto testClock = std::make_shared<TestTCGdexClock>();
        TCGdexRequestScheduler fresh(TCGdexThrottlePolicy::production(), testClock);
        fresh.fetch("https://h.test/a", entry.first, std::nullopt, background, answering("a"));
        fresh.fetch("https://h.test/b", entry.second, std::nullopt, entry.secondPriority, answering("b"));
        const auto starts = fresh.requestStarts();
        ASSERT_EQ(starts.size(), 2U);
        EXPECT_NEAR(starts[1].at - starts[0].at, entry.gap, 1e-6) << rawValue(entry.second);
        EXPECT_EQ(starts[1].path, "/b");
        EXPECT_EQ(starts[1].requestClass, entry.second);
    }
}

TEST_F(TCGdexRequestSchedulerTest, AnInteractiveOtherRequestLaterThanItsIntervalDoesNotWait)
{
    fetch("/v2/en/cards/a", TCGdexRequestClass::card);
    // Moves the clock from 1000.0 to 1000.1. That is more than the 80 ms an interactive `other`
    // request must keep, so /img/1 can start at 1000.1 without a sleep.
    clock->sleep(100ms, CancellationToken());
    // Counted after the manual sleep, which the clock records as well.
    const auto sleepsBefore = clock->sleeps.size();
    fetch("/img/1", TCGdexRequestClass::other, interactive);
    EXPECT_EQ(clock->sleeps.size(), sleepsBefore);
    fetch("/img/2", TCGdexRequestClass::other, background);
    const auto times = startTimes();
    // The background request has to keep 500 ms from /img/1, so it starts at 1000.6.
    EXPECT_NEAR(times[2] - times[1], 0.5, 1e-6);
    // Only the 0.5 s before /img/2 counts as throttle wait; the 100 ms slept by the test itself
    // does not. Dividing by 1e9 turns nanoseconds into seconds.
    EXPECT_NEAR(scheduler.currentMetrics().totalThrottleWait.count() / 1e9, 0.5, 1e-6);
}

TEST_F(TCGdexRequestSchedulerTest, ACooldownHoldsEveryLaneUntilItEnds)
{
    int calls = 0;
    const auto rateLimitedOnce = [&](const HTTPRequest&, const CancellationToken&) {
        // The first attempt is refused with a three second retry-after, and the retry succeeds.
        return ++calls == 1 ? httpResponse(429, "", {{"retry-after", "3"}}) : httpResponse(200, "card");
    };
    double cooldownEnd = 0;
    std::string other;
    // The first request has no earlier start to keep away from, so the first sleep is the one that
    // follows the 429. The hook runs on the sleeping thread before time moves, which lets the test
    // send a second request in the middle of the cool-down.
    clock->onSleep = [&](CatalogDuration) {
        if (other.empty()) {
            // Without a cool-down this gives 0, and the check for 3.0 s below then fails.
            cooldownEnd = scheduler.cooldownUntil().value_or(0);
            // Set before the nested fetch, because that fetch sleeps too and calls this hook
            // again. A non-empty value stops it from nesting without end.
            other = "started";
            // A request of another lane arriving while the cool-down runs.
            other = fetch("/v2/en/types", TCGdexRequestClass::taxonomy, interactive);
        }
    };
    EXPECT_EQ(scheduler.fetch("https://api.example.test/v2/en/cards/a", TCGdexRequestClass::card, std::nullopt,
                              interactive, rateLimitedOnce),
              "card");
    EXPECT_EQ(other, "/v2/en/types");
    const auto starts = scheduler.requestStarts();
    // The three starts are the refused card at 1000, the taxonomy request and the card's retry.
    // The taxonomy request comes second because it finishes inside the hook, before the card's own
    // sleep returns.
    ASSERT_EQ(starts.size(), 3U);
    EXPECT_NEAR(cooldownEnd - starts[0].at, 3.0, 1e-6);
    EXPECT_EQ(starts[1].requestClass, TCGdexRequestClass::taxonomy);
    EXPECT_GE(starts[1].at, cooldownEnd);
    EXPECT_GE(starts[2].at, cooldownEnd);
}

TEST_F(TCGdexRequestSchedulerTest, BackgroundWorkNeverTakesTheReservedSlot)
{
    Gate gate;
    const auto launch = [&](std::string name, CatalogRequestPriority priority) {
        // The name and priority are copied because they are parameters of launch and end when it
        // returns, while the thread runs on. The scheduler and gate are held by reference and
        // outlive the futures.
        return std::async(std::launch::async, [&, name, priority] {
            return scheduler.fetch("https://h.test/v2/en/cards/" + name, TCGdexRequestClass::card, std::nullopt,
                                   priority, gate.perform(name));
        });
    };
    auto first = launch("background1", background);
    ASSERT_TRUE(gate.waitUntilRunning({"background1"}));
    auto second = launch("background2", background);
    // Real time, not clock time: that background2 does not start can only be seen by giving its
    // thread a chance to do so.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(gate.snapshot(), std::vector<std::string>{"background1"});
    auto urgent = launch("interactive", interactive);
    // Cards may run two at a time, yet background2 was held back with one running. The interactive
    // request takes the second slot at once, although it came later.
    ASSERT_TRUE(gate.waitUntilRunning({"background1", "interactive"}));
    EXPECT_EQ(gate.snapshot().size(), 2U);
    gate.release("interactive");
    EXPECT_EQ(urgent.get(), "interactive");
    std::this_thread::sleep_for(60ms);
    // The slot given back by the interactive request stays empty: background2 still waits, now for
    // background1 to end.
    EXPECT_EQ(gate.snapshot(), std::vector<std::string>{"background1"});
    gate.release("background1");
    EXPECT_EQ(first.get(), "background1");
    // May come before background2 has reached its perform step; the gate remembers the release.
    gate.release("background2");
    EXPECT_EQ(second.get(), "background2");
    // Three requests ran, but no more than two at once.
    EXPECT_EQ(scheduler.currentMetrics().maxObservedInFlight, 2);
}

TEST_F(TCGdexRequestSchedulerTest, APendingPromotionMakesTheNextFetchInteractive)
{
    scheduler.promote("art", interactive);
    // The later, lower promotion must not replace the interactive one that is still pending for
    // this key.
    scheduler.promote("art", background);
    fetch("/v2/en/cards/a", TCGdexRequestClass::card);
    clock->sleep(100ms, CancellationToken());
    // Promoted, the download looks back only 80 ms instead of 500 ms.
    scheduler.fetch("https://assets.example.test/a.png", TCGdexRequestClass::other, "art", background,
                    answering("png"));
    auto times = startTimes();
    // The card starts at 1000.0 and the promoted download at 1000.1. As a background request it
    // would have started at 1000.5, a gap of 0.5 s.
    EXPECT_NEAR(times[1] - times[0], 0.1, 1e-6);
    // The promotion was used up.
    scheduler.fetch("https://assets.example.test/a.png", TCGdexRequestClass::other, "art", background,
                    answering("png"));
    times = startTimes();
    EXPECT_NEAR(times[2] - times[1], 0.5, 1e-6);
}

TEST_F(TCGdexRequestSchedulerTest, CancelAllEndsWaitingRequestsAndGivesTheirSlotsBack)
{
    Gate gate;
    // Set requests run one at a time, so holding this one keeps the next set request waiting for
    // its slot.
    auto holder = std::async(std::launch::async, [&] {
        return scheduler.fetch("https://h.test/v2/en/sets/a", TCGdexRequestClass::setDetail, std::nullopt, interactive,
                               gate.perform("a"));
    });
    ASSERT_TRUE(gate.waitUntilRunning({"a"}));
    auto waiter = std::async(std::launch::async, [&] {
        return scheduler.fetch("https://h.test/v2/en/sets/b", TCGdexRequestClass::setDetail, std::nullopt, interactive,
                               answering("b"));
    });
    // The set slot stays taken, so the waiter can only end by being cancelled once it is in flight.
    while (waiter.wait_for(20ms) != std::future_status::ready) {
        scheduler.cancelAll();
    }
    EXPECT_THROW(waiter.get(), CancellationError);
    gate.release("a");
    // The holder was in flight during the same cancelAll calls, but its step ignores the token, so
    // it still delivers its answer.
    EXPECT_EQ(holder.get(), "a");
    // Both slots are free again: a set request runs at once.
    EXPECT_EQ(fetch("/v2/en/sets/c", TCGdexRequestClass::setDetail, interactive), "/v2/en/sets/c");
}

TEST_F(TCGdexRequestSchedulerTest, SessionsResetMetricsButNotPacing)
{
    fetch("/v2/en/cards/a", TCGdexRequestClass::card);
    scheduler.beginSyncSession();
    auto metrics = scheduler.currentMetrics();
    EXPECT_EQ(metrics.requestAttempts, 0);
    EXPECT_TRUE(metrics.syncStartedAt.has_value());
    std::vector<std::string> keys;
    for (const auto& [key, spacing] : metrics.spacingByClass) {
        keys.push_back(key);
    }
    // The set classes appear under the single key "sets", in line with their shared pacing.
    EXPECT_EQ(keys, (std::vector<std::string>{"cards", "other", "series", "sets", "taxonomy"}));
    EXPECT_EQ(metrics.spacingByClass.at("sets"), 2s);
    // The start made before the session is still on record, and the next card keeps its 0.5 s
    // distance from it.
    EXPECT_EQ(scheduler.requestStarts().size(), 1U);
    fetch("/v2/en/cards/b", TCGdexRequestClass::card);
    EXPECT_NEAR(startTimes()[1] - startTimes()[0], 0.5, 1e-6);
    const auto ended = scheduler.endSyncSession();
    // Counts only the second card; the first was fetched before the session began.
    EXPECT_EQ(ended.requestAttempts, 1);
    EXPECT_TRUE(ended.syncFinishedAt.has_value());
    // Unlike beginSyncSession, this leaves the spacing table empty and sets no start time.
    scheduler.resetMetrics();
    metrics = scheduler.currentMetrics();
    EXPECT_TRUE(metrics.spacingByClass.empty());
    EXPECT_FALSE(metrics.syncStartedAt.has_value());
}

// Holds background requests for as long as `defer` is true. Both fields are atomic because
// fetching threads call the gate while the test thread reads the count and changes the flag.
class DeferringGate : public TCGdexTrafficGate {
public:
    bool shouldDeferBackgroundSync() override
    {
        // The count tells a test that a background request has reached the gate and is being held
        // there.
        ++questions;
        return defer.load();
    }

    std::atomic<bool> defer = true;
    std::atomic<int> questions = 0;
};

TEST(TCGdexTrafficGateTest, HoldsOnlyBackgroundRequestsWhileItDefers)
{
    auto gate = std::make_shared<DeferringGate>();
    TCGdexRequestScheduler scheduler(TCGdexConfiguration::defaultConfiguration(), std::nullopt,
                                     std::make_shared<TestTCGdexClock>(), std::make_shared<NoOpTCGdexRequestObserver>(),
                                     gate);
    auto held = std::async(std::launch::async, [&] {
        return scheduler.fetch("https://h.test/v2/en/cards/bg", TCGdexRequestClass::card, std::nullopt, background,
                               answering("bg"));
    });
    // Runs on the test thread while the gate still defers, so it would block here if interactive
    // requests were held as well.
    EXPECT_EQ(scheduler.fetch("https://h.test/v2/en/cards/now", TCGdexRequestClass::card, std::nullopt, interactive,
                              answering("now")),
              "now");
    // Asked again and again while it defers, and never let through.
    for (int round = 0; round < 500 && gate->questions.load() < 3; ++round) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(gate->questions.load(), 3);
    // A wait of zero only asks for the state; timeout means the background fetch has not ended.
    EXPECT_EQ(held.wait_for(0ms), std::future_status::timeout);
    // Must come before get(), which would otherwise wait for a request that is never let through.
    gate->defer = false;
    EXPECT_EQ(held.get(), "bg");
    EXPECT_TRUE(NoOpTCGdexTrafficGate().shouldDeferBackgroundSync() == false);
}

TEST(TCGdexRequestSchedulerJoinTest, AJoinerSharesTheRequestAndRaisesItsPriority)
{
    // The background owner can only pass the deferring gate once an interactive joiner has promoted it.
    auto gate = std::make_shared<DeferringGate>();
    TCGdexRequestScheduler scheduler(TCGdexConfiguration::defaultConfiguration(), std::nullopt,
                                     std::make_shared<TestTCGdexClock>(), std::make_shared<NoOpTCGdexRequestObserver>(),
                                     gate);
    std::atomic<int> performs = 0;
    const auto counted = [&](const HTTPRequest&, const CancellationToken&) {
        // Counts real executions, which shows whether the two fetches shared one request. Atomic
        // because the step runs on the fetching threads.
        ++performs;
        return httpResponse(200, "shared");
    };
    const std::string url = "https://h.test/v2/en/cards/x";
    auto owner = std::async(std::launch::async, [&] {
        return scheduler.fetch(url, TCGdexRequestClass::card, std::nullopt, background, counted);
    });
    // The joiner comes once the owner holds the request at the gate; arriving first, it would own the request
    // itself and leave the background fetch deferred for ever.
    for (int round = 0; round < 500 && gate->questions.load() < 1; ++round) {
        std::this_thread::sleep_for(10ms);
    }
    if (gate->questions.load() < 1) {
        // The future from std::async waits for its thread when destroyed, so the gate is opened
        // before FAIL leaves the test; a deferred owner would otherwise block that exit.
        gate->defer = false;
        FAIL() << "the background owner never reached the gate";
    }
    auto joiner = std::async(std::launch::async, [&] {
        return scheduler.fetch(url, TCGdexRequestClass::card, std::nullopt, interactive, counted);
    });
    // The gate still defers here, so the owner can return only because the interactive joiner
    // raised its priority.
    EXPECT_EQ(owner.get(), "shared");
    EXPECT_EQ(joiner.get(), "shared");
    EXPECT_EQ(performs.load(), 1);
    EXPECT_EQ(scheduler.requestStarts().size(), 1U);
    // Another query is another resource.
    gate->defer = false;
    scheduler.fetch(url + "?page=2", TCGdexRequestClass::card, std::nullopt, background, counted);
    EXPECT_EQ(performs.load(), 2);
}

TEST(TCGdexRequestSchedulerJoinTest, AFailedRequestReachesItsJoinerAsAnErrorOfItsOwn)
{
    auto gate = std::make_shared<DeferringGate>();
    TCGdexRequestScheduler scheduler(TCGdexConfiguration::defaultConfiguration(), std::nullopt,
                                     std::make_shared<TestTCGdexClock>(), std::make_shared<NoOpTCGdexRequestObserver>(),
                                     gate);
    const auto missing = [](const HTTPRequest&, const CancellationToken&) { return httpResponse(404, "gone"); };
    const std::string url = "https://h.test/v2/en/cards/gone";
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caughtBy = [&](CatalogRequestPriority priority) {
        return testing::caughtFailure(
            [&] { scheduler.fetch(url, TCGdexRequestClass::card, std::nullopt, priority, missing); });
    };
    // The background owner passes the deferring gate only once the interactive joiner has promoted it.
    auto owner = std::async(std::launch::async, caughtBy, background);
    ASSERT_TRUE(testing::waitUntil([&] { return gate->questions.load() >= 1; }));
    auto joiner = std::async(std::launch::async, caughtBy, interactive);
    const auto ownerError = owner.get();
    const auto joinerError = joiner.get();
    // Two exception pointers are equal when they refer to the same object or are both null, so
    // this also fails if neither caller caught anything.
    EXPECT_NE(ownerError, joinerError);
    for (const auto& failure : {ownerError, joinerError}) {
        try {
            // Checked first because rethrowing a null exception pointer is undefined.
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const CatalogProviderError& error) {
            EXPECT_EQ(error, CatalogProviderError::notFound());
            EXPECT_STREQ(error.what(), "notFound");
        }
    }
    // One start for two callers: the joiner shared the failed request, and the 404 was not
    // retried.
    EXPECT_EQ(scheduler.requestStarts().size(), 1U);
}

} // namespace
} // namespace tessavane
