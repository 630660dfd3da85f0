#pragma once

#include "features/launch/launch_policy.h"

#include <QSize>

class QWidget;

namespace tessavane {

class ApplicationLaunchSession;

// Whether the window uses the agreement metrics: while the agreement shows, and before anything is decided when the
// current agreement has not been accepted on this device.
bool usesLicenseWindowMetrics(const ApplicationLaunchSession& session);

// Gives the main window the narrow agreement size or the wide workspace size.
namespace DesktopLicenseWindowFrame {

struct Metrics {
    QSize contentSize;
    QSize minimumContentSize;
};

inline constexpr Metrics agreementMetrics{QSize(800, 900), QSize(740, 800)};
inline constexpr Metrics workspaceMetrics{QSize(1440, 900), QSize(1280, 800)};

const Metrics& metrics(bool usesLicenseWindowMetrics);

// The active top-level window, else the first main window, else the first ordinary titled window; none when the
// application has no such window.
QWidget* mainWindow();

// Sets the main window's size and minimum size, ordered so the size never lies below the minimum. Does nothing when
// the policy leaves the window alone or without a main window.
void apply(bool usesLicenseWindowMetrics, LaunchPolicy policy = LaunchPolicy::forProcess());

} // namespace DesktopLicenseWindowFrame

} // namespace tessavane
