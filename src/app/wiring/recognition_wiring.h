#pragma once

#include "features/launch/launch_policy.h"

#include <future>
#include <memory>

namespace tessavane {

class ArtworkWiring;
class CardConditionAnalysisService;
class CatalogScanArtworkPrefetcher;
class CoreWiring;
class ImageFeatureGenerationService;
class ImageSimilarityProvider;
class LocalVisualCardRecognitionService;
class MetadataCardRecognitionService;
class TypeSymbolRecognitionService;
class CardOCRService;
class VisualCardIndex;

// What reads card photos: the recognition of scans (text, visual prints, type symbols) and the condition estimate.
class RecognitionWiring {
public:
    RecognitionWiring(const CoreWiring& core, const ArtworkWiring& artwork, LaunchPolicy policy);
    ~RecognitionWiring();
    RecognitionWiring(const RecognitionWiring&) = delete;
    RecognitionWiring& operator=(const RecognitionWiring&) = delete;

    const std::shared_ptr<const ImageSimilarityProvider>& imageSimilarity() const { return m_imageSimilarity; }
    // Registered with the memory service as "image-feature-generation".
    const std::shared_ptr<ImageFeatureGenerationService>& featureGeneration() const { return m_featureGeneration; }
    // Drawn and measured on a worker thread from start-up on; ready when the future is.
    const std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>>& typeSymbolRecognition() const
    {
        return m_typeSymbolRecognition;
    }
    // Registered with the memory service as "visual-card-index".
    const std::shared_ptr<VisualCardIndex>& visualCardIndex() const { return m_visualCardIndex; }
    // Both stages apart or in one call; registered with the memory service as "card-recognition".
    const std::shared_ptr<MetadataCardRecognitionService>& cardRecognition() const { return m_cardRecognition; }
    const std::shared_ptr<CatalogScanArtworkPrefetcher>& scanArtworkPrefetcher() const
    {
        return m_scanArtworkPrefetcher;
    }
    // The prefetcher scans start by themselves; none without background work.
    std::shared_ptr<CatalogScanArtworkPrefetcher> automaticArtworkPrefetcher() const;
    const std::shared_ptr<CardConditionAnalysisService>& conditionAnalysis() const { return m_conditionAnalysis; }

private:
    LaunchPolicy m_policy;
    std::shared_ptr<const ImageSimilarityProvider> m_imageSimilarity;
    std::shared_ptr<ImageFeatureGenerationService> m_featureGeneration;
    std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> m_typeSymbolRecognition;
    std::shared_ptr<LocalVisualCardRecognitionService> m_localVisualRecognition;
    std::shared_ptr<CardOCRService> m_textRecognition;
    std::shared_ptr<VisualCardIndex> m_visualCardIndex;
    std::shared_ptr<CatalogScanArtworkPrefetcher> m_scanArtworkPrefetcher;
    std::shared_ptr<MetadataCardRecognitionService> m_cardRecognition;
    std::shared_ptr<CardConditionAnalysisService> m_conditionAnalysis;
};

} // namespace tessavane
