// One 1080p camera preview frame through the live analysis: the grey-copy sharpness and brightness and the search for
// one card outline. A rendered card lies turned on a grainy table, as a preview shows it; a frame without a card is
// the other case. Budget: 20 ms a frame on one core (run with taskset -c 1).
#include "case_ceilings.h"
#include "sample_median.h"
#include "services/recognition/image_processing/card_frame_analyzer.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

const cv::Size liveFrameBenchmarkSize(1920, 1080);
constexpr double frameMillisecondsCeiling = 20;

cv::Mat liveFrameBenchmarkTable()
{
    cv::Mat table(liveFrameBenchmarkSize, CV_8UC3);
    cv::RNG random(5);
    random.fill(table, cv::RNG::UNIFORM, cv::Scalar(30, 30, 40), cv::Scalar(110, 100, 120));
    cv::GaussianBlur(table, table, cv::Size(0, 0), 3);
    return table;
}

// The card 75 % of the frame high, turned by `degrees` about the frame's centre.
cv::Mat liveFrameBenchmarkCardFrame(std::uint64_t seed, double degrees)
{
    cv::Mat card;
    cv::cvtColor(tessavane::testing::decodedBGR(tessavane::renderCardPNG(tessavane::renderedCardDesign(seed))), card,
                 cv::COLOR_BGR2RGB);
    cv::Mat placement = cv::getRotationMatrix2D({card.cols / 2.0f, card.rows / 2.0f}, -degrees,
                                                0.75 * liveFrameBenchmarkSize.height / card.rows);
    placement.at<double>(0, 2) += (liveFrameBenchmarkSize.width - card.cols) / 2.0;
    placement.at<double>(1, 2) += (liveFrameBenchmarkSize.height - card.rows) / 2.0;
    cv::Mat frame = liveFrameBenchmarkTable();
    cv::Mat placed;
    cv::Mat mask;
    cv::warpAffine(card, placed, placement, liveFrameBenchmarkSize, cv::INTER_AREA);
    cv::warpAffine(cv::Mat(card.size(), CV_8UC1, cv::Scalar(255)), mask, placement, liveFrameBenchmarkSize);
    placed.copyTo(frame, mask);
    cv::GaussianBlur(frame, frame, cv::Size(0, 0), 0.8);
    return frame;
}

tessavane::LiveCameraFrame liveFrameBenchmarkFrame(const cv::Mat& rgb, tessavane::ImageOrientation orientation)
{
    return {rgb.cols, rgb.rows, static_cast<int>(rgb.step[0]), {rgb.data, rgb.total() * rgb.elemSize()}, orientation};
}

// The frame analysed once an iteration, judged by the median frame; the last analysis.
tessavane::CardFrameObservation analysedEveryIteration(benchmark::State& state, const tessavane::LiveCameraFrame& frame)
{
    tessavane::CardFrameObservation observation;
    std::vector<double> frameSeconds;
    for (auto _ : state) {
        frameSeconds.push_back(tessavane::bench::secondsTaken([&] {
            observation = tessavane::CardFrameAnalyzer::analyze(frame);
            benchmark::DoNotOptimize(observation);
        }));
    }
    tessavane::bench::CeilingVerdict(state).atMost("the frame", tessavane::bench::median(frameSeconds) * 1000,
                                                   frameMillisecondsCeiling, " ms");
    return observation;
}

void BM_LiveFrameWithCard(benchmark::State& state)
{
    const cv::Mat rgb =
        liveFrameBenchmarkCardFrame(static_cast<std::uint64_t>(state.range(0)), static_cast<double>(state.range(1)));
    const auto frame = liveFrameBenchmarkFrame(rgb, tessavane::ImageOrientation::up);
    const auto observation = analysedEveryIteration(state, frame);
    state.counters["coverage"] = observation.coverage;
    state.counters["confidence"] = observation.rectangleConfidence;
    state.counters["sharpness"] = observation.sharpness;
}
BENCHMARK(BM_LiveFrameWithCard)->Args({1, 0})->Args({2, 12})->Args({3, -20})->Unit(benchmark::kMillisecond);

void BM_LiveFrameWithoutCard(benchmark::State& state)
{
    const cv::Mat rgb = liveFrameBenchmarkTable();
    const auto frame = liveFrameBenchmarkFrame(rgb, tessavane::ImageOrientation::right);
    benchmark::DoNotOptimize(analysedEveryIteration(state, frame));
}
BENCHMARK(BM_LiveFrameWithoutCard)->Unit(benchmark::kMillisecond);

} // namespace
