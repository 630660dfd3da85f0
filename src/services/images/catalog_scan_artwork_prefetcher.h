#pragma once

#include "foundation/concurrency/background_work.h"
#include "models/artwork/scan_candidate_artwork_prefetch_plan.h"
#include "services/images/catalog_artwork_image_loader.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class InteractiveLookupCoordinator;

// Loads the artwork of recognition candidates ahead of the scan review.
class ScanCandidateArtworkPrefetching {
public:
    virtual ~ScanCandidateArtworkPrefetching() = default;

    // Plans the candidates of a recognition result (best first) and starts loading them; returns at once.
    virtual void prefetch(const std::vector<ScanArtworkCandidate>& candidates, RecognitionMatchCategory matchCategory,
                          ScanLookupConfidence lookupConfidence, const std::optional<ScanID>& scanID) = 0;
    // Loads one stable top candidate without a scan; a later call supersedes the loads this one has not started.
    virtual void prefetchTopCandidate(const ScanArtworkCandidate& candidate) = 0;
};

// Runs prefetch plans through the artwork loader, which leaves each bitmap in the decoded-image cache's
// recognition-candidate domain and the file on disk. While a plan runs, background catalog synchronisation defers.
class CatalogScanArtworkPrefetcher final : public ScanCandidateArtworkPrefetching {
public:
    static constexpr double maxPixel = 720;
    static constexpr std::string_view debugScreen = "ScanArtworkPrefetch";

    using Load =
        std::function<CatalogArtworkImageLoadReport(const CatalogArtworkImageLoadRequest&, const CancellationToken&)>;

    struct Options {
        std::shared_ptr<ImageCacheManager> cache;
        std::shared_ptr<DecodedImageMemoryCache> decodedCache;
        std::shared_ptr<CatalogArtworkService> catalogArtwork;
        // The shared ones when null.
        ScanCandidateArtworkPrefetchGate* gate = nullptr;
        InteractiveLookupCoordinator* lookups = nullptr;
        // The artwork loader over the caches when empty.
        Load load;
        // Where a plan runs: when empty, a plan of a scan waits its turn on the process's few prefetch threads and
        // any other plan gets a thread of its own.
        std::function<void(std::function<void()>)> runPlan;
    };

    explicit CatalogScanArtworkPrefetcher(Options options);
    // Waits for the plans it started; those not begun by then load nothing.
    ~CatalogScanArtworkPrefetcher() override;

    void prefetch(const std::vector<ScanArtworkCandidate>& candidates, RecognitionMatchCategory matchCategory,
                  ScanLookupConfidence lookupConfidence, const std::optional<ScanID>& scanID) override;
    void prefetchTopCandidate(const ScanArtworkCandidate& candidate) override;

    // The load request of one item.
    static CatalogArtworkImageLoadRequest loadRequest(const ScanCandidateArtworkPrefetchItem& item);
    // The trace line of one item's load.
    static std::string logPrefetch(const ScanCandidateArtworkPrefetchItem& item,
                                   const ScanCandidateArtworkPrefetchPlan& plan, double scheduleMilliseconds,
                                   const CatalogArtworkImageLoadReport& report);

private:
    void start(ScanCandidateArtworkPrefetchPlan plan);

    Options m_options;
    // The plans of scans, when they run apart from the others.
    std::function<void(std::function<void()>)> m_runScanPlan;
    // The plans started and not ended, waited for before the caches they load into may go.
    std::shared_ptr<BackgroundWork> m_plans = std::make_shared<BackgroundWork>();
};

} // namespace tessavane
