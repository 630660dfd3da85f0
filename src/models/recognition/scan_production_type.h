#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/extracted_card_metadata.h"

#include <optional>

namespace tessavane::ScanProductionType {

// The type stored and shown for a scan: a type the catalog settled, else an energy card's resolved energy type, else
// a header symbol the fallback used, else a rankable detection once the fallback ran.
std::optional<PokemonTypeClassification> of(const ExtractedCardMetadata& metadata);

} // namespace tessavane::ScanProductionType
