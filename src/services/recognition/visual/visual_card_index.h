#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/table_kept_value.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/artwork_index_status.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/recognition/visual_index_progress.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

class CatalogArtworkService;
class PrintNeighbourGraph;

// Where the application keeps the visual index's graph below the storage root.
inline std::filesystem::path visualCardIndexGraphFolder(const std::filesystem::path& storageRoot)
{
    return storageRoot / "Recognition" / "PrintGraph";
}

// One catalog card found near a scan.
struct VisualNeighbor {
    CardID card;
    double similarity = 0;
    std::optional<float> distance;

    friend bool operator==(const VisualNeighbor&, const VisualNeighbor&) = default;
};

// The counts the settings page shows about artwork and the visual index.
struct VisualIndexDetailedStatus {
    ArtworkIndexStatus artwork;
    VisualIndexProgress progress;
    std::int64_t visionRevision = 1;
    std::int64_t featureRevision = 1;

    friend bool operator==(const VisualIndexDetailedStatus&, const VisualIndexDetailedStatus&) = default;
};

// Finds the catalog cards whose stored whole-card print lies nearest a scan's print. A graph of the prints' short
// keys shortlists the nearest; only those rows are read and measured exactly, so a search never reads every print.
// The graph is built and brought up to date off the search, on a worker: it takes every print the feature service
// writes as it is written, and it keeps with each card's key the digest of the print the key was made from, so when
// the store's stamp of its prints says others wrote them, the worker compares the prints themselves and mends what
// differs. A search never waits for it: until a graph is there, it measures every stored print. Also builds the
// prints of every card with artwork, prepares given candidates, and reports.
class VisualCardIndex final : public MemoryPressureParticipating {
public:
    // Where the graph's work runs: jobs in the order given, on one thread that is not the caller's. By default a
    // thread of the index's own.
    using GraphWorker = std::function<void(std::function<void()>)>;

    static constexpr char participantID[] = "visual-card-index";
    // Rows read at a time while the graph is built.
    static constexpr std::int64_t searchPageSize = 256;
    // The graph shortlists this many times the neighbours asked for, at least `minimumShortlist`, before they are
    // measured exactly.
    static constexpr std::int64_t shortlistFactor = 8;
    static constexpr std::int64_t minimumShortlist = 256;

    // `artwork` may be null: the counts then come from the store alone.
    // `graphFolder`, when given, is where the graph is kept on disk (built or let go under memory pressure) and read
    // back from, so it is built again only when the prints changed.
    VisualCardIndex(SQLiteDatabase& database, std::shared_ptr<ImageFeatureGenerationService> features,
                    std::shared_ptr<CatalogArtworkService> artwork,
                    std::shared_ptr<const ImageSimilarityProvider> similarity, GraphWorker graphWorker = {},
                    std::filesystem::path graphFolder = {});
    ~VisualCardIndex() override;
    VisualCardIndex(const VisualCardIndex&) = delete;
    VisualCardIndex& operator=(const VisualCardIndex&) = delete;

    VisualIndexDetailedStatus detailedStatus();
    // Gives every card with local artwork a current print, then removes the rows of cards gone from the catalog.
    // `progress` is called on a worker. A cancelled build stops between pages and returns normally.
    void buildIndex(const std::function<void(const VisualIndexProgress&)>& progress,
                    const CancellationToken& cancellation = {});
    // Registers the cards' artwork files on disk and makes their prints.
    void indexCandidates(const std::vector<CardID>& cardIDs, const CancellationToken& cancellation = {});
    // The same for one scan's candidates, each picture read once: the prints' image source registers what it reads,
    // and the returned scope keeps the answers for the comparison that follows.
    [[nodiscard]] ImageFeatureGenerationService::ScanScope
    prepareScanCandidates(const std::vector<RecognitionCatalogRow>& rows, const CancellationToken& cancellation = {});
    // Best first, ties in card id order, at most `limit`; rows below `minimumSimilarity` or without a similarity
    // are left out. Cancelled: throws CancellationError.
    std::vector<VisualNeighbor> nearestNeighbors(const ImageFeatureVector& query, std::int64_t limit,
                                                 double minimumSimilarity, const CancellationToken& cancellation = {});

