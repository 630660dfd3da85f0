// The scan queue's reads and its photo work, each beside its baseline in the same run:
// - pendingQueue(limit: 10000) over 10,000 pending scans with three candidates each must take at most twice the raw
//   SQL of the same read (the pending rows with their candidate counts, every column stepped);
// - the capture re-encoding of a 12 MP photo (1575 px, quality 0.88) at most twice one decode of it;
// - (for comparison, the same read row by row: a candidate read and a draft decode per scan);
// - the 160 px queue preview of the same photo, reported beside the decode.
#include "case_ceilings.h"
#include "data/stores/scanning/scan_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_review_image_loader.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"
#include "support/scratch_database.h"
#include "support/stored_scans.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr int scanQueueBenchScans = 10'000;
constexpr double pendingQueuePerRawCeiling = 2;
constexpr double reencodingPerDecodeCeiling = 2;

// 10,000 pending scans, each with a full draft and three candidates, and the service over them.
struct ScanQueueBenchStore {
    ScanQueueBenchStore()
    {
        AppLogger::setStandardErrorEnabled(false);
        bench::fillPendingScans(*scratch.database, scanQueueBenchScans,
                                [](int index) { return ScanID("scan-" + std::to_string(index)); });
    }

    bench::ScratchDatabase scratch{"scan-queue"};
    std::shared_ptr<ImageCacheManager> imageCache = ImageCacheManager::create(
        {.rootURL = scratch.folder() / "root",
         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), std::chrono::milliseconds(0))});
    ScanPersistenceService service{scratch.database, imageCache};
};

void BM_ScanQueuePendingQueueVersusRawSQL(benchmark::State& state)
{
    static ScanQueueBenchStore store;
    double rawTotal = 0;
    double queueTotal = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::pendingScansRawRead(*store.scratch.database));
        rawTotal += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const auto items = store.service.pendingQueue(ScanPersistenceService::pendingQueueLimit);
        const double queue = millisecondsSince(start);
        listed = items.size();
        queueTotal += queue;
        state.SetIterationTime(queue / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["raw_sql_ms"] = rawTotal / iterations;
    state.counters["pending_queue_ms"] = queueTotal / iterations;
    const double queuePerRaw = rawTotal > 0 ? queueTotal / rawTotal : 0;
    state.counters["queue_per_raw"] = queuePerRaw;
    state.counters["items"] = static_cast<double>(listed);
    bench::CeilingVerdict(state).atMost("the pending queue over its raw SQL", queuePerRaw, pendingQueuePerRawCeiling,
                                        "x");
}
BENCHMARK(BM_ScanQueuePendingQueueVersusRawSQL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// For comparison only: the same items read row by row (one candidate read and one draft decode per scan).
void BM_ScanQueuePendingQueueRowByRow(benchmark::State& state)
{
    static ScanQueueBenchStore store;
    ScanStore scans(*store.scratch.database);
    for (auto _ : state) {
        std::vector<ScanQueueItem> items;
        for (const auto& record : scans.pendingScans(ScanPersistenceService::pendingQueueLimit)) {
            const auto count = static_cast<std::int64_t>(scans.scanCandidates(record.id).size());
            const auto draft =
                record.parsedMetadataJSON ? PersistedScanDraft::decode(*record.parsedMetadataJSON) : std::nullopt;
            const auto classification = draft ? draft->classificationOutcome : std::nullopt;
            items.push_back({record, count, ScanQueueDisplayStates::resolve(record, count, classification)});
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_ScanQueuePendingQueueRowByRow)->Unit(benchmark::kMillisecond)->Iterations(3);

const Bytes& scanQueueBenchPhoto()
{
    static const Bytes jpeg = twelveMegapixelCardPhoto(holdOutCardPhotoSeed(1));
    return jpeg;
}

// Capture re-encoding (range 0) or the queue preview (range 1) of a 12 MP photo against one decode of it.
void BM_ScanQueuePhotoVersusDecode(benchmark::State& state)
{
    const auto& photo = scanQueueBenchPhoto();
    const bool preview = state.range(0) == 1;
    double decodeTotal = 0;
    double workTotal = 0;
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlatformImageCodec::orientedImage(photo));
        decodeTotal += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const auto output =
            preview ? ScanReviewImageLoader::jpeg(photo, ScanReviewImageLoader::queuePreviewMaxPixel).value_or(Bytes{})
                    : CardImageStoragePolicy::optimizeCapturedJPEG(photo, ScanPersistenceService::capturedPhotoMaxPixel,
                                                                   ScanPersistenceService::capturedPhotoJPEGQuality);
        const double work = millisecondsSince(start);
        outputBytes = output.size();
        workTotal += work;
        state.SetIterationTime(work / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeTotal / iterations;
    state.counters["work_ms"] = workTotal / iterations;
    const double workPerDecode = decodeTotal > 0 ? workTotal / decodeTotal : 0;
    state.counters["work_per_decode"] = workPerDecode;
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
    state.SetLabel(preview ? "160 px preview of a 12 MP JPEG" : "capture re-encoding of a 12 MP JPEG");
    // The preview is reported beside the decode, with no ceiling of its own.
    if (!preview) {
        bench::CeilingVerdict(state).atMost("the re-encoding over one decode", workPerDecode,
                                            reencodingPerDecodeCeiling, "x");
    }
}
BENCHMARK(BM_ScanQueuePhotoVersusDecode)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace tessavane
