#include "services/recognition/image_processing/card_quad_edges.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// A textured surface's edges follow the strength of its gradients, rooted all at once: every squared length the 3 × 3
// derivatives of 8-bit pixels can have is rooted to the very float a root of each alone gives.
TEST(CardQuadEdgesTest, RootsEverySquaredGradientLengthAsEachAloneIs)
{
    constexpr int longest = 2 * (4 * 255) * (4 * 255);
    cv::Mat squared(1, longest + 1, CV_32S);
    for (int length = 0; length <= longest; ++length) {
        squared.at<std::int32_t>(0, length) = length;
    }
    cv::Mat lengths;
    squared.convertTo(lengths, CV_32F);
    cv::Mat roots;
    cv::sqrt(lengths, roots);
    int differing = 0;
    for (int length = 0; length <= longest; ++length) {
        differing += roots.at<float>(0, length) == std::sqrt(static_cast<float>(length)) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}

// The rows of `edges` between `from` and `to` with an edge pixel within a few columns of `column`.
int quadEdgesTestRowsOnSide(const cv::Mat& edges, int column, int from, int to)
{
    int rows = 0;
    for (int row = from; row < to; ++row) {
        bool onSide = false;
        for (int near = column - 3; near <= column + 3; ++near) {
            onSide = onSide || edges.at<std::uint8_t>(row, near) != 0;
        }
        rows += onSide ? 1 : 0;
    }
    return rows;
}

TEST(CardQuadEdgesTest, FindsAPaleCardOnAPlainTableAndACardOnAGrainyCloth)
{
    cv::Mat plain(240, 320, CV_8UC4, cv::Scalar(200, 200, 205, 255));
    cv::rectangle(plain, cv::Rect(100, 50, 110, 150), cv::Scalar(230, 228, 226, 255), cv::FILLED);
    const auto plainEdges = CardQuadEdges::found(plain);
    EXPECT_EQ(quadEdgesTestRowsOnSide(plainEdges, 100, 70, 180), 110);
    EXPECT_EQ(quadEdgesTestRowsOnSide(plainEdges, 150, 70, 180), 0);

    cv::Mat grainy(240, 320, CV_8UC4);
    cv::RNG random(163);
    random.fill(grainy, cv::RNG::UNIFORM, cv::Scalar(40, 40, 40, 255), cv::Scalar(215, 215, 215, 256));
    cv::rectangle(grainy, cv::Rect(100, 50, 110, 150), cv::Scalar(250, 250, 250, 255), cv::FILLED);
    const auto grainyEdges = CardQuadEdges::found(grainy);
    // The grain leaves few edges once smoothed; the card's sides stay.
    EXPECT_LT(cv::countNonZero(grainyEdges), 0.12 * static_cast<double>(grainyEdges.total()));
    EXPECT_GT(quadEdgesTestRowsOnSide(grainyEdges, 100, 70, 180), 100);
}

} // namespace
} // namespace tessavane
