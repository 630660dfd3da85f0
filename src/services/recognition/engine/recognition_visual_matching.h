#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/recognized_card_image.h"
#include "services/recognition/engine/enrichment_state.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class AppLogger;
class ImageSimilarityProvider;
class VisualCardIndex;
class VisualCardRecognitionService;
struct RecognitionScoreFusionService;

// What the visual comparison and fusion hand to the result assembly.
struct VisualMatchingOutcome {
    std::vector<CardRecognitionCandidate> candidates; // at most 8, the proposed match first
    RecognitionMatchCategory category = RecognitionMatchCategory::none;
    double margin = 0;
    // Feature-print distances, as the result records them.
    std::optional<float> bestVisualDistance, secondBestVisualDistance;
    std::optional<std::string> visualAlgorithmVersion;
    double phashMS = 0, featurePrintMS = 0, regionMS = 0, fusionMS = 0;
};

// Compares a scan with the artwork of its candidate rows on this computer and fuses that with the metadata ranking,
// or grades the ranking alone when no comparison runs or it fails. Holds only its collaborators; any may be null.
// The caller prefetches the stable top candidate's artwork before calling `run`.
class RecognitionVisualMatching {
public:
    RecognitionVisualMatching(VisualCardRecognitionService* visual, VisualCardIndex* visualIndex,
                              const ImageSimilarityProvider* similarity, const RecognitionScoreFusionService& fusion,
                              const AppLogger& log);

    // Throws CancellationError only.
    VisualMatchingOutcome run(const EnrichmentState& state, const RecognizedCardImage& images,
                              const ImageQualityReport& quality, const CancellationToken& cancellation) const;

private:
    VisualMatchingOutcome compareAndFuse(const EnrichmentState& state, const RecognizedCardImage& images,
                                         const ImageQualityReport& fusionQuality,
                                         const CancellationToken& cancellation) const;
    // The first ranked candidates graded on their metadata alone.
    VisualMatchingOutcome metadataOnly(const EnrichmentState& state) const;
    // The similarity provider's algorithm and version, as "name.version".
    std::string algorithmVersion() const;

    VisualCardRecognitionService* m_visual;
    VisualCardIndex* m_visualIndex;
    const ImageSimilarityProvider* m_similarity;
    const RecognitionScoreFusionService& m_fusion;
    const AppLogger& m_log;
};

} // namespace tessavane
