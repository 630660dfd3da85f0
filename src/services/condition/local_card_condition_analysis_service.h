#pragma once

#include "foundation/logging/app_logger.h"
#include "models/recognition/recognized_card_image.h"
#include "services/condition/card_condition_analysis_service.h"
#include "services/condition/condition_analyzers.h"
#include "services/condition/condition_evidence_fusion_service.h"

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class CardImageProcessingService;
class ConditionImageBuffer;

// The condition analysis of the application: straightens each photo, runs the quality gate and obstruction check,
// measures centering, corners, edges and surface per side, collects the defects and fuses the evidence. A front
// whose card outline was not found (nor given by a crop) is not graded. Holds no
// mutable state, so analyses may run at the same time; it stores nothing.
class LocalCardConditionAnalysisService final : public CardConditionAnalysisService {
public:
    // Straightens one photo into the card image the analysis measures; throws when the photo cannot be read.
    // `photoIsCard`: the photo is already cropped to the card.
    using Straightening = std::function<RecognizedCardImage(const Bytes& photo, bool photoIsCard)>;

    static constexpr const char* algorithmVersion = "condition-v1";

    struct Analyzers {
        std::shared_ptr<const CenteringAnalysisService> centering;
        std::shared_ptr<const CornerAnalysisService> corners;
        std::shared_ptr<const EdgeAnalysisService> edges;
        std::shared_ptr<const SurfaceAnalysisService> surface;
        std::shared_ptr<const CardDefectDetector> defects;
    };

    LocalCardConditionAnalysisService(Straightening straighten, Analyzers analyzers,
                                      ConditionEvidenceFusionService fusion);

    // The application's analysis: a card image processing service of its own at the condition profile
    // (1500 × 2100), the local analyzers, weights corners 0.3, edges 0.25, surface 0.25, centering 0.2, no mint.
    static std::shared_ptr<LocalCardConditionAnalysisService> live();
    static Straightening straightenedBy(std::shared_ptr<const CardImageProcessingService> processor);
    static Analyzers localAnalyzers();

    CardConditionAnalysisResult analyze(const ConditionCaptureSession& session, bool isGraded, bool experimentalSurface,
                                        const CancellationToken& cancel = CancellationToken()) const override;
    ConditionCaptureFrame normalizeCapture(const Bytes& imageData) const override;
    ConditionCaptureFrame normalizeCardCrop(const Bytes& imageData) const override;

private:
    ConditionCaptureFrame prepare(const ConditionCaptureFrame& frame, bool photoIsCard = false) const;
    // What a result without the card's outline holds: the photos and their quality, nothing graded.
    static CardConditionAnalysisResult ungraded(CardConditionEvidence evidence, ConditionCaptureFrame front,
                                                std::optional<ConditionCaptureFrame> back);
    ConditionCaptureFrame preparedOnce(const ConditionCaptureFrame& frame) const;

    Straightening m_straighten;
    Analyzers m_analyzers;
    ConditionEvidenceFusionService m_fusion;
    AppLogger m_log;
};

} // namespace tessavane
