/*
 * Loads the carried font files from Qt resources, registers them as a family and makes that family
 * the application font. Each registration is tried once per process, and its outcome, failure
 * included, is kept for later calls.
 */
#include "ui/theme/application_typeface.h"

#include "foundation/logging/app_logger.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include <initializer_list>
#include <string>

namespace tessavane::ApplicationTypeface {
namespace {

// Built into the UI kit from the DejaVu files of the build machine, with their licence beside them.
std::vector<QByteArray> carriedFaces(std::initializer_list<const char*> paths)
{
    std::vector<QByteArray> faces;
    for (const char* path : paths) {
        QFile file(QString::fromLatin1(path));
        // A file that cannot be opened leaves an empty entry instead of being skipped, so
        // registerFamily refuses the set rather than accepting it incomplete.
        faces.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return faces;
}

} // namespace

// All or nothing, with the first face naming the family. An empty list gives none without logging.
std::optional<QString> registerFamily(const std::vector<QByteArray>& faces, std::string_view role)
{
    std::vector<int> registered;
    std::optional<QString> family;
    for (const QByteArray& face : faces) {
        const int id = face.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(face);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            AppLogger(AppLogCategory::ui)
                .error("[Typeface] the carried " + std::string(role) + " faces were refused; drawing with the " +
                       "desktop's font");
            // Withdraws the faces added earlier in this call, so a refused bold does not leave the
            // regular face registered alone.
            for (const int added : registered) {
                QFontDatabase::removeApplicationFont(added);
            }
            return std::nullopt;
        }
        registered.push_back(id);
        family = family.value_or(families.front());
    }
    return family;
}

QFont applicationFont(const QFont& desktopFont, const QString& family)
{
    QFont font(family);
    // A QFont holds its size in points or in pixels, and the other getter returns -1: a font set
    // to 14 pixels has pointSizeF() -1 and takes the second branch.
    if (desktopFont.pointSizeF() > 0) {
        font.setPointSizeF(desktopFont.pointSizeF());
    } else if (desktopFont.pixelSize() > 0) {
        font.setPixelSize(desktopFont.pixelSize());
    }
    return font;
}

bool install(const QFont& desktopFont)
{
    static const std::optional<QString> family =
        registerFamily(carriedFaces({":/typeface/DejaVuSans.ttf", ":/typeface/DejaVuSans-Bold.ttf"}), "sans-serif");
    if (!family) {
        return false;
    }
    // Runs at every call, so calling again with a new desktop font updates the size without
    // registering the faces again.
    QApplication::setFont(applicationFont(desktopFont, *family));
    return true;
}

QStringList fixedPitchFamilies()
{
    static const QStringList families = [] {
        if (const auto family = registerFamily(carriedFaces({":/typeface/DejaVuSansMono.ttf"}), "fixed-pitch")) {
            return QStringList{*family};
        }
        // This fallback is kept as well, so a later change of the desktop's fixed font is not
        // picked up.
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    }();
    return families;
}

} // namespace tessavane::ApplicationTypeface
