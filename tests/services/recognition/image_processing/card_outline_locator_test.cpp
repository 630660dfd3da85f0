#include "services/recognition/image_processing/card_outline_locator.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

ImageBitmap outlineTestBitmap(const cv::Mat& bgr)
{
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return ImageBitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
}

ImageBitmap outlineTestBitmap(const Bytes& jpeg)
{
    return outlineTestBitmap(testing::decodedBGR(jpeg));
}

// The largest distance of a found corner from the card's own, as a share of the card's diagonal; `anyTurn` lets the
// corners start anywhere around the card (the outline, not which way up it was read).
double outlineTestError(const std::array<FramePoint, 4>& found, const std::array<CardPhotoCorner, 4>& truth,
                        bool anyTurn)
{
    const double diagonal = std::hypot(truth[0].x - truth[2].x, truth[0].y - truth[2].y);
    double best = std::numeric_limits<double>::infinity();
    for (int start = 0; start < (anyTurn ? 4 : 1); ++start) {
        double worst = 0;
        for (int corner = 0; corner < 4; ++corner) {
            const auto& point = found[(corner + start) % 4];
            worst = std::max(worst, std::hypot(point.x - truth[corner].x, point.y - truth[corner].y));
        }
        best = std::min(best, worst);
    }
    return best / diagonal;
}

RenderedCardDesign outlineTestDesign(int index)
{
    const auto family = index % 10 < 7   ? CardFamily::pokemon
                        : index % 10 < 9 ? CardFamily::trainer
                                         : CardFamily::energy;
    auto design = renderedCardDesign(910'000 + static_cast<std::uint64_t>(index), family,
                                     static_cast<RenderedCardFooterEra>(index % 4));
    design.layout = index % 2 == 1 ? RenderedCardLayout::alternate : RenderedCardLayout::standard;
    return design;
}

TEST(CardOutlineLocatorTest, FindsTheCardInHarderPhotosOfAFixedSample)
{
    // Cluttered, unevenly lit photos with rectangles touching or under the card, both face layouts.
    constexpr int samples = 40;
    int found = 0;
    std::string missed;
    for (int index = 0; index < samples; ++index) {
        const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(index)),
                                     harderCardPhotoScene(8'100'000 + static_cast<std::uint64_t>(index)));
        const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
        const bool within = outline && outlineTestError(outline->points, photo.corners, true) <= 0.02;
        found += within ? 1 : 0;
        missed += within ? "" : " " + std::to_string(index);
    }
    EXPECT_GE(found, samples * 95 / 100) << "missed:" << missed;
}

TEST(CardOutlineLocatorTest, AFlatRectangleOfClutterLargerThanTheCardIsNotTakenForIt)
{
    // A card-shaped sheet of one colour, larger and nearer the centre than the card beside it.
    cv::Mat table(1200, 1600, CV_8UC3, cv::Scalar(70, 90, 60));
    cv::rectangle(table, cv::Rect(520, 150, 640, 894), cv::Scalar(200, 170, 120), cv::FILLED);
    cv::Mat card = testing::decodedBGR(renderCardJPEG(outlineTestDesign(0)));
    cv::resize(card, card, cv::Size(358, 500), 0, 0, cv::INTER_AREA);
    card.copyTo(table(cv::Rect(80, 400, 358, 500)));

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(table));
    ASSERT_TRUE(outline);
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{80, 400}, CardPhotoCorner{438, 400},
                                               CardPhotoCorner{438, 900}, CardPhotoCorner{80, 900}};
    EXPECT_LE(outlineTestError(outline->points, truth, false), 0.02);
}

// A card whose artwork window is framed and nearly 63:88 across, as printed cards have it.
cv::Mat outlineTestCardWithWindow()
{
    cv::Mat card = testing::decodedBGR(renderCardJPEG(outlineTestDesign(4)));
    const int width = static_cast<int>(card.cols * 0.86);
    const cv::Rect window(static_cast<int>(card.cols * 0.07), static_cast<int>(card.rows * 0.11), width,
                          static_cast<int>(width * 0.727));
    cv::rectangle(card, window, cv::Scalar(40, 90, 140), cv::FILLED);
    cv::rectangle(card, window, cv::Scalar(30, 30, 30), 10);
    return card;
}

TEST(CardOutlineLocatorTest, TheArtworkWindowOfACardIsNotTakenForACardLyingSideways)
{
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(60, 110, 70));
    cv::Mat card;
    cv::resize(outlineTestCardWithWindow(), card, cv::Size(716, 1000), 0, 0, cv::INTER_AREA);
    card.copyTo(table(cv::Rect(240, 300, 716, 1000)));

    const auto judged = CardOutlineLocator::hypotheses(outlineTestBitmap(table), 8);
    ASSERT_FALSE(judged.empty());
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{240, 300}, CardPhotoCorner{956, 300},
                                               CardPhotoCorner{956, 1300}, CardPhotoCorner{240, 1300}};
    EXPECT_LE(outlineTestError(judged.front().quad.points, truth, false), 0.02);
    for (const auto& hypothesis : judged) {
        EXPECT_FALSE(CardOutlineLocator::liesSideways(hypothesis.quad));
    }
}

