#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/scanning/ocr_field_provenance.h"

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The form of a card the user makes from a scan. Every text is present, empty when unknown.
struct UserCreatedCardDraft {
    std::string title;
    std::string setName;
    std::string collectorNumber;
    std::string setTotal;
    std::string rarity;
    // Decimal digits.
    std::string hp;
    std::string stage;
    std::string pokemonType;
    std::string weakness;
    std::string resistance;
    // Decimal digits.
    std::string retreatCost;
    std::string regulationMark;
    std::string illustrator;
    std::string language;
    // Decimal digits.
    std::string copyrightYear;
    std::string supertype;
    std::string evolvesFrom;
    // One per line.
    std::string attacksText;
    // One per line.
    std::string abilitiesText;
    bool holo = false;
    bool reverseHolo = false;
    // Keyed by field name ("title", "setName"...); a field without an entry has no provenance.
    std::map<std::string, OCRFieldProvenance> fieldProvenance;
    std::string ocrText;
    std::optional<std::string> perceptualHash;

    // A card needs a name and nothing else.
    bool canSave() const;
    // This (edited) draft with every text field that differs from the prefilled one marked as typed by the user, or
    // blank when emptied; unchanged fields keep their entries. Canonically equivalent texts count as unchanged.
    UserCreatedCardDraft markingUserEdits(const UserCreatedCardDraft& prefilled) const;

    // The text a type is written as in the draft and offered as by the form's type picker: game terms for the
    // four types whose card name differs ("Colorless", "Lightning", "Darkness", "Metal"), else the display name.
    static std::string typeText(PokemonTypeClassification type);

    std::size_t hashValue() const;

    friend bool operator==(const UserCreatedCardDraft&, const UserCreatedCardDraft&) = default;
};

// Keys are the field names. Reading requires every key but "perceptualHash" (missing or null reads as absent); a
// wrong value or an unknown provenance text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const UserCreatedCardDraft& draft);
void from_json(const nlohmann::json& json, UserCreatedCardDraft& draft);

} // namespace tessavane

template <> struct std::hash<tessavane::UserCreatedCardDraft> {
    std::size_t operator()(const tessavane::UserCreatedCardDraft& value) const noexcept { return value.hashValue(); }
};