    // The same among the cards named `name` (letter case aside), their prints read in one query, with every card of
    // that name that has a print, however unlike the query it looks.
    struct NamedNeighbors {
        std::vector<VisualNeighbor> nearest;
        std::unordered_set<std::string> pictured;
    };
    NamedNeighbors nearestNamed(const ImageFeatureVector& query, std::string_view name, std::int64_t limit,
                                double minimumSimilarity);

    // Every printing named `name` (letter case aside), and how like the query each that has a print is: its best
    // print, the most alike first. The query is asked for only when some printing has a print.
    struct NamedPrintings {
        std::vector<ArtworkStore::NamedCard> printings;
        std::vector<VisualNeighbor> pictured;
    };
    NamedPrintings namedPrintings(const std::function<const ImageFeatureVector*()>& query, std::string_view name);

    bool isPaused() const;
    // Asks the worker for the graph when there is none (read back from disk, or built), so that it is there when a
    // scan that is being read reaches its search.
    void prepareGraph();
    // Returns once the graph work asked for so far has ended (for the index's own worker).
    void waitForGraphWork();

    std::string memoryParticipantID() const override { return participantID; }
    // Critical pressure cancels a running build and graph refresh and lets the graph go; the next search has it built
    // again.
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    struct Graph;

    // The cards whose keys lie nearest the query's, or none while there is no graph; a graph the store's stamp
    // disagrees with is mended on the worker.
    std::optional<std::vector<CardID>> shortlist(const std::vector<float>& key, std::size_t count);
    // Hands the worker one refresh, unless one is waiting.
    void requestRefresh();
    // On the worker: reads the graph back or builds it, or mends the keys of the prints that differ from the ones it
    // holds.
    void refreshGraph();
    // The refresh itself, given up when `stop` is cancelled.
    void refreshGraphUntil(const CancellationToken& stop, std::chrono::steady_clock::time_point started,
                           std::uint64_t generation, bool hasGraph,
                           std::unordered_map<std::string, std::uint64_t>& held);
    // Ends the refresh under way at its next page; the next search asks for one again.
    void stopGraphRefresh();
    // The graph kept on disk, in place when nothing was there meanwhile; agreed with the store when `stamp` is the
    // one it was saved with. Fills `held` with its tags.
    bool restoreSavedGraph(const ArtworkStore::WholeFeatureStamp& stamp, std::uint64_t generation,
                           std::unordered_map<std::string, std::uint64_t>& held);
    // Keeps a graph no search reads on disk, when the index has a folder for it; false when it did not.
    bool saveGraph(const PrintNeighbourGraph& graph, const std::string& note) const;
    // Lets the graph go, saved first when it changed since it was.
    void releaseGraph(std::int64_t& released, std::int64_t& bytes);

    SQLiteDatabase& m_database;
    std::shared_ptr<ImageFeatureGenerationService> m_features;
    std::shared_ptr<CatalogArtworkService> m_artwork;
    std::shared_ptr<const ImageSimilarityProvider> m_similarity;
    AppLogger m_log{AppLogCategory::recognition};

    mutable std::mutex m_mutex;
    bool m_isPaused = false;
    std::optional<CancellationToken> m_build;

    // Shared with the feature service's observer, which may outlive nothing of the index but this.
    std::shared_ptr<Graph> m_graph;
    // The stamp each search compares the graph's with: reading it reads the index of every print.
    TableKeptValue<ArtworkStore::WholeFeatureStamp> m_searchedStamp{"image_features", "id"};
    std::filesystem::path m_graphFolder;
    int m_printObserver = 0;
    // Ends a refresh at its next page when the index goes.
    CancellationToken m_closing;
    GraphWorker m_graphWorker;
    // Last: when the index goes, its thread ends first.
    std::unique_ptr<BackgroundJobThread> m_ownWorker;
};

} // namespace tessavane
