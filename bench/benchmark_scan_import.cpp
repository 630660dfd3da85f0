// The scan import model's intake and restore, each beside its baseline in the same run (run it on the cores it is
// to be judged on, e.g. `taskset -c 1`):
// - a drop of 200 photos of 12 MP: the time from the call until every job is queued with its 160 px preview must be
//   at most twice the sum of one 160 px scaled decode per photo, and the longest main-thread stall meanwhile (the
//   call itself, then the gaps between ticks of a 1 ms timer) at most 50 ms. The first job's recognition waits, so
//   only its scan row is opened meanwhile, as on a real drop;
// - loadPersistedQueue over 10,000 stored scans, each with a draft and three candidates, must take at most twice the
//   raw SQL read of the same rows (the pending rows with their candidate counts, every column stepped).
// Ratios are those of the run's totals; a case past a ceiling fails with its figures and the program exits non-zero.
#include "case_ceilings.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/scanning/scan_store.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_review_image_loader.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/scratch_database.h"
#include "support/stored_scans.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace tessavane {
namespace {

using ScanImportBenchBytes = std::vector<std::uint8_t>;

constexpr int scanImportBenchPhotos = 200;
constexpr int scanImportBenchDistinctPhotos = 8;
constexpr int scanImportBenchStoredScans = 10'000;
constexpr double intakeOverDecodesCeiling = 2.0;
constexpr double longestStallCeilingMilliseconds = 50;
constexpr double restoreOverRawCeiling = 2.0;

// Keeps the first recognition waiting until the benchmark lets it go, so the drop is measured beside one opened
// scan rather than a run of recognitions.
class ScanImportBenchEngine final : public CardRecognitionService {
public:
    CardRecognitionResult recognize(std::span<const std::uint8_t>, const CancellationToken& cancellation) override
    {
        while (!released && !cancellation.isCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        throw CancellationError();
    }

    std::atomic_bool released = false;
};

std::shared_ptr<ImageCacheManager> scanImportBenchImageCache(const std::filesystem::path& root)
{
    return ImageCacheManager::create(
        {.rootURL = root,
         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), std::chrono::milliseconds(0))});
}

DesktopScanImportDependencies scanImportBenchDependencies(const std::shared_ptr<SQLiteDatabase>& database,
                                                          const std::shared_ptr<ImageCacheManager>& imageCache,
                                                          std::shared_ptr<CardRecognitionService> recognition)
{
    DesktopScanImportDependencies dependencies;
    dependencies.database = database;
    dependencies.scans = std::make_shared<ScanStore>(*database);
    dependencies.search = std::make_shared<CatalogStore>(*database);
    dependencies.imageCache = imageCache;
    dependencies.recognition = std::move(recognition);
    return dependencies;
}

