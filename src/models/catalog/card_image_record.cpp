/*
 * Converts image kinds to their stored names and back through a single table, so both directions
 * agree on the spelling.
 */
#include "models/catalog/card_image_record.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

// A new ImageKind needs a row here to have a stored name. Renaming one leaves records saved under
// the old text without a recognised kind.
constexpr auto imageKindNames = enumNames<ImageKind>({}, {
                                                             {ImageKind::cardSmall, "cardSmall"},
                                                             {ImageKind::cardLarge, "cardLarge"},
                                                             {ImageKind::setLogo, "setLogo"},
                                                             {ImageKind::setSymbol, "setSymbol"},
                                                             {ImageKind::seriesLogo, "seriesLogo"},
                                                             {ImageKind::scanOriginal, "scanOriginal"},
                                                             {ImageKind::scanNormalized, "scanNormalized"},
                                                             {ImageKind::scanRecognition, "scanRecognition"},
                                                             {ImageKind::species, "species"},
                                                             {ImageKind::collectionPhoto, "collectionPhoto"},
                                                         });

} // namespace

std::string_view toString(ImageKind kind)
{
    return imageKindNames.toString(kind);
}

// Unknown text comes back empty and not as cardSmall, the default of CardImageRecord, so a caller
// can tell an unreadable kind from a small card picture.
std::optional<ImageKind> imageKindFromString(std::string_view text)
{
    return imageKindNames.fromString(text);
}

} // namespace tessavane
