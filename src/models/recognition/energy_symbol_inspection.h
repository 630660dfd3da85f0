#pragma once

#include "models/catalog/detected_type_classification.h"
#include "models/recognition/type_symbol_type_score.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// What the classifier saw in one crop, for the debug record of a scan: the canvas, the glyph mask and the edge map
// as JPEG, the shape measures and the raw ranking before any rule or threshold.
struct TypeSymbolInspectionFrame {
    TypeSymbolRegion region = TypeSymbolRegion::headerRow;
    std::optional<std::vector<std::uint8_t>> cropJPEG;
    // White where the glyph is.
    std::optional<std::vector<std::uint8_t>> maskJPEG;
    // Brighter for stronger edges.
    std::optional<std::vector<std::uint8_t>> edgeJPEG;
    std::int64_t holeCount = 0;
    double occupancy = 0;
    double foregroundCoverage = 0;
    bool usedInteriorMask = false;
    // The best three per-type scores, highest first.
    std::vector<TypeSymbolTypeScore> topScores;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const TypeSymbolInspectionFrame&, const TypeSymbolInspectionFrame&) = default;
};

// The symbol inspections of one recognition; only the header frame is ever made.
struct EnergySymbolInspection {
    std::optional<TypeSymbolInspectionFrame> header;
    std::optional<TypeSymbolInspectionFrame> title;
    std::optional<TypeSymbolInspectionFrame> center;
    bool titleBasicOCRFound = false;
    bool titleEnergyOCRFound = false;
    bool titleGapCalculated = false;
    bool titleCropObtained = false;
    bool titleClassified = false;
    // The header-row detector reported a detection.
    bool headerDetected = false;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const EnergySymbolInspection&, const EnergySymbolInspection&) = default;
};

} // namespace tessavane
