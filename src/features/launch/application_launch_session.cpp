/*
 * Decides which launch phase comes next and runs the initialization that ends in ready or failed.
 * Accepting, retrying and a window activation lead to evaluateLaunchState(), which joins a running
 * initialization, stops at a settled phase, asks for the agreement or starts a run. A run is
 * detached from its callers, who wait on a shared list until the run clears its in-flight flag.
 * The failure reason and the container are stored before the phase changes, so phaseChanged
 * handlers read matching state. Coroutines that touch the session after a suspension test a
 * QPointer first, because it may have been destroyed meanwhile.
 */
#include "features/launch/application_launch_session.h"

#include "foundation/errors/app_error.h"
#include "services/license/license_document.h"
#include "ui/concurrency/detached.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <exception>
#include <string>

namespace tessavane {
namespace {

// The pointer must not be null, as rethrow_exception() requires; the caller tests it first.
// Exceptions other than AppError count as ordinary failures.
bool applicationLaunchSessionIsCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.kind() == AppError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

// Throws the stored exception again because describeCurrentException() takes no argument and needs
// an exception that is being handled.
void logInitializationFailure(const AppLogger& log, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        log.error("[Launch] initialization failed: " + describeCurrentException());
    }
}

} // namespace

// Empty options are replaced here, so the agreement functions and the clock are called without a
// check later. The bootstrap and the deferred work may stay empty and are tested where they are
// used.
ApplicationLaunchSession::ApplicationLaunchSession(LicenseAcceptanceStore store, Bootstrap bootstrap,
                                                   DeferredWork startDeferredWork, Options options, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_bootstrap(std::move(bootstrap))
    , m_startDeferredWork(std::move(startDeferredWork))
    , m_requiredAgreement(options.requiredAgreement ? std::move(options.requiredAgreement)
                                                    : RequiredAgreement([] { return LicenseAgreement::current(); }))
    , m_agreementAvailable(options.agreementAvailable
                               ? std::move(options.agreementAvailable)
                               : AgreementAvailability([] { return LicenseDocument::isAvailable(); }))
    , m_clock(options.clock ? std::move(options.clock) : LaunchHoldClock::system())
    , m_bundle(std::move(options.bundle))
    , m_policy(options.policy)
{
}

ApplicationLaunchSession::~ApplicationLaunchSession() = default;

std::optional<ApplicationLaunchSession::Failure> ApplicationLaunchSession::failure() const
{
    if (m_phase == Phase::failed) {
        return Failure::initialization;
    }
    return std::nullopt;
}

std::string_view ApplicationLaunchSession::logName(Phase phase)
{
    switch (phase) {
    case Phase::splash:
        return "starting";
    case Phase::reviewingLicense:
        return "requiresLicense";
    case Phase::licenseDeclined:
        return "licenseDeclined";
    case Phase::bootstrapping:
        return "initializing";
    case Phase::ready:
        return "ready";
    case Phase::failed:
        return "failed";
    }
    return "starting";
}

QCoro::Task<void> ApplicationLaunchSession::evaluateLaunchState()
{
    // Tested before the phase, because a run announces ready or failed while its flag is still
    // set; a caller arriving at that moment joins it.
    if (m_initializationInFlight) {
        m_log.info("[Launch] join in-flight initialization");
        co_await waitForInitialization();
        co_return;
    }
    if (m_phase == Phase::ready) {
        m_log.info("[Launch] ready");
        co_return;
    }
    if (m_phase == Phase::licenseDeclined) {
        m_log.info("[Launch] licenseDeclined");
        co_return;
    }
    // The required agreement is asked for on each evaluation, so a retry after a failure goes back
    // to the review if the store holds no acceptance for it.
    const bool accepted = m_store.hasAccepted(m_requiredAgreement());
    m_log.info(std::string("[Launch] license accepted = ") + (accepted ? "true" : "false"));
    if (accepted) {
        co_await beginInitialization();
        co_return;
    }
    setPhase(Phase::reviewingLicense);
    m_log.info("[Launch] requiresLicense");
}

QCoro::Task<void> ApplicationLaunchSession::beginInitialization()
{
    if (m_initializationInFlight) {
        m_log.info("[Launch] join in-flight initialization");
        co_await waitForInitialization();
        co_return;
    }
    // Set before the run starts: a run that never suspends finishes inside detached() and clears
    // the flag. Setting it afterwards would leave callers waiting for a wake-up that has already
    // passed.
    m_initializationInFlight = true;
    detached(runInitialization(), "initialise the launch");
    co_await waitForInitialization();
}

QCoro::Task<void> ApplicationLaunchSession::runInitialization()
{
    QPointer<ApplicationLaunchSession> self(this);
    co_await bootstrapApplication(!m_skipBrandedSplashHold);
    if (!self) {
        co_return;
    }
    // Cleared before the wake-up, so a resumed waiter that evaluates again is not sent back to the
    // wait list.
    m_initializationInFlight = false;
    m_initializationWaiters.wakeAll();
}

QCoro::Task<void> ApplicationLaunchSession::waitForInitialization()
{
    if (m_initializationInFlight) {
        co_await m_initializationWaiters.wait();
    }
}

QCoro::Task<void> ApplicationLaunchSession::bootstrapApplication(bool holdBrandedSplash)
{
    QPointer<ApplicationLaunchSession> self(this);
    const LaunchHoldClock::Instant start = m_clock->now();
    setPhase(Phase::bootstrapping);
    m_log.info("[Launch] initializing");
    m_didInvokePersonalBootstrap = true;
    ++m_personalBootstrapCount;

    std::shared_ptr<AppDependencies> container;
    // A catch block cannot contain co_await, so the exception is kept here and handled further
    // down, where the hold can still be awaited.
    std::exception_ptr failure;
    try {
        if (!m_bootstrap) {
            throw AppError::featureUnavailable();
        }
        container = co_await m_bootstrap();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }

    // A cancelled run fails at once; for other failures the requested hold still applies before
    // the phase changes.
    if (failure && applicationLaunchSessionIsCancellation(failure)) {
        m_log.error("[Launch] initialization cancelled");
        m_failureReason = describeError(failure);
        setDependencies(nullptr);
        setPhase(Phase::failed);
        co_return;
    }
    if (failure) {
        logInitializationFailure(m_log, failure);
    }
    if (holdBrandedSplash) {
        co_await holdPlaceholder(start);
        if (!self) {
            co_return;
        }
    }
    if (failure) {
        m_failureReason = describeError(failure);
        setDependencies(nullptr);
        setPhase(Phase::failed);
        co_return;
    }
    // Copied, not moved, because the deferred work below needs the container too. A null container
    // still reaches ready, but starts no deferred work.
    setDependencies(container);
    setPhase(Phase::ready);
    m_log.info("[Launch] ready");
    if (container) {
        startDeferredWork(std::move(container));
    }
}

QCoro::Task<void> ApplicationLaunchSession::holdPlaceholder(LaunchHoldClock::Instant start)
{
    const auto elapsed = m_clock->now() - start;
    if (elapsed >= minimumPlaceholderDuration) {
        co_return;
    }
    // The bootstrap's own time counts towards the hold: after 0.5 s of work, 1500 ms are left to
    // sleep. Rounding up keeps a remainder below one millisecond from becoming a sleep of zero.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::steady_clock::duration(minimumPlaceholderDuration) - elapsed);
    try {
        co_await m_clock->sleepFor(remaining);
    } catch (...) {
        // An interrupted hold simply ends early.
    }
}

void ApplicationLaunchSession::startDeferredWork(std::shared_ptr<AppDependencies> container)
{
    if (!m_startDeferredWork) {
        return;
    }
    // Queued so the current call chain can unwind before the work starts. With the session as
    // context object, Qt drops the call if the session is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, container = std::move(container)] {
            detached(runDeferredWork(container), "run the deferred launch work");
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> ApplicationLaunchSession::runDeferredWork(std::shared_ptr<AppDependencies> container)
{
    // Nobody awaits this work: the session may be gone before it ends.
    const QPointer<ApplicationLaunchSession> self(this);
    auto work = m_startDeferredWork(std::move(container));
    co_await std::move(work);
    if (self) {
        m_deferredWorkFinished = true;
    }
}

void ApplicationLaunchSession::requestAccept()
{
    QMetaObject::invokeMethod(
        this, [this] { detached(acceptCurrentAgreement(), "accept the agreement"); }, Qt::QueuedConnection);
}

QCoro::Task<void> ApplicationLaunchSession::acceptCurrentAgreement()
{
    m_log.info("[License] acceptance requested");
    if (!m_agreementAvailable()) {
        m_log.error("[License] bundled agreement is unavailable");
        setPhase(Phase::reviewingLicense);
        co_return;
    }
    // Stays set for the life of the session, so retries after an acceptance skip the hold as well.
    m_skipBrandedSplashHold = true;
    // Cleared first so that a second failed save is a change again and gets signalled: true,
    // false, true.
    setAcceptanceSaveFailed(false);
    const LicenseAcceptanceWriteResult written =
        m_store.recordAcceptance(m_requiredAgreement(), std::chrono::system_clock::now(), m_bundle);
    if (!written.persisted) {
        // Without a stored record the next start would ask again, so the user is told instead of moving on.
        m_log.error("[License] acceptance could not be saved");
        setAcceptanceSaveFailed(true);
        setPhase(Phase::reviewingLicense);
        co_return;
    }
    m_log.info("[License] acceptance persisted");
    m_log.info("[Launch] licenseAccepted event");
    if (m_phase == Phase::licenseDeclined) {
        // The declined state offers Accept too; leave it so the evaluation carries on to the initialization.
        setPhase(Phase::reviewingLicense);
    }
    co_await evaluateLaunchState();
}

// Leaves the store untouched. The bootstrap flag is reset, while the count of runs keeps its
// value.
void ApplicationLaunchSession::declineCurrentAgreement()
{
    m_log.info("[License] declined");
    setDependencies(nullptr);
    m_didInvokePersonalBootstrap = false;
    setPhase(Phase::licenseDeclined);
}

void ApplicationLaunchSession::reviewAgreementAgain()
{
    if (m_phase != Phase::licenseDeclined) {
        return;
    }
    m_log.info("[Launch] review agreement again");
    setPhase(Phase::reviewingLicense);
}

// Queuing matters when a phaseChanged handler asks for the retry on failed: the in-flight flag is
// still set then, and a direct call would join the ending run instead of starting a new one.
void ApplicationLaunchSession::requestRetry()
{
    QMetaObject::invokeMethod(
        this, [this] { detached(retry(), "retry the launch"); }, Qt::QueuedConnection);
}

QCoro::Task<void> ApplicationLaunchSession::retry()
{
    if (m_phase != Phase::failed) {
        co_return;
    }
    m_log.info("[Launch] retry");
    m_skipBrandedSplashHold = true;
    co_await evaluateLaunchState();
}

// Other phases ignore an activation; evaluating a failed launch, for example, would start it again
// whenever the window is activated.
QCoro::Task<void> ApplicationLaunchSession::handleSceneBecameActive()
{
    if (m_phase != Phase::splash && m_phase != Phase::bootstrapping) {
        co_return;
    }
    m_log.info("[Launch] scene became active during " + std::string(phaseLogName()));
    co_await evaluateLaunchState();
}

void ApplicationLaunchSession::setPhase(Phase phase)
{
    // Recorded even if the phase stays the same, so the history can hold repeats that phaseChanged
    // does not announce.
    m_observedPhases.push_back(phase);
    if (m_phase == phase) {
        return;
    }
    // Entering failed keeps the reason, which bootstrapApplication() stores just before the
    // change.
    if (phase != Phase::failed) {
        m_failureReason.clear();
    }
    m_phase = phase;
    emit phaseChanged(phase);
}

void ApplicationLaunchSession::setDependencies(std::shared_ptr<AppDependencies> dependencies)
{
    assignProperty(this, m_dependencies, std::move(dependencies), &ApplicationLaunchSession::dependenciesChanged);
}

void ApplicationLaunchSession::setAcceptanceSaveFailed(bool failed)
{
    if (m_acceptanceSaveFailed == failed) {
        return;
    }
    m_acceptanceSaveFailed = failed;
    emit acceptanceSaveFailedChanged(failed);
}

} // namespace tessavane
