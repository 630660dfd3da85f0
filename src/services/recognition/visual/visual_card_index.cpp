#include "services/recognition/visual/visual_card_index.h"

#include "data/stores/artwork/artwork_store.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/catalog_artwork_service.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/print_neighbour_graph.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <functional>
#include <future>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Every stored print read page by page and measured against the query, as a search does while there is no graph; how
// many were read.
std::size_t visualIndexMeasureEveryPrint(ArtworkStore& store, const ImageSimilarityProvider& similarity,
                                         const ImageFeatureVector& query, double minimumSimilarity,
                                         std::vector<VisualNeighbor>& kept, const CancellationToken& cancellation)
{
    std::size_t compared = 0;
    ArtworkStore::FeaturePageKey after;
    while (true) {
        auto page = store.indexedWholeFeatures(similarity.algorithm(), similarity.version(),
                                               VisualCardIndex::searchPageSize, after);
        compared += page.size();
        const bool full = static_cast<std::int64_t>(page.size()) == VisualCardIndex::searchPageSize;
        if (full) {
            after = {page.back().cardID.rawValue(), page.back().rowID};
        }
        visualIndexKeepSimilar(similarity, query, page, minimumSimilarity, kept, cancellation);
        if (!full) {
            return compared;
        }
    }
}

// The digest of a stored print: a key made from another print of the card is out of date.
std::uint64_t visualIndexPrintDigest(std::span<const std::uint8_t> print)
{
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(print.data()), print.size()));
}

// A refresh that finds more than this share of the graph's cards changed or gone builds a new graph instead.
constexpr std::size_t visualIndexRebuildShare = 4;

// The stamp the graph agreed with, kept with a saved graph.
std::string visualIndexStampNote(const ArtworkStore::WholeFeatureStamp& stamp)
{
    return fmt::format("{}\t{:.17g}\t{}", stamp.count, stamp.rowNumbers, stamp.latestWrite);
}

} // namespace

struct VisualCardIndex::Graph {
    std::mutex mutex;
    // Each key tagged with the digest of the print it was made from.
    std::unique_ptr<PrintNeighbourGraph> prints;
    // Changed since it was last saved.
    bool unsaved = false;
    // The store's stamp of its prints when the graph was last found to agree with them; none until it was.
    std::optional<ArtworkStore::WholeFeatureStamp> agreedStamp;
    // Moves whenever the graph is let go, so a refresh begun before knows its result is unwanted.
    std::uint64_t generation = 0;
    bool refreshWaiting = false;
    // Stops the refresh under way: critical pressure wants no graph built or mended now.
    std::optional<CancellationToken> refreshStop;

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
        prints->insert(*feature.cardID, *key, visualIndexPrintDigest(*feature.wholeFeature));
        unsaved = true;
    }
};

namespace {

// One stored print whose key the graph lacks or holds from another print.
struct VisualIndexChangedPrint {
    CardID card;
    std::vector<float> key;
    std::uint64_t digest = 0;
};

// What a walk over the stored prints found against the digests the graph held when it began.
struct VisualIndexComparison {
    std::vector<VisualIndexChangedPrint> changed;
    std::vector<std::string> gone;
};

// Every stored print read page by page, the key made only of those whose digest differs from `held`'s; those
// `held` names and the store no longer has are gone. Empty when cancelled.
std::optional<VisualIndexComparison> visualIndexCompareStore(ArtworkStore& store,
                                                             const ImageSimilarityProvider& similarity,
                                                             const std::unordered_map<std::string, std::uint64_t>& held,
                                                             const CancellationToken& cancellation)
{
    const auto algorithm = similarity.algorithm();
    const auto version = similarity.version();
    VisualIndexComparison comparison;
    std::unordered_map<std::string, bool> seen;
    ArtworkStore::FeaturePageKey after;
    while (true) {
        if (cancellation.isCancelled()) {
            return std::nullopt;
        }
        const auto page = store.indexedWholeFeatures(algorithm, version, VisualCardIndex::searchPageSize, after);
        for (const auto& row : page) {
            const auto digest = visualIndexPrintDigest(row.featureData);
            seen[row.cardID.rawValue()] = true;
            const auto found = held.find(row.cardID.rawValue());
            if (found != held.end() && found->second == digest) {
                continue;
            }
            if (auto key = similarity.searchKey({algorithm, version, row.featureData})) {
                comparison.changed.push_back({row.cardID, std::move(*key), digest});
            }
        }
        if (static_cast<std::int64_t>(page.size()) < VisualCardIndex::searchPageSize) {
            break;
        }
        after = {page.back().cardID.rawValue(), page.back().rowID};
    }
    for (const auto& [card, digest] : held) {
        if (!seen.contains(card)) {
            comparison.gone.push_back(card);
        }
    }
    return comparison;
}

} // namespace