TEST(CardOutlineLocatorTest, AWideArtworkWindowAloneIsNoCardLyingSideways)
{
    // The card's own outline lost against a table of its border's colour: only its framed artwork window, twice as
    // wide as high as a modern card's is, closes into a shape.
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(200, 190, 180));
    const cv::Rect window(170, 420, 860, 430);
    cv::rectangle(table, window, cv::Scalar(150, 110, 70), cv::FILLED);
    for (int circle = 0; circle < 6; ++circle) {
        cv::circle(table, cv::Point(260 + circle * 130, 540 + (circle % 3) * 90), 70, cv::Scalar(190, 150, 110),
                   cv::FILLED);
    }
    cv::rectangle(table, window, cv::Scalar(60, 120, 170), 8);

    for (const auto& hypothesis : CardOutlineLocator::hypotheses(outlineTestBitmap(table), 8)) {
        EXPECT_FALSE(CardOutlineLocator::liesSideways(hypothesis.quad));
        EXPECT_GT(hypothesis.aspect, 0);
    }
}

TEST(CardOutlineLocatorTest, ACardWhoseOutlineRunsIntoClutterIsFoundFromItsFourSides)
{
    // A rendered card over one sheet and against another: its outline closes no contour of its own, and the band
    // across it leaves only wide shapes inside it that close.
    cv::Mat table(1600, 1200, CV_8UC3, cv::Scalar(70, 90, 60));
    cv::fillConvexPoly(table, std::vector<cv::Point>{{520, 900}, {1150, 900}, {1150, 1550}, {520, 1550}},
                       cv::Scalar(60, 150, 110));
    cv::fillConvexPoly(table, std::vector<cv::Point>{{40, 500}, {202, 500}, {202, 700}, {40, 700}},
                       cv::Scalar(150, 60, 160));
    cv::Mat card;
    cv::resize(testing::decodedBGR(renderCardJPEG(outlineTestDesign(1))), card, cv::Size(716, 1000), 0, 0,
               cv::INTER_AREA);
    cv::rectangle(card, cv::Rect(0, 300, 716, 60), cv::Scalar(150, 110, 60), cv::FILLED);
    card.copyTo(table(cv::Rect(200, 300, 716, 1000)));

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(table));
    ASSERT_TRUE(outline);
    const std::array<CardPhotoCorner, 4> truth{CardPhotoCorner{200, 300}, CardPhotoCorner{916, 300},
                                               CardPhotoCorner{916, 1300}, CardPhotoCorner{200, 1300}};
    EXPECT_LE(outlineTestError(outline->points, truth, false), 0.02);
}

TEST(CardOutlineLocatorTest, ACardLyingSidewaysIsTakenAsTurnedAQuarterClockwise)
{
    auto scene = harderCardPhotoScene(8'200'001);
    scene.width = 1600;
    scene.height = 1200;
    scene.quarterTurns = 1;
    scene.cardSize = 0.9;
    scene.rotationDegrees = 4;
    scene.glare = 0;
    const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(3)), scene);

    const auto outline = CardOutlineLocator::locate(outlineTestBitmap(photo.jpeg));
    ASSERT_TRUE(outline);
    EXPECT_TRUE(CardOutlineLocator::liesSideways(*outline));
    // The printed top-left corner first: the straightened card comes out upright.
    EXPECT_LE(outlineTestError(outline->points, photo.corners, false), 0.02);
}

// A plain scene on a surface with a fine colour texture of cells a few pixels across, which closes into one shape
// with the photo's own border when its edges are found as on a smooth table.
CardPhotoScene outlineTestTexturedScene(int width, int height, int cellPixels)
{
    CardPhotoScene scene;
    scene.width = width;
    scene.height = height;
    scene.backgroundSeed = 8'300'000 + static_cast<std::uint64_t>(cellPixels);
    scene.colouredNoiseSurface = true;
    scene.textureCellPixels = cellPixels;
    scene.textureStrength = 20;
    scene.cardSize = 0.8;
    scene.rotationDegrees = 5;
    scene.centreX = 0.46;
    scene.blurSigma = 0.6;
    scene.noiseSigma = 4;
    scene.jpegQuality = 85;
    return scene;
}

TEST(CardOutlineLocatorTest, OnAFinelyTexturedSurfaceTheCardWinsOverThePhotosOwnFrame)
{
    struct Case {
        int width;
        int height;
        int cellPixels;
    };
    // Portrait and landscape photos: in a landscape one the frame would be taken for a card lying sideways.
    for (const auto& [width, height, cellPixels] :
         {Case{1200, 1600, 2}, Case{1200, 1600, 4}, Case{1600, 1200, 3}, Case{1600, 1200, 6}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " cells " + std::to_string(cellPixels));
        const auto photo = cardPhoto(renderCardJPEG(outlineTestDesign(cellPixels)),
                                     outlineTestTexturedScene(width, height, cellPixels));
        const auto judged = CardOutlineLocator::hypotheses(outlineTestBitmap(photo.jpeg), 8);
        ASSERT_FALSE(judged.empty());
        EXPECT_FALSE(CardOutlineLocator::liesSideways(judged.front().quad));
        EXPECT_LE(outlineTestError(judged.front().quad.points, photo.corners, false), 0.02);
        for (const auto& hypothesis : judged) {
            EXPECT_LT(hypothesis.quad.coverage, 0.9);
        }
    }
}

} // namespace
} // namespace tessavane
