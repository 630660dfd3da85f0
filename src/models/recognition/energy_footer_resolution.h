#pragma once

#include "models/recognition/catalog_set_code_index.h"
#include "models/recognition/extracted_card_metadata.h"

namespace tessavane::EnergyFooterResolution {

// Below this footer confidence neither tolerant code matching nor the printed total may decide a set.
inline constexpr double trustedFooterConfidence = 0.45;

// A footer that is present and not yet mapped to a catalog set.
bool needsResolution(const ExtractedCardMetadata& metadata);

// The metadata with its footer resolved against the catalog's sets: the resolution stored with the footer, the
// winning set copied into the footer's mapping, and a missing collector number and set total taken from the footer.
// Metadata that does not need resolution comes back unchanged.
ExtractedCardMetadata resolved(ExtractedCardMetadata metadata, const CatalogSetCodeIndex& index);

} // namespace tessavane::EnergyFooterResolution
