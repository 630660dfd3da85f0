/*
 * Compares counts taken before and after an operation and throws when personal data shrank too
 * far. One collapse test serves two guards: the replacement guard runs it first and then refuses
 * any decrease at all, while the sync guard runs it alone and so lets ordinary deletions through.
 * Nothing is changed or kept here; the outcome is either an exception or a normal return.
 */
#include "models/personal_data/personal_data_integrity_guard.h"

#include "foundation/errors/app_error.h"

#include <array>
#include <cstdint>

namespace tessavane::PersonalDataIntegrityGuard {
namespace {

// Pairs a snapshot field, held as a pointer to member, with the reason thrown when that field
// shrinks, so one loop can check them all.
struct CountCheck {
    std::int64_t PersonalDataIntegritySnapshot::*count;
    const char* reason;
};

// The first row that shrank decides the reason, so the order matters when several counts fell. The
// size is written out: a new count needs a row and a larger size, and a size without its row would
// leave a null member pointer for the loop to follow.
constexpr std::array<CountCheck, 12> lossChecks{{
    {&PersonalDataIntegritySnapshot::collectionRows, "personal-data-loss-collection-rows"},
    {&PersonalDataIntegritySnapshot::collectionQuantity, "personal-data-loss-collection-quantity"},
    {&PersonalDataIntegritySnapshot::wishlistItems, "personal-data-loss-wishlist"},
    {&PersonalDataIntegritySnapshot::decks, "personal-data-loss-decks"},
    {&PersonalDataIntegritySnapshot::trackedSets, "personal-data-loss-tracked-sets"},
    {&PersonalDataIntegritySnapshot::userCreatedCards, "personal-data-loss-user-created-cards"},
    {&PersonalDataIntegritySnapshot::scanHistory, "personal-data-loss-scan-history"},
    {&PersonalDataIntegritySnapshot::activityEvents, "personal-data-loss-activity"},
    {&PersonalDataIntegritySnapshot::collectionPhotos, "personal-data-loss-collection-photos"},
    {&PersonalDataIntegritySnapshot::userEvolutionChains, "personal-data-loss-user-evolution-chains"},
    {&PersonalDataIntegritySnapshot::valuations, "personal-data-loss-valuations"},
    {&PersonalDataIntegritySnapshot::priceAlerts, "personal-data-loss-price-alerts"},
}};

// A count above 9 that shrank below 2, or below a tenth of itself.
bool countCollapsed(std::int64_t before, std::int64_t after)
{
    // Multiplying avoids the rounding of an integer division: 105 falling to 10 is a collapse,
    // since 100 < 105, though 105 / 10 would give 10. From 100, 10 passes and 9 collapses. The
    // test for below 2 catches 10 falling to 1, where 10 < 10 is false.
    return before > 9 && after < before && (after < 2 || after * 10 < before);
}

bool collectionCollapsed(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    return countCollapsed(before.collectionRows, after.collectionRows) ||
           countCollapsed(before.collectionQuantity, after.collectionQuantity);
}

} // namespace

void validateReplacement(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    // Must come before the loop, because a collapse is also a loss of rows or copies and would
    // otherwise be reported as one. 10 rows falling to 1 gives the collapse reason; 10 falling to
    // 9 gives the collection-rows loss.
    if (collectionCollapsed(before, after)) {
        throw AppError::database("personal-data-collapse");
    }
    for (const auto& check : lossChecks) {
        if (after.*check.count < before.*check.count) {
            throw AppError::database(check.reason);
        }
    }
}

} // namespace tessavane::PersonalDataIntegrityGuard

namespace tessavane::LocalCollectionSyncIntegrityGuard {

void validateAgainstCollapse(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    // The shared test sits in an unnamed namespace, so it can be called from here only while both
    // guards stay in the same source file.
    if (PersonalDataIntegrityGuard::collectionCollapsed(before, after)) {
        throw AppError::database("local-collection-sync-collapse");
    }
}

} // namespace tessavane::LocalCollectionSyncIntegrityGuard
