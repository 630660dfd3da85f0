#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/visual_recognition_evidence.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <optional>
#include <vector>

namespace tessavane {

// The visual outcome of one scan: one result per compared candidate, best hash first, and the stage times.
struct VisualComparison {
    std::vector<VisualRecognitionResult> results;
    RecognitionStageMetrics metrics;
};

// Compares a scanned card with the catalog cards gathered as its candidates.
class VisualCardRecognitionService {
public:
    virtual ~VisualCardRecognitionService() = default;
    // `wholePrint` is the scan's whole-card print when the caller already made it from the normalized image, so it
    // is not made again, and `normalizedPicture` that image when the caller already decoded it. Throws only
    // CancellationError.
    virtual VisualComparison compare(const RecognizedCardImage& scannedImage,
                                     const std::vector<RecognitionCatalogRow>& candidates,
                                     const std::vector<CardRecognitionCandidate>& metadataCandidates,
                                     const ImageQualityReport& quality, bool allowNetwork,
                                     const CancellationToken& cancellation = {},
                                     const std::optional<ImageFeatureVector>& wholePrint = std::nullopt,
                                     const SharedImageBitmap& normalizedPicture = nullptr) = 0;
};

} // namespace tessavane
