#pragma once

#include "foundation/logging/app_logger.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/image_similarity_provider.h"
#include "services/recognition/visual/visual_card_recognition_service.h"

#include <memory>

namespace tessavane {

class ImageFeatureGenerationService;

// Ranks a scan's candidates by perceptual hash against their stored prints and compares the first twelve, and every
// metadata candidate beyond them, region by region: whole card, artwork, header, footer and set symbol, each earning
// its reason at its threshold, and a visual score from the fusion's weights. Any metadata candidate may come first,
// so none is left out of the comparison to keep a score it was never measured for. Each card's regions are compared
// with the scan's cut by that card's own rectangles, as its catalog record was cut; the scan is cut and printed once
// per rectangle set among the compared cards. Keeps nothing between calls.
class LocalVisualCardRecognitionService final : public VisualCardRecognitionService {
public:
    static constexpr std::size_t lookupChunkSize = 4;
    static constexpr std::size_t comparedCandidates = 12;

    // Without a cutter the scan has no region prints.
    LocalVisualCardRecognitionService(std::shared_ptr<ImageFeatureGenerationService> features,
                                      std::shared_ptr<const ImageSimilarityProvider> similarity,
                                      CardRegionCutter regions = {});

    VisualComparison compare(const RecognizedCardImage& scannedImage,
                             const std::vector<RecognitionCatalogRow>& candidates,
                             const std::vector<CardRecognitionCandidate>& metadataCandidates,
                             const ImageQualityReport& quality, bool allowNetwork,
                             const CancellationToken& cancellation = {},
                             const std::optional<ImageFeatureVector>& wholePrint = std::nullopt,
                             const SharedImageBitmap& normalizedPicture = nullptr) override;

private:
    struct RegionPrints;
    struct ScanPrints;
    struct Entry;

    // The twelve best hashes and every metadata candidate after them, in hash order.
    static void keepComparedEntries(std::vector<Entry>& entries,
                                    const std::vector<CardRecognitionCandidate>& metadataCandidates);
    std::optional<ImageFeatureVector> print(const CardRegionSet::Crop& bytes) const;
    ScanPrints scanPrints(const RecognizedCardImage& scannedImage, const SharedImageBitmap& decoded,
                          const std::vector<Entry>& compared,
                          const std::optional<ImageFeatureVector>& wholePrint) const;
    VisualRecognitionResult compareEntry(const Entry& entry, const ScanPrints& scan, bool& compared) const;

    std::shared_ptr<ImageFeatureGenerationService> m_features;
    std::shared_ptr<const ImageSimilarityProvider> m_similarity;
    CardRegionCutter m_regions;
    RecognitionScoreFusionService m_fusion;
    AppLogger m_log{AppLogCategory::recognition};
};

} // namespace tessavane
