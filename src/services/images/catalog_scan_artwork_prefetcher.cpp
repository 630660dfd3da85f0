/*
 * Turns recognition candidates into a prefetch plan and loads its items in parallel, one thread
 * per item, through the artwork loader. Both public entry points meet in one start step, which
 * admits the plan as background work, picks where it runs and hands over a copy of the options. A
 * running plan takes a token from the shared gate and stops starting loads once that token is no
 * longer current. The ticket it holds is what the destructor waits for, since the default threads
 * are detached and cannot be joined.
 */
#include "services/images/catalog_scan_artwork_prefetcher.h"

#include "foundation/concurrency/newest_first_runner.h"
#include "models/artwork/catalog_artwork_path.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"

#include <cstdio>
#include <thread>
#include <utility>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;

std::string sourceWord(const CatalogArtworkImageLoadReport& report)
{
    // A known source wins over the result kind. An image that carries no source falls through the
    // switch to "unknown".
    if (report.source) {
        return std::string(toString(*report.source));
    }
    switch (report.result.kind) {
    case CatalogArtworkImageLoadResult::Kind::unavailable:
        return "unavailable";
    case CatalogArtworkImageLoadResult::Kind::transientFailure:
        return "timeout";
    case CatalogArtworkImageLoadResult::Kind::cancelled:
        return "cancelled";
    case CatalogArtworkImageLoadResult::Kind::notReady:
        return "not-ready";
    case CatalogArtworkImageLoadResult::Kind::image:
        break;
    }
    return "unknown";
}

// The plans of scans wait their turn, newest first, on two threads: a restored queue of thousands of results starts
// no thread per plan, and the scan just made is served before the backlog. Never destroyed, so no plan is cut off
// as the process ends.
NewestFirstRunner& scanPlanRunner()
{
    static auto* runner = new NewestFirstRunner(2);
    return *runner;
}

