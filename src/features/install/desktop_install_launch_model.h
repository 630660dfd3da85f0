#pragma once

#include "features/install/desktop_install_services.h"
#include "services/install/desktop_install_identity_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace tessavane {

class PreferenceStore;

// Decides once per launch whether the support-contact onboarding replaces the workspace, and carries out the
// user's answer; when it is not due, sends what an earlier launch left pending. Main thread.
class DesktopInstallLaunchModel : public QObject {
    Q_OBJECT

public:
    explicit DesktopInstallLaunchModel(PreferenceStore& defaults, QObject* parent = nullptr);

    // Runs at most once per model; a second call returns at once.
    QCoro::Task<void> resolve(DesktopInstallServices services);
    // None: the user continues without an address. Changes nothing before `resolve` has built the coordinator.
    QCoro::Task<void> finish(std::optional<QString> emailInput);

    bool showsOnboarding() const { return m_showsOnboarding; }
    // The string-table key of the message under the address field.
    const std::optional<std::string>& validationMessage() const { return m_validationMessage; }
    bool hasCoordinator() const { return m_coordinator.has_value(); }

signals:
    void showsOnboardingChanged(bool shows);
    void validationMessageChanged();
    // A resolve or finish has run to its end.
    void settled();

private:
    void setShowsOnboarding(bool shows);
    void setValidationMessage(std::optional<std::string> message);

    bool m_showsOnboarding = false;
    std::optional<std::string> m_validationMessage;
    bool m_didResolve = false;
    std::optional<DesktopInstallRegistrationCoordinator> m_coordinator;
    DesktopInstallIdentityStore m_store;
};

} // namespace tessavane
