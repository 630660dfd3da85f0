/*
 * Checks the records that describe a purge: how many rows it deletes for a choice of categories,
 * which message its result shows, and how scopes and catalog snapshots are read and compared. The
 * result is built up step by step within one test, so its assertions depend on their order.
 */
#include "foundation/localization/l10n.h"
#include "models/personal_data/personal_data_purge_records.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PersonalDataPurgeRecordsTest, TheRecordCountAlwaysHoldsTheFixedCoreAndOnlyTheChosenExtras)
{
    PersonalDataPurgeCounts counts;
    EXPECT_EQ(counts.deletedRecordCount(PersonalDataPurgeCategories{}.normalised()), 0);
    // Each count is a different power of two, so a sum tells exactly which counts went into it.
    // The fixed core gives 3639; the third flag adds 8 for 3647, and the last three add 448 for
    // 4087.
    counts = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    const struct {
        PersonalDataPurgeCategories categories;
        std::int64_t expected;
    } cases[] = {
        // Owned, locations, images, condition, audits, user cards, valuations, activity: even with every flag off.
        {{false, false, false, false, false, false, false, false}, 1 + 2 + 4 + 16 + 32 + 512 + 1024 + 2048},
        {{false, false, true, false, false, false, false, false}, 3639 + 8},
        {{false, false, false, false, false, true, true, true}, 3639 + 64 + 128 + 256},
    };
    for (const auto& testCase : cases) {
        // The categories go in without normalised(), so deletedRecordCount() has to include the
        // core by itself, even when the flags say otherwise.
        EXPECT_EQ(counts.deletedRecordCount(testCase.categories), testCase.expected);
    }
}

TEST(PersonalDataPurgeRecordsTest, TheOutcomeBodyTakesTheFirstThatApplies)
{
    PersonalDataPurgeResult result;
    EXPECT_EQ(result.userFacingBody(), L10n::text("personal_data.failure_body"));
    result.databasePurgeSucceeded = true;
    EXPECT_EQ(result.userFacingBody(), L10n::text("personal_data.success_body"));
    // Earlier fields stay set while later ones are added, which tests precedence: a pending cloud
    // sync outranks plain success, and failed file cleanups outrank both.
    result.cloudSyncPending = true;
    EXPECT_EQ(result.userFacingBody(), L10n::text("personal_data.cloud_pending"));
    result.fileCleanupFailures.resize(2);
    EXPECT_EQ(result.userFacingBody(), L10n::PersonalData::warningBody(2));
    for (const auto* key :
         {"personal_data.failure_body", "personal_data.success_body", "personal_data.cloud_pending"}) {
        // The comparisons above would also hold if a text were missing and its key came back on
        // both sides. This demands a real text for each key.
        EXPECT_NE(L10n::text(key), key);
    }
}

TEST(PersonalDataPurgeRecordsTest, ScopesReadOnlyTheirExactNamesAndSnapshotsCompareAbsentValues)
{
    // The stored name differs from the enumerator, so it cannot be derived from the code's
    // spelling; changing it would make existing text unreadable.
    EXPECT_EQ(personalDataPurgeScopeFromString("iCloudAndThisDevice"), PersonalDataPurgeScope::cloudAndThisDevice);
    EXPECT_EQ(toString(PersonalDataPurgeScope::thisDevice), "thisDevice");
    EXPECT_FALSE(personalDataPurgeScopeFromString("thisdevice"));
    CatalogPreservationSnapshot with;
    // A value that is set must differ from one that is absent, or a catalog source lost in a purge
    // would pass as preserved.
    with.catalogSource = "tcgdex";
    EXPECT_NE(with, CatalogPreservationSnapshot{});
}

} // namespace
} // namespace tessavane
