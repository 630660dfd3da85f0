#pragma once

#include "domain/models/recognition/extracted_card_metadata.h"
#include "domain/models/recognition/recognition_catalog_row.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A blurred footer is sometimes read with one digit too many ("127/146" for a Squirtle printed 12/146), and the
// number then names a card of another name in a set of the same total. The name read decides between the two
// readings when they disagree. Pure.
namespace CollectorNumberMisread {

// The printed number of the one row named as read whose number is the number read with one digit left out and whose
// set total is the total read; none unless a name and a total were read and no row of the number read carries a name
// like the one read.
std::optional<std::string> numberWithoutExtraDigit(const ExtractedCardMetadata& metadata,
                                                   const std::vector<RecognitionCatalogRow>& rows);

// The metadata with the number taken from the row the name read points to, read no more surely than a guess; the
// metadata unchanged when `numberWithoutExtraDigit` finds none.
ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows);

} // namespace CollectorNumberMisread

} // namespace tessavane
