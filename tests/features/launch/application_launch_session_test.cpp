/*
 * Drives an ApplicationLaunchSession through licence review, bootstrap, hold, failure, retry and
 * decline, and checks its phase, its log and what it stores. The fixture hands the session a
 * bootstrap that waits for finish(), a clock that moves by hand, and a preference file in a
 * temporary folder. A typical test calls evaluateLaunchState(), releases the bootstrap with
 * finish(), and then spins the event loop in waitFor() until the expected phase appears. The
 * bootstrap and the session share one ManualClock, so the time a run "took" is what the session
 * sees when it works out how long to hold. Sessions capture the fixture, so they must be gone
 * before it is.
 */
#include "features/launch/application_launch_session.h"
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "foundation/preferences/preference_store.h"
#include "support/started_work.h"
#include "support/test_environment.h"

#include <QCoroSignal>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {

// The session treats the container as opaque, so a test can stand in any complete type.
class AppDependencies {};

namespace {

using namespace std::chrono_literals;
using Phase = ApplicationLaunchSession::Phase;

// Time moves only when a test (or the hold) moves it.
class ManualClock final : public LaunchHoldClock {
public:
    Instant now() const override { return m_now; }
    // Records the request, moves the time and completes without suspending, so a two-second hold
    // costs a test no real time. The recorded durations are how tests tell a held run from one
    // without a hold.
    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) override
    {
        sleeps.push_back(duration);
        m_now += duration;
        co_return;
    }
    void advance(std::chrono::milliseconds duration) { m_now += duration; }

    std::vector<std::chrono::milliseconds> sleeps;

private:
    Instant m_now{};
};

// A bootstrap the test finishes by hand, with the time it took.
class ControlledBootstrap {
public:
    // Single shot, so one finish() releases one run and a retry needs another finish().
    ControlledBootstrap() { m_gate.setSingleShot(true); }

    // Stops at the gate until the event loop delivers the timeout, then adds the duration to the
    // shared clock. The time passes before the failure is thrown, so a failing run takes as long
    // as a successful one. Both duration and failure are read after the gate and may be set up to
    // that moment.
    QCoro::Task<std::shared_ptr<AppDependencies>> run()
    {
        ++calls;
        // A timeout emitted while nothing awaits it is lost, so the run must have reached this
        // line before the event loop fires the timer.
        co_await qCoro(&m_gate, &QTimer::timeout);
        clock->advance(duration);
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return std::make_shared<AppDependencies>();
    }
    // Merely schedules the release: the run resumes once the event loop turns, which in these
    // tests happens inside waitFor(). Calling it straight after evaluateLaunchState() is therefore
    // fine.
    void finish() { m_gate.start(0); }

    // Null until the fixture's constructor sets it, and run() dereferences it.
    std::shared_ptr<ManualClock> clock;
    std::chrono::milliseconds duration{0};
    // Null means success; anything else is rethrown out of run().
    std::exception_ptr failure;
    // Counted on entry, before the gate, so a test can wait for a run to have begun without
    // finishing it.
    int calls = 0;

private:
    QTimer m_gate;
};

// Collects the message of each log record from construction to destruction, whatever its level or
// category. The observer holds this object's address, so an instance has to stay where it was
// built, and the destructor unregisters it before the lines go away.
class LogLines {
public:
    LogLines()
        : m_token(AppLogger::addObserver([this](const AppLogRecord& record) { lines.push_back(record.message); }))
    {
    }
    ~LogLines() { AppLogger::removeObserver(m_token); }
    bool contains(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;

private:
    int m_token;
};

// The agreement version that sessions must find accepted. Together with the device below it is
// used for each store here, so an acceptance written through one store is recognised by another on
// the same preferences.
const LicenseAgreementVersion required{"apple-standard-eula", "sha256:" + std::string(64, '1')};
const std::string device(64, 'd');

// Owns all that a session refers to. Members are built in declaration order: the folder exists
// before the preference file inside it, and the clock is shared with the bootstrap in the
// constructor body, once both exist.
class ApplicationLaunchSessionTest : public ::testing::Test {
protected:
    ApplicationLaunchSessionTest() { bootstrap.clock = clock; }

