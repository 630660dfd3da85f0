#pragma once

#include <QSize>

#include <optional>
#include <vector>

namespace tessavane {

// The room the application's windows take on the screen, which the add and edit sheets size themselves from.
struct PresentationSpace {
    // The primary screen's available geometry (without panels and docks); none without a screen.
    std::optional<QSize> screen;
    // The frames of the application's visible top-level windows.
    std::vector<QSize> visibleWindows;

    // Read from the running application.
    static PresentationSpace current();

    // The widest (or tallest) visible window capped to the screen, else the screen, else `fallback`.
    double availableWidth(double fallback) const;
    double availableHeight(double fallback) const;
};

} // namespace tessavane
