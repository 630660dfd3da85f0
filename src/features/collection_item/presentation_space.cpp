/*
 * Takes a snapshot of the primary screen and the visible top-level windows, and works out from it
 * how much room a sheet has on either axis.
 */
#include "features/collection_item/presentation_space.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace tessavane {

namespace {

// The member pointer selects width or height, so both axes follow the same rule.
double available(const std::optional<QSize>& screen, const std::vector<QSize>& windows, double fallback,
                 int (QSize::*extent)() const)
{
    const double screenExtent = screen ? ((*screen).*extent)() : fallback;
    if (windows.empty()) {
        return screenExtent;
    }
    int largest = 0;
    for (const auto& window : windows) {
        largest = std::max(largest, (window.*extent)());
    }
    // Windows 900 and 1200 wide on a 1440 screen give 1200; one of 1600 gives 1440. Without a
    // screen the fallback is the limit.
    return std::min<double>(largest, screenExtent);
}

} // namespace

PresentationSpace PresentationSpace::current()
{
    PresentationSpace space;
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        space.screen = screen->availableGeometry().size();
    }
    for (const auto* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) {
            space.visibleWindows.push_back(window->frameGeometry().size());
        }
    }
    return space;
}

double PresentationSpace::availableWidth(double fallback) const
{
    return available(screen, visibleWindows, fallback, &QSize::width);
}

double PresentationSpace::availableHeight(double fallback) const
{
    return available(screen, visibleWindows, fallback, &QSize::height);
}

} // namespace tessavane
