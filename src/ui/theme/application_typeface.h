#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// The typeface the application carries and draws with, whatever family the desktop gives. Antialiased text of
// caption size reaches its colour only where the family's stems snap to whole pixels; with its own faces, small
// grey text draws the contrast its colour was chosen for, and every layout fits as measured, on every desktop.
namespace ApplicationTypeface {

// Registers the faces (the bytes of font files of one family) with the font database and returns their family;
// none, logged as `role`'s faces refused, when a face cannot be read as a font.
std::optional<QString> registerFamily(const std::vector<QByteArray>& faces, std::string_view role);

// `family` at the size of `desktopFont`, so the desktop's text size still scales everything.
QFont applicationFont(const QFont& desktopFont, const QString& family);

// Registers the carried faces (once per process) and makes the application font their family at the size of
// `desktopFont`, the font the desktop gives. False, with the desktop's font kept, when they cannot be registered.
bool install(const QFont& desktopFont);

// The carried fixed-pitch family, registered on first use; the desktop's fixed-pitch font when it cannot be.
QStringList fixedPitchFamilies();

} // namespace ApplicationTypeface

} // namespace tessavane
