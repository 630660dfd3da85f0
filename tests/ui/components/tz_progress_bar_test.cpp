/*
 * Tests the progress bar first as plain arithmetic, turning progress into a fill fraction and a
 * percent text, then as painted pixels, and last as the names and values given to assistive tools.
 * The final test covers the empty state view, whose height must follow its wrapped text. The tests
 * share a fixture that sets the dark appearance, so painted colours and those read from
 * TessavaneColor come from the same theme.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QImage>

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

class TzProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override { controller.setAppearance(AppAppearance::dark); }

    // The order of these members matters: the store needs the folder for its path and the
    // controller needs the store. They are destroyed in reverse, so the folder goes last.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(TzProgressBarTest, PercentAndFillFromProgress)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The fraction is clamped to 0 to 1 but the text is not: 1.3 fills the bar and still reads
    // 130%. Halves round away from zero, so 12.5 gives 13 and -12.5 gives -13. NaN, infinity and a
    // finite value as large as 1e300 have no text; NaN fills nothing, the other two fill the bar.
    const struct {
        double progress;
        double fraction;
        QString percent;
    } cases[] = {
        {0.125, 0.125, QStringLiteral("13%")},
        {-0.2, 0, QStringLiteral("-20%")},
        {1.3, 1, QStringLiteral("130%")},
        {1, 1, QStringLiteral("100%")},
        {0, 0, QStringLiteral("0%")},
        {-0.125, 0, QStringLiteral("-13%")},
        {0.994, 0.994, QStringLiteral("99%")},
        {5, 1, QStringLiteral("500%")},
        {nan, 0, QString()},
        {infinity, 1, QString()},
        {1e300, 1, QString()},
    };
    for (const auto& testCase : cases) {
        EXPECT_DOUBLE_EQ(TzProgressBar::clampedFraction(testCase.progress), testCase.fraction) << testCase.progress;
        EXPECT_EQ(TzProgressBar::percentText(testCase.progress), testCase.percent) << testCase.progress;
    }
}

TEST_F(TzProgressBarTest, DrawsTheFillOverTheTrack)
{
    // The fill ends at 400 times the clamped fraction, for example 0.125 * 400 = 50. The colour
    // follows the complete flag and not the progress, so 0.4 marked complete is drawn in the
    // highlight colour.
    const struct {
        double progress;
        bool complete;
        int filledUpTo;
        QColor fill;
    } cases[] = {
        {0.125, false, 50, TessavaneColor::accent()},
        {0.4, true, 160, TessavaneColor::highlight()},
        {1.3, false, 400, TessavaneColor::accent()},
        {-0.2, false, 0, TessavaneColor::accent()},
    };
    for (const auto& testCase : cases) {
        TzProgressBar bar(testCase.progress, testCase.complete, 8);
        bar.resize(400, bar.sizeHint().height());
        EXPECT_EQ(bar.height(), 8);
        const QImage image = bar.grab().toImage();
        const int y = 4;
        // Samples lie 6 pixels either side of the fill's end, clear of its edge: at 50 they are
        // columns 44 and 56. The two conditions skip a side that has no room, so an empty bar
        // checks the track alone and a full one the fill alone.
        if (testCase.filledUpTo > 8) {
            EXPECT_EQ(image.pixelColor(testCase.filledUpTo - 6, y).rgb(), testCase.fill.rgb()) << testCase.progress;
        }
        if (testCase.filledUpTo < 392) {
            EXPECT_EQ(image.pixelColor(testCase.filledUpTo + 6, y).rgb(), TessavaneColor::surfaceInteractive().rgb())
                << testCase.progress;
        }
    }
}

TEST_F(TzProgressBarTest, AccessibilityLabelAndValue)
{
    // Without a label key the bar falls back to a general name. The description uses the unclamped
    // percent and has to follow setProgress.
    TzProgressBar fallback(0.125, false, 6);
    EXPECT_EQ(fallback.objectName(), QStringLiteral("tz.progressBar"));
    EXPECT_EQ(fallback.accessibleName(), QStringLiteral("Completion"));
    EXPECT_EQ(fallback.accessibleDescription(), QStringLiteral("13%"));
    fallback.setProgress(-0.2);
    EXPECT_EQ(fallback.accessibleDescription(), QStringLiteral("-20%"));

    TzProgressBar named(0.5, false, 6, "pagination.items_per_page");
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Items per page"));
}

TEST_F(TzProgressBarTest, EmptyStateWrapsCentredLinesAndReadsAsOne)
{
    const QString detail = QStringLiteral("Cards you add to your collection appear here, sorted and priced, ready for "
                                          "trading and for sale.");
    TzEmptyState state("pagination.showing_empty", detail, "magnifyingglass");
    EXPECT_EQ(state.objectName(), QStringLiteral("tz.emptyState"));
    EXPECT_EQ(state.accessibleName(), QStringLiteral("No items to show"));
    EXPECT_EQ(state.accessibleDescription(), detail);
    // A narrower view breaks the detail text into more lines and so needs more height.
    EXPECT_GT(state.heightForWidth(200), state.heightForWidth(1000));

    state.resize(300, state.heightForWidth(300));
    const QImage image = state.grab().toImage();
    // Ink is any pixel that differs from the top left one, which lies in the padding and shows the
    // plain background.
    const auto rowHasInk = [&](int y, int from, int to) {
        for (int x = from; x < to; ++x) {
            if (image.pixelColor(x, y).rgb() != image.pixelColor(0, 0).rgb()) {
                return true;
            }
        }
        return false;
    };
    // The symbol is centred, 40 pt from 24 pt down.
    EXPECT_TRUE(rowHasInk(44, 130, 170));
    // At width 300 the 40 wide symbol covers columns 130 to 169, and row 44 is its middle. Both
    // ranges stop ten columns away from it.
    EXPECT_FALSE(rowHasInk(44, 0, 120));
    EXPECT_FALSE(rowHasInk(44, 180, 300));
    // Nothing is drawn in the side padding.
    for (int y = 0; y < image.height(); ++y) {
        ASSERT_FALSE(rowHasInk(y, 0, 23)) << y;
    }
}

} // namespace
} // namespace tessavane
