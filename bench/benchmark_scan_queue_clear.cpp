// Clearing the recognition queue of 1,000 stored scans that are not in the collection: each scan's row is read again,
// then its row, candidates, image rows, files and folder are deleted, and the queue's memory is emptied. Every scan
// is opened beforehand from a small photo, as the scan import opens one (not timed). Beside it, the baseline: the
// same deletions made one after the other on one thread, without the queue.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/scanning/scan_store.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "scratch_database.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_persistence_service.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace tessavane;

constexpr int queuedScanCount = 1'000;

std::vector<std::uint8_t> capturedPhoto()
{
    QImage image(300, 420, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return {bytes.begin(), bytes.end()};
}

struct ScanQueueBench {
    ScanQueueBench()
        : data("scan-queue-clear")
        , imageCache(
              ImageCacheManager::create({.rootURL = data.folder(),
                                         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(),
                                                                                std::chrono::milliseconds(0))}))
        , persistence(std::make_shared<ScanPersistenceService>(data.database, imageCache))
    {
        ScanQueueService::Collaborators collaborators;
        collaborators.persistence = persistence;
        collaborators.scans = std::make_shared<ScanStore>(*data.database);
        collaborators.decodedImages = decoded;
        queue = std::make_unique<ScanQueueService>(std::move(collaborators));
    }

    void fillQueue()
    {
        for (int index = 0; index < queuedScanCount; ++index) {
            persistence->beginScan(photo);
        }
        QCoro::waitFor(queue->refresh());
    }

    bench::ScratchDatabase data;
    std::shared_ptr<ImageCacheManager> imageCache;
    std::shared_ptr<ScanPersistenceService> persistence;
    std::shared_ptr<DecodedImageMemoryCache> decoded = std::make_shared<DecodedImageMemoryCache>();
    std::unique_ptr<ScanQueueService> queue;
    std::vector<std::uint8_t> photo = capturedPhoto();
};

void BM_ScanQueueClearOf1000Scans(benchmark::State& state)
{
    ScanQueueBench bench;
    std::int64_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.fillQueue();
        state.ResumeTiming();
        deleted = QCoro::waitFor(bench.queue->clearPendingQueue()).deleted;
    }
    if (deleted != queuedScanCount) {
        bench::failWrongResult(state, "not every queued scan was deleted");
        return;
    }
    state.counters["scans"] = static_cast<double>(deleted);
}
BENCHMARK(BM_ScanQueueClearOf1000Scans)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScanPersistenceDeleteOf1000Scans(benchmark::State& state)
{
    ScanQueueBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.fillQueue();
        const auto items = bench.queue->items();
        state.ResumeTiming();
        for (const auto& item : items) {
            bench.persistence->deleteScan(item.record);
        }
    }
    state.counters["scans"] = static_cast<double>(queuedScanCount);
}
BENCHMARK(BM_ScanPersistenceDeleteOf1000Scans)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
