/*
 * Wires a visual card index to a temporary catalog, with one provider shared by the feature
 * service and the index so that stored prints and queries are made alike. Jobs the index posts are
 * queued rather than run, which lets a test decide when they happen.
 */
#pragma once

#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/concurrency/serial_executor.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_catalog_fixture.h"

#include <functional>
#include <memory>

namespace tessavane::testing {

// A visual index over a test catalog with the hue-gradient print; its graph work waits in `graphWork` until a test
// runs it.
struct VisualIndexFixture {
    // Members are initialised in declaration order and the later ones take the database, root and
    // cache from this one, so it stays first.
    VisualCatalogFixture fixture;
    std::shared_ptr<HueGradientGridSimilarityProvider> provider = std::make_shared<HueGradientGridSimilarityProvider>();
    std::shared_ptr<LocalCatalogArtworkService> artworkService =
        std::make_shared<LocalCatalogArtworkService>(fixture.database(), fixture.root());
    std::shared_ptr<ImageFeatureGenerationService> features = std::make_shared<ImageFeatureGenerationService>(
        fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), artworkService), provider,
        std::make_shared<RecognitionCatalogStore>(fixture.database()));
    SerialTaskQueue graphWork;
    // Declared after graphWork, so it is destroyed before the queue it posts to. The lambda holds
    // this, so the fixture must not be moved.
    VisualCardIndex index{fixture.database(), features, artworkService, provider,
                          [this](std::function<void()> job) { graphWork.post(std::move(job)); }};
};

} // namespace tessavane::testing
