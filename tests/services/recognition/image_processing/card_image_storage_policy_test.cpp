/*
 * Checks what CardImageStoragePolicy does to a captured picture before it is stored: data that
 * cannot be read or already fits the limit comes back byte for byte, and larger pictures are
 * scaled down and encoded as JPEG. A second test makes sure that an orientation tag is applied to
 * the pixels on the way, since the scaled copy must be upright by itself.
 */
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "support/encoded_pictures/encoded_pictures.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

namespace tessavane {
namespace {

using cardImageStoragePolicyBytes = CardImageStoragePolicy::Bytes;

cardImageStoragePolicyBytes cardImageStoragePolicyEncodedImage(int width, int height, const char* extension)
{
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(10, 200, 90));
    // Any extension but .png gives a JPEG; cv::Mat takes the height first.
    return std::string_view(extension) == ".png" ? testing::pngOf(image) : testing::jpegOf(image);
}

TEST(CardImageStoragePolicyTest, KeepsSmallOrUnreadableDataAndScalesLargeImages)
{
    struct Case {
        cardImageStoragePolicyBytes input;
        bool unchanged;
        int width;
        int height;
    };
    // 1575 px is still within the limit, and such a PNG stays a PNG. Beyond it the longer side
    // becomes 1575: 1000 × 1575 / 2000 = 787.5 rounds to 788, and 3000 × 1575 / 4000 = 1181.25 to
    // 1181.
    const Case cases[] = {
        {cardImageStoragePolicyEncodedImage(1575, 900, ".png"), true, 1575, 900},
        {cardImageStoragePolicyBytes{'n', 'o', 'p', 'e'}, true, 0, 0},
        {cardImageStoragePolicyEncodedImage(2000, 1000, ".png"), false, 1575, 788},
        {cardImageStoragePolicyEncodedImage(1000, 3000, ".jpg"), false, 525, 1575},
        {cardImageStoragePolicyEncodedImage(1000, 1400, ".jpg"), true, 1000, 1400},
        {cardImageStoragePolicyEncodedImage(3000, 4000, ".jpg"), false, 1181, 1575},
    };
    for (const auto& testCase : cases) {
        const auto output = CardImageStoragePolicy::optimizeCapturedJPEG(testCase.input, 1575, 0.88);
        if (testCase.unchanged) {
            EXPECT_EQ(output, testCase.input);
            // Unchanged input may be unreadable, so it must not reach the decoder below.
            continue;
        }
        const auto decoded = testing::decodedBGR(output);
        EXPECT_EQ(decoded.cols, testCase.width);
        EXPECT_EQ(decoded.rows, testCase.height);
        ASSERT_GE(output.size(), 2u);
        // FF D8 opens every JPEG, so the large PNG must have changed its format as well as its
        // size.
        EXPECT_EQ(output[0], 0xFF);
        EXPECT_EQ(output[1], 0xD8);
    }
}

// A stored photo is upright: the JPEG's orientation tag is applied before it is scaled.
TEST(CardImageStoragePolicyTest, ScaledPhotosAreStoredUpright)
{
    cv::Mat sideways(1000, 2000, CV_8UC3, cv::Scalar(0, 0, 0));
    // Marks the left half, so the result shows which way the picture was turned.
    sideways.colRange(0, 1000).setTo(cv::Scalar(255, 255, 255));
    cardImageStoragePolicyBytes jpeg = testing::jpegOf(sideways);
    // An APP1 Exif segment right after the start marker: big-endian TIFF, one entry, orientation 6 (turn right).
    const cardImageStoragePolicyBytes exif = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00, 'M',  'M',
                                              0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00, 0x03,
                                              0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());

    const auto stored = CardImageStoragePolicy::optimizeCapturedJPEG(jpeg, 1575, 0.88);
    const auto decoded = testing::decodedBGR(stored);
    // Scaled without the turn, the picture would measure 1575 × 788.
    ASSERT_EQ(decoded.cols, 788);
    ASSERT_EQ(decoded.rows, 1575);
    // Turned right, the white left half of the sideways picture becomes the top.
    EXPECT_GT(decoded.at<cv::Vec3b>(100, 394)[0], 200);
    // Row 1475 is 100 px above the lower edge, as row 100 is below the upper one, both well away
    // from the blurred border between the halves.
    EXPECT_LT(decoded.at<cv::Vec3b>(1475, 394)[0], 50);
}

} // namespace
} // namespace tessavane
