#include "services/recognition/ocr/footer_line_locator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>

namespace tessavane {
namespace {

constexpr int lineTestWidth = 630;
constexpr int lineTestHeight = 880;

// A pale card with an illustrator line above its identity line, the identity line's middle at `lineCentre`; below
// `surfaceFrom` the picture shows a textured table, as when the outline was found a little too large.
ImageBitmap lineTestCard(std::optional<double> lineCentre, double surfaceFrom = 1)
{
    cv::Mat card(lineTestHeight, lineTestWidth, CV_8UC4, cv::Scalar(235, 230, 225, 255));
    if (lineCentre) {
        const auto put = [&](const std::string& text, double centre, double scale) {
            int baseline = 0;
            const auto size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, scale, 1, &baseline);
            cv::putText(card, text,
                        cv::Point(24, static_cast<int>(std::lround(centre * lineTestHeight + size.height / 2.0))),
                        cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(30, 30, 30, 255), 1, cv::LINE_AA);
        };
        put("Illus. Somebody", *lineCentre - 0.03, 0.45);
        put("BCR EN 112/149", *lineCentre, 0.5);
    }
    const int surface = static_cast<int>(surfaceFrom * lineTestHeight);
    if (surface < lineTestHeight) {
        cv::Mat table = card.rowRange(surface, lineTestHeight);
        cv::randu(table, cv::Scalar(40, 40, 40, 255), cv::Scalar(200, 200, 200, 255));
    }
    return ImageBitmap(card.cols, card.rows, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(card.data, card.data + card.total() * 4));
}

TEST(FooterLineLocatorTest, FindsTheLowestLineOfSmallTextWhereverTheCardPrintsIt)
{
    const NormalizedRect whole{0, 0, 1, 1};
    for (const double centre : {0.935, 0.948, 0.965}) {
        SCOPED_TRACE(centre);
        const auto line = FooterLineLocator::lowestSmallTextLine(lineTestCard(centre), whole);
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->centreY, centre, 0.006);
    }
    // The surface below a card whose outline came out too large is no line.
    const auto onTable = FooterLineLocator::lowestSmallTextLine(lineTestCard(0.92, 0.97), whole);
    ASSERT_TRUE(onTable);
    EXPECT_NEAR(onTable->centreY, 0.92, 0.006);
    EXPECT_FALSE(FooterLineLocator::lowestSmallTextLine(lineTestCard(std::nullopt), whole));
}

// An older trainer's bottom: its text box ends in ruled grey lines across most of the card, and the number is printed
// alone below them at the right, its rows far less inked than the rules'.
ImageBitmap lineTestTrainerBottom()
{
    cv::Mat card(lineTestHeight, lineTestWidth, CV_8UC4, cv::Scalar(235, 230, 225, 255));
    for (const double top : {0.81, 0.83, 0.85}) {
        const int y = static_cast<int>(top * lineTestHeight);
        cv::rectangle(card, cv::Point(50, y), cv::Point(470, y + 8), cv::Scalar(140, 140, 140, 255), cv::FILLED);
    }
    int baseline = 0;
    const auto size = cv::getTextSize("80/101", cv::FONT_HERSHEY_SIMPLEX, 0.45, 1, &baseline);
    cv::putText(card, "80/101",
                cv::Point(500, static_cast<int>(std::lround(0.932 * lineTestHeight + size.height / 2.0))),
                cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(30, 30, 30, 255), 1, cv::LINE_AA);
    return ImageBitmap(card.cols, card.rows, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(card.data, card.data + card.total() * 4));
}

TEST(FooterLineLocatorTest, ANumberAloneBelowBusierLinesIsALineWhenSearchedBelowThem)
{
    const NormalizedRect whole{0, 0, 1, 1};
    const NormalizedRect bottomRight{.x = 0.45, .y = 0.80, .width = 0.53, .height = 0.20};
    const auto card = lineTestTrainerBottom();

    const auto below =
        FooterLineLocator::smallTextLines(card, whole, bottomRight, FooterLineLocator::LineSearch::belowBusierLines);

    ASSERT_FALSE(below.empty());
    EXPECT_NEAR(below.back().centreY, 0.932, 0.006);
    // Judged against the rules' rows, the number's are specks.
    const auto wholeArea = FooterLineLocator::smallTextLines(card, whole, bottomRight);
    EXPECT_TRUE(wholeArea.empty() || std::abs(wholeArea.back().centreY - 0.932) > 0.006);
}

TEST(FooterLineLocatorTest, CropsMoveWithTheLineWithinTheirReachAndStayOnTheCard)
{
    const NormalizedRect tight{.x = 0.018, .y = 0.928, .width = 0.52, .height = 0.062};
    const auto moved = [&](std::optional<double> centre) {
        const auto line = centre ? std::optional(FooterLineLocator::FooterTextLine{*centre, 0.015}) : std::nullopt;
        return FooterLineLocator::placedOnLine(tight, line, 0.948, 0.04).y;
    };
    EXPECT_DOUBLE_EQ(moved(std::nullopt), 0.928);
    EXPECT_DOUBLE_EQ(moved(0.953), 0.928);
    EXPECT_NEAR(moved(0.935), 0.915, 1e-9);
    EXPECT_NEAR(moved(0.80), 0.888, 1e-9);
    EXPECT_NEAR(moved(0.99), 0.938, 1e-9);
}

} // namespace
} // namespace tessavane
