#pragma once

#include "foundation/ids/typed_id.h"
#include "models/recognition/recognition_reason.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Whether a catalog card was compared visually with the scan; stored as the case name.
enum class VisualMatchAvailability {
    matched,
    unavailable,
    skipped,
};

std::string_view toString(VisualMatchAvailability availability);

// The similarities of one visual comparison, each 0...1 and absent when its region could not be compared.
struct VisualRecognitionEvidence {
    std::optional<double> perceptualHashSimilarity;
    std::optional<double> wholeCardSimilarity;
    // Feature-print distance; smaller is closer.
    std::optional<float> wholeCardDistance;
    std::optional<double> artworkSimilarity;
    std::optional<double> headerSimilarity;
    std::optional<double> footerSimilarity;
    std::optional<double> setSymbolSimilarity;
    std::optional<double> editionSimilarity;
    VisualMatchAvailability availability = VisualMatchAvailability::unavailable;

    std::size_t hashValue() const;

    friend bool operator==(const VisualRecognitionEvidence&, const VisualRecognitionEvidence&) = default;
};

// What the visual comparison made of one catalog card.
struct VisualRecognitionResult {
    CardID cardID;
    // Absent when no weighted visual score could be computed.
    std::optional<double> score;
    VisualRecognitionEvidence evidence;
    std::vector<RecognitionReason> reasons;

    std::size_t hashValue() const;

    friend bool operator==(const VisualRecognitionResult&, const VisualRecognitionResult&) = default;
};

void to_json(nlohmann::json& json, VisualMatchAvailability availability);
// Throws JSONCoding::DecodingError for a text that names no case.
void from_json(const nlohmann::json& json, VisualMatchAvailability& availability);
// Keys are the field names; absent similarities are left out and read as absent when missing or null;
// "availability" is required.
void to_json(nlohmann::json& json, const VisualRecognitionEvidence& evidence);
void from_json(const nlohmann::json& json, VisualRecognitionEvidence& evidence);

} // namespace tessavane

template <> struct std::hash<tessavane::VisualRecognitionEvidence> {
    std::size_t operator()(const tessavane::VisualRecognitionEvidence& value) const noexcept
    {
        return value.hashValue();
    }
};

template <> struct std::hash<tessavane::VisualRecognitionResult> {
    std::size_t operator()(const tessavane::VisualRecognitionResult& value) const noexcept { return value.hashValue(); }
};
