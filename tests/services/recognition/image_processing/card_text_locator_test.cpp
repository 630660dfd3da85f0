/*
 * Checks that a card can be placed in a frame from its printed text when its outline can't be
 * seen. The first test hands made-up OCR lines straight to CardTextLocator, so it needs neither a
 * picture nor a recogniser. The other two build JPEG frames and send them through
 * CardImageProcessingService with a real TesseractTextRecognizer, which covers the whole path from
 * pixels to text to quad. A run without a recogniser on the same photo shows that the text is what
 * found the card.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_image_processing_service.h"
#include "services/recognition/image_processing/card_outline_locator.h"
#include "services/recognition/image_processing/card_text_locator.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A line read on a 1000 × 1000 frame, its box given top-down in pixels.
OCRObservation locatorTestLine(const std::string& text, double left, double top, double width, double height)
{
    // An observation holds fractions of the frame, with y measured upwards from the bottom edge to
    // the box's lower side, so the top-down box is flipped here: top 200 and height 30 give y = 1
    // - 230 / 1000 = 0.77.
    OCRObservation line;
    line.text = text;
    line.confidence = 0.9;
    line.x = left / 1000;
    line.y = 1 - (top + height) / 1000;
    line.width = width / 1000;
    line.height = height / 1000;
    return line;
}

TEST(CardTextLocatorTest, TheNameAndFooterLinesPlaceTheCard)
{
    // A card 440 × 614 with its top-left at (300, 200): the name's centre 9.4 % down, its left end 5.7 % across;
    // the footer's centre 95.5 % down.
    const double height = 614.4;
    // A card is 63 wide to 88 high, so this is about 439.9. The name's centre then falls at about
    // 257.8, the footer's at 786.8 and the name's left end at 325.1.
    const double width = height * 63 / 88;
    const double nameCenter = 200 + 0.094 * height;
    const double footerCenter = 200 + 0.955 * height;
    const double nameLeft = 300 + 0.057 * width;
    const auto name = locatorTestLine("Pikachu", nameLeft, nameCenter - 15, 160, 30);
    const auto hp = locatorTestLine("HP 60", 620, nameCenter - 14, 90, 28);
    const auto attack = locatorTestLine("Thunder Shock 20", 330, 560, 300, 18);
    const auto footer = locatorTestLine("SVI EN 025/198", 330, footerCenter - 6, 120, 12);
    const auto clutter = locatorTestLine("~~", 50, 900, 40, 40);
    // Must match the 1000 that locatorTestLine divides by, or the fractions would stand for other
    // pixels.
    const FrameSize frame{1000, 1000};

    // The lines are passed out of reading order, with an attack, the hit points and a stray mark
    // among them, so the result can't rest on their order. Corners 0 and 2 are the top left and
    // bottom right, which together fix both the place and the size.
    const auto found = CardTextLocator::fromLines({attack, footer, name, clutter, hp}, frame);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->points[0].x, 300, 2);
    EXPECT_NEAR(found->points[0].y, 200, 2);
    EXPECT_NEAR(found->points[2].x, 300 + width, 2);
    EXPECT_NEAR(found->points[2].y, 200 + height, 2);

    struct LocatorCase {
        const char* what;
        std::vector<OCRObservation> lines;
    };
    // The footer's centre is only 66 px below the name's. That distance is 95.5 - 9.4 = 86.1 % of
    // a card's height, so the card would be about 77 px tall.
    const auto tiny = locatorTestLine("SVI EN 025/198", 330, nameCenter + 60, 120, 12);
    // A name starting at 900 puts the card's left side near 875, which leaves about 125 of its 440
    // px of width inside the frame.
    const auto outside = locatorTestLine("Pikachu", 900, nameCenter - 15, 160, 30);
    // In the second case the line beside the footer starts at 900, below the footer's 787, so no
    // line is left above it to be the name.
    const LocatorCase refused[] = {
        {"no footer", {name, attack, hp}},
        {"no name above the footer", {footer, locatorTestLine("025", 330, 900, 40, 12)}},
        {"a card too small", {name, tiny}},
        {"a card mostly outside the frame", {outside, footer}},
        {"nothing read", {}},
    };
    for (const auto& testCase : refused) {
        EXPECT_FALSE(CardTextLocator::fromLines(testCase.lines, frame)) << testCase.what;
    }
}

std::vector<std::uint8_t> locatorTestJPEG(const cv::Mat& bgr)
{
    return testing::jpegOf(bgr, 90);
}

// A rendered card on a surface of its own border's colour, its right side cut off by the frame's edge: no outline
// of it can be seen.
struct LocatorTestPhoto {
    std::vector<std::uint8_t> jpeg;
    cv::Rect card;
    std::string name;
};

LocatorTestPhoto locatorTestCardWithoutOutline()
{
    const auto design = renderedCardDesign(3);
    const auto png = renderCardPNG(design);
    const cv::Mat rendered = testing::decodedBGR(png);
    cv::Mat card;
    cv::resize(rendered, card, {760, 1064}, 0, 0, cv::INTER_AREA);
    // Taken halfway down the card, six pixels in from its left side, so that the surface around
    // the card gives its edge no contrast.
    const auto border = card.at<cv::Vec3b>(card.rows / 2, 6);
    cv::Mat frame(1600, 1200, CV_8UC3, cv::Scalar(border[0], border[1], border[2]));
    // The card reaches from x = 530 to 1290 in a frame 1200 wide, so 90 px of its right side are
    // lost while its other three sides stay inside.
    const cv::Rect placed{530, 260, card.cols, card.rows};
    const cv::Rect visible = placed & cv::Rect{0, 0, frame.cols, frame.rows};
    // The source starts at the card's own top left, which fits only while the placement's left and
    // top are not negative. Both rectangles need the same size, or copyTo would allocate a new
    // picture instead of writing into the frame.
    card(cv::Rect{0, 0, visible.width, visible.height}).copyTo(frame(visible));
    return {locatorTestJPEG(frame), placed, design.name};
}

TEST(CardTextLocatorTest, ACardWithoutAVisibleOutlineIsLocatedFromItsTextAndRead)
{
    const auto photo = locatorTestCardWithoutOutline();
    const auto image = PlatformImageCodec::orientedImage(photo.jpeg);
    ASSERT_TRUE(image);
    // With an outline to be found, the checks below could pass without the text being used.
    ASSERT_FALSE(CardOutlineLocator::locate(*image)) << "the outline shows";

    const auto recognizer = std::make_shared<TesseractTextRecognizer>();
    const auto processed =
        CardImageProcessingService(recognizer).process(photo.jpeg, CardImageProcessingProfile::recognition);
    EXPECT_TRUE(processed.image.didDetectQuad);
    // Within 3 % of the card's diagonal; the cut-off part lies outside the frame.
    ASSERT_TRUE(processed.image.normalization.detectedBounds);
    const auto& bounds = *processed.image.normalization.detectedBounds;
    // About 1307.5 px, so the tolerance is some 39 px. The right side is not compared, as it lies
    // past the frame's edge.
    const double diagonal = std::hypot(photo.card.width, photo.card.height);
    EXPECT_NEAR(bounds.x, photo.card.x, 0.03 * diagonal);
    EXPECT_NEAR(bounds.y, photo.card.y, 0.03 * diagonal);
    EXPECT_NEAR(bounds.y + bounds.height, photo.card.y + photo.card.height, 0.03 * diagonal);

    // What is read of the straightened card holds the card's name.
    const auto straightened = PlatformImageCodec::orientedImage(processed.image.ocrData);
    ASSERT_TRUE(straightened);
    const auto lines = recognizer->recognize(*straightened, TextRecognitionRequest{});
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const OCRObservation& line) {
        return line.text.find(photo.name) != std::string::npos;
    })) << photo.name;

    // Without the text recogniser the centred fallback is taken, as before.
    const auto blind = CardImageProcessingService().process(photo.jpeg, CardImageProcessingProfile::recognition);
    EXPECT_FALSE(blind.image.didDetectQuad);
}

TEST(CardTextLocatorTest, AFrameWithoutTextStillGivesUp)
{
    cv::Mat surface(1600, 1200, CV_8UC3, cv::Scalar(60, 120, 170));
    cv::GaussianBlur(surface, surface, {0, 0}, 3);
    const auto jpeg = locatorTestJPEG(surface);
    // One flat colour offers neither an outline nor writing, so merely having a recogniser must
    // not count as a detection.
    const auto processed = CardImageProcessingService(std::make_shared<TesseractTextRecognizer>())
                               .process(jpeg, CardImageProcessingProfile::recognition);
    EXPECT_FALSE(processed.image.didDetectQuad);
}

} // namespace
} // namespace tessavane