std::string oneDecimal(double value)
{
    char text[64];
    // 12.34 becomes "12.3". The buffer bounds the output, so an extremely large value is cut
    // short, not written past the end.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

CatalogScanArtworkPrefetcher::CatalogScanArtworkPrefetcher(Options options)
    : m_options(std::move(options))
{
    if (!m_options.gate) {
        m_options.gate = &ScanCandidateArtworkPrefetchGate::shared();
    }
    if (!m_options.lookups) {
        m_options.lookups = &InteractiveLookupCoordinator::shared();
    }
    if (!m_options.load) {
        // Captures the shared pointers and not the prefetcher, so the function can be copied into
        // each plan. The empty argument below leaves downloads to the image cache.
        m_options.load = [cache = m_options.cache, decodedCache = m_options.decodedCache,
                          catalogArtwork = m_options.catalogArtwork](const CatalogArtworkImageLoadRequest& request,
                                                                     const CancellationToken& cancellation) {
            return CatalogArtworkImageLoader::loadReported(request, cache, decodedCache, catalogArtwork, {},
                                                           cancellation);
        };
    }
    // The separate scan queue exists only with the default runner. A caller that supplies its own
    // runner gets the plans of scans there as well.
    if (!m_options.runPlan) {
        m_options.runPlan = [](std::function<void()> plan) { std::thread(std::move(plan)).detach(); };
        m_runScanPlan = [](std::function<void()> plan) { scanPlanRunner().run(std::move(plan)); };
    }
}

CatalogScanArtworkPrefetcher::~CatalogScanArtworkPrefetcher()
{
    // Runs before the members are destroyed, so plans still loading finish with their caches in
    // place.
    m_plans->closeAndWait();
}

void CatalogScanArtworkPrefetcher::prefetch(const std::vector<ScanArtworkCandidate>& candidates,
                                            RecognitionMatchCategory matchCategory,
                                            ScanLookupConfidence lookupConfidence, const std::optional<ScanID>& scanID)
{
    start(ScanCandidateArtworkPrefetchPolicy::plan(candidates, matchCategory, lookupConfidence, scanID));
}

void CatalogScanArtworkPrefetcher::prefetchTopCandidate(const ScanArtworkCandidate& candidate)
{
    // Without a scan id the plan skips the scan queue, and its trace line shows "scan=-".
    start({std::nullopt, ScanCandidateArtworkPrefetchPolicy::items({candidate}, ScanLookupConfidence::exact,
                                                                   RecognitionMatchCategory::strong)});
}

void CatalogScanArtworkPrefetcher::start(ScanCandidateArtworkPrefetchPlan plan)
{
    if (plan.items.empty()) {
        return;
    }
    // No ticket means the work has been closed, and the plan is dropped.
    auto ticket = m_plans->admit();
    if (!ticket) {
        return;
    }
    const auto scheduledAt = Clock::now();
    // Chosen in a statement of its own because the call below moves the plan away.
    const auto& run = plan.scanID && m_runScanPlan ? m_runScanPlan : m_options.runPlan;
    // A std::function needs a copyable callable; holding the ticket through a shared pointer meets
    // that whatever the ticket itself allows.
    run([options = m_options, plan = std::move(plan), scheduledAt,
         ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
        // A plan that waited its turn past its prefetcher's end loads nothing; its ticket goes after what it holds.
        const auto finished = [&] {
            // The options go first: releasing the ticket may let the destructor return, and by
            // then this plan must no longer hold the caches.
            options = {};
            ticket.reset();
        };
        if (ticket->cancellation().isCancelled()) {
            finished();
            return;
        }
        auto& gate = *options.gate;
        const auto token = gate.begin(plan.scanID);
        // Stays open until the last child is joined, so background synchronisation defers for the
        // whole plan and not just while threads are being started.
        options.lookups->beginInteractiveLookup();
        std::vector<std::thread> children;
        for (const auto& item : plan.items) {
            if (!gate.isCurrent(token)) {
                break;
            }
            // Options, gate and plan are captured by reference, which holds only because the
            // children are joined before the options are cleared. The load function is called from
            // several threads at once, so a replacement must allow that.
            children.emplace_back(
                [&options, &gate, &plan, item, token, scheduledAt, cancellation = ticket->cancellation()] {
                    // Asked again because a newer plan may have begun between the creation of this
                    // thread and its first step. A load already under way is not stopped by the
                    // gate, only by its cancellation token.
                    if (!gate.isCurrent(token)) {
                        return;
                    }
                    const auto report = options.load(loadRequest(item), cancellation);
                    // Taken after the load returns, so it spans the wait and the load: 40 ms of
                    // waiting and a 100 ms load give about 140.
                    const double scheduleMilliseconds =
                        std::chrono::duration<double, std::milli>(Clock::now() - scheduledAt).count();
                    CatalogArtworkImageLoader::emitTraceLine(logPrefetch(item, plan, scheduleMilliseconds, report));
                });
            if (children.size() == 1) {
                // The top candidate starts first.
                std::this_thread::yield();
            }
        }
        for (auto& child : children) {
            child.join();
        }
        gate.end();
        options.lookups->endInteractiveLookup();
        finished();
    });
}

CatalogArtworkImageLoadRequest CatalogScanArtworkPrefetcher::loadRequest(const ScanCandidateArtworkPrefetchItem& item)
{
    CatalogArtworkImageLoadRequest request;
    request.remoteURL = item.artwork.catalogRemoteURL;
    request.relativePath = item.artwork.catalogRelativePath;
    const auto parsed = CatalogArtworkPath::parse(request.relativePath);
    // A path that does not parse as card artwork, an empty one included, is requested as a small
    // picture.
    request.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    request.allowsRemoteFetch = true;
    request.siblingRelativePath = item.artwork.siblingCatalogRelativePath;
    request.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    request.maxPixel = maxPixel;
    // More than a label: this name also makes the loader file the bitmap under the
    // recognition-candidate domain.
    request.debugScreen = std::string(debugScreen);
    request.priority = item.priority;
    return request;
}

std::string CatalogScanArtworkPrefetcher::logPrefetch(const ScanCandidateArtworkPrefetchItem& item,
                                                      const ScanCandidateArtworkPrefetchPlan& plan,
                                                      double scheduleMilliseconds,
                                                      const CatalogArtworkImageLoadReport& report)
{
    return "[ScanArtworkPrefetch] scan=" + (plan.scanID ? plan.scanID->rawValue() : std::string("-")) +
           " card=" + item.cardID.rawValue() + " rank=" + std::to_string(item.rank) +
           " confidence=" + std::string(toString(item.matchCategory)) + " source=" + sourceWord(report) +
           " schedule_ms=" + oneDecimal(scheduleMilliseconds) +
           " load_ms=" + oneDecimal(static_cast<double>(report.elapsedNanoseconds) / 1'000'000.0);
}

} // namespace tessavane
