#pragma once

#include "data/stores/recognition/recognition_catalog_store.h"
#include "models/recognition/extracted_card_metadata.h"

#include <string>

namespace tessavane::testing {

// A Lightning Basic Pokémon of the 151 set (165 cards) with 60 HP, as the catalog's recognition read gives it.
inline RecognitionCatalogRow set151Row(const std::string& id, const std::string& name, const std::string& number)
{
    RecognitionCatalogRow row;
    row.id = CardID(id);
    row.name = name;
    row.collectorNumber = number;
    row.setTotal = 165;
    row.hp = 60;
    row.supertype = "Pokémon";
    row.stage = "Basic";
    row.tcgTypeNames = {"Lightning"};
    row.setID = SetID("sv3pt5");
    row.setName = "151";
    return row;
}

// What a clean read of the set's Pikachu, 025/165, finds.
inline ExtractedCardMetadata set151PikachuScan()
{
    return {.probableName = "Pikachu",
            .cardFamily = CardFamily::pokemon,
            .collectorNumber = "025",
            .setTotal = "165",
            .hp = 60,
            .stage = "Basic"};
}

} // namespace tessavane::testing
