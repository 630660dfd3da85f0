#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/condition/card_condition_evidence.h"
#include "models/condition/raw_card_condition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The conditions an analysis suggests, from its best end to its worst; equal ends suggest one condition.
struct SuggestedConditionRange {
    RawCardCondition minimum = RawCardCondition::nearMint;
    RawCardCondition maximum = RawCardCondition::nearMint;
    // When false, `minimum` is never mint.
    bool allowMint = false;

    std::size_t hashValue() const;
    friend bool operator==(const SuggestedConditionRange&, const SuggestedConditionRange&) = default;
};

// How much each aspect of a card counts in the fused score.
struct ConditionAnalysisWeights {
    double corners = 0;
    double edges = 0;
    double surface = 0;
    double centering = 0;

    std::size_t hashValue() const;
    friend bool operator==(const ConditionAnalysisWeights&, const ConditionAnalysisWeights&) = default;
};

// Wall time of each stage of one analysis in milliseconds, fractions kept. The steps between stages (decoding, the
// quality and obstruction checks, defect detection) count only towards the total.
struct ConditionStageTimings {
    double normalizationMS = 0;
    double centeringMS = 0;
    double cornersMS = 0;
    double edgesMS = 0;
    double surfaceMS = 0;
    double fusionMS = 0;
    double totalMS = 0;

    std::size_t hashValue() const;
    friend bool operator==(const ConditionStageTimings&, const ConditionStageTimings&) = default;
};

// One photo of one side of a card. Before it is prepared the normalized bytes are the photo's own and the size is 0.
struct ConditionCaptureFrame {
    std::vector<std::uint8_t> originalData;
    std::vector<std::uint8_t> normalizedData;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool didDetectQuad = false;
    Timestamp capturedAt;

    std::size_t hashValue() const;
    friend bool operator==(const ConditionCaptureFrame&, const ConditionCaptureFrame&) = default;
};

// The photos of one card for one analysis; the last frame of each side is the one analysed.
struct ConditionCaptureSession {
    ConditionAnalysisID id;
    CollectionItemID collectionItemID;
    std::vector<ConditionCaptureFrame> frontFrames;
    std::vector<ConditionCaptureFrame> backFrames;
    Timestamp createdAt;

    std::size_t hashValue() const;
    friend bool operator==(const ConditionCaptureSession&, const ConditionCaptureSession&) = default;
};

// The outcome of one analysis, held in memory only.
struct CardConditionAnalysisResult {
    std::string algorithmVersion;
    CardConditionEvidence evidence;
    std::optional<SuggestedConditionRange> suggested;
    double overallConfidence = 0;
    ConditionStageTimings timings;
    std::optional<ConditionCaptureFrame> frontImage;
    std::optional<ConditionCaptureFrame> backImage;

    std::size_t hashValue() const;
    friend bool operator==(const CardConditionAnalysisResult&, const CardConditionAnalysisResult&) = default;
};

// JSON with the evidence's rules: "minimum", "maximum" (raw condition texts) and "allowMint".
std::string encodeSuggestedConditionRange(const SuggestedConditionRange& range);
// None for anything but a complete range.
std::optional<SuggestedConditionRange> decodeSuggestedConditionRange(std::string_view jsonText);
// JSON keyed "normalizationMS" ... "totalMS".
std::string encodeConditionStageTimings(const ConditionStageTimings& timings);
std::optional<ConditionStageTimings> decodeConditionStageTimings(std::string_view jsonText);

} // namespace tessavane

template <> struct std::hash<tessavane::SuggestedConditionRange> {
    std::size_t operator()(const tessavane::SuggestedConditionRange& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ConditionAnalysisWeights> {
    std::size_t operator()(const tessavane::ConditionAnalysisWeights& value) const noexcept
    {
        return value.hashValue();
    }
};
template <> struct std::hash<tessavane::ConditionStageTimings> {
    std::size_t operator()(const tessavane::ConditionStageTimings& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ConditionCaptureFrame> {
    std::size_t operator()(const tessavane::ConditionCaptureFrame& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ConditionCaptureSession> {
    std::size_t operator()(const tessavane::ConditionCaptureSession& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::CardConditionAnalysisResult> {
    std::size_t operator()(const tessavane::CardConditionAnalysisResult& value) const noexcept
    {
        return value.hashValue();
    }
};
