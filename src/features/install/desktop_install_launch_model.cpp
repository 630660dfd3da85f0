/*
 * Decides at launch whether the install onboarding is shown, and takes its answer. `resolve` makes
 * the coordinator that `finish` needs, so it has to run first; then it either shows the onboarding
 * or retries a pending registration on the thread pool. After each await both check that the model
 * still exists before touching it.
 */
#include "features/install/desktop_install_launch_model.h"

#include "ui/concurrency/thread_pool_start.h"
#include "ui/properties/assign_property.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

namespace tessavane {

DesktopInstallLaunchModel::DesktopInstallLaunchModel(PreferenceStore& defaults, QObject* parent)
    : QObject(parent)
    , m_store(defaults)
{
}

QCoro::Task<void> DesktopInstallLaunchModel::resolve(DesktopInstallServices services)
{
    if (m_didResolve) {
        co_return;
    }
    // Set before the first await, so a second call during it returns at once, without emitting
    // `settled`.
    m_didResolve = true;
    m_coordinator = makeDesktopInstallCoordinator(m_store, services);
    // The coordinator exists by now, so `finish` can use it even when no background work is
    // allowed.
    if (!services.policy.startsBackgroundWork) {
        emit settled();
        co_return;
    }
    QPointer<DesktopInstallLaunchModel> self(this);
    std::optional<DesktopInstallManifestEndpoint> manifest;
    if (services.trustManifest) {
        manifest = co_await services.trustManifest->refreshedManifest();
    }
    if (!self) {
        co_return;
    }
    if (m_coordinator->shouldShowOnboarding(manifest)) {
        setShowsOnboarding(true);
        emit settled();
        co_return;
    }
    // The pool thread gets a copy, so it does not reach into a model that may be destroyed
    // meanwhile.
    const DesktopInstallRegistrationCoordinator coordinator = *m_coordinator;
    // Started outside the awaited expression: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<void> retry = runOnThreadPool([coordinator, manifest] { coordinator.retryPendingIfNeeded(manifest); });
    co_await retry;
    if (self) {
        emit settled();
    }
}

QCoro::Task<void> DesktopInstallLaunchModel::finish(std::optional<QString> emailInput)
{
    if (!m_coordinator) {
        co_return;
    }
    QPointer<DesktopInstallLaunchModel> self(this);
    const DesktopInstallRegistrationCoordinator coordinator = *m_coordinator;
    std::optional<std::string> input;
    if (emailInput) {
        // No input stays distinct from an empty one.
        input = emailInput->toStdString();
    }
    QFuture<DesktopInstallSubmitResult> submission =
        runOnThreadPool([coordinator, input] { return coordinator.finishOnboarding(input); });
    const DesktopInstallSubmitResult result = co_await submission;
    if (!self) {
        co_return;
    }
    if (result == DesktopInstallSubmitResult::invalidEmail) {
        // The onboarding stays open for another try; any other result closes it and clears an old
        // message.
        setValidationMessage("desktop.support_contact_invalid_email");
    } else {
        setValidationMessage(std::nullopt);
        setShowsOnboarding(false);
    }
    emit settled();
}

void DesktopInstallLaunchModel::setShowsOnboarding(bool shows)
{
    if (m_showsOnboarding != shows) {
        m_showsOnboarding = shows;
        emit showsOnboardingChanged(shows);
    }
}

void DesktopInstallLaunchModel::setValidationMessage(std::optional<std::string> message)
{
    assignProperty(this, m_validationMessage, std::move(message), &DesktopInstallLaunchModel::validationMessageChanged);
}

} // namespace tessavane