VisualCardIndex::VisualCardIndex(SQLiteDatabase& database, std::shared_ptr<ImageFeatureGenerationService> features,
                                 std::shared_ptr<CatalogArtworkService> artwork,
                                 std::shared_ptr<const ImageSimilarityProvider> similarity, GraphWorker graphWorker,
                                 std::filesystem::path graphFolder)
    : m_database(database)
    , m_features(std::move(features))
    , m_artwork(std::move(artwork))
    , m_similarity(std::move(similarity))
    , m_graph(std::make_shared<Graph>())
    , m_graphFolder(std::move(graphFolder))
    , m_graphWorker(std::move(graphWorker))
{
    if (!m_graphWorker) {
        m_ownWorker = std::make_unique<BackgroundJobThread>();
        m_graphWorker = m_ownWorker->runner();
    }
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
    // A refresh under way ends at its next page; the thread ends before anything it reads goes.
    m_closing.cancel();
    if (m_ownWorker) {
        m_ownWorker->stop();
    }
    if (m_features) {
        m_features->removePrintObserver(m_printObserver);
    }
}

void VisualCardIndex::requestRefresh()
{
    {
        std::lock_guard lock(m_graph->mutex);
        if (m_graph->refreshWaiting) {
            return;
        }
        m_graph->refreshWaiting = true;
    }
    m_graphWorker([this] { refreshGraph(); });
}

void VisualCardIndex::prepareGraph()
{
    bool missing = false;
    {
        std::lock_guard lock(m_graph->mutex);
        missing = !m_graph->prints;
    }
    if (missing) {
        requestRefresh();
    }
}

void VisualCardIndex::waitForGraphWork()
{
    std::promise<void> reached;
    auto done = reached.get_future();
    // The worker runs its jobs in order: this one runs once those before it have ended.
    m_graphWorker([&reached] { reached.set_value(); });
    done.wait();
}

namespace {

void visualIndexMend(PrintNeighbourGraph& prints, const VisualIndexComparison& comparison,
                     const std::unordered_map<std::string, std::uint64_t>& held)
{
    // Only where the graph still holds what it held when the walk began: a print the feature service wrote meanwhile
    // is newer than what the walk read.
    const auto now = prints.tags();
    const auto unchanged = [&](const std::string& card) {
        const auto current = now.find(card);
        const auto then = held.find(card);
        return (current == now.end()) == (then == held.end()) &&
               (current == now.end() || current->second == then->second);
    };
    for (const auto& print : comparison.changed) {
        if (unchanged(print.card.rawValue())) {
            prints.insert(print.card, print.key, print.digest);
        }
    }
    for (const auto& card : comparison.gone) {
        if (unchanged(card)) {
            prints.remove(CardID(card));
        }
    }
}

} // namespace

void VisualCardIndex::refreshGraph()
{
    const auto started = std::chrono::steady_clock::now();
    std::unordered_map<std::string, std::uint64_t> held;
    std::uint64_t generation = 0;
    bool hasGraph = false;
    // Ends at its next page when the index goes or critical pressure comes.
    CancellationToken stop;
    const CancellationLink closing(m_closing, [stop] { stop.cancel(); });
    {
        std::lock_guard lock(m_graph->mutex);
        // A write from here on asks for another refresh.
        m_graph->refreshWaiting = false;
        m_graph->refreshStop = stop;
        hasGraph = m_graph->prints != nullptr;
        if (hasGraph) {
            held = m_graph->prints->tags();
        }
        generation = m_graph->generation;
    }
    refreshGraphUntil(stop, started, generation, hasGraph, held);
    std::lock_guard lock(m_graph->mutex);
    m_graph->refreshStop.reset();
}