    // Builds a fresh session over the shared preferences, so a second session sees what an earlier
    // one stored. The callbacks capture the fixture, and the deferred work just keeps the
    // container it is given so that a test can compare it with dependencies().
    std::unique_ptr<ApplicationLaunchSession> makeSession(bool agreementAvailable = true)
    {
        ApplicationLaunchOptions options;
        options.requiredAgreement = [] { return required; };
        options.agreementAvailable = [agreementAvailable] { return agreementAvailable; };
        options.clock = clock;
        return std::make_unique<ApplicationLaunchSession>(
            LicenseAcceptanceStore(defaults, device, 10), [this] { return bootstrap.run(); },
            [this](std::shared_ptr<AppDependencies> container) -> QCoro::Task<void> {
                deferred.push_back(std::move(container));
                co_return;
            },
            std::move(options));
    }

    // Writes through a temporary store into the preferences that makeSession() uses. Called before
    // evaluateLaunchState(), it turns the launch into an ordinary one that skips the review.
    void acceptBeforehand() { LicenseAcceptanceStore(defaults, device, 10).recordAcceptance(required, {}, {}); }

    // Runs the event loop until the condition holds, and returns false after five seconds. Without
    // it the gate timer would not fire and no run would end.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ControlledBootstrap bootstrap;
    std::vector<std::shared_ptr<AppDependencies>> deferred;
    LogLines log;
};

TEST_F(ApplicationLaunchSessionTest, FirstLaunchAsksForTheAgreementAndAcceptanceRunsWithoutHold)
{
    auto session = makeSession();
    session->evaluateLaunchState();
    EXPECT_EQ(session->phase(), Phase::reviewingLicense);
    EXPECT_EQ(session->observedPhases(), std::vector<Phase>{Phase::reviewingLicense});

    session->requestAccept();
    ASSERT_TRUE(waitFor([&] { return bootstrap.calls == 1; }));
    EXPECT_EQ(session->phase(), Phase::bootstrapping);
    bootstrap.finish();

    // Waiting for the deferred work as well guarantees that deferred.front() below has an element.
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready && deferred.size() == 1; }));
    EXPECT_EQ(session->dependencies(), deferred.front());
    // The bootstrap took no time, so an ordinary launch would have slept the full 2000 ms; an
    // empty list shows that a run started by acceptance is not held.
    EXPECT_TRUE(clock->sleeps.empty());
    EXPECT_EQ(session->observedPhases(),
              (std::vector<Phase>{Phase::reviewingLicense, Phase::bootstrapping, Phase::ready}));
    // The whole log is compared, in order. The acceptance state is logged twice, false before the
    // review and true after it, and the persisted line has to precede the event that starts the
    // bootstrap.
    const std::vector<std::string> expected{"[Launch] license accepted = false",
                                            "[Launch] requiresLicense",
                                            "[License] acceptance requested",
                                            "[License] acceptance persisted",
                                            "[Launch] licenseAccepted event",
                                            "[Launch] license accepted = true",
                                            "[Launch] initializing",
                                            "[Launch] ready"};
    EXPECT_EQ(log.lines, expected);
}

TEST_F(ApplicationLaunchSessionTest, AnOrdinaryLaunchHoldsThePlaceholderForTwoSecondsFromTheRunStart)
{
    struct Case {
        std::chrono::milliseconds bootstrapDuration;
        std::vector<std::chrono::milliseconds> expectedSleeps;
    };
    // The hold fills up what the bootstrap left of 2000 ms: 500 ms leaves 1500 ms, 3000 ms has
    // overrun it, and exactly 2000 ms leaves nothing, in which case sleepFor() is not called at
    // all, not even with zero.
    for (const Case& test : {Case{500ms, {1500ms}}, Case{3000ms, {}}, Case{2000ms, {}}}) {
        acceptBeforehand();
        // The clock is shared by the three cases and keeps its time, so the second run starts at
        // 2000 ms and the third at 5000 ms. The recorded sleeps have to be cleared, or the first
        // case's 1500 ms would show up in the next.
        clock->sleeps.clear();
        bootstrap.duration = test.bootstrapDuration;
        auto session = makeSession();
        session->evaluateLaunchState();
        bootstrap.finish();
        ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready; }));
        EXPECT_EQ(clock->sleeps, test.expectedSleeps) << test.bootstrapDuration.count();
    }
}

