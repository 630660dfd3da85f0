// The camera frame path at 1080p BGRA: handing a frame to the capture runtime (budget 1 ms), analysing every 8th
// frame on its worker (budget 20 ms, well inside eight frame periods at 30 fps) and the still fallback's JPEG encode
// of a frame (budget twice one decode of that JPEG, measured in the same run). Run with taskset -c 1.
#include "case_ceilings.h"
#include "sample_median.h"
#include "services/camera/desktop_capture_session_runtime.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/images/codec/platform_image_codec.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int cameraBenchWidth = 1920;
constexpr int cameraBenchHeight = 1080;
constexpr double handOffMillisecondsCeiling = 1;
constexpr double analysisCycleMillisecondsCeiling = 20;
constexpr double encodePerDecodeCeiling = 2;

// A grainy table with a light card-shaped rectangle 80 % of the frame high in the middle.
tessavane::SharedCameraFrame cameraBenchFrame()
{
    auto frame = std::make_shared<tessavane::CameraFrame>();
    frame->width = cameraBenchWidth;
    frame->height = cameraBenchHeight;
    frame->stride = cameraBenchWidth * 4;
    frame->bgra.resize(static_cast<std::size_t>(frame->stride) * cameraBenchHeight);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(40, 90);
    const int cardHeight = cameraBenchHeight * 8 / 10;
    const int cardWidth = cardHeight * 63 / 88;
    const int left = (cameraBenchWidth - cardWidth) / 2;
    const int top = (cameraBenchHeight - cardHeight) / 2;
    for (int y = 0; y < cameraBenchHeight; ++y) {
        for (int x = 0; x < cameraBenchWidth; ++x) {
            auto* pixel = frame->bgra.data() + static_cast<std::size_t>(y) * frame->stride + x * 4;
            const bool card = x >= left && x < left + cardWidth && y >= top && y < top + cardHeight;
            const auto level = static_cast<std::uint8_t>(card ? 200 + grain(random) / 10 : grain(random));
            pixel[0] = level;
            pixel[1] = level;
            pixel[2] = static_cast<std::uint8_t>(card ? level : level + 20);
            pixel[3] = 255;
        }
    }
    return frame;
}

std::shared_ptr<tessavane::FileFedCameraBackend> cameraBenchBackend()
{
    auto backend = std::make_shared<tessavane::FileFedCameraBackend>();
    backend->setDevices(
        {tessavane::CameraDevice{"bench", "Bench camera", true, tessavane::CameraDeviceKind::external}});
    return backend;
}

void BM_CameraFrameHandOff(benchmark::State& state)
{
    const auto frame = cameraBenchFrame();
    tessavane::DesktopCaptureSessionRuntime runtime(cameraBenchBackend());
    std::vector<double> handOffSeconds;
    for (auto _ : state) {
        handOffSeconds.push_back(tessavane::bench::secondsTaken([&] { runtime.handleFrame(frame); }));
    }
    benchmark::DoNotOptimize(runtime.latestFrame());
    tessavane::bench::CeilingVerdict(state).atMost("the hand-off", tessavane::bench::median(handOffSeconds) * 1000,
                                                   handOffMillisecondsCeiling, " ms");
}
BENCHMARK(BM_CameraFrameHandOff)->Unit(benchmark::kMicrosecond);

// Eight frames handed over, the eighth analysed on the worker: the time of one analysis cycle.
void BM_CameraFrameEvery8thAnalysis(benchmark::State& state)
{
    const auto frame = cameraBenchFrame();
    tessavane::DesktopCaptureSessionRuntime runtime(cameraBenchBackend());
    std::atomic<std::int64_t> observations{0};
    double coverage = 0;
    runtime.setOnFrame([&](const tessavane::CardFrameObservation& observation) {
        coverage = observation.coverage;
        ++observations;
    });
    runtime.setAnalyzeFrames(true);
    std::vector<double> cycleSeconds;
    for (auto _ : state) {
        cycleSeconds.push_back(tessavane::bench::secondsTaken([&] {
            for (int index = 0; index < 8; ++index) {
                runtime.handleFrame(frame);
            }
            runtime.waitUntilIdle();
        }));
    }
    state.counters["analyses"] = static_cast<double>(observations.load());
    state.counters["coverage"] = coverage;
    tessavane::bench::CeilingVerdict(state).atMost("the analysis cycle", tessavane::bench::median(cycleSeconds) * 1000,
                                                   analysisCycleMillisecondsCeiling, " ms");
}
BENCHMARK(BM_CameraFrameEvery8thAnalysis)->Unit(benchmark::kMillisecond);

// Beside each encode, one decode of the JPEG it makes, in turns first and second; the iteration's time is the encode's.
void BM_CameraFallbackJPEGEncode(benchmark::State& state)
{
    const auto frame = cameraBenchFrame();
    const auto made = tessavane::DesktopCaptureSessionRuntime::jpegFromFrame(*frame);
    if (!made) {
        tessavane::bench::failWrongResult(state, "the frame could not be encoded");
        return;
    }
    std::size_t bytes = 0;
    std::vector<double> ratios;
    const auto encode = [&] {
        const auto jpeg = tessavane::DesktopCaptureSessionRuntime::jpegFromFrame(*frame);
        bytes = jpeg ? jpeg->size() : 0;
        benchmark::DoNotOptimize(jpeg);
    };
    const auto decode = [&] { benchmark::DoNotOptimize(tessavane::PlatformImageCodec::orientedImage(*made)); };
    for (auto _ : state) {
        const auto seconds = tessavane::bench::timedInTurns(ratios.size(), encode, decode);
        ratios.push_back(seconds.measured / seconds.baseline);
        state.SetIterationTime(seconds.measured);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["encode_per_decode"] = tessavane::bench::median(ratios);
    tessavane::bench::CeilingVerdict(state).atMost("the encode over one decode", tessavane::bench::median(ratios),
                                                   encodePerDecodeCeiling, "x");
}
BENCHMARK(BM_CameraFallbackJPEGEncode)->Unit(benchmark::kMillisecond)->UseManualTime();

// The yardstick of the encode: one full-size decode of the JPEG it made.
void BM_CameraFallbackJPEGDecode(benchmark::State& state)
{
    const auto jpeg = tessavane::DesktopCaptureSessionRuntime::jpegFromFrame(*cameraBenchFrame());
    if (!jpeg) {
        tessavane::bench::failWrongResult(state, "the frame could not be encoded");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::PlatformImageCodec::orientedImage(*jpeg));
    }
}
BENCHMARK(BM_CameraFallbackJPEGDecode)->Unit(benchmark::kMillisecond);

} // namespace
