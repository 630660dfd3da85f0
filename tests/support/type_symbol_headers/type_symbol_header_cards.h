#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"
#include "support/rendered_cards/card_image_degradation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// How one header card is drawn and spoilt.
struct TypeSymbolHeaderCardRecipe {
    CardFamily family = CardFamily::pokemon;
    std::uint64_t designSeed = 0;
    // The symbol drawn right of the HP; none leaves the header without a symbol.
    std::optional<PokemonTypeClassification> symbol;
    // The symbol's diameter in pixels of the 1125 × 1575 card.
    double symbolDiameter = 84;
    // Each corner moved by up to this share of the card's sides (a slightly skewed photo); 0 for none.
    double warp = 0;
    std::uint64_t warpSeed = 1;
    // Applied after the warp.
    CardImageDegradation degradation;
};

// One card with what the detector is given besides the image.
struct TypeSymbolHeaderCard {
    TypeSymbolHeaderCardRecipe recipe;
    // PNG, or JPEG when the degradation re-encodes.
    std::vector<std::uint8_t> image;
    // The card's texts as a text recogniser returns lines: runs on one line joined, boxes with the origin at the
    // bottom-left.
    std::vector<OCRObservation> observations;
    // Where the symbol was drawn (fractions, origin top-left); zero size without a symbol.
    NormalizedRect symbolRect;
};

TypeSymbolHeaderCard renderTypeSymbolHeaderCard(const TypeSymbolHeaderCardRecipe& recipe);

// Per type `perType` Pokémon cards cycling through three symbol sizes (72, 84 and 96 pixels of the full card) and
// camera degradations (warp, blur, noise, JPEG), scaled to 750 × 1050; every type that cards print as an energy symbol,
// each on a header tinted in its own type's colour.
std::vector<TypeSymbolHeaderCardRecipe> typeSymbolHeaderRecipes(int perType);
// The same degradations on Pokémon cards without a header symbol and on trainer cards; `count` of each.
std::vector<TypeSymbolHeaderCardRecipe> typeSymbolFreeHeaderRecipes(int count);

} // namespace tessavane
