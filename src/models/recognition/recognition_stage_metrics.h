#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessavane {

// The durations of one recognition's stages in milliseconds on a monotonic clock; a stage that did not run reports
// 0. The extraction stage fills the first five and the footer passes, the enrichment the rest; the metrics are never
// stored.
struct RecognitionStageMetrics {
    double preparationMS = 0;
    double detectionMS = 0;
    double correctionMS = 0;
    double ocrMS = 0;
    double parseMS = 0;
    double searchMS = 0;
    // From the end of the candidate search to the assembly of the result.
    double rankMS = 0;
    double phashMS = 0;
    double featurePrintMS = 0;
    double regionMS = 0;
    double typeSymbolMS = 0;
    // The visual step less its hash, feature-print and region comparisons.
    double fusionMS = 0;
    double totalMS = 0;
    std::int64_t candidateCount = 0;
    double footerOCRMS = 0;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const RecognitionStageMetrics&, const RecognitionStageMetrics&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::RecognitionStageMetrics> {
    std::size_t operator()(const tessavane::RecognitionStageMetrics& value) const noexcept { return value.hashValue(); }
};
