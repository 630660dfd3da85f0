#pragma once

#include "foundation/ids/typed_id.h"
#include "models/condition/condition_evidence_vocabulary.h"
#include "models/geometry/normalized_rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the on-device condition analysis measured on the photos of one card. The evidence of a run is stored
// as JSON, keyed by the field names below; enumerations are stored as their case names. Normalized regions are
// fractions of the analysed card image, origin at its top-left corner.

// Border split of one side in whole percent.
struct CenteringRatios {
    std::int64_t left = 50;
    std::int64_t right = 50;
    std::int64_t top = 50;
    std::int64_t bottom = 50;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const CenteringRatios&) const = default;
};

struct CenteringEvidence {
    CardSide side = CardSide::front;
    std::optional<CenteringRatios> ratios;
    CenteringGradeBand band = CenteringGradeBand::unavailable;
    double confidence = 0;
    bool available = false;
    double leftBorder = 0;
    double rightBorder = 0;
    double topBorder = 0;
    double bottomBorder = 0;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const CenteringEvidence&) const = default;
};

struct CornerEvidence {
    CardCorner corner = CardCorner::topLeft;
    CardSide side = CardSide::front;
    CornerObservation observation = CornerObservation::uncertain;
    std::optional<DefectSeverity> severity;
    double confidence = 0;
    NormalizedRect region;
    bool glareLimited = false;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const CornerEvidence&) const = default;
};

struct EdgeEvidence {
    CardEdge edge = CardEdge::top;
    CardSide side = CardSide::front;
    EdgeObservation observation = EdgeObservation::uncertain;
    std::optional<DefectSeverity> severity;
    double confidence = 0;
    NormalizedRect region;
    bool glareLimited = false;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const EdgeEvidence&) const = default;
};

struct SurfaceEvidence {
    CardSide side = CardSide::front;
    bool limited = false;
    double glareCoverage = 0;
    bool majorDefectsDetected = false;
    double confidence = 0;
    std::vector<ConditionQualityWarning> notes;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const SurfaceEvidence&) const = default;
};

struct DetectedCardDefect {
    ConditionDefectID id;
    CardDefectType type = CardDefectType::unknown;
    DefectSeverity severity = DefectSeverity::minor;
    double confidence = 0;
    std::optional<NormalizedRect> region;
    CardSide side = CardSide::front;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const DetectedCardDefect&) const = default;
};

struct ConditionObstruction {
    bool sleeveOrHolder = false;
    bool slab = false;
    double confidence = 0;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const ConditionObstruction&) const = default;
};

struct ConditionImageQuality {
    double sharpness = 0;
    double blurScore = 0;
    double brightness = 0;
    double contrast = 0;
    double glareCoverage = 0;
    double coverage = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    AnalysisConfidenceBand band = AnalysisConfidenceBand::unavailable;
    std::vector<ConditionQualityWarning> warnings;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const ConditionImageQuality&) const = default;
};

// Default-constructed, this is the empty evidence a stored run falls back to when its JSON cannot be read.
struct CardConditionEvidence {
    std::optional<CenteringEvidence> centering;
    std::optional<CenteringEvidence> backCentering;
    std::vector<CornerEvidence> corners;
    std::vector<EdgeEvidence> edges;
    std::optional<SurfaceEvidence> frontSurface;
    std::optional<SurfaceEvidence> backSurface;
    std::vector<DetectedCardDefect> defects;
    ConditionImageQuality imageQuality;
    ConditionObstruction obstruction;
    bool possibleMiscut = false;

    // Every field in declaration order.
    std::size_t hashValue() const;
    bool operator==(const CardConditionEvidence&) const = default;
};

// The stored JSON text: every field under its own name, absent optionals left out, cases as their names. Throws
// std::invalid_argument for a number JSON cannot hold (NaN, infinity).
std::string encodeCardConditionEvidence(const CardConditionEvidence& evidence);
// Strict: a missing required key, a value of the wrong type or an unknown case text fails the whole document
// (none); a missing or null optional key reads as absent; unlisted keys are ignored.
std::optional<CardConditionEvidence> decodeCardConditionEvidence(std::string_view jsonText);

} // namespace tessavane

template <> struct std::hash<tessavane::CenteringRatios> {
    std::size_t operator()(const tessavane::CenteringRatios& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::CenteringEvidence> {
    std::size_t operator()(const tessavane::CenteringEvidence& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::CornerEvidence> {
    std::size_t operator()(const tessavane::CornerEvidence& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::EdgeEvidence> {
    std::size_t operator()(const tessavane::EdgeEvidence& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::SurfaceEvidence> {
    std::size_t operator()(const tessavane::SurfaceEvidence& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::DetectedCardDefect> {
    std::size_t operator()(const tessavane::DetectedCardDefect& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ConditionObstruction> {
    std::size_t operator()(const tessavane::ConditionObstruction& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ConditionImageQuality> {
    std::size_t operator()(const tessavane::ConditionImageQuality& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::CardConditionEvidence> {
    std::size_t operator()(const tessavane::CardConditionEvidence& value) const noexcept { return value.hashValue(); }
};
