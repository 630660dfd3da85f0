#pragma once

#include "data/providers/tcgdex/records/tcgdex_card_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class TCGdexJSONReader;

// Records of the card API's answers about sets and series, decoded by the rules of the card records.

// The "serie" of a set document.
struct TCGdexSeriesRefDTO {
    std::string id;
    std::optional<std::string> name;

    static TCGdexSeriesRefDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexSeriesRefDTO&, const TCGdexSeriesRefDTO&) = default;
};

// One entry of the series list.
struct TCGdexSeriesBriefDTO {
    static constexpr std::string_view typeName = "TCGdexSeriesBriefDTO";
    std::string id;
    std::string name;
    std::optional<std::string> logo;

    static TCGdexSeriesBriefDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexSeriesBriefDTO&, const TCGdexSeriesBriefDTO&) = default;
};

// One set in full, with the briefs of its cards.
struct TCGdexSetDTO {
    static constexpr std::string_view typeName = "TCGdexSetDTO";
    std::string id;
    std::string name;
    std::optional<std::string> logo;
    std::optional<std::string> symbol;
    // As sent; TCGdexDateParser reads it.
    std::optional<std::string> releaseDate;
    std::optional<TCGdexCardCountDTO> cardCount;
    std::optional<TCGdexLegalDTO> legal;
    std::optional<TCGdexSeriesRefDTO> serie;
    std::optional<std::vector<TCGdexCardBriefDTO>> cards;
    std::optional<TCGdexSetAbbreviationDTO> abbreviation;
    // The same record under the plural key, read on its own.
    std::optional<TCGdexSetAbbreviationDTO> abbreviations;
    std::optional<std::string> tcgOnline;

    static TCGdexSetDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexSetDTO&, const TCGdexSetDTO&) = default;
};

} // namespace tessavane
