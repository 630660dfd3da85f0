/*
 * Compares the counts of personal data before and after a replacement and throws when something
 * was lost. A heavy shrinking of the collection is looked for first, then the table is walked
 * count by count.
 */
#include "domain/models/personal_data/personal_data_integrity_guard.h"

#include "foundation/errors/app_error.h"

#include <array>
#include <cstdint>

namespace tessavane::PersonalDataIntegrityGuard {
namespace {

struct CountCheck {
    std::int64_t PersonalDataIntegritySnapshot::*count;
    const char* reason;
};

// The order matters when several counts fell: the first row that shows a loss supplies the reason.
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

bool collectionCollapsed(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    // Small collections are left to the plain loss checks, as going from 3 rows to 1 is an
    // ordinary change in proportion.
    if (before.collectionRows <= 9 && before.collectionQuantity <= 9) {
        return false;
    }
    // A collection that kept every row and copy did not collapse, however few rows hold its copies.
    if (after.collectionRows >= before.collectionRows && after.collectionQuantity >= before.collectionQuantity) {
        return false;
    }
    // Fewer than 2 rows or copies left, or less than a tenth, is a collapse. From 50 rows, 4 are a
    // collapse (40 < 50), but 5 are not (50 < 50 is false) and are reported as a loss of rows.
    return after.collectionRows < 2 || after.collectionQuantity < 2 ||
           after.collectionRows * 10 < before.collectionRows ||
           after.collectionQuantity * 10 < before.collectionQuantity;
}

} // namespace

void validateReplacement(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    // This comes before the table, which would otherwise report the same data as a mere loss of
    // rows or copies.
    if (collectionCollapsed(before, after)) {
        throw AppError::database("personal-data-collapse");
    }
    for (const auto& check : lossChecks) {
        // Equal or higher counts pass, and a gain in one count does not make up for a loss in
        // another.
        if (after.*check.count < before.*check.count) {
            throw AppError::database(check.reason);
        }
    }
}

} // namespace tessavane::PersonalDataIntegrityGuard
