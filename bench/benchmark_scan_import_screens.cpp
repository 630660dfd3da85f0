// The scan import page's queue panel on the offscreen platform (run with QT_QPA_PLATFORM=offscreen, on the cores it
// is to be judged on, e.g. `taskset -c 1`):
// - 500 jobs scrolled from top to bottom a screenful at a time, each frame the scroll, the events that arrived (the
//   thumbnails decoded on workers) and a full repaint of the list: the median frame must take at most 8 ms and the
//   longest at most 16 ms, with no picture decoded on the UI thread;
// - beside it, one repaint of the same panel holding 10 jobs.
#include "case_ceilings.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_picture_cache.h"
#include "features/scanner/desktop_scan_queue_panel.h"
#include "sample_median.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QThreadPool>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace tessavane {
namespace {

using ScanScreensBenchBytes = std::vector<std::uint8_t>;

constexpr int scanScreensBenchManyJobs = 500;
constexpr int scanScreensBenchFewJobs = 10;
constexpr int scanScreensBenchDistinctPhotos = 16;
constexpr QSize scanScreensBenchPanelSize(320, 760);
constexpr double medianFrameMillisecondsCeiling = 8;
constexpr double longestFrameMillisecondsCeiling = 16;

ScanScreensBenchBytes scanScreensBenchPhoto(int index)
{
    QImage image(160, 224, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 23) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 82);
    return {bytes.begin(), bytes.end()};
}

// A queue as a long drop leaves it: previews on every job, most recognised with three candidates, some still
// working, some failed.
std::vector<DesktopScanJob> scanScreensBenchQueue(int count)
{
    std::vector<ScanScreensBenchBytes> photos;
    for (int index = 0; index < scanScreensBenchDistinctPhotos; ++index) {
        photos.push_back(scanScreensBenchPhoto(index));
    }
    std::vector<DesktopScanJob> jobs;
    jobs.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        DesktopScanJob job;
        job.id = UUID::random();
        job.url = "/scans/card-" + std::to_string(index) + ".jpg";
        job.previewJPEG = photos[static_cast<std::size_t>(index % scanScreensBenchDistinctPhotos)];
        switch (index % 5) {
        case 0:
            job.status = DesktopScanJob::Status::queued;
            break;
        case 1:
            job.status = DesktopScanJob::Status::failed;
            job.errorMessage = "The card could not be matched against the catalog. Try again.";
            break;
        default: {
            job.status = DesktopScanJob::Status::review;
            CardRecognitionResult result;
            for (int candidate = 0; candidate < 3; ++candidate) {
                result.candidates.push_back({.cardID = CardID("card.bench." + std::to_string(candidate)),
                                             .cardName = "Pikachu",
                                             .setName = "Base Set",
                                             .collectorNumber = "58",
                                             .confidence = 0.9 - candidate * 0.1});
            }
            job.result = std::move(result);
        }
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

struct ScanScreensBenchPage {
    explicit ScanScreensBenchPage(int jobs)
        : model(std::make_unique<DesktopScanImportViewModel>(DesktopScanImportDependencies{}))
    {
        model->setJobs(scanScreensBenchQueue(jobs));
    }

    std::unique_ptr<DesktopScanQueuePanel> shownPanel() const
    {
        auto panel = std::make_unique<DesktopScanQueuePanel>(*model);
        panel->resize(scanScreensBenchPanelSize);
        panel->show();
        QApplication::processEvents();
        return panel;
    }

    std::unique_ptr<DesktopScanImportViewModel> model;
};

void scanScreensBenchSettle()
{
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
}

// Each iteration scrolls a new panel, with no thumbnail decoded yet, from the top to the end.
void BM_ScanQueuePanelScroll500(benchmark::State& state)
{
    const ScanScreensBenchPage page(scanScreensBenchManyJobs);
    std::vector<double> frames;
    const auto decodesBefore = DesktopScanPictureCache::uiThreadDecodeCount();
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = page.shownPanel();
        auto* list = panel->list();
        auto* bar = list->verticalScrollBar();
        const int step = std::max(1, list->viewport()->height());
        state.ResumeTiming();
        for (int position = 0;; position = std::min(position + step, bar->maximum())) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(position);
            QApplication::processEvents();
            list->viewport()->repaint();
            frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
            if (position == bar->maximum()) {
                break;
            }
        }
        state.PauseTiming();
        panel.reset();
        scanScreensBenchSettle();
        state.ResumeTiming();
    }
    const double longest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const auto uiThreadDecodes = DesktopScanPictureCache::uiThreadDecodeCount() - decodesBefore;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["medianFrameMs"] = bench::median(frames);
    state.counters["longestFrameMs"] = longest;
    state.counters["uiThreadDecodes"] = static_cast<double>(uiThreadDecodes);
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the median frame", bench::median(frames), medianFrameMillisecondsCeiling, " ms");
    verdict.atMost("the longest frame", longest, longestFrameMillisecondsCeiling, " ms");
    verdict.atMost("pictures decoded on the UI thread", static_cast<double>(uiThreadDecodes), 0, "");
}
BENCHMARK(BM_ScanQueuePanelScroll500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The baseline: one full repaint of the panel with 10 jobs, their thumbnails already there.
void BM_ScanQueuePanelPaint10(benchmark::State& state)
{
    const ScanScreensBenchPage page(scanScreensBenchFewJobs);
    auto panel = page.shownPanel();
    panel->list()->viewport()->repaint();
    scanScreensBenchSettle();
    for (auto _ : state) {
        panel->list()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScanQueuePanelPaint10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tessavane
