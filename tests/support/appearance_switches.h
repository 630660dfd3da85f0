#pragma once

#include "ui/theme/theme_controller.h"

#include <QCoreApplication>

#include <array>

namespace tessavane::testing {

// Switches to `first`, the other appearance, and back and forth once more, running `check` after each switch has
// been handled: what follows the theme must be applied again at every switch, not only drawn right the first time.
template <typename Check> void afterEachAppearanceSwitch(ThemeController& theme, AppAppearance first, Check check)
{
    const auto other = first == AppAppearance::light ? AppAppearance::dark : AppAppearance::light;
    for (const auto appearance : std::array{first, other, first, other}) {
        theme.setAppearance(appearance);
        QCoreApplication::processEvents();
        check(appearance);
    }
}

} // namespace tessavane::testing
