#pragma once

#include "features/launch/launch_hold_clock.h"
#include "features/launch/launch_policy.h"
#include "foundation/logging/app_logger.h"
#include "services/license/license_acceptance_store.h"
#include "services/license/license_agreement.h"
#include "ui/concurrency/coroutine_wait_list.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class AppDependencies;

// What a launch session may be given instead of the application's own defaults (left empty: the defaults).
struct ApplicationLaunchOptions {
    using RequiredAgreement = std::function<LicenseAgreementVersion()>;
    using AgreementAvailability = std::function<bool()>;

    RequiredAgreement requiredAgreement;
    AgreementAvailability agreementAvailable;
    std::shared_ptr<LaunchHoldClock> clock;
    ApplicationBundleInfo bundle = ApplicationBundleInfo::main();
    LaunchPolicy policy = LaunchPolicy::forProcess();
};

// Carries the application from process start to a usable main window: the agreement, one initialization run at a
// time with its placeholder hold, and the retry after a failure. Lives on the main thread; the container is
// opaque to it.
class ApplicationLaunchSession : public QObject {
    Q_OBJECT

public:
    enum class Phase { splash, reviewingLicense, licenseDeclined, bootstrapping, ready, failed };
    Q_ENUM(Phase)
    enum class Failure { initialization };

    using Bootstrap = std::function<QCoro::Task<std::shared_ptr<AppDependencies>>()>;
    using DeferredWork = std::function<QCoro::Task<void>(std::shared_ptr<AppDependencies>)>;
    using RequiredAgreement = ApplicationLaunchOptions::RequiredAgreement;
    using AgreementAvailability = ApplicationLaunchOptions::AgreementAvailability;

    static constexpr std::chrono::seconds minimumPlaceholderDuration{2};

    using Options = ApplicationLaunchOptions;

    ApplicationLaunchSession(LicenseAcceptanceStore store, Bootstrap bootstrap, DeferredWork startDeferredWork,
                             Options options = {}, QObject* parent = nullptr);
    ~ApplicationLaunchSession() override;

    Phase phase() const { return m_phase; }
    std::optional<Failure> failure() const;
    // What made the last initialization fail, as the log describes it; empty unless the phase is failed.
    const std::string& failureReason() const { return m_failureReason; }
    static std::string_view logName(Phase phase);
    std::string_view phaseLogName() const { return logName(m_phase); }
    const std::shared_ptr<AppDependencies>& dependencies() const { return m_dependencies; }
    const LicenseAcceptanceStore& store() const { return m_store; }
    // What the window and the services start by themselves.
    const LaunchPolicy& policy() const { return m_policy; }

    bool didInvokePersonalBootstrap() const { return m_didInvokePersonalBootstrap; }
    std::int64_t personalBootstrapCount() const { return m_personalBootstrapCount; }
    const std::vector<Phase>& observedPhases() const { return m_observedPhases; }
    // True once the work started after the launch became ready has run to its end.
    bool hasFinishedDeferredWork() const { return m_deferredWorkFinished; }
    // True after an acceptance whose record could not be saved, until the next acceptance attempt.
    bool acceptanceSaveFailed() const { return m_acceptanceSaveFailed; }

    QCoro::Task<void> evaluateLaunchState();
    void requestAccept();
    QCoro::Task<void> acceptCurrentAgreement();
    void declineCurrentAgreement();
    void reviewAgreementAgain();
    void requestRetry();
    QCoro::Task<void> handleSceneBecameActive();

signals:
    void phaseChanged(tessavane::ApplicationLaunchSession::Phase phase);
    void dependenciesChanged();
    void acceptanceSaveFailedChanged(bool failed);

private:
    QCoro::Task<void> beginInitialization();
    QCoro::Task<void> runInitialization();
    QCoro::Task<void> bootstrapApplication(bool holdBrandedSplash);
    QCoro::Task<void> holdPlaceholder(LaunchHoldClock::Instant start);
    QCoro::Task<void> waitForInitialization();
    QCoro::Task<void> retry();
    void startDeferredWork(std::shared_ptr<AppDependencies> container);
    QCoro::Task<void> runDeferredWork(std::shared_ptr<AppDependencies> container);
    void setPhase(Phase phase);
    void setDependencies(std::shared_ptr<AppDependencies> dependencies);
    void setAcceptanceSaveFailed(bool failed);

    LicenseAcceptanceStore m_store;
    Bootstrap m_bootstrap;
    DeferredWork m_startDeferredWork;
    RequiredAgreement m_requiredAgreement;
    AgreementAvailability m_agreementAvailable;
    std::shared_ptr<LaunchHoldClock> m_clock;
    ApplicationBundleInfo m_bundle;
    LaunchPolicy m_policy;
    AppLogger m_log{AppLogCategory::app};

    Phase m_phase = Phase::splash;
    std::shared_ptr<AppDependencies> m_dependencies;
    bool m_didInvokePersonalBootstrap = false;
    std::int64_t m_personalBootstrapCount = 0;
    std::vector<Phase> m_observedPhases;
    bool m_initializationInFlight = false;
    CoroutineWaitList m_initializationWaiters{this};
    bool m_skipBrandedSplashHold = false;
    bool m_acceptanceSaveFailed = false;
    bool m_deferredWorkFinished = false;
    std::string m_failureReason;
};

} // namespace tessavane