TEST_F(ApplicationLaunchSessionTest, AFailureIsHeldThenRetriedWithoutHold)
{
    acceptBeforehand();
    bootstrap.duration = 200ms;
    bootstrap.failure = std::make_exception_ptr(std::runtime_error("disk full"));
    auto session = makeSession();
    session->evaluateLaunchState();
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::failed; }));
    EXPECT_EQ(session->failure(), ApplicationLaunchSession::Failure::initialization);
    // A failure is held like a success: 2000 ms less the 200 ms spent leaves 1800 ms.
    EXPECT_EQ(clock->sleeps, std::vector<std::chrono::milliseconds>{1800ms});
    EXPECT_EQ(session->dependencies(), nullptr);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.rfind("[Launch] initialization failed: disk full", 0) == 0;
    }));
    EXPECT_TRUE(log.contains("[Launch] initialization failed: disk full"));

    // The run reads this after its gate, so clearing it before finish() is enough to make the
    // retry succeed.
    bootstrap.failure = nullptr;
    session->requestRetry();
    ASSERT_TRUE(waitFor([&] { return bootstrap.calls == 2; }));
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready; }));
    // The retry also took 200 ms and would have added a second 1800 ms sleep if it were held.
    EXPECT_EQ(clock->sleeps.size(), 1u);
    EXPECT_EQ(session->personalBootstrapCount(), 2);
    EXPECT_TRUE(log.contains("[Launch] retry"));
}

TEST_F(ApplicationLaunchSessionTest, AFailedRunKeepsItsReasonUntilTheNextRun)
{
    acceptBeforehand();
    bootstrap.failure = std::make_exception_ptr(std::runtime_error("attempt to write a readonly database"));
    auto session = makeSession();
    EXPECT_EQ(session->failureReason(), "");
    session->evaluateLaunchState();
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::failed; }));
    EXPECT_EQ(session->failureReason(), "attempt to write a readonly database");

    bootstrap.failure = nullptr;
    session->requestRetry();
    // The reason must be gone while the new run is still in progress, so it is checked before
    // finish() lets that run end.
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::bootstrapping; }));
    EXPECT_EQ(session->failureReason(), "");
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready; }));
}

TEST_F(ApplicationLaunchSessionTest, ACancelledRunFailsAtOnce)
{
    acceptBeforehand();
    bootstrap.failure = std::make_exception_ptr(AppError::cancelled());
    auto session = makeSession();
    session->evaluateLaunchState();
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::failed; }));
    // No time was spent, so an ordinary failure would have been held for 2000 ms. Cancellation
    // skips the hold and has its own log line.
    EXPECT_TRUE(clock->sleeps.empty());
    EXPECT_TRUE(log.contains("[Launch] initialization cancelled"));
}

TEST_F(ApplicationLaunchSessionTest, RetryOutsideTheFailedPhaseDoesNothing)
{
    auto session = makeSession();
    session->evaluateLaunchState();
    session->requestRetry();
    // Gives any wrongly started run the chance to begin, so that the zero below means something.
    testing::settleStartedWork();
    EXPECT_EQ(session->phase(), Phase::reviewingLicense);
    EXPECT_EQ(bootstrap.calls, 0);
}

