// One rendered card read as a scan reads it (whole card and five regions) at the sizes a normalised card comes in, one
// region pass alone, and two recognitions at once on one service, which share its engines; over Tesseract.
#include "domain/services/images/codec/platform_image_codec.h"
#include "recognition/ocr/tesseract_text_recognizer.h"
#include "recognition/ocr/vision_ocr_service.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_renderer.h"
#include "support/rendered_cards/rendered_card_spec.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace {

using namespace tessavane;

// The rendered card (1125 × 1575) scaled by `percent`, as PNG.
Bytes benchCardPNG(std::int64_t percent)
{
    const auto card = renderCardPNG(renderedCardSpec(5));
    return percent == 100 ? card : degraded(card, {.scale = static_cast<double>(percent) / 100});
}

VisionOCRService& benchService()
{
    static VisionOCRService service(std::make_shared<TesseractTextRecognizer>());
    return service;
}

void BM_RecognizeCard(benchmark::State& state)
{
    const auto card = benchCardPNG(state.range(0));
    const CancellationToken cancellation;
    benchService().recognize(card, cancellation);
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchService().recognize(card, cancellation));
    }
}
BENCHMARK(BM_RecognizeCard)->Arg(45)->Arg(65)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObserveMovesRegion(benchmark::State& state)
{
    const auto image = PlatformImageCodec::orientedImage(benchCardPNG(65));
    auto& service = benchService();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            service.observe(*image, service.layout().moves, CardOCRRegionKind::moves, 0.012F, true, {}));
    }
}
BENCHMARK(BM_ObserveMovesRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two cards per iteration on two threads: against one recognition, shows how far the shared engines serialise.
void BM_RecognizeTwoCardsAtOnce(benchmark::State& state)
{
    const auto card = benchCardPNG(65);
    const CancellationToken cancellation;
    for (auto _ : state) {
        std::thread other([&] { benchmark::DoNotOptimize(benchService().recognize(card, cancellation)); });
        benchmark::DoNotOptimize(benchService().recognize(card, cancellation));
        other.join();
    }
}
BENCHMARK(BM_RecognizeTwoCardsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
