/*
 * Checks the size rules of the edit and add sheets as plain calculations, with no window opened.
 * Each table row gives a screen and a list of windows and the frame expected from them. In both
 * sheets 48 is taken off the width on offer, and the result limits the minimum, ideal and maximum
 * widths. The edit sheet treats its height the same way, while the add sheet's height does not
 * depend on the space.
 */
#include "features/collection_item/add_to_collection_layout.h"
#include "features/collection_item/edit_collection_item_layout.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tessavane {
namespace {

// No screen and an empty window list are both valid input and lead to the fallback sizes.
PresentationSpace space(std::optional<QSize> screen, std::vector<QSize> windows)
{
    return PresentationSpace{screen, std::move(windows)};
}

struct EditCase {
    const char* name;
    PresentationSpace space;
    double minimumWidth, idealWidth, maximumWidth;
    double minimumHeight, idealHeight, maximumHeight;
    bool compact;
    int inset;
};

TEST(EditCollectionItemLayoutTest, SheetFrameFollowsTheWindowsOnTheScreen)
{
    // The basis is the largest window, capped to the screen, or the screen when there is no
    // window. A 600 by 500 window leaves 552 by 452, below every limit, so all three values shrink
    // to it. Width and height are taken from different windows if need be: 3000 and 2000 are
    // capped to 900 by 600, leaving 852 by 552, so the maximum width is the full 820 and the
    // maximum height 552.
    const std::vector<EditCase> cases = {
        {"one narrow window", space(QSize(1512, 945), {QSize(600, 500)}), 552, 552, 552, 452, 452, 452, true, 16},
        {"main window on a wider screen", space(QSize(1512, 945), {QSize(1440, 900)}), 680, 760, 820, 520, 640, 780,
         false, 32},
        {"no window and no screen", space(std::nullopt, {}), 680, 712, 712, 520, 592, 592, false, 32},
        {"no window: the screen", space(QSize(1000, 700), {}), 680, 760, 820, 520, 640, 652, false, 32},
        {"the widest and tallest window, capped to the screen",
         space(QSize(900, 600), {QSize(500, 2000), QSize(3000, 300)}), 680, 760, 820, 520, 552, 552, false, 32},
        {"no room after the margin gets the caps", space(QSize(40, 30), {}), 680, 760, 820, 520, 640, 780, false, 32},
        {"a sheet just below the compact bound", space(QSize(687, 700), {}), 639, 639, 639, 520, 640, 652, true, 16},
        {"a sheet at the compact bound", space(QSize(688, 700), {}), 640, 640, 640, 520, 640, 652, false, 32},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto frame = EditCollectionItemLayout::sheetFrame(test.space);
        EXPECT_EQ(frame.minimumWidth, test.minimumWidth);
        EXPECT_EQ(frame.idealWidth, test.idealWidth);
        EXPECT_EQ(frame.maximumWidth, test.maximumWidth);
        EXPECT_EQ(frame.minimumHeight, test.minimumHeight);
        EXPECT_EQ(frame.idealHeight, test.idealHeight);
        EXPECT_EQ(frame.maximumHeight, test.maximumHeight);
        EXPECT_TRUE(frame.boundedHeight);
        // Compact starts below 640 after the margin: a 687 screen leaves 639 and is compact, a 688
        // screen leaves exactly 640 and is not.
        EXPECT_EQ(EditCollectionItemLayout::isCompact(test.space), test.compact);
        EXPECT_EQ(EditCollectionItemLayout::horizontalInset(test.space), test.inset);
    }
}

// These are the sizes before the margin, which is why the frame for the same empty space has 712
// by 592.
TEST(EditCollectionItemLayoutTest, WithoutWindowOrScreenTheBasisIs760By640)
{
    const auto none = space(std::nullopt, {});
    EXPECT_EQ(EditCollectionItemLayout::availablePresentationWidth(none), 760);
    EXPECT_EQ(EditCollectionItemLayout::availablePresentationHeight(none), 640);
}

struct AddCase {
    const char* name;
    PresentationSpace space;
    double minimumWidth, idealWidth, maximumWidth;
    int formMargin;
};

TEST(AddToCollectionLayoutTest, SheetFrameAndFormMarginsFollowTheWindowsOnTheScreen)
{
    // With neither window nor screen the frame is 672 wide, which is a basis of 720 less the 48,
    // unlike the edit sheet's 760.
    const std::vector<AddCase> cases = {
        {"main window on a wider screen", space(QSize(1512, 945), {QSize(1440, 900)}), 640, 720, 760, 28},
        {"a 500 window", space(QSize(1512, 945), {QSize(500, 400)}), 452, 452, 452, 16},
        {"no window and no screen", space(std::nullopt, {}), 640, 672, 672, 28},
        {"a window wider than the screen counts as the screen", space(QSize(800, 600), {QSize(2000, 900)}), 640, 720,
         752, 28},
        {"no room after the margin", space(QSize(40, 600), {}), 640, 720, 760, 28},
        {"a 600 window: ideal 552 is below 560", space(QSize(1512, 945), {QSize(600, 400)}), 552, 552, 552, 16},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto frame = AddToCollectionLayout::sheetFrame(test.space);
        EXPECT_EQ(frame.minimumWidth, test.minimumWidth);
        EXPECT_EQ(frame.idealWidth, test.idealWidth);
        EXPECT_EQ(frame.maximumWidth, test.maximumWidth);
        // The same heights hold for every row, even for a window only 400 high.
        EXPECT_EQ(frame.minimumHeight, 560);
        EXPECT_EQ(frame.idealHeight, 640);
        EXPECT_FALSE(frame.boundedHeight);
        // The margin follows the ideal width just computed and not the window: 552 gives 16, while
        // 672 and 720 give 28.
        EXPECT_EQ(AddToCollectionLayout::formMargin(frame.idealWidth), test.formMargin);
    }
}

} // namespace
} // namespace tessavane
