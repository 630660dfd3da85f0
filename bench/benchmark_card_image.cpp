// Processing a 12 MP card photo (JPEG and HEIC) against one plain decode of the same file in the same run: the
// photo must be processed within a second and within four decodes.
#include "case_ceilings.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_image_processing_service.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace tessavane {
namespace {

// Both ceilings are held against means over the five iterations, so one slow pass can be offset by
// faster ones.
constexpr double processMillisecondsCeiling = 1000;
constexpr double processPerDecodeCeiling = 4;

// The values travel as the benchmark's integer argument, and the label below tests for 0, so jpeg
// has to stay first.
enum class CardImageBenchFormat { jpeg, heic };

const Bytes& cardImageBenchPhoto(CardImageBenchFormat format)
{
    // Both photos are built on the first call, whichever format is asked for. The HEIC is made
    // from the JPEG, so the two cases show the same scene.
    static const Bytes jpeg = twelveMegapixelCardPhoto(holdOutCardPhotoSeed(0));
    static const Bytes heic = heicCopy(jpeg);
    return format == CardImageBenchFormat::jpeg ? jpeg : heic;
}

void BM_CardImageProcessVersusDecode(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto& photo = cardImageBenchPhoto(static_cast<CardImageBenchFormat>(state.range(0)));
    const CardImageProcessingService service;
    double decodeTotal = 0;
    double processTotal = 0;
    RecognitionStageMetrics stages;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The decoded image is otherwise unused; without this the compiler could drop work that
        // the ratio is measured against.
        benchmark::DoNotOptimize(PlatformImageCodec::orientedImage(photo));
        decodeTotal += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const auto processed = service.process(photo, CardImageProcessingProfile::recognition);
        const double process = millisecondsSince(start);
        stages.preparationMS += processed.metrics.preparationMS;
        stages.detectionMS += processed.metrics.detectionMS;
        stages.correctionMS += processed.metrics.correctionMS;
        processTotal += process;
        // The framework takes seconds: 250 ms is handed over as 0.25. The plain decode is left
        // out, so the reported time is the processing alone.
        state.SetIterationTime(process / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeTotal / iterations;
    state.counters["process_ms"] = processTotal / iterations;
    // The service's own timing of its preparation stage, inside process(); decode_ms is the
    // separate plain decode timed in the loop.
    state.counters["decode_stage_ms"] = stages.preparationMS / iterations;
    state.counters["detection_stage_ms"] = stages.detectionMS / iterations;
    state.counters["correction_stage_ms"] = stages.correctionMS / iterations;
    // A ratio of totals, not a mean of ratios: 1,500 ms of processing over 500 ms of decoding
    // gives 3, within the ceiling of 4.
    const double processPerDecode = decodeTotal > 0 ? processTotal / decodeTotal : 0;
    state.counters["process_per_decode"] = processPerDecode;
    state.SetLabel(state.range(0) == 0 ? "12MP JPEG" : "12MP HEIC");
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the processing", processTotal / iterations, processMillisecondsCeiling, " ms");
    verdict.atMost("the processing over one decode", processPerDecode, processPerDecodeCeiling, "x");
}
BENCHMARK(BM_CardImageProcessVersusDecode)
    ->Arg(static_cast<int>(CardImageBenchFormat::jpeg))
    ->Arg(static_cast<int>(CardImageBenchFormat::heic))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace tessavane
