#include "services/recognition/visual/visual_card_index.h"

#include "data/stores/artwork/artwork_store.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/catalog_artwork_service.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/print_neighbour_graph.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// Rows come in card id order, so a stable sort keeps ties in that order.
void visualIndexBestFirst(std::vector<VisualNeighbor>& kept, std::int64_t limit)
{
    std::stable_sort(kept.begin(), kept.end(),
                     [](const VisualNeighbor& a, const VisualNeighbor& b) { return a.similarity > b.similarity; });
    kept.resize(std::min<std::size_t>(kept.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0))));
}

// Keeps the rows at least `minimumSimilarity` like the query, each row's print moved out.
void visualIndexKeepSimilar(const ImageSimilarityProvider& similarity, const ImageFeatureVector& query,
                            std::vector<ArtworkStore::IndexedWholeFeature>& rows, double minimumSimilarity,
                            std::vector<VisualNeighbor>& kept, const CancellationToken& cancellation)
{
    // One vector reused for every stored print: only its data changes from row to row.
    ImageFeatureVector stored{similarity.algorithm(), similarity.version(), {}};
    for (auto& row : rows) {
        cancellation.throwIfCancelled();
        stored.data = std::move(row.featureData);
        // The similarity is the distance rescaled, so one measurement gives both.
        const auto distance = similarity.distance(query, stored);
        if (!distance) {
            continue;
        }
        const auto share = featurePrintSimilarity(static_cast<double>(*distance));
        if (share >= minimumSimilarity) {
            kept.push_back({row.cardID, share, distance});
        }
    }
}

} // namespace

struct VisualCardIndex::Graph {
    std::mutex mutex;
    std::unique_ptr<PrintNeighbourGraph> prints;
    // The store's count of prints the graph was last seen to agree with.
    std::int64_t storedCount = -1;

    // A print the feature service has just written joins the graph, or replaces the card's key in it.
    void take(const ImageSimilarityProvider& similarity, const StoredImageFeature& feature)
    {
        if (!feature.cardID || !feature.wholeFeature || feature.algorithm != similarity.algorithm() ||
            feature.version != similarity.version()) {
            return;
        }
        const auto key = similarity.searchKey({feature.algorithm, feature.version, *feature.wholeFeature});
        std::lock_guard lock(mutex);
        if (!prints || !key) {
            return;
        }
        const auto before = prints->size();
        prints->insert(*feature.cardID, *key);
        storedCount += static_cast<std::int64_t>(prints->size() - before);
    }
};

VisualCardIndex::VisualCardIndex(SQLiteDatabase& database, std::shared_ptr<ImageFeatureGenerationService> features,
                                 std::shared_ptr<CatalogArtworkService> artwork,
                                 std::shared_ptr<const ImageSimilarityProvider> similarity)
    : m_database(database)
    , m_features(std::move(features))
    , m_artwork(std::move(artwork))
    , m_similarity(std::move(similarity))
    , m_graph(std::make_shared<Graph>())
{
    if (m_features) {
        m_printObserver = m_features->addPrintObserver(
            [graph = std::weak_ptr<Graph>(m_graph), similarity = m_similarity](const StoredImageFeature& feature) {
                if (const auto held = graph.lock()) {
                    held->take(*similarity, feature);
                }
            });
    }
}

VisualCardIndex::~VisualCardIndex()
{
    if (m_features) {
        m_features->removePrintObserver(m_printObserver);
    }
}

std::vector<CardID> VisualCardIndex::shortlist(const std::vector<float>& key, std::size_t count)
{
    const auto algorithm = m_similarity->algorithm();
    const auto version = m_similarity->version();
    ArtworkStore store(m_database);
    std::lock_guard lock(m_graph->mutex);
    const auto stored = store.countWholeFeatures(algorithm, version);
    if (!m_graph->prints || stored != m_graph->storedCount) {
        const auto started = std::chrono::steady_clock::now();
        auto prints = std::make_unique<PrintNeighbourGraph>(m_similarity->searchKeyLength());
        ArtworkStore::FeaturePageKey after;
        while (true) {
            const auto page = store.indexedWholeFeatures(algorithm, version, searchPageSize, after);
            for (const auto& row : page) {
                if (const auto rowKey = m_similarity->searchKey({algorithm, version, row.featureData})) {
                    prints->insert(row.cardID, *rowKey);
                }
            }
            if (static_cast<std::int64_t>(page.size()) < searchPageSize) {
                break;
            }
            after = {page.back().cardID.rawValue(), page.back().rowID};
        }
        m_log.info("visual_index_graph_built prints=" + std::to_string(prints->size()) +
                   " ms=" + std::to_string(static_cast<std::int64_t>(millisecondsSince(started))));
        m_graph->prints = std::move(prints);
        m_graph->storedCount = stored;
    }
    return m_graph->prints->nearest(key, count, count);
}

std::vector<VisualNeighbor> VisualCardIndex::nearestNamed(const ImageFeatureVector& query, std::string_view name,
                                                          std::int64_t limit, double minimumSimilarity)
{
    auto rows = ArtworkStore(m_database).wholeFeaturesNamed(name, m_similarity->algorithm(), m_similarity->version());
    std::vector<VisualNeighbor> kept;
    visualIndexKeepSimilar(*m_similarity, query, rows, minimumSimilarity, kept, {});
    visualIndexBestFirst(kept, limit);
    return kept;
}

