#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/detected_type_classification.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/geometry/normalized_rect.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// How the header-row symbol detector fared; stored as the case name. Only a detection may decide a type.
enum class HeaderTypeSymbolStatus {
    detected,
    typeSymbolUnavailable,
    multipleSymbols,
    layoutUnsupported,
};

std::string_view toString(HeaderTypeSymbolStatus status);
std::optional<HeaderTypeSymbolStatus> headerTypeSymbolStatusFromString(std::string_view text);

// The placement rule that put a header symbol's search rectangle; stored as the case name.
enum class HeaderTypeSymbolLayoutProfile {
    // Right of the HP in a Pokémon card's header.
    pokemonStandardHP,
    energyHeader,
    // A small fixed box at the top right, when the family gives no layout.
    unknownCautious,
};

std::string_view toString(HeaderTypeSymbolLayoutProfile profile);

// Where symbol evidence comes from; stored as the case name. Only the header row is read here; the centre value is
// still accepted from stored scans.
enum class CardTypeSymbolSource {
    headerRowSymbol,
    centerDiagnostic,
};

std::string_view toString(CardTypeSymbolSource source);

// One alternative type with its score.
struct TypeScore {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    double score = 0;

    friend bool operator==(const TypeScore&, const TypeScore&) = default;
};

// Where a card's header symbol was looked for; rectangles in fractions of the card, origin top-left.
struct HeaderTypeSymbolRegion {
    CardFamily cardFamily = CardFamily::unknown;
    HeaderTypeSymbolLayoutProfile layoutProfile = HeaderTypeSymbolLayoutProfile::unknownCautious;
    NormalizedRect searchRect;
    // The symbol's expected size range, as fractions of the card.
    double expectedScaleRangeMin = 0;
    double expectedScaleRangeMax = 0;
    std::optional<NormalizedRect> titleRowBounds;
    // The HP label with its value, as read.
    std::optional<NormalizedRect> hpBounds;
    // How far the placement rule can be trusted, 0 to 1.
    double layoutConfidence = 0;

    std::size_t hashValue() const;

    friend bool operator==(const HeaderTypeSymbolRegion&, const HeaderTypeSymbolRegion&) = default;
};

// The header-row type symbol found on one card image.
struct CardTypeSymbolEvidence {
    // A detection decides a type only from these bounds up.
    static constexpr double usableConfidence = 0.48;
    static constexpr double usableCropQuality = 0.42;

    std::optional<PokemonTypeClassification> detectedType;
    double confidence = 0;
    double cropQuality = 0;
    // The symbol's rectangle in fractions of the image, origin top-left; zero size when nothing was found.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Best first, at most three; empty when nothing was classified.
    std::vector<TypeScore> topCandidates;
    CardTypeSymbolSource source = CardTypeSymbolSource::headerRowSymbol;
    HeaderTypeSymbolStatus status = HeaderTypeSymbolStatus::typeSymbolUnavailable;
    // None when nothing was searched (trainer cards).
    std::optional<HeaderTypeSymbolRegion> region;
    std::optional<DetectedTypeClassification> classification;
    double layoutConfidence = 0;
    // Stage times in milliseconds.
    double extractionMS = 0;
    double segmentationMS = 0;
    double classificationMS = 0;
    double totalMS = 0;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const CardTypeSymbolEvidence&, const CardTypeSymbolEvidence&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; every other
// key is required, and unknown enumeration texts fail. Rectangles are [[x, y], [width, height]]. Failures throw
// JSONCoding::DecodingError.
void to_json(nlohmann::json& json, HeaderTypeSymbolStatus status);
void from_json(const nlohmann::json& json, HeaderTypeSymbolStatus& status);
void to_json(nlohmann::json& json, HeaderTypeSymbolLayoutProfile profile);
void from_json(const nlohmann::json& json, HeaderTypeSymbolLayoutProfile& profile);
void to_json(nlohmann::json& json, CardTypeSymbolSource source);
void from_json(const nlohmann::json& json, CardTypeSymbolSource& source);
void to_json(nlohmann::json& json, const TypeScore& score);
void from_json(const nlohmann::json& json, TypeScore& score);
void to_json(nlohmann::json& json, const HeaderTypeSymbolRegion& region);
void from_json(const nlohmann::json& json, HeaderTypeSymbolRegion& region);
void to_json(nlohmann::json& json, const CardTypeSymbolEvidence& evidence);
void from_json(const nlohmann::json& json, CardTypeSymbolEvidence& evidence);

} // namespace tessavane
