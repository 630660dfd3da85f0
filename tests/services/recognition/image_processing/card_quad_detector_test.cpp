/*
 * Draws or renders pictures whose card corners are known and checks that the detector's outlines
 * land on them. Plain painted shapes test the choice by proportions, the options and the row
 * layout; rendered photos also go through bestCardQuad, which picks one outline from the
 * detector's list. Corners are compared index by index, so an outline of the right shape but with
 * another starting corner or direction fails as well.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_quad_detector.h"
#include "services/recognition/image_processing/scored_card_quad.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane {
namespace {

// A plain grey picture with filled light rectangles given by their corners (clockwise from the top-left).
ImageBitmap quadDetectorTestPicture(int width, int height, const std::vector<std::array<FramePoint, 4>>& shapes)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = false;
            for (const auto& shape : shapes) {
                bool allLeft = true;
                for (int corner = 0; corner < 4; ++corner) {
                    const auto& a = shape[corner];
                    const auto& b = shape[(corner + 1) % 4];
                    // The cross product tells on which side of the edge from a to b the pixel's
                    // centre lies. With y growing downwards it is positive inside a clockwise
                    // shape: for a top edge from (800, 100) to (1000, 100), row 200 gives 200 ×
                    // 100.5 and row 50 gives 200 × −49.5. Corners listed the other way round would
                    // leave the inside unfilled.
                    allLeft = allLeft && (b.x - a.x) * (y + 0.5 - a.y) - (b.y - a.y) * (x + 0.5 - a.x) >= 0;
                }
                inside = inside || allLeft;
            }
            const std::uint8_t level = inside ? 230 : 60;
            const auto offset = (static_cast<std::size_t>(y) * width + x) * 4;
            pixels[offset] = level;
            pixels[offset + 1] = level;
            pixels[offset + 2] = inside ? 90 : 60;
            pixels[offset + 3] = 255;
        }
    }
    return ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
}

double quadDetectorTestDistance(const FramePoint& a, const FramePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(CardQuadDetectorTest, FindsATurnedCardShapeWithCornersInOrderAndLeavesOtherShapesOut)
{
    // A 63:88 card turned by about 10°, a square and a long strip beside it, on a 1200 × 900 picture.
    const std::array<FramePoint, 4> card = {FramePoint{300, 150}, FramePoint{590, 201}, FramePoint{519, 607},
                                            FramePoint{229, 556}};
    // The proportions set these two apart from the card: 1 for the square and 80 / 450 ≈ 0.18 for
    // the strip, against 63 / 88 ≈ 0.72.
    const std::array<FramePoint, 4> square = {FramePoint{800, 100}, FramePoint{1000, 100}, FramePoint{1000, 300},
                                              FramePoint{800, 300}};
    const std::array<FramePoint, 4> strip = {FramePoint{700, 600}, FramePoint{1150, 600}, FramePoint{1150, 680},
                                             FramePoint{700, 680}};
    const auto quads = CardQuadDetector::detect(quadDetectorTestPicture(1200, 900, {card, square, strip}));

    ASSERT_EQ(quads.size(), 1u);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_LT(quadDetectorTestDistance(quads[0].corners[corner], card[corner]), 3.0) << corner;
    }
    EXPECT_GT(quads[0].confidence, 0.9);
    EXPECT_LE(quads[0].confidence, 1.0);
    EXPECT_TRUE(CardQuadDetector::detect(quadDetectorTestPicture(640, 480, {})).empty());
}

TEST(CardQuadDetectorTest, RespectsTheResultLimitAndTheMinimumSize)
{
    const std::array<FramePoint, 4> left = {FramePoint{100, 100}, FramePoint{352, 100}, FramePoint{352, 452},
                                            FramePoint{100, 452}};
    const std::array<FramePoint, 4> right = {FramePoint{600, 100}, FramePoint{852, 100}, FramePoint{852, 452},
                                             FramePoint{600, 452}};
    const auto picture = quadDetectorTestPicture(1000, 600, {left, right});
    EXPECT_EQ(CardQuadDetector::detect(picture).size(), 2u);
    // Two cards of equal size are there, so the limit is what cuts the list; which of them stays
    // is left open.
    EXPECT_EQ(CardQuadDetector::detect(picture, {.maximumResults = 1}).size(), 1u);
    // 252 px is under half of the picture's 600 px height.
    EXPECT_TRUE(CardQuadDetector::detect(picture, {.minimumSize = 0.5}).empty());
}

// Photos of rendered cards, as a camera takes them: the outline the processing service picks is the card's.
TEST(CardQuadDetectorTest, FindsTheCardInPhotosOfItsScene)
{
    for (int index = 0; index < 3; ++index) {
        const auto seed = holdOutCardPhotoSeed(101 + index);
        const auto photo = cardPhoto(renderCardJPEG(renderedCardDesign(seed)), cardPhotoScene(seed, index != 0));
        const auto image = PlatformImageCodec::orientedImage(photo.jpeg);
        ASSERT_TRUE(image);
        const auto best = bestCardQuad(CardQuadDetector::detect(*image),
                                       {static_cast<double>(image->width()), static_cast<double>(image->height())});
        ASSERT_TRUE(best) << "photo " << index;
        for (int corner = 0; corner < 4; ++corner) {
            const FramePoint truth{photo.corners[corner].x, photo.corners[corner].y};
            // The allowance grows with the card: 2 % of its width, so 10 pixels for a card 500
            // pixels wide.
            EXPECT_LT(quadDetectorTestDistance(best->points[corner], truth), 0.02 * photo.cardWidth())
                << "photo " << index << " corner " << corner;
        }
    }
}

TEST(CardQuadDetectorTest, AGridRectangleRunningOffThePhotoDoesNotOutscoreTheCardOnIt)
{
    // A card on tiles in a 1080p frame: the grout lines around it form a larger card-like rectangle whose top lies
    // on the photo's border.
    const auto seed = calibrationCardPhotoSeed(80);
    const auto design = renderedCardDesign(seed, CardFamily::energy, RenderedCardFooterEra::swordShield);
    const auto photo = cardPhoto(renderCardJPEG(design), cardPhotoScene(seed, true));
    const auto image = PlatformImageCodec::orientedImage(photo.jpeg);
    ASSERT_TRUE(image);

    const auto best = bestCardQuad(CardQuadDetector::detect(*image),
                                   {static_cast<double>(image->width()), static_cast<double>(image->height())});

    ASSERT_TRUE(best);
    for (int corner = 0; corner < 4; ++corner) {
        const FramePoint truth{photo.corners[corner].x, photo.corners[corner].y};
        EXPECT_LT(quadDetectorTestDistance(best->points[corner], truth), 0.02 * photo.cardWidth()) << corner;
    }
}

// Filled shapes painted in turn, each in its own colour, on a dark picture.
ImageBitmap quadDetectorTestPainting(int width, int height,
                                     const std::vector<std::pair<std::vector<cv::Point>, cv::Scalar>>& shapes)
{
    cv::Mat rgba(height, width, CV_8UC4, cv::Scalar(60, 60, 60, 255));
    // Order matters: a later shape covers the earlier ones, so a card listed after a sheet lies on
    // it and a band listed after the card crosses it.
    for (const auto& [corners, colour] : shapes) {
        cv::fillConvexPoly(rgba, corners, colour, cv::LINE_AA);
    }
    // The bytes are copied out, as the matrix frees its own on return. Taking them in one run
    // works because a matrix allocated this way has no gaps between rows; total() counts pixels,
    // hence the factor of 4.
    return ImageBitmap(width, height, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
}

TEST(CardQuadDetectorTest, FindsACardWhoseOutlineClosesOneContourWithClutterTouchingIt)
{
    // A turned card lying over one sheet and against another, a band across it from side to side: no contour closes
    // around the card alone, yet its four sides are all there.
    const std::vector<cv::Point> card{{300, 150}, {590, 201}, {519, 607}, {229, 556}};
    // The first sheet sticks out from under the card's lower right corner. The second ends at x =
    // 262, which the card's left side passes at about y = 367, so below that the card covers the
    // sheet's edge. The band starts and ends on the card's left and right sides and breaks both.
    const auto picture =
        quadDetectorTestPainting(1200, 900,
                                 {{{{420, 480}, {900, 480}, {900, 860}, {420, 860}}, cv::Scalar(120, 160, 90, 255)},
                                  {{{40, 300}, {262, 300}, {262, 420}, {40, 420}}, cv::Scalar(160, 90, 150, 255)},
                                  {card, cv::Scalar(230, 230, 200, 255)},
                                  {{{273, 310}, {563, 361}, {556, 400}, {266, 349}}, cv::Scalar(90, 120, 200, 255)}});

    const auto quads = CardQuadDetector::detect(picture, {.followStraightRuns = true});

    const auto isTheCard = [&](const DetectedCardQuad& quad) {
        for (int corner = 0; corner < 4; ++corner) {
            const FramePoint truth{static_cast<double>(card[corner].x), static_cast<double>(card[corner].y)};
            if (quadDetectorTestDistance(quad.corners[corner], truth) >= 4.0) {
                return false;
            }
        }
        return true;
    };
    // Other outlines may be in the list, since the sheets and the band have straight sides too;
    // one match is enough, unlike the first test, which wants the card alone.
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), isTheCard)) << quads.size() << " outlines, none the card";
}

TEST(CardQuadDetectorTest, ReadsRGBRowsWithPadding)
{
    const std::array<FramePoint, 4> card = {FramePoint{200, 100}, FramePoint{452, 100}, FramePoint{452, 452},
                                            FramePoint{200, 452}};
    const auto picture = quadDetectorTestPicture(640, 560, {card});
    // A row takes 1936 bytes, 1920 of pixels and 16 of padding left at zero. Reading the rows as
    // packed would shift each one 16 bytes further than the last and slant the card.
    const int bytesPerRow = 640 * 3 + 16;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bytesPerRow) * 560);
    for (int y = 0; y < 560; ++y) {
        for (int x = 0; x < 640; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                rgb[static_cast<std::size_t>(y) * bytesPerRow + x * 3 + channel] =
                    picture.pixels()[(static_cast<std::size_t>(y) * 640 + x) * 4 + channel];
            }
        }
    }
    const auto quads = CardQuadDetector::detectInRGB(rgb, 640, 560, bytesPerRow);
    ASSERT_EQ(quads.size(), 1u);
    // Corner 2 is the bottom right, at row 452, where a wrong row length would have added up to
    // 452 × 16 = 7232 bytes of shift.
    EXPECT_LT(quadDetectorTestDistance(quads[0].corners[2], card[2]), 3.0);
    // A row of 100 bytes cannot hold 640 pixels of 3 bytes, and such input gives an empty list.
    EXPECT_TRUE(CardQuadDetector::detectInRGB(rgb, 640, 560, 100).empty());
}

} // namespace
} // namespace tessavane