TEST_F(ApplicationLaunchSessionTest, ActivationDuringARunJoinsItAndIsIgnoredOnceDecided)
{
    acceptBeforehand();
    auto session = makeSession();
    // On a new session an activation starts the launch just as evaluateLaunchState() does, and the
    // phase has changed by the time the call returns.
    session->handleSceneBecameActive();
    EXPECT_EQ(session->phase(), Phase::bootstrapping);
    // The run is still waiting at its gate, so this activation and the evaluation after it must
    // join it. The counts of one below prove that no second bootstrap was started.
    session->handleSceneBecameActive();
    session->evaluateLaunchState();
    EXPECT_TRUE(log.contains("[Launch] join in-flight initialization"));
    EXPECT_TRUE(log.contains("[Launch] scene became active during starting"));
    EXPECT_TRUE(log.contains("[Launch] scene became active during initializing"));
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready; }));
    EXPECT_EQ(session->personalBootstrapCount(), 1);
    EXPECT_EQ(bootstrap.calls, 1);

    // Once the launch is ready, an activation leaves no trace, not even a log line.
    const auto linesBefore = log.lines.size();
    session->handleSceneBecameActive();
    EXPECT_EQ(log.lines.size(), linesBefore);
}

TEST_F(ApplicationLaunchSessionTest, DeclineThenAcceptFromTheDeclinedStateGoesOnToInitialization)
{
    auto session = makeSession();
    session->evaluateLaunchState();
    session->declineCurrentAgreement();
    EXPECT_EQ(session->phase(), Phase::licenseDeclined);
    EXPECT_FALSE(session->didInvokePersonalBootstrap());
    // Evaluating again must not undo the user's refusal; leaving the declined state takes an
    // explicit review or acceptance.
    session->evaluateLaunchState();
    EXPECT_EQ(session->phase(), Phase::licenseDeclined);

    session->reviewAgreementAgain();
    EXPECT_EQ(session->phase(), Phase::reviewingLicense);
    session->declineCurrentAgreement();

    // Accepts straight from the declined state, without going back through the review.
    session->requestAccept();
    ASSERT_TRUE(waitFor([&] { return bootstrap.calls == 1; }));
    bootstrap.finish();
    ASSERT_TRUE(waitFor([&] { return session->phase() == Phase::ready; }));
    EXPECT_TRUE(session->store().hasAccepted(required));
}

TEST_F(ApplicationLaunchSessionTest, AnUnavailableAgreementRefusesAcceptance)
{
    auto session = makeSession(false);
    session->evaluateLaunchState();
    session->acceptCurrentAgreement();
    EXPECT_EQ(session->phase(), Phase::reviewingLicense);
    // The refusal comes before anything is written, so the next launch will ask again.
    EXPECT_FALSE(defaults.contains(LicenseAcceptanceStore::currentKey));
    EXPECT_TRUE(log.contains("[License] bundled agreement is unavailable"));
}

// Acceptance counts only once it is on disk. If saving fails, the session stays in review, raises
// acceptanceSaveFailed() and starts no bootstrap.
TEST(ApplicationLaunchSessionWriteTest, AnAcceptanceThatCannotBeSavedIsShownAndNotLoggedAsPersisted)
{
    testing::TemporaryDirectory folder;
    testing::writeFile(folder / "blocker", "");
    // The parent of this path is a regular file, so neither the directory nor the preference file
    // can be created and the write is bound to fail.
    PreferenceStore defaults(folder / "blocker" / "defaults.json");
    LogLines log;
    int bootstrapCalls = 0;
    ApplicationLaunchOptions options;
    options.requiredAgreement = [] { return required; };
    options.agreementAvailable = [] { return true; };
    ApplicationLaunchSession session(
        LicenseAcceptanceStore(defaults, device, 10),
        [&]() -> QCoro::Task<std::shared_ptr<AppDependencies>> {
            ++bootstrapCalls;
            co_return std::shared_ptr<AppDependencies>();
        },
        {}, std::move(options));

    session.evaluateLaunchState();
    session.acceptCurrentAgreement();
    EXPECT_EQ(session.phase(), ApplicationLaunchSession::Phase::reviewingLicense);
    EXPECT_TRUE(session.acceptanceSaveFailed());
    EXPECT_EQ(bootstrapCalls, 0);
    EXPECT_FALSE(log.contains("[License] acceptance persisted"));
}

} // namespace
} // namespace tessavane
