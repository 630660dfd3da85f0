/*
 * Checks how a card-shaped frame is sized inside an offered area, first as plain arithmetic and
 * then through a container widget that centres its content in that frame. The container's expected
 * frames are the arithmetic's results plus half of the space left over on each side.
 */
#include "ui/theme/card_aspect_container.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

TEST(CardAspectFitTest, FitsOrFillsTheOfferedArea)
{
    const double card = 63.0 / 88.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QSizeF offered;
        double ratio;
        bool fill;
        QSizeF expected;
    };
    // With the ratio 63/88, about 0.716, an area of 400 by 300 is limited by its height: 300 * 63
    // / 88 = 214.77. One of 200 by 400 is limited by its width: 200 * 88 / 63 = 279.37, unless
    // fill is set, which takes the whole area. An empty or negative side, or a ratio that is zero,
    // negative or not a number, gives an empty size.
    const Case cases[] = {
        {{400, 300}, card, false, {214.772727, 300}},
        {{400, 300}, card, true, {214.772727, 300}}, // wide areas are fitted even with fill
        {{200, 400}, card, false, {200, 279.365079}},
        {{200, 400}, card, true, {200, 400}},
        {{63, 88}, card, true, {63, 88}},
        {{0, 300}, card, false, {0, 0}},
        {{400, 0}, card, true, {0, 0}},
        {{-5, 300}, card, false, {0, 0}},
        {{400, 300}, 0, false, {0, 0}},
        {{400, 300}, -1, true, {0, 0}},
        {{400, 300}, nan, false, {0, 0}},
    };
    for (const auto& testCase : cases) {
        const QSizeF fitted = cardAspectFit(testCase.offered, testCase.ratio, testCase.fill);
        EXPECT_NEAR(fitted.width(), testCase.expected.width(), 1e-4)
            << testCase.offered.width() << "x" << testCase.offered.height() << " fill " << testCase.fill;
        EXPECT_NEAR(fitted.height(), testCase.expected.height(), 1e-4)
            << testCase.offered.width() << "x" << testCase.offered.height() << " fill " << testCase.fill;
    }
}

// Within a pixel of the exact frame: widget geometry is whole pixels.
void expectFrame(const QRect& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 1) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 1) << "height";
}

TEST(CardAspectContainerTest, CentresItsContentAndFollowsResizes)
{
    CardAspectContainer container(CardAspectContainer::tradingCardRatio, false, 12, true);
    auto* content = new QWidget;
    container.setContent(content);
    container.resize(400, 300);
    container.show();
    // The width left over is split evenly: (400 - 214.77) / 2 = 92.61.
    expectFrame(content->geometry(), QRectF(92.61, 0, 214.77, 300));
    EXPECT_FALSE(content->mask().isEmpty());

    container.resize(200, 400);
    // Here the height is left over: (400 - 279.37) / 2 = 60.32. The content follows without the
    // event loop running, as a visible widget gets its resize event directly.
    expectFrame(content->geometry(), QRectF(0, 60.32, 200, 279.37));

    container.resize(0, 400);
    // isHidden is true only for a widget hidden explicitly, so the content is hidden itself when
    // there is no room for a frame.
    EXPECT_TRUE(content->isHidden());
}

} // namespace
} // namespace tessavane