bool VisualCardIndex::isPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_isPaused;
}

std::vector<VisualNeighbor> VisualCardIndex::nearestNeighbors(const ImageFeatureVector& query, std::int64_t limit,
                                                              double minimumSimilarity,
                                                              const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    std::vector<VisualNeighbor> kept;
    std::size_t compared = 0;
    const auto key = m_similarity->searchKey(query);
    if (key && limit > 0) {
        const auto count = static_cast<std::size_t>(std::max(limit * shortlistFactor, minimumShortlist));
        const auto near = shortlist(*key, count);
        cancellation.throwIfCancelled();
        auto rows = ArtworkStore(m_database).wholeFeaturesOf(near, m_similarity->algorithm(), m_similarity->version());
        compared = rows.size();
        visualIndexKeepSimilar(*m_similarity, query, rows, minimumSimilarity, kept, cancellation);
    }
    visualIndexBestFirst(kept, limit);
    m_log.info("visual_index_search compared=" + std::to_string(compared) + " kept=" + std::to_string(kept.size()));
    return kept;
}

void VisualCardIndex::buildIndex(const std::function<void(const VisualIndexProgress&)>& progress,
                                 const CancellationToken& cancellation)
{
    {
        std::lock_guard lock(m_mutex);
        m_isPaused = false;
        m_build = cancellation;
    }
    // The folders and the image rows agree before the pending cards are counted; a failure fails the build.
    if (m_artwork) {
        m_artwork->reconcile();
    }
    ArtworkStore store(m_database);
    const auto start = store.visualIndexProgress(m_similarity->algorithm(), m_similarity->version());
    m_features->prepareCachedImages(
        start.indexed,
        [&](std::int64_t indexed, std::int64_t pendingTotal) {
            if (progress) {
                progress({indexed, start.totalWithLocalImages,
                          std::max<std::int64_t>(0, pendingTotal - (indexed - start.indexed)), std::nullopt, false});
            }
        },
        cancellation);
    store.pruneOrphanFeatures();
    std::lock_guard lock(m_mutex);
    m_build.reset();
}

void VisualCardIndex::indexCandidates(const std::vector<CardID>& cardIDs, const CancellationToken& cancellation)
{
    if (cardIDs.empty()) {
        return;
    }
    if (m_artwork) {
        for (const auto& cardID : cardIDs) {
            m_artwork->registerLocalArtworkIfPresent(cardID);
        }
    }
    m_features->prepareCandidates(cardIDs, cancellation);
}

ImageFeatureGenerationService::ScanScope VisualCardIndex::prepareScanCandidates(const std::vector<CardID>& cardIDs,
                                                                                const CancellationToken& cancellation)
{
    auto scope = m_features->scanScope();
    m_features->prepareCandidates(cardIDs, cancellation);
    return scope;
}

VisualIndexDetailedStatus VisualCardIndex::detailedStatus()
{
    const auto algorithm = m_similarity->algorithm();
    const auto version = m_similarity->version();
    ArtworkStore store(m_database);
    VisualIndexDetailedStatus status;
    if (m_artwork) {
        status.artwork = m_artwork->status(algorithm, version);
    } else {
        status.artwork.catalogCards = store.catalogCardCount();
        status.artwork.artworkRegistered = store.countRegisteredArtworkCards();
        status.artwork.artworkRecords = store.countRegisteredArtworkRecords();
        status.artwork.missingArtwork = store.countMissingArtworkCards();
        const auto progress = store.visualIndexProgress(algorithm, version);
        status.artwork.featurePrints = progress.indexed;
        status.artwork.pendingFeatures = progress.pending;
        status.artwork.staleFeatures = store.countStaleFeatures(algorithm, version);
        // Only the artwork service can look for files that went missing.
        status.artwork.missingReferencedFiles = 0;
    }
    status.progress = store.visualIndexProgress(algorithm, version);
    return status;
}

MemoryPressureCleanupReport VisualCardIndex::handleMemoryPressure(const MemoryPressureEvent& event)
{
    std::lock_guard lock(m_mutex);
    std::string detail = "index-paused";
    switch (event.level) {
    case MemoryPressureLevel::normal:
        if (!event.isRecovering) {
            m_isPaused = false;
        }
        detail = "index-idle";
        break;
    case MemoryPressureLevel::warning:
        m_isPaused = true;
        break;
    case MemoryPressureLevel::critical:
        if (m_build) {
            m_build->cancel();
            m_build.reset();
        }
        m_isPaused = false;
        break;
    }
    std::int64_t released = 0;
    std::int64_t bytes = 0;
    if (event.level == MemoryPressureLevel::critical) {
        std::lock_guard graphLock(m_graph->mutex);
        if (m_graph->prints) {
            released = static_cast<std::int64_t>(m_graph->prints->size());
            bytes = static_cast<std::int64_t>(m_graph->prints->bytes());
            m_graph->prints.reset();
        }
    }
    return {participantID, released, bytes, detail};
}

} // namespace tessavane
