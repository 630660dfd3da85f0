// One card read as a scan reads it (whole card and five regions) at the sizes a normalised card comes in, and one
// region pass alone, over Tesseract; plus two recognitions at once on one service, which share its engines.
#include "recognition/ocr/tesseract_text_recognizer.h"
#include "recognition/ocr/vision_ocr_service.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

namespace {

using namespace tessavane;
using Bytes = std::vector<std::uint8_t>;

struct BenchCardLine {
    const char* text;
    double left;
    double baseline;
    double capHeight;
};

// A card of `height` pixels (63 : 88) with a title, HP, an artwork box, two attacks, the stats line and the footer.
cv::Mat benchCardPicture(int height)
{
    const int width = height * 63 / 88;
    cv::Mat card(height, width, CV_8UC3, cv::Scalar(150, 220, 245));
    cv::rectangle(card, cv::Rect(width / 20, height * 16 / 100, width * 9 / 10, height * 33 / 100),
                  cv::Scalar(90, 160, 120), cv::FILLED);
    const BenchCardLine lines[] = {
        {"Basic", 0.06, 0.05, 0.016},
        {"Pikachu", 0.08, 0.11, 0.035},
        {"HP 60", 0.79, 0.11, 0.025},
        {"Thunder Shock 30", 0.1, 0.58, 0.022},
        {"Flip a coin. If heads, the Defending", 0.1, 0.62, 0.014},
        {"Quick Attack 10+", 0.1, 0.68, 0.022},
        {"weakness x2 resistance retreat", 0.08, 0.79, 0.013},
        {"SVI EN 047/198", 0.05, 0.96, 0.013},
    };
    for (const auto& line : lines) {
        const double scale = line.capHeight * height / 21.5;
        cv::putText(card, line.text,
                    cv::Point(static_cast<int>(line.left * width), static_cast<int>(line.baseline * height)),
                    cv::FONT_HERSHEY_DUPLEX, scale, cv::Scalar(20, 20, 20), std::max(1, static_cast<int>(scale * 1.4)),
                    cv::LINE_AA);
    }
    return card;
}

Bytes benchCardPNG(int height)
{
    Bytes bytes;
    cv::imencode(".png", benchCardPicture(height), bytes);
    return bytes;
}

VisionOCRService& benchService()
{
    static VisionOCRService service(std::make_shared<TesseractTextRecognizer>());
    return service;
}

void BM_RecognizeCard(benchmark::State& state)
{
    const auto card = benchCardPNG(static_cast<int>(state.range(0)));
    const CancellationToken cancellation;
    benchService().recognize(card, cancellation);
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchService().recognize(card, cancellation));
    }
}
BENCHMARK(BM_RecognizeCard)->Arg(700)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObserveMovesRegion(benchmark::State& state)
{
    cv::Mat rgba;
    cv::cvtColor(benchCardPicture(1024), rgba, cv::COLOR_BGR2RGBA);
    const ImageBitmap image(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                            std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
    auto& service = benchService();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            service.observe(image, service.layout().moves, CardOCRRegionKind::moves, 0.012F, true, {}));
    }
}
BENCHMARK(BM_ObserveMovesRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two cards per iteration on two threads: time per iteration against two single recognitions shows how much the
// shared engines serialise.
void BM_RecognizeTwoCardsAtOnce(benchmark::State& state)
{
    const auto card = benchCardPNG(1024);
    const CancellationToken cancellation;
    for (auto _ : state) {
        std::thread other([&] { benchmark::DoNotOptimize(benchService().recognize(card, cancellation)); });
        benchmark::DoNotOptimize(benchService().recognize(card, cancellation));
        other.join();
    }
}
BENCHMARK(BM_RecognizeTwoCardsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
