/*
 * Checks what the release status view shows for each phase: title, message, progress, and one
 * action or a note in its place. The presentation is made from a phase and a flag that says
 * whether actions are allowed. The first test runs a table of phases with the flag on and off, and
 * the second looks at the wording and the progress numbers. Sizes are formatted through
 * ByteCountFormat in the expected texts too, so these tests do not depend on how a size is
 * written.
 */
#include "foundation/localization/localizable_resource.h"
#include "foundation/text/byte_count_format.h"
#include "models/catalog_distribution/catalog_release_status_presentation.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Action = CatalogReleaseStatusPresentation::Action;

// An offer with only the fields the texts use; without a publication date, the line for it must
// drop out of the message.
CatalogReleaseOffer offer(std::optional<std::string> publishedAt = std::nullopt)
{
    CatalogReleaseOffer made;
    made.release = "r000007";
    made.sizeBytes = 12'000'000;
    made.publishedAt = std::move(publishedAt);
    return made;
}

TEST(CatalogReleaseStatusPresentationTest, EachPhaseOffersItsOneActionOrTheOtherSourcesNote)
{
    // The action and label are those expected when actions are allowed; the last member tells
    // whether a note replaces the action when they are not.
    struct Case {
        CatalogReleasePhase phase;
        Action allowed;
        std::string label;
        bool noteWhenNotAllowed;
    };
    // A retry reads "Retry" when the phase still holds an offer and "Try Again" when it has none.
    // The note is expected exactly where the action is a download or a retry; a lost cancel is not
    // explained.
    const std::vector<Case> cases{
        {CatalogReleasePhase::notInstalled(offer()), Action::download, "Download Catalog", true},
        {CatalogReleasePhase::offline(), Action::retry, "Try Again", true},
        {CatalogReleasePhase::offline(offer()), Action::retry, "Retry", true},
        {CatalogReleasePhase::current("r000007"), Action::none, "", false},
        {CatalogReleasePhase::installedUnversioned(), Action::none, "", false},
        {CatalogReleasePhase::updateAvailable("r000006", offer()), Action::download, "Download Catalog", true},
        {CatalogReleasePhase::downloading(10, 100), Action::cancel, "Cancel", false},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::Kind::swapFailed, offer()), Action::retry, "Retry", true},
        {CatalogReleasePhase::integrityFailed(std::nullopt), Action::retry, "Try Again", true},
        {CatalogReleasePhase::appUpdateRequired(offer()), Action::none, "", false},
        {CatalogReleasePhase::incompatibleSchema(9, offer()), Action::none, "", false},
        {CatalogReleasePhase::checking(), Action::none, "", false},
        {CatalogReleasePhase::verifying(), Action::cancel, "Cancel", false},
        {CatalogReleasePhase::finishing(), Action::cancel, "Cancel", false},
        {CatalogReleasePhase::invalid(), Action::download, "Download Catalog", true},
    };
    for (const auto& entry : cases) {
        const auto allowed = CatalogReleaseStatusPresentation::make(entry.phase, true);
        EXPECT_EQ(allowed.action, entry.allowed) << entry.phase.caseName();
        EXPECT_EQ(allowed.actionLabel, entry.label) << entry.phase.caseName();
        EXPECT_FALSE(allowed.note) << entry.phase.caseName();
        // With the flag off, the action must go in every phase, but the title stays the same,
        // since the state of the catalog has not changed.
        const auto elsewhere = CatalogReleaseStatusPresentation::make(entry.phase, false);
        EXPECT_EQ(elsewhere.action, Action::none) << entry.phase.caseName();
        EXPECT_EQ(elsewhere.note.has_value(), entry.noteWhenNotAllowed) << entry.phase.caseName();
        EXPECT_EQ(elsewhere.title, allowed.title) << entry.phase.caseName();
    }
}

TEST(CatalogReleaseStatusPresentationTest, TitlesMessagesAndProgressFollowThePhase)
{
    const auto required = CatalogReleaseStatusPresentation::make(CatalogReleasePhase::notInstalled(offer()), true);
    EXPECT_EQ(required.title, "Card Catalog Required");
    // Only this part of the message is fixed, including the empty line between release and size;
    // other text may surround it.
    EXPECT_NE(required.message.find("Latest catalog: r000007\n\nDownload size: " + ByteCountFormat::file(12'000'000)),
              std::string::npos);

    const auto integrity = CatalogReleaseStatusPresentation::make(CatalogReleasePhase::integrityFailed(offer()), true);
    EXPECT_EQ(integrity.message, "The downloaded catalog did not pass its integrity check. Your existing catalog has "
                                 "not been changed.");

    // Without a publication date the update shows three lines and no empty one.
    const auto update =
        CatalogReleaseStatusPresentation::make(CatalogReleasePhase::updateAvailable("r000006", offer()), true);
    EXPECT_EQ(update.message,
              "Installed: r000006\nAvailable: r000007\nDownload size: " + ByteCountFormat::file(12'000'000));
    EXPECT_EQ(CatalogReleaseStatusPresentation::make(CatalogReleasePhase::current("r000007"), true).message, "r000007");

    const auto known = CatalogReleaseStatusPresentation::make(CatalogReleasePhase::downloading(125, 1000), true);
    // An assertion that stops the test, because the next lines dereference the progress.
    ASSERT_TRUE(known.progress);
    EXPECT_DOUBLE_EQ(*known.progress->fraction, 0.125);
    // 125 of 1000 bytes is 12.5 percent and shows as 13%, so a half is rounded up, while the
    // fraction keeps its exact 0.125.
    EXPECT_EQ(known.progress->caption, ByteCountFormat::file(125) + " of " + ByteCountFormat::file(1000) + "\n13%");
    // A missing total and a total of zero are both treated as unknown: there is no fraction and no
    // percentage, just the bytes received so far.
    for (const auto total : {std::optional<std::int64_t>(), std::optional<std::int64_t>(0)}) {
        const auto unknown = CatalogReleaseStatusPresentation::make(CatalogReleasePhase::downloading(125, total), true);
        ASSERT_TRUE(unknown.progress);
        EXPECT_FALSE(unknown.progress->fraction);
        EXPECT_EQ(unknown.progress->caption, ByteCountFormat::file(125));
    }
    // Checking has progress without a fraction, and its message repeats the title.
    const auto checking = CatalogReleaseStatusPresentation::make(CatalogReleasePhase::checking(), true);
    ASSERT_TRUE(checking.progress);
    EXPECT_FALSE(checking.progress->fraction);
    EXPECT_EQ(checking.message, checking.title);
}

} // namespace
} // namespace tessavane
