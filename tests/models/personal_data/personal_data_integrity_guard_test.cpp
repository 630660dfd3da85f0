/*
 * Tests two guards that compare counts of personal data before and after a change and throw when
 * too much is gone. The replacement guard first looks for a collapse and then for any count that
 * fell, while the sync guard objects to a collapse alone. Both tables share several pairs, so the
 * difference between the guards can be read off them.
 */
#include "foundation/errors/app_error.h"
#include "models/personal_data/personal_data_integrity_guard.h"
#include "support/caught_failure.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Leaves all other counts at their defaults, so a verdict can only come from the counts passed in.
PersonalDataIntegritySnapshot collection(std::int64_t rows, std::int64_t quantity, std::int64_t wishlist = 0)
{
    PersonalDataIntegritySnapshot snapshot;
    snapshot.collectionRows = rows;
    snapshot.collectionQuantity = quantity;
    snapshot.wishlistItems = wishlist;
    return snapshot;
}

std::string refusal(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    return testing::appErrorDetail([&] { PersonalDataIntegrityGuard::validateReplacement(before, after); });
}

TEST(PersonalDataIntegrityGuardTest, RefusesCollapseFirstThenTheFirstLostCount)
{
    PersonalDataIntegritySnapshot chainsBefore;
    chainsBefore.userEvolutionChains = 1;
    // The collapse check comes first: 10 to 1 also loses rows, yet is reported as a collapse. Nine
    // to 0 and 100 to 10 are not collapses and fall through to the row check. Copies count as well
    // as rows, as one row going from ten copies to one shows. Where rows and wishlist both shrink,
    // the rows are named, and a growing count is accepted.
    const struct {
        PersonalDataIntegritySnapshot before;
        PersonalDataIntegritySnapshot after;
        const char* reason;
    } cases[] = {
        {collection(9, 9), collection(0, 0), "personal-data-loss-collection-rows"},
        {collection(10, 10), collection(1, 1), "personal-data-collapse"},
        {collection(100, 100), collection(10, 10), "personal-data-loss-collection-rows"},
        // One row of ten copies kept as it was lost nothing.
        {collection(1, 10), collection(1, 10), ""},
        {collection(20, 20), collection(3, 3), "personal-data-loss-collection-rows"},
        {collection(1, 10), collection(1, 1), "personal-data-collapse"},
        {collection(5, 5, 3), collection(4, 5, 2), "personal-data-loss-collection-rows"},
        {chainsBefore, PersonalDataIntegritySnapshot{}, "personal-data-loss-user-evolution-chains"},
        {collection(5, 5), collection(6, 5), ""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.reason);
        EXPECT_EQ(refusal(example.before, example.after), example.reason);
    }
}

TEST(PersonalDataIntegrityGuardTest, TheSyncGuardRefusesOnlyACollapse)
{
    // Ordinary losses pass here, since a sync may carry deletions: 20 to 3 and even 9 to 0 are let
    // through. One count is enough for a collapse, as 100 rows falling to 9 with all 100 copies
    // kept is refused.
    const struct {
        PersonalDataIntegritySnapshot before;
        PersonalDataIntegritySnapshot after;
        bool collapsed;
    } cases[] = {
        {collection(10, 10), collection(1, 1), true},     {collection(20, 20), collection(3, 3), false},
        {collection(9, 9), collection(0, 0), false},      {collection(1, 10), collection(1, 10), false},
        {collection(100, 100), collection(9, 100), true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.before.collectionRows);
        if (example.collapsed) {
            try {
                LocalCollectionSyncIntegrityGuard::validateAgainstCollapse(example.before, example.after);
                // ADD_FAILURE records the miss and lets the loop go on, so the remaining cases are
                // still tried.
                ADD_FAILURE() << "no collapse seen";
            } catch (const AppError& error) {
                EXPECT_EQ(error.detail(), "local-collection-sync-collapse");
            }
        } else {
            EXPECT_NO_THROW(LocalCollectionSyncIntegrityGuard::validateAgainstCollapse(example.before, example.after));
        }
    }
}

} // namespace
} // namespace tessavane
