/*
 * Matches the main window's size to the launch phase. usesLicenseWindowMetrics() turns the
 * session's state into a yes or no, and apply() takes that answer, finds the window anew and sets
 * its size and minimum.
 */
#include "features/launch/desktop_license_window_frame.h"

#include "features/launch/application_launch_session.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include <vector>

namespace tessavane {

bool usesLicenseWindowMetrics(const ApplicationLaunchSession& session)
{
    using Phase = ApplicationLaunchSession::Phase;
    switch (session.phase()) {
    case Phase::reviewingLicense:
    case Phase::licenseDeclined:
        return true;
    case Phase::bootstrapping:
    case Phase::ready:
    case Phase::failed:
        return false;
    // No phase has been decided yet, so the stored acceptance predicts whether the agreement or
    // the workspace comes next.
    case Phase::splash:
        return !session.store().hasAcceptedCurrentAgreement();
    }
    return false;
}

namespace DesktopLicenseWindowFrame {
namespace {

// The window type is compared exactly, which leaves out dialogs, popups and tool windows.
bool isCandidate(const QWidget* widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Window &&
           !widget->windowFlags().testFlag(Qt::FramelessWindowHint) && !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

} // namespace

const Metrics& metrics(bool usesLicenseWindowMetrics)
{
    return usesLicenseWindowMetrics ? agreementMetrics : workspaceMetrics;
}

QWidget* mainWindow()
{
    std::vector<QWidget*> candidates;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isCandidate(widget)) {
            candidates.push_back(widget);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // An active dialog is not among the candidates; the search then falls through to the
    // QMainWindow.
    for (QWidget* candidate : candidates) {
        if (candidate == QApplication::activeWindow()) {
            return candidate;
        }
    }
    for (QWidget* candidate : candidates) {
        if (qobject_cast<QMainWindow*>(candidate)) {
            return candidate;
        }
    }
    return candidates.front();
}

void apply(bool usesLicenseWindowMetrics, LaunchPolicy policy)
{
    if (!policy.drivesWindow) {
        return;
    }
    QWidget* window = mainWindow();
    if (!window) {
        return;
    }
    const Metrics& chosen = metrics(usesLicenseWindowMetrics);
    // Qt keeps a window at or above its minimum. Shrinking from 1440 to 800 wide would stop at the
    // old minimum of 1280, so the minimum drops first; when growing, the size goes first.
    if (usesLicenseWindowMetrics) {
        window->setMinimumSize(chosen.minimumContentSize);
        window->resize(chosen.contentSize);
    } else {
        window->resize(chosen.contentSize);
        window->setMinimumSize(chosen.minimumContentSize);
    }
}

} // namespace DesktopLicenseWindowFrame

} // namespace tessavane
