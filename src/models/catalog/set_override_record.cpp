/*
 * Decides whether a set's override still holds anything, and builds the relative path of an
 * imported logo from the set id and a reduced extension.
 */
#include "models/catalog/set_override_record.h"

#include "foundation/text/text_folding.h"

namespace tessavane {

namespace {

// Blank text counts as absent, so clearing a name field to spaces doesn't keep an override alive.
bool isPresentAndNotBlank(const std::optional<std::string>& text)
{
    return text && !Text::isBlank(*text);
}

} // namespace

bool SetOverrideRecord::hasMetadataOverride() const
{
    return isPresentAndNotBlank(name) || isPresentAndNotBlank(printedName) || seriesID.has_value() ||
           releaseDate.has_value() || officialCardCount.has_value();
}

bool SetOverrideRecord::isEmpty() const
{
    // The logo is tested only here, so a record with just a logo is not empty yet has no metadata
    // override.
    return !hasMetadataOverride() && !isPresentAndNotBlank(localLogoRelativePath);
}

std::string CatalogSetPresentation::userArtworkRelativePath(const SetID& setID, std::string_view fileExtension)
{
    return "Images/CatalogArtwork/Sets/" + setID.rawValue() + "/logo." + sanitizedExtension(fileExtension);
}

// Dots at both ends are dropped before comparing: ".JPEG" becomes "jpeg" and yields jpg. Empty or
// all-dot input yields png.
std::string CatalogSetPresentation::sanitizedExtension(std::string_view fileExtension)
{
    const auto first = fileExtension.find_first_not_of('.');
    if (first == std::string_view::npos) {
        return "png";
    }
    // Cannot fail, since a character other than a dot was found above.
    const auto last = fileExtension.find_last_not_of('.');
    // Only the extensions a logo is stored as are compared, all ASCII, so ASCII lower-casing is enough.
    const auto extension = Text::asciiLowercased(fileExtension.substr(first, last - first + 1));
    if (extension == "jpg" || extension == "jpeg") {
        return "jpg";
    }
    if (extension == "webp") {
        return "webp";
    }
    if (extension == "heic" || extension == "heif") {
        return "heic";
    }
    return "png";
}

} // namespace tessavane