void VisualCardIndex::refreshGraphUntil(const CancellationToken& stop, std::chrono::steady_clock::time_point started,
                                        std::uint64_t generation, bool hasGraph,
                                        std::unordered_map<std::string, std::uint64_t>& held)
{
    try {
        ArtworkStore store(m_database);
        // Read before the prints: a print written during the walk leaves the stamp moved, and asks again.
        const auto stamp = store.wholeFeatureStamp(m_similarity->algorithm(), m_similarity->version());
        if (!hasGraph && restoreSavedGraph(stamp, generation, held)) {
            hasGraph = true;
            if (std::lock_guard lock(m_graph->mutex); m_graph->agreedStamp == stamp) {
                m_log.info(fmt::format("visual_index_graph_restored prints={} ms={}", m_graph->prints->size(),
                                       static_cast<std::int64_t>(millisecondsSince(started))));
                return;
            }
        }
        auto comparison = visualIndexCompareStore(store, *m_similarity, held, stop);
        if (!comparison) {
            return;
        }
        const bool rebuild =
            !hasGraph || (comparison->changed.size() + comparison->gone.size()) * visualIndexRebuildShare > held.size();
        std::unique_ptr<PrintNeighbourGraph> built;
        bool saved = false;
        if (rebuild) {
            // Off the lock: searches go on with the graph there is, or with every print, meanwhile.
            if (hasGraph) {
                comparison = visualIndexCompareStore(store, *m_similarity, {}, stop);
                if (!comparison) {
                    return;
                }
            }
            built = std::make_unique<PrintNeighbourGraph>(m_similarity->searchKeyLength());
            for (const auto& print : comparison->changed) {
                if (stop.isCancelled()) {
                    return;
                }
                built->insert(print.card, print.key, print.digest);
            }
            // Kept on disk while it is still the worker's own, so a graph let go under memory pressure, or the next
            // start, reads it back instead of building it.
            saved = saveGraph(*built, visualIndexStampNote(stamp));
        }
        std::lock_guard lock(m_graph->mutex);
        if (m_graph->generation != generation || stop.isCancelled()) {
            // Let go or stopped meanwhile under memory pressure: the next search asks again.
            return;
        }
        if (rebuild) {
            m_graph->prints = std::move(built);
            m_graph->unsaved = !saved;
        } else {
            visualIndexMend(*m_graph->prints, *comparison, held);
            m_graph->unsaved = true;
        }
        m_graph->agreedStamp = stamp;
        m_log.info(fmt::format("visual_index_graph_{} prints={} changed={} gone={} ms={}", rebuild ? "built" : "mended",
                               m_graph->prints->size(), comparison->changed.size(), comparison->gone.size(),
                               static_cast<std::int64_t>(millisecondsSince(started))));
    } catch (const std::exception& error) {
        // The graph stays as it was; the next search whose stamp disagrees asks again.
        m_log.error("visual_index_graph_failed", error);
    }
}

bool VisualCardIndex::restoreSavedGraph(const ArtworkStore::WholeFeatureStamp& stamp, std::uint64_t generation,
                                        std::unordered_map<std::string, std::uint64_t>& held)
{
    if (m_graphFolder.empty()) {
        return false;
    }
    auto saved = PrintNeighbourGraph::load(m_graphFolder, m_similarity->searchKeyLength());
    if (!saved) {
        return false;
    }
    std::lock_guard lock(m_graph->mutex);
    if (m_graph->generation != generation || m_graph->prints) {
        return false;
    }
    held = saved->graph->tags();
    m_graph->prints = std::move(saved->graph);
    m_graph->unsaved = false;
    if (visualIndexStampNote(stamp) == saved->note) {
        m_graph->agreedStamp = stamp;
    }
    return true;
}

bool VisualCardIndex::saveGraph(const PrintNeighbourGraph& graph, const std::string& note) const
{
    if (m_graphFolder.empty()) {
        return false;
    }
    try {
        graph.save(m_graphFolder, note);
        return true;
    } catch (const std::exception& error) {
        // Not kept: it is built again when it is needed again.
        m_log.error("visual_index_graph_not_saved", error);
        return false;
    }
}

std::optional<std::vector<CardID>> VisualCardIndex::shortlist(const std::vector<float>& key, std::size_t count)
{
    const auto stamp = *m_searchedStamp.current(m_database, [&] {
        return ArtworkStore(m_database).wholeFeatureStamp(m_similarity->algorithm(), m_similarity->version());
    });
    std::optional<std::vector<CardID>> near;
    bool agreed = false;
    {
        std::lock_guard lock(m_graph->mutex);
        if (m_graph->prints) {
            near = m_graph->prints->nearest(key, count, count);
        }
        agreed = m_graph->prints && m_graph->agreedStamp == stamp;
    }
    if (!agreed) {
        requestRefresh();
    }
    return near;
}

