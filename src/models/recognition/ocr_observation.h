#pragma once

#include "models/recognition/card_ocr_region.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One piece of text read from a card image. The box is in fractions of the whole card with the origin at the
// lower-left corner, y growing upwards, so `y` is the box's lower edge.
struct OCRObservation {
    std::string text;
    double confidence = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // The region pass that read it; none for the whole-card pass.
    std::optional<CardOCRRegionKind> sourceRegion;

    double centerX() const { return x + width / 2; }
    // Distance of the box centre from the card's top edge: 0 at the top, 1 at the bottom.
    double topDownCenterY() const { return 1 - y - height / 2; }
    // Decided by the box's centre alone; `sourceRegion` is not consulted.
    CardOCRRegionKind region(const CardOCRRegionLayout& layout) const
    {
        return layout.regionAt(centerX(), topDownCenterY());
    }

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const OCRObservation&, const OCRObservation&) = default;
};

// What was read from one card image, in reading order.
struct OCRCardResult {
    std::vector<OCRObservation> observations;
    // The observation texts joined with line feeds.
    std::string combinedText;
    // Mean confidence of the observations; 0 when there are none.
    double averageConfidence = 0;
    // Footer lines read and set aside as untrustworthy (a deconvolved crop can draw wrong digits sharp): never parsed
    // as read, only matched against the printings of the name read when no number was read. Stored only when any.
    std::vector<std::string> setAsideFooterLines;

    // Joins the texts and averages the confidences of observations already in reading order.
    static OCRCardResult fromObservations(std::vector<OCRObservation> observations);

    // Every field in declaration order, the observations in list order.
    std::size_t hashValue() const;

    friend bool operator==(const OCRCardResult&, const OCRCardResult&) = default;
};

// Keys are the field names; `sourceRegion` (and a result's `setAsideFooterLines`) is left out when absent (empty) and
// reads as absent when missing or null. Every other key is required, and a value of the wrong type or an unknown region
// fails with JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const OCRObservation& observation);
void from_json(const nlohmann::json& json, OCRObservation& observation);
void to_json(nlohmann::json& json, const OCRCardResult& result);
void from_json(const nlohmann::json& json, OCRCardResult& result);

} // namespace tessavane

template <> struct std::hash<tessavane::OCRObservation> {
    std::size_t operator()(const tessavane::OCRObservation& value) const noexcept { return value.hashValue(); }
};

template <> struct std::hash<tessavane::OCRCardResult> {
    std::size_t operator()(const tessavane::OCRCardResult& value) const noexcept { return value.hashValue(); }
};
