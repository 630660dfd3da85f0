#include "services/recognition/ocr/disc_dilation.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// A footer's background is read from this dilation: any value unlike OpenCV's would change what the recogniser sees.
TEST(DiscDilationTest, EveryPixelIsTheLargestValueWithinTheDiscAsOpenCVFindsIt)
{
    struct Case {
        int width;
        int height;
        int diameter;
    };
    const Case cases[] = {{1, 1, 3}, {7, 5, 1}, {200, 5, 31}, {40, 300, 9}, {96, 64, 127}, {1262, 270, 127}};
    cv::RNG random(11);
    for (const auto& [width, height, diameter] : cases) {
        cv::Mat picture(height, width, CV_32FC1);
        random.fill(picture, cv::RNG::UNIFORM, 0.0, 1.0);
        // A few lone peaks, as specks of glare leave.
        for (int peak = 0; peak < 5; ++peak) {
            picture.at<float>(random.uniform(0, height), random.uniform(0, width)) = 2.0F + static_cast<float>(peak);
        }
        cv::Mat expected;
        cv::dilate(picture, expected, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(diameter, diameter)));
        const cv::Mat found = DiscDilation::dilated(picture, diameter);
        ASSERT_EQ(found.size(), expected.size());
        EXPECT_EQ(cv::countNonZero(found != expected), 0) << width << "x" << height << " disc " << diameter;
    }
}

} // namespace
} // namespace tessavane
