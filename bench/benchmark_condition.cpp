// The condition analysis of a front and a back 12 MP photo against the two plain decodes of the same files in the same
// run (at most three times as long), with its stage times; and the condition buffer of a straightened 1500 × 2100 card
// (under 15 ms).
#include "case_ceilings.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "sample_median.h"
#include "services/condition/condition_image_buffer.h"
#include "services/condition/local_card_condition_analysis_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace tessavane {
namespace {

// A ratio rather than a time, so a slower machine lengthens both sides of the comparison: decodes
// of 200 ms allow the analysis 600 ms.
constexpr double analysisPerDecodesCeiling = 3;
// An absolute time, unlike the ratio above, so the result depends on the machine that runs it.
constexpr double bufferMillisecondsCeiling = 15;

// Both photos are made on the first call, whichever side is asked for, and kept until the program
// ends, so the returned references stay valid. The benchmarks call this before their loops, which
// keeps the making of the photos out of the measured times. Any side other than 0 gives the back.
const Bytes& conditionBenchPhoto(int side)
{
    static const Bytes front = twelveMegapixelCardPhoto(holdOutCardPhotoSeed(40));
    static const Bytes back = twelveMegapixelCardPhoto(holdOutCardPhotoSeed(41));
    return side == 0 ? front : back;
}

ConditionCaptureFrame conditionBenchFrame(const Bytes& photo)
{
    // The same encoded bytes fill both photo fields, so building this frame costs no decode or
    // preparation.
    return {photo, photo, 0, 0, false, std::chrono::system_clock::now()};
}

// Each iteration decodes both photos, then analyses them as the page does: each photo prepared, then the session.
// Range 0: the analysis of unprepared frames alone; 1: with the two preparations the page makes first.
void BM_ConditionAnalysisVersusDecodes(benchmark::State& state)
{
    // Keeps log writes to standard error out of the timed work. Nothing here turns them back on
    // afterwards.
    AppLogger::setStandardErrorEnabled(false);
    const bool asThePage = state.range(0) == 1;
    const auto service = LocalCardConditionAnalysisService::live();
    const Bytes& front = conditionBenchPhoto(0);
    const Bytes& back = conditionBenchPhoto(1);
    double decodeTotal = 0;
    double analysisTotal = 0;
    ConditionStageTimings stages;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // DoNotOptimize keeps the compiler from dropping decodes whose results are otherwise
        // unused. The two run one after the other, so the baseline is their sum.
        benchmark::DoNotOptimize(PlatformImageCodec::orientedImage(front));
        benchmark::DoNotOptimize(PlatformImageCodec::orientedImage(back));
        decodeTotal += millisecondsSince(start);

        // The clock restarts before the session is built, so for range 1 both normalizeCapture
        // calls count towards the analysis time.
        start = std::chrono::steady_clock::now();
        ConditionCaptureSession session{ConditionAnalysisID("bench"), CollectionItemID("bench"), {}, {}, {}};
        session.frontFrames = {asThePage ? service->normalizeCapture(front) : conditionBenchFrame(front)};
        session.backFrames = {asThePage ? service->normalizeCapture(back) : conditionBenchFrame(back)};
        const auto result = service->analyze(session, false, false);
        const double analysis = millisecondsSince(start);
        analysisTotal += analysis;
        // Manual timing expects seconds, so 450 ms is passed as 0.45. Only the analysis is
        // reported as the benchmark's time; the decodes show up in the counters alone.
        state.SetIterationTime(analysis / 1000);
        stages.normalizationMS += result.timings.normalizationMS;
        stages.centeringMS += result.timings.centeringMS;
        stages.cornersMS += result.timings.cornersMS;
        stages.edgesMS += result.timings.edgesMS;
        stages.surfaceMS += result.timings.surfaceMS;
        stages.fusionMS += result.timings.fusionMS;
        stages.totalMS += result.timings.totalMS;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["decodes_ms"] = decodeTotal / iterations;
    state.counters["analysis_ms"] = analysisTotal / iterations;
    // The ratio of the totals, not the mean of the ratios: decodes of 100 and 300 ms with analyses
    // of 200 and 900 ms give 1100 / 400 = 2.75, not 2.5. A zero decode total gives 0 instead of a
    // division by zero.
    const double analysisPerDecodes = decodeTotal > 0 ? analysisTotal / decodeTotal : 0;
    state.counters["analysis_per_decodes"] = analysisPerDecodes;
    state.counters["normalization_ms"] = stages.normalizationMS / iterations;
    state.counters["centering_ms"] = stages.centeringMS / iterations;
    state.counters["corners_ms"] = stages.cornersMS / iterations;
    state.counters["edges_ms"] = stages.edgesMS / iterations;
    state.counters["surface_ms"] = stages.surfaceMS / iterations;
    state.counters["fusion_ms"] = stages.fusionMS / iterations;
    state.counters["total_ms"] = stages.totalMS / iterations;
    state.SetLabel(asThePage ? "front and back 12MP JPEG, prepared first as the page does"
                             : "front and back 12MP JPEG");
    bench::CeilingVerdict(state).atMost("the analysis over the two decodes", analysisPerDecodes,
                                        analysisPerDecodesCeiling, "x");
}
// UseManualTime relies on the SetIterationTime call in every iteration.
BENCHMARK(BM_ConditionAnalysisVersusDecodes)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ConditionImageBufferFromStraightenedCard(benchmark::State& state)
{
    // Decoded and redrawn once before the loop, so neither step counts towards the buffer's time.
    const auto straightened =
        PlatformImageCodec::redraw(*PlatformImageCodec::orientedImage(conditionBenchPhoto(0)), 1500, 2100);
    std::vector<double> bufferSeconds;
    for (auto _ : state) {
        // The buffer lives inside the lambda, so its release is timed too, while the push_back is
        // not.
        bufferSeconds.push_back(bench::secondsTaken([&] {
            auto buffer = ConditionImageBuffer::from(*straightened);
            benchmark::DoNotOptimize(buffer);
        }));
    }
    state.SetLabel("1500 x 2100 to 900 x 1260");
    // The median keeps one slow iteration from deciding the verdict. It is in seconds, so 0.012
    // becomes 12 ms.
    bench::CeilingVerdict(state).atMost("the buffer", bench::median(bufferSeconds) * 1000, bufferMillisecondsCeiling,
                                        " ms");
}
BENCHMARK(BM_ConditionImageBufferFromStraightenedCard)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessavane
