#pragma once

#include "models/recognition/extracted_card_metadata.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What was read from one card, in the form the scan review shows: normalised names and numbers, display labels for
// the class and the printed type, and the stage, year and attack lines derived from the text.
struct ScannedCardMetadata {
    std::optional<std::string> title;
    // The part before the slash.
    std::optional<std::string> collectorNumber;
    // The printed set total, the part after the slash.
    std::optional<std::string> setNumber;
    // The catalog title of the set the footer's code mapped to.
    std::optional<std::string> setName;
    std::optional<std::int64_t> hp;
    std::optional<std::string> cardType;
    // In game terms ("Lightning", "Metal") or the type's localized name.
    std::optional<std::string> printedType;
    // Absent for trainer and energy cards.
    std::optional<std::string> stage;
    std::optional<std::string> language;
    // Never filled from a scan.
    std::optional<std::string> rarity;
    std::optional<std::string> regulationMark;
    std::optional<std::string> artist;
    std::optional<std::int64_t> year;
    std::vector<std::string> attacks;
    std::vector<std::string> abilities;
    std::optional<std::string> editionHint;
    std::string rawText;

    // The display form of extracted metadata; `language` is used when the footer gave none.
    static ScannedCardMetadata fromExtracted(const ExtractedCardMetadata& extracted, std::string_view language);

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const ScannedCardMetadata&, const ScannedCardMetadata&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; "attacks",
// "abilities" and "rawText" are required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const ScannedCardMetadata& metadata);
void from_json(const nlohmann::json& json, ScannedCardMetadata& metadata);

} // namespace tessavane

template <> struct std::hash<tessavane::ScannedCardMetadata> {
    std::size_t operator()(const tessavane::ScannedCardMetadata& value) const noexcept { return value.hashValue(); }
};