VisualCardIndex::NamedNeighbors VisualCardIndex::nearestNamed(const ImageFeatureVector& query, std::string_view name,
                                                              std::int64_t limit, double minimumSimilarity)
{
    auto rows = ArtworkStore(m_database).wholeFeaturesNamed(name, m_similarity->algorithm(), m_similarity->version());
    NamedNeighbors named;
    for (const auto& row : rows) {
        named.pictured.insert(row.cardID.rawValue());
    }
    visualIndexKeepSimilar(*m_similarity, query, rows, minimumSimilarity, named.nearest, {});
    visualIndexBestFirst(named.nearest, limit);
    return named;
}

VisualCardIndex::NamedPrintings VisualCardIndex::namedPrintings(const std::function<const ImageFeatureVector*()>& query,
                                                                std::string_view name)
{
    ArtworkStore store(m_database);
    NamedPrintings named{.printings = store.cardsNamed(name), .pictured = {}};
    auto rows = store.wholeFeaturesNamed(name, m_similarity->algorithm(), m_similarity->version());
    const auto* print = rows.empty() ? nullptr : query();
    if (!print) {
        return named;
    }
    std::vector<VisualNeighbor> measured;
    visualIndexKeepSimilar(*m_similarity, *print, rows, 0, measured, {});
    visualIndexBestFirst(measured, static_cast<std::int64_t>(measured.size()));
    std::unordered_set<std::string> placed;
    for (auto& neighbor : measured) {
        if (placed.insert(neighbor.card.rawValue()).second) {
            named.pictured.push_back(std::move(neighbor));
        }
    }
    return named;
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
        ArtworkStore store(m_database);
        if (near) {
            auto rows = store.wholeFeaturesOf(*near, m_similarity->algorithm(), m_similarity->version());
            compared = rows.size();
            visualIndexKeepSimilar(*m_similarity, query, rows, minimumSimilarity, kept, cancellation);
        } else {
            compared = visualIndexMeasureEveryPrint(store, *m_similarity, query, minimumSimilarity, kept, cancellation);
        }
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
    {
        std::lock_guard lock(m_mutex);
        m_build.reset();
    }
    // Prints the build pruned or others wrote leave or join the graph on the worker, not in the first scan after the
    // build; a build that changed nothing the graph holds leaves it as it is.
    const auto stamp = store.wholeFeatureStamp(m_similarity->algorithm(), m_similarity->version());
    if (std::lock_guard lock(m_graph->mutex); !m_graph->prints || m_graph->agreedStamp == stamp) {
        return;
    }
    requestRefresh();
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

ImageFeatureGenerationService::ScanScope
VisualCardIndex::prepareScanCandidates(const std::vector<RecognitionCatalogRow>& rows,
                                       const CancellationToken& cancellation)
{
    auto scope = m_features->scanScope();
    m_features->prepareRows(rows, cancellation);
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
        stopGraphRefresh();
        break;
    }
    std::int64_t released = 0;
    std::int64_t bytes = 0;
    if (event.level == MemoryPressureLevel::critical) {
        releaseGraph(released, bytes);
    }
    return {participantID, released, bytes, detail};
}

void VisualCardIndex::stopGraphRefresh()
{
    std::optional<CancellationToken> refresh;
    {
        std::lock_guard lock(m_graph->mutex);
        refresh = m_graph->refreshStop;
    }
    // Off the lock: the token runs whatever is linked to it on this thread.
    if (refresh) {
        refresh->cancel();
    }
}

void VisualCardIndex::releaseGraph(std::int64_t& released, std::int64_t& bytes)
{
    std::unique_lock lock(m_graph->mutex);
    if (!m_graph->prints) {
        return;
    }
    released = static_cast<std::int64_t>(m_graph->prints->size());
    bytes = static_cast<std::int64_t>(m_graph->prints->bytes());
    ++m_graph->generation;
    if (m_graph->unsaved && !m_graphFolder.empty()) {
        // Saved on the worker before it goes: the next scan reads it back instead of building it.
        auto held = std::make_shared<std::unique_ptr<PrintNeighbourGraph>>(std::move(m_graph->prints));
        const auto note = m_graph->agreedStamp ? visualIndexStampNote(*m_graph->agreedStamp) : std::string();
        m_graph->agreedStamp.reset();
        lock.unlock();
        m_graphWorker([this, held, note] {
            saveGraph(**held, note);
            held->reset();
        });
        return;
    }
    m_graph->prints.reset();
    m_graph->agreedStamp.reset();
}

} // namespace tessavane
