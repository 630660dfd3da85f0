/*
 * Derives both the panels' name filters and the default extension of a saved file from one mapping
 * of content types to patterns. The first pattern of a type doubles as its extension, so the order
 * within a type matters.
 */
#include "ui/platform/tessavane_file_panels.h"

namespace tessavane {
namespace {

QStringList patternsOf(FileContentType type)
{
    switch (type) {
    case FileContentType::jpeg:
        return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    case FileContentType::png:
        return {QStringLiteral("*.png")};
    case FileContentType::heic:
        return {QStringLiteral("*.heic"), QStringLiteral("*.heif")};
    case FileContentType::webp:
        return {QStringLiteral("*.webp")};
    case FileContentType::image:
        // Repeats the patterns of the four specific picture types; one added there must be added
        // here too if `image` is to cover it.
        return {QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.heic"),
                QStringLiteral("*.heif"), QStringLiteral("*.webp"), QStringLiteral("*.gif"), QStringLiteral("*.bmp"),
                QStringLiteral("*.tif"),  QStringLiteral("*.tiff")};
    case FileContentType::json:
        return {QStringLiteral("*.json")};
    case FileContentType::commaSeparatedText:
        return {QStringLiteral("*.csv")};
    case FileContentType::tabSeparatedText:
        return {QStringLiteral("*.tsv"), QStringLiteral("*.tab"), QStringLiteral("*.txt")};
    case FileContentType::folder:
        return {};
    }
    return {};
}

} // namespace

QStringList fileNamePatterns(const std::vector<FileContentType>& types)
{
    QStringList patterns;
    for (const auto type : types) {
        for (const auto& pattern : patternsOf(type)) {
            // For jpeg followed by image, "*.jpg" and "*.jpeg" keep their first places and image
            // adds only "*.png" and those after it.
            if (!patterns.contains(pattern)) {
                patterns << pattern;
            }
        }
    }
    return patterns;
}

QString preferredExtension(FileContentType type)
{
    const auto patterns = patternsOf(type);
    // Dropping two characters turns "*.jpg" into "jpg", so a first pattern must begin with "*.".
    return patterns.isEmpty() ? QString() : patterns.front().mid(2);
}

} // namespace tessavane
