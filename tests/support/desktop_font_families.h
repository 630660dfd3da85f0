#pragma once

#include "ui/theme/application_typeface.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <array>
#include <gtest/gtest.h>

namespace tessavane::testing {

// The sans-serif families desktops commonly give: GNOME's and Xfce's DejaVu, KDE's Noto, and Liberation, metric twin
// of the fonts documents are written in. scripts/setup.sh installs all three.
inline constexpr std::array<const char*, 3> desktopFontFamilies{"DejaVu Sans", "Noto Sans", "Liberation Sans"};

// The font a desktop whose sans-serif is `family` gives the application, at the size this platform gives.
inline QFont desktopFont(const char* family)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamilies({QString::fromUtf8(family)});
    return font;
}

// Runs `check(family)` once per family, the application started each time as on a desktop of that family: the
// desktop's font given to it, then its typeface installed as at start. Build what is measured inside `check`, as
// widgets take their fonts when made. The application font is put back after. A family the machine lacks fails.
template <typename Check> void onEachDesktopFamily(Check check)
{
    const QFont kept = QApplication::font();
    for (const char* family : desktopFontFamilies) {
        SCOPED_TRACE(family);
        const QFont desktop = desktopFont(family);
        if (QFontInfo(desktop).family() != QString::fromUtf8(family)) {
            ADD_FAILURE() << family << " is not installed: run scripts/setup.sh";
            continue;
        }
        QApplication::setFont(desktop);
        ApplicationTypeface::install(desktop);
        check(family);
    }
    QApplication::setFont(kept);
}

} // namespace tessavane::testing
