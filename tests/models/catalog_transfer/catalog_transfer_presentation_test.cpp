/*
 * Checks how a catalog transfer's raw progress and diagnostics turn into the text and numbers a
 * screen shows. Progress cases go through percent, isShownStage and progressBlock, and the block
 * that comes back is compared on its indicator, title, byte line, percent line and bar fraction.
 * Diagnostics go through diagnosticsRows, whose rows are compared by position. Some expected texts
 * come from L10n by key and others are written out in English, so changes to that wording affect
 * these tests too.
 */
#include "foundation/localization/l10n.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

using CatalogTransferPresentation::Indicator;

TEST(CatalogTransferPresentationTest, PercentIsAWholeNumberBetweenZeroAndAHundred)
{
    // Rounding goes to the nearest whole number with halves going up: 0.125 is 12.5 percent and
    // gives 13, where rounding halves to even would give 12. Values outside 0 to 1 are clamped, so
    // -0.2 gives 0 and 1.5 gives 100, and NaN has to be caught because it has no integer value.
    const std::vector<std::pair<double, int>> cases{
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-0.2, 0},
        {0, 0},
        {0.125, 13},
        {0.994, 99},
        {1.5, 100},
        {0.5, 50},
    };
    for (const auto& [fraction, expected] : cases) {
        EXPECT_EQ(CatalogTransferPresentation::percent(fraction), expected) << fraction;
    }
}

TEST(CatalogTransferPresentationTest, OnlyTheEightTransferStagesShowTheBlock)
{
    // An empty indicator means no block is expected at all, whereas Indicator::none means a block
    // without a bar. An empty titleKey on a shown stage stands for the sending title, which
    // includes the phone name.
    struct Case {
        std::string stage;
        std::int64_t total;
        std::optional<Indicator> indicator;
        std::string titleKey;
    };
    // Stage names match by exact case, so "Transfer" and "Preparing" are unknown. Only "transfer"
    // depends on the total: 0 bytes gives no bar, while 4'000 gives a determinate one.
    const std::vector<Case> cases{
        {"idle", 10, std::nullopt, ""},
        {"complete", 10, std::nullopt, ""},
        {"", 10, std::nullopt, ""},
        {"Transfer", 10, std::nullopt, ""},
        {"Preparing", 0, std::nullopt, ""},
        {"preparing", 0, Indicator::indeterminate, "catalog_sync.preparing_snapshot"},
        {"preparing-pricing", 0, Indicator::indeterminate, "catalog_sync.preparing_pricing"},
        {"waiting", 0, Indicator::indeterminate, "catalog_sync.waiting_for_approval"},
        {"validating", 0, Indicator::indeterminate, "catalog_sync.validating_catalog"},
        {"installing", 0, Indicator::indeterminate, "catalog_sync.installing_catalog"},
        {"restoring-personal", 0, Indicator::indeterminate, "catalog_sync.restoring_personal"},
        {"finalizing", 0, Indicator::indeterminate, "catalog_sync.finalizing"},
        {"transfer", 0, Indicator::none, ""},
        {"transfer", 4'000, Indicator::determinate, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stage);
        const CatalogSyncProgress progress{0.5, 2'000, test.total, test.stage};
        const auto block = CatalogTransferPresentation::progressBlock(progress, std::string("Phone"));
        EXPECT_EQ(CatalogTransferPresentation::isShownStage(test.stage), test.indicator.has_value());
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(block.has_value(), test.indicator.has_value());
        if (!block) {
            continue;
        }
        EXPECT_EQ(block->indicator, *test.indicator);
        if (!test.titleKey.empty()) {
            EXPECT_EQ(block->title, L10n::text(test.titleKey));
        } else {
            EXPECT_EQ(block->title, "Sending catalog to Phone");
        }
        // Byte counts appear exactly when the bar is determinate, so a stage of unknown length has
        // an empty bytesLine.
        EXPECT_EQ(block->bytesLine.empty(), block->indicator != Indicator::determinate);
    }
}

TEST(CatalogTransferPresentationTest, ASendingTitleNamesTheTrimmedPhoneOrNone)
{
    // More bytes done than the total: the byte line reports the counts unchanged in units of 1000,
    // while the percent and the bar stop at 100% and 1.0.
    const CatalogSyncProgress progress{1.5, 3'000, 2'000, "transfer"};
    const auto named = CatalogTransferPresentation::progressBlock(progress, std::string("  Ash's phone \n"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->title, "Sending catalog to Ash's phone");
    EXPECT_EQ(named->bytesLine, "3 KB of 2 KB");
    EXPECT_EQ(named->percentLine, "100% complete");
    EXPECT_EQ(named->barFraction, 1.0);
    // A name of only whitespace is treated like a missing one, so the title never ends in a blank.
    for (const auto& blank : {std::optional<std::string>(" \t"), std::optional<std::string>()}) {
        const auto block = CatalogTransferPresentation::progressBlock(progress, blank);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->title, "Sending catalog to " + L10n::text("catalog_sync.none_available"));
    }
}

TEST(CatalogTransferPresentationTest, EmptyDiagnosticsReadAsNoneInTheirFiveRows)
{
    const auto none = L10n::text("catalog_sync.diagnostics_none");
    // Ensures the key resolved to real text; otherwise the same raw key on both sides would let
    // the comparisons below pass.
    ASSERT_NE(none, "catalog_sync.diagnostics_none");
    CatalogTransferDiagnostics empty;
    empty.protocolLabel = "QVDC v1";
    const auto rows = CatalogTransferPresentation::diagnosticsRows(empty);
    // The loop below indexes expected, which holds nine entries, by row number.
    ASSERT_EQ(rows.size(), 9u);
    const std::vector<std::string> expected{
        none,   "QVDC v1", L10n::text("catalog_sync.diagnostics_transport_resource"), "0 cards", none, none, none,
        "idle", none};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].value, expected[row]) << rows[row].titleKey;
    }

    CatalogTransferDiagnostics full = empty;
    full.peerName = "Phone";
    full.transport = CatalogSnapshotTransport::chunks;
    full.desktopCardCount = 234;
    full.desktopFingerprintPrefix = "abcdef12";
    full.snapshotSizeBytes = 2'500'000;
    full.state = CatalogSyncRuntimeState::waitingForApproval;
    full.lastError = "The phone is not connected.";
    const auto shown = CatalogTransferPresentation::diagnosticsRows(full);
    EXPECT_EQ(shown[0].value, "Phone");
    EXPECT_EQ(shown[2].value, L10n::text("catalog_sync.diagnostics_transport_chunks"));
    EXPECT_EQ(shown[3].value, "234 cards");
    // The ellipsis marks the fingerprint as shortened; it is added for display and is not part of
    // the stored prefix.
    EXPECT_EQ(shown[4].value, "abcdef12\u2026");
    EXPECT_EQ(shown[6].value, "2.5 MB");
    EXPECT_EQ(shown[7].value, "waitingForApproval");
    EXPECT_EQ(shown[8].value, "The phone is not connected.");
}

} // namespace
} // namespace tessavane
