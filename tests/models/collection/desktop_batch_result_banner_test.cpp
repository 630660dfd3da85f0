/*
 * Checks the banner shown after a batch action and the splitting of a batch into chunks. The
 * banner's severity comes from the numbers of items that succeeded and failed and from the
 * cancelled flag; the action kind mainly selects the wording. Several expected titles are written
 * out in English, so these tests depend on the English texts being in use.
 */
#include "foundation/localization/l10n.h"
#include "models/collection/batch_chunks.h"
#include "models/collection/desktop_batch_result_banner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using desktopBatchResultBannerKind = DesktopBatchProgress::Kind;
using FeedbackKind = UserActionFeedbackKind;

struct BannerCase {
    // Filled in the order succeeded, failed, cancelled.
    UserActionBulkResult result;
    desktopBatchResultBannerKind kind;
    FeedbackKind expectedKind;
    std::string expectedTitle;
};

TEST(DesktopBatchResultBannerTest, ChoosesKindAndTextByOutcome)
{
    const std::string cancelled = L10n::text("feedback.cancelled");
    // Cancelling gives info if nothing was written (0, 0) and a warning if something was (100, 0),
    // with the same title. Without cancelling, 120 and 0 is a success, 0 and 50 an error, and 100
    // and 20 a warning. The partial title says "updated" for move and remove alike, whereas full
    // success names the action and uses the singular for one card.
    const std::vector<BannerCase> cases{
        {{120, 0, false}, desktopBatchResultBannerKind::move, FeedbackKind::success, "120 cards moved"},
        {{120, 0, false}, desktopBatchResultBannerKind::remove, FeedbackKind::success, "120 cards removed"},
        {{120, 0, false}, desktopBatchResultBannerKind::favorite, FeedbackKind::success, "120 cards updated"},
        {{120, 0, false}, desktopBatchResultBannerKind::sale, FeedbackKind::success, "120 cards updated"},
        {{1, 0, false}, desktopBatchResultBannerKind::move, FeedbackKind::success, "1 card moved"},
        {{1, 0, false}, desktopBatchResultBannerKind::trade, FeedbackKind::success, "1 card updated"},
        {{0, 0, true}, desktopBatchResultBannerKind::move, FeedbackKind::info, cancelled},
        {{0, 50, false},
         desktopBatchResultBannerKind::move,
         FeedbackKind::error,
         L10n::text("feedback.unable_to_move_card")},
        {{0, 50, false},
         desktopBatchResultBannerKind::remove,
         FeedbackKind::error,
         L10n::text("feedback.unable_to_remove_card")},
        {{0, 50, false},
         desktopBatchResultBannerKind::trade,
         FeedbackKind::error,
         L10n::text("feedback.unable_to_update")},
        // A batch with no items that ends normally reports nothing written.
        {{0, 0, false},
         desktopBatchResultBannerKind::favorite,
         FeedbackKind::error,
         L10n::text("feedback.unable_to_update")},
        {{100, 0, true}, desktopBatchResultBannerKind::move, FeedbackKind::warning, cancelled},
        {{100, 20, false},
         desktopBatchResultBannerKind::move,
         FeedbackKind::warning,
         "100 cards updated. 20 could not be updated."},
        {{100, 20, false},
         desktopBatchResultBannerKind::remove,
         FeedbackKind::warning,
         "100 cards updated. 20 could not be updated."},
    };
    for (const auto& c : cases) {
        // The rows carry no names, so the trace spells out the inputs to identify a failing one.
        SCOPED_TRACE(std::string(toString(c.kind)) + " " + std::to_string(c.result.succeeded) + "/" +
                     std::to_string(c.result.failed) + (c.result.cancelled ? " cancelled" : ""));
        const auto banner = DesktopBatchResultBanner::make(c.result, c.kind);
        EXPECT_EQ(banner.kind, c.expectedKind);
        EXPECT_EQ(banner.title, c.expectedTitle);
    }
    // If the lookup merely handed back its key, the comparisons above would still agree, since
    // both sides use it. This shows that a real text was found.
    EXPECT_NE(cancelled, "feedback.cancelled");
}

TEST(BatchChunksTest, SplitsInOrderWithTheRemainderLast)
{
    std::vector<int> values(120);
    for (int i = 0; i < 120; ++i) {
        // Each value equals its index, so the ends of a chunk show where it was cut: the second
        // starts at 50 and the last ends at 119.
        values[static_cast<std::size_t>(i)] = i;
    }
    const auto chunks = batchChunks(values, 50);
    // Fatal, because the lines below index the chunks.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 50u);
    EXPECT_EQ(chunks[1].size(), 50u);
    EXPECT_EQ(chunks[2].size(), 20u);
    EXPECT_EQ(chunks[1].front(), 50);
    EXPECT_EQ(chunks[2].back(), 119);
    // Empty input gives no chunks, not one empty chunk, so a loop over the result does nothing.
    EXPECT_TRUE(batchChunks(std::vector<int>{}, 50).empty());
}

} // namespace
} // namespace tessavane
