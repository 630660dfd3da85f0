#pragma once

#include "data/providers/tcgdex/records/tcgdex_flexible_string.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class TCGdexJSONReader;

// Records of the card API's answers about cards, holding the values as they arrive. Fields bear the JSON keys'
// names. Decoding is strict: keys match exactly, a missing or null optional key leaves its field absent, a missing
// or null required key or a value of another JSON type fails the whole document (TCGdexDecodingError), unknown keys
// are ignored. Each `decode` reads one JSON value. An attack's or ability's name is the exception: real cards lack it,
// so a missing or null name reads as empty.

struct TCGdexAttackDTO {
    static constexpr std::string_view typeName = "TCGdexAttackDTO";
    // Empty when the card prints none.
    std::string name;
    std::optional<std::string> effect;
    std::optional<TCGdexFlexibleString> damage;
    std::optional<std::vector<std::string>> cost;

    static TCGdexAttackDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexAttackDTO&, const TCGdexAttackDTO&) = default;
};

struct TCGdexAbilityDTO {
    static constexpr std::string_view typeName = "TCGdexAbilityDTO";
    // Empty when the card prints none.
    std::string name;
    std::optional<std::string> type;
    std::optional<std::string> effect;

    static TCGdexAbilityDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexAbilityDTO&, const TCGdexAbilityDTO&) = default;
};

// One weakness or resistance.
struct TCGdexTypedValueDTO {
    static constexpr std::string_view typeName = "TCGdexTypedValueDTO";
    std::string type;
    // Text only: a JSON number fails.
    std::optional<std::string> value;

    static TCGdexTypedValueDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexTypedValueDTO&, const TCGdexTypedValueDTO&) = default;
};

// The printings a card exists in; {} gives five absent flags, which differs from no record at all.
struct TCGdexVariantsDTO {
    std::optional<bool> normal;
    std::optional<bool> holo;
    std::optional<bool> reverse;
    std::optional<bool> firstEdition;
    std::optional<bool> wPromo;

    static TCGdexVariantsDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexVariantsDTO&, const TCGdexVariantsDTO&) = default;
};

struct TCGdexLegalDTO {
    std::optional<bool> standard;
    std::optional<bool> expanded;

    static TCGdexLegalDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexLegalDTO&, const TCGdexLegalDTO&) = default;
};

struct TCGdexHeldItemDTO {
    std::optional<std::string> name;
    std::optional<std::string> effect;

    static TCGdexHeldItemDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexHeldItemDTO&, const TCGdexHeldItemDTO&) = default;
};

struct TCGdexCardCountDTO {
    // Printed total: the number in the set's card numbering.
    std::optional<std::int64_t> official;
    // Every known card, including those beyond the printed total.
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> reverse;
    std::optional<std::int64_t> holo;
    std::optional<std::int64_t> normal;
    std::optional<std::int64_t> firstEd;

    static TCGdexCardCountDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexCardCountDTO&, const TCGdexCardCountDTO&) = default;
};

// A set's abbreviations, read from an object of any keys: "official" is the official one, every other key a
// language code. Null and empty texts are skipped; any other value than text fails.
struct TCGdexSetAbbreviationDTO {
    std::optional<std::string> official;
    std::map<std::string, std::string> languageCodes;

    static TCGdexSetAbbreviationDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexSetAbbreviationDTO&, const TCGdexSetAbbreviationDTO&) = default;
};

// The "set" of a card and one entry of the set list.
struct TCGdexSetBriefDTO {
    static constexpr std::string_view typeName = "TCGdexSetBriefDTO";
    std::string id;
    std::string name;
    // Base addresses without file extension, as sent.
    std::optional<std::string> logo;
    std::optional<std::string> symbol;
    std::optional<TCGdexCardCountDTO> cardCount;
    std::optional<TCGdexSetAbbreviationDTO> abbreviation;

    static TCGdexSetBriefDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexSetBriefDTO&, const TCGdexSetBriefDTO&) = default;
};

// One entry of a card search result or of a set's card list.
struct TCGdexCardBriefDTO {
    static constexpr std::string_view typeName = "TCGdexCardBriefDTO";
    std::string id;
    TCGdexFlexibleString localId;
    std::string name;
    std::optional<std::string> image;

    static TCGdexCardBriefDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexCardBriefDTO&, const TCGdexCardBriefDTO&) = default;
};

// One card in full.
struct TCGdexCardDTO {
    static constexpr std::string_view typeName = "TCGdexCardDTO";
    std::string id;
    TCGdexFlexibleString localId;
    std::string name;
    // Base address of the artwork, without quality suffix and extension.
    std::optional<std::string> image;
    std::optional<std::string> category;
    std::optional<std::string> illustrator;
    std::optional<std::string> rarity;
    std::optional<std::int64_t> hp;
    std::optional<std::vector<std::string>> types;
    std::optional<std::string> evolveFrom;
    std::optional<std::string> description;
    // Rules text of a Trainer or Energy card.
    std::optional<std::string> effect;
    std::optional<std::string> stage;
    std::optional<std::string> suffix;
    std::optional<std::int64_t> retreat;
    std::optional<std::string> regulationMark;
    std::optional<std::vector<std::int64_t>> dexId;
    // Text only: a JSON number fails.
    std::optional<std::string> level;
    std::optional<std::vector<TCGdexAttackDTO>> attacks;
    std::optional<std::vector<TCGdexAbilityDTO>> abilities;
    std::optional<std::vector<TCGdexTypedValueDTO>> weaknesses;
    std::optional<std::vector<TCGdexTypedValueDTO>> resistances;
    std::optional<TCGdexVariantsDTO> variants;
    std::optional<TCGdexSetBriefDTO> set;
    // The provider's last change, as sent; TCGdexDateParser reads it.
    std::optional<std::string> updated;
    std::optional<TCGdexLegalDTO> legal;
    std::optional<TCGdexHeldItemDTO> item;
    std::optional<std::string> trainerType;
    std::optional<std::string> energyType;

    static TCGdexCardDTO decode(const TCGdexJSONReader& reader);
    friend bool operator==(const TCGdexCardDTO&, const TCGdexCardDTO&) = default;
};

} // namespace tessavane
