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

TEST(CardAspectContainerTest, CentresItsContentAndFollowsResizes)
{
    CardAspectContainer container(CardAspectContainer::tradingCardRatio, false, 12, true);
    auto* content = new QWidget;
    container.setContent(content);
    container.resize(400, 300);
    EXPECT_EQ(content->geometry(), QRect(93, 0, 215, 300));
    EXPECT_FALSE(content->mask().isEmpty());

    container.resize(200, 400);
    EXPECT_EQ(content->geometry(), QRect(0, 60, 200, 279));

    container.resize(0, 400);
    EXPECT_TRUE(content->isHidden());
}

} // namespace
} // namespace tessavane
