#pragma once

#include <optional>
#include <string>

namespace tessavane {

class TCGdexJSONReader;

// The "pricing" member of a card answer. Every field is optional (missing or null leaves it absent); prices are
// kept exactly as sent. Every value but the TCGplayer "updated" is strict: a malformed one fails the whole answer.

// One printing variant on TCGplayer.
struct TCGdexTCGPlayerVariantDTO {
    std::optional<double> lowPrice;
    std::optional<double> midPrice;
    std::optional<double> highPrice;
    std::optional<double> marketPrice;
    std::optional<double> directLowPrice;

    static TCGdexTCGPlayerVariantDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexTCGPlayerVariantDTO&, const TCGdexTCGPlayerVariantDTO&) = default;
};

// The TCGplayer block. Variants the API spells more than one way are read from the first present, non-null key:
// `reverse` from "reverse", "reverseHolofoil", "reverse-holofoil"; `reverseHolofoil` from "reverseHolofoil",
// "reverse-holofoil"; `firstEdition` from "1stEdition", "1st-edition"; `firstEditionHolofoil` from
// "1stEditionHolofoil", "1st-edition-holofoil"; `unlimitedHolofoil` from "unlimitedHolofoil", "unlimited-holofoil".
struct TCGdexTCGPlayerPricingDTO {
    // Lenient: text as sent, a number as its shortest decimal text with ".0" on whole values, anything else absent.
    std::optional<std::string> updated;
    std::optional<std::string> unit;
    std::optional<TCGdexTCGPlayerVariantDTO> normal;
    std::optional<TCGdexTCGPlayerVariantDTO> holofoil;
    std::optional<TCGdexTCGPlayerVariantDTO> reverse;
    std::optional<TCGdexTCGPlayerVariantDTO> reverseHolofoil;
    std::optional<TCGdexTCGPlayerVariantDTO> firstEdition;
    std::optional<TCGdexTCGPlayerVariantDTO> firstEditionHolofoil;
    std::optional<TCGdexTCGPlayerVariantDTO> unlimited;
    std::optional<TCGdexTCGPlayerVariantDTO> unlimitedHolofoil;

    static TCGdexTCGPlayerPricingDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexTCGPlayerPricingDTO&, const TCGdexTCGPlayerPricingDTO&) = default;
};

// The Cardmarket block; the holo figures are read only under their hyphenated keys ("avg-holo", ...).
struct TCGdexCardmarketPricingDTO {
    std::optional<std::string> updated;
    std::optional<std::string> unit;
    std::optional<double> avg;
    std::optional<double> low;
    std::optional<double> trend;
    std::optional<double> avg1;
    std::optional<double> avg7;
    std::optional<double> avg30;
    std::optional<double> avgHolo;
    std::optional<double> lowHolo;
    std::optional<double> trendHolo;
    std::optional<double> avg1Holo;
    std::optional<double> avg7Holo;
    std::optional<double> avg30Holo;

    static TCGdexCardmarketPricingDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexCardmarketPricingDTO&, const TCGdexCardmarketPricingDTO&) = default;
};

struct TCGdexPricingDTO {
    std::optional<TCGdexTCGPlayerPricingDTO> tcgplayer;
    std::optional<TCGdexCardmarketPricingDTO> cardmarket;

    static TCGdexPricingDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexPricingDTO&, const TCGdexPricingDTO&) = default;
};

// A card answer as far as pricing goes: every other member is ignored.
struct TCGdexPricingEnvelopeDTO {
    std::optional<TCGdexPricingDTO> pricing;

    static TCGdexPricingEnvelopeDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexPricingEnvelopeDTO&, const TCGdexPricingEnvelopeDTO&) = default;
};

} // namespace tessavane
