/*
 * Flat-colour images of chosen sizes go through the storage policy with a side limit of 1575.
 * Input the policy leaves alone must come back byte for byte, while a scaled result is decoded
 * again to check its size and its JPEG signature.
 */
#include "recognition/image_processing/card_image_storage_policy.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace tessavane {
namespace {

using cardImageStoragePolicyBytes = CardImageStoragePolicy::Bytes;

cardImageStoragePolicyBytes cardImageStoragePolicyEncodedImage(int width, int height, const char* extension)
{
    // cv::Mat takes rows before columns, hence height first.
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(10, 200, 90));
    cardImageStoragePolicyBytes bytes;
    cv::imencode(extension, image, bytes);
    return bytes;
}

TEST(CardImageStoragePolicyTest, KeepsSmallOrUnreadableDataAndScalesLargeImages)
{
    struct Case {
        cardImageStoragePolicyBytes input;
        bool unchanged;
        int width;
        int height;
    };
    // The longer side shrinks to 1575 and the other follows: 1000 * 1575 / 2000 = 787.5, rounded
    // to 788. A side of exactly 1575 is still within the limit.
    const Case cases[] = {
        {cardImageStoragePolicyEncodedImage(1575, 900, ".png"), true, 1575, 900},
        {cardImageStoragePolicyBytes{'n', 'o', 'p', 'e'}, true, 0, 0},
        {cardImageStoragePolicyEncodedImage(2000, 1000, ".png"), false, 1575, 788},
        {cardImageStoragePolicyEncodedImage(1000, 3000, ".jpg"), false, 525, 1575},
    };
    for (const auto& testCase : cases) {
        const auto output = CardImageStoragePolicy::optimizeCapturedJPEG(testCase.input, 1575, 0.88);
        if (testCase.unchanged) {
            EXPECT_EQ(output, testCase.input);
            continue;
        }
        const auto decoded = cv::imdecode(output, cv::IMREAD_COLOR);
        EXPECT_EQ(decoded.cols, testCase.width);
        EXPECT_EQ(decoded.rows, testCase.height);
        // Stops the test before the two index reads below could run past a short buffer.
        ASSERT_GE(output.size(), 2u);
        EXPECT_EQ(output[0], 0xFF);
        EXPECT_EQ(output[1], 0xD8);
    }
}

} // namespace
} // namespace tessavane
