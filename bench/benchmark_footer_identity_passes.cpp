// The footer identity passes on a rendered card, alone and inside a whole recognition, over Tesseract. The rendered
// card prints its identity line above the fixed footer crops, so every pass runs: the stage's most expensive course.
#include "domain/services/images/codec/platform_image_codec.h"
#include "recognition/ocr/footer_identity_passes.h"
#include "recognition/ocr/tesseract_text_recognizer.h"
#include "recognition/ocr/vision_ocr_service.h"
#include "support/rendered_cards/rendered_card_renderer.h"
#include "support/rendered_cards/rendered_card_spec.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tessavane;

const Bytes& footerBenchCard()
{
    static const auto card = renderCardPNG(renderedCardSpec(5));
    return card;
}

std::shared_ptr<TesseractTextRecognizer> footerBenchRecognizer()
{
    static const auto recognizer = std::make_shared<TesseractTextRecognizer>();
    return recognizer;
}

void BM_FooterIdentityStage(benchmark::State& state)
{
    VisionOCRService service(footerBenchRecognizer());
    const auto image = PlatformImageCodec::orientedImage(footerBenchCard());
    const auto seeds = service.recognize(footerBenchCard(), CancellationToken()).observations;
    const std::set<std::string> vocabulary{"OBF", "PAL", "SVI"};
    FooterIdentityPasses passes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            passes.observeFooterIdentity(service, {.image = *image, .seeds = seeds, .setCodeVocabulary = vocabulary}));
    }
}
BENCHMARK(BM_FooterIdentityStage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecognizeCardWithFooterPasses(benchmark::State& state)
{
    VisionOCRService service(footerBenchRecognizer(), std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary({"OBF", "PAL", "SVI"});
    const CancellationToken cancellation;
    service.recognize(footerBenchCard(), cancellation);
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.recognize(footerBenchCard(), cancellation));
    }
}
BENCHMARK(BM_RecognizeCardWithFooterPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