// Ends the model, lets its held work go and waits for every worker, so one iteration leaves nothing to the next.
void scanImportBenchSettle(std::unique_ptr<DesktopScanImportViewModel>& model, ScanImportBenchEngine* engine)
{
    model.reset();
    if (engine) {
        engine->released = true;
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

// 200 photo files of 12 MP, eight distinct pictures in turn.
struct ScanImportBenchDrop {
    ScanImportBenchDrop()
    {
        AppLogger::setStandardErrorEnabled(false);
        std::vector<ScanImportBenchBytes> pictures;
        for (int index = 0; index < scanImportBenchDistinctPhotos; ++index) {
            pictures.push_back(twelveMegapixelCardPhoto(holdOutCardPhotoSeed(index)));
        }
        const auto folder = scratch.folder() / "drop";
        std::filesystem::create_directories(folder);
        for (int index = 0; index < scanImportBenchPhotos; ++index) {
            const auto& picture = pictures[static_cast<std::size_t>(index % scanImportBenchDistinctPhotos)];
            files.push_back(folder / ("photo-" + std::to_string(index) + ".jpg"));
            std::ofstream(files.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
        }
    }

    bench::ScratchDatabase scratch{"scan-import-drop"};
    std::shared_ptr<ImageCacheManager> imageCache = scanImportBenchImageCache(scratch.folder() / "root");
    std::vector<std::filesystem::path> files;
};

bool scanImportBenchPreviewsDone(const DesktopScanImportViewModel& model)
{
    return model.jobs().size() == scanImportBenchPhotos &&
           std::ranges::all_of(model.jobs(), [](const auto& job) { return !job.previewJPEG.empty(); });
}

void BM_ScanImportDropOf200PhotosVersusScaledDecodes(benchmark::State& state)
{
    static ScanImportBenchDrop drop;
    double decodeTotal = 0;
    double intakeTotal = 0;
    double longestStall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& file : drop.files) {
            benchmark::DoNotOptimize(
                PlatformImageCodec::thumbnailOfFile(file, ScanReviewImageLoader::queuePreviewMaxPixel));
        }
        decodeTotal += millisecondsSince(start);

        auto engine = std::make_shared<ScanImportBenchEngine>();
        auto model = std::make_unique<DesktopScanImportViewModel>(
            scanImportBenchDependencies(drop.scratch.database, drop.imageCache, engine));
        double stall = 0;
        auto lastTick = std::chrono::steady_clock::now();
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const auto now = std::chrono::steady_clock::now();
            stall = std::max(stall, durationMilliseconds(now - lastTick));
            lastTick = now;
        });
        ticks.start();
        start = std::chrono::steady_clock::now();
        lastTick = start;
        model->photoIntake().enqueue(drop.files);
        while (!scanImportBenchPreviewsDone(*model)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double intake = millisecondsSince(start);
        ticks.stop();
        intakeTotal += intake;
        longestStall = std::max(longestStall, stall);
        state.SetIterationTime(intake / 1000);
        scanImportBenchSettle(model, engine.get());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["decodes_ms"] = decodeTotal / iterations;
    state.counters["intake_ms"] = intakeTotal / iterations;
    state.counters["intake_per_decodes"] = decodeTotal > 0 ? intakeTotal / decodeTotal : 0;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["workers"] = QThread::idealThreadCount();
    bench::CaseCeilings ceilings;
    ceilings.atMost("the drop over the scaled decodes was", state.counters["intake_per_decodes"].value,
                    intakeOverDecodesCeiling, "x");
    ceilings.atMost("the main thread stalled for", longestStall, longestStallCeilingMilliseconds, " ms");
    ceilings.judge(state);
}
BENCHMARK(BM_ScanImportDropOf200PhotosVersusScaledDecodes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 10,000 stored scans waiting for review, each with a full draft and three candidates.
struct ScanImportBenchStore {
    ScanImportBenchStore()
    {
        AppLogger::setStandardErrorEnabled(false);
        bench::fillPendingScans(*scratch.database, scanImportBenchStoredScans,
                                [](int) { return ScanID(UUID::random().lowercasedString()); });
    }

    bench::ScratchDatabase scratch{"scan-import-restore"};
    std::shared_ptr<ImageCacheManager> imageCache = scanImportBenchImageCache(scratch.folder() / "root");
};

void BM_ScanImportRestoreOf10000ScansVersusRawSQL(benchmark::State& state)
{
    static ScanImportBenchStore store;
    double rawTotal = 0;
    double restoreTotal = 0;
    std::size_t restored = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::pendingScansRawRead(*store.scratch.database));
        rawTotal += millisecondsSince(start);

        auto model = std::make_unique<DesktopScanImportViewModel>(
            scanImportBenchDependencies(store.scratch.database, store.imageCache, nullptr));
        start = std::chrono::steady_clock::now();
        QCoro::waitFor(model->photoIntake().loadPersistedQueue());
        const double restore = millisecondsSince(start);
        restored = model->jobs().size();
        restoreTotal += restore;
        state.SetIterationTime(restore / 1000);
        scanImportBenchSettle(model, nullptr);
    }
    if (restored != scanImportBenchStoredScans) {
        bench::failWrongResult(state, "not every stored scan came back");
        return;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["raw_sql_ms"] = rawTotal / iterations;
    state.counters["restore_ms"] = restoreTotal / iterations;
    state.counters["restore_per_raw"] = rawTotal > 0 ? restoreTotal / rawTotal : 0;
    state.counters["jobs"] = static_cast<double>(restored);
    bench::CaseCeilings ceilings;
    ceilings.atMost("the restore over the raw read was", state.counters["restore_per_raw"].value, restoreOverRawCeiling,
                    "x");
    ceilings.judge(state);
}
BENCHMARK(BM_ScanImportRestoreOf10000ScansVersusRawSQL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace tessavane
