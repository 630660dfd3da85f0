/*
 * Holds the rules behind a purge's categories, its scope names, its record total and the text
 * shown at the end. The total and the closing text are worked out from the values already in the
 * structs, without touching the database or the files.
 */
#include "models/personal_data/personal_data_purge_records.h"

#include "foundation/json/enum_names.h"
#include "foundation/localization/l10n.h"

namespace tessavane {

namespace {

// The stored text of the second scope differs from its enumerator. Altering it to match would make
// scopes saved earlier unreadable.
constexpr EnumName<PersonalDataPurgeScope> scopeTable[] = {
    {PersonalDataPurgeScope::thisDevice, "thisDevice"},
    {PersonalDataPurgeScope::cloudAndThisDevice, "iCloudAndThisDevice"},
};
constexpr EnumNames personalDataPurgeScopeNames(EnumDecoding{"personal data purge scope"}, scopeTable);

} // namespace

PersonalDataPurgeCategories PersonalDataPurgeCategories::normalised() const
{
    // Works on a copy, so the caller's choice stays as it was. The fixed four end up set even if
    // the caller cleared them, and a second call changes nothing more.
    auto categories = *this;
    categories.collectionAndOwnership = true;
    categories.personalImages = true;
    categories.analyticsAndStatistics = true;
    categories.collectionPricing = true;
    return categories;
}

std::string_view toString(PersonalDataPurgeScope scope)
{
    return personalDataPurgeScopeNames.toString(scope);
}

std::string_view logName(PersonalDataPurgeScope scope)
{
    // For logs only: personalDataPurgeScopeFromString() doesn't know these names and gives none
    // for them.
    return scope == PersonalDataPurgeScope::cloudAndThisDevice ? "cloudServerAndThisComputer" : "thisComputer";
}

std::optional<PersonalDataPurgeScope> personalDataPurgeScopeFromString(std::string_view text)
{
    return personalDataPurgeScopeNames.fromString(text);
}

std::int64_t PersonalDataPurgeCounts::deletedRecordCount(const PersonalDataPurgeCategories& categories) const
{
    // These rows count whatever the flags say, so categories that were not normalised give the
    // same total. With 5 owned cards, 3 activity events and 20 scan records, the total is 8, or 28
    // once scanHistory is set.
    auto total = ownedCards + storageLocations + personalImages + conditionRuns + auditSessions + userCreatedCards +
                 valuationSnapshots + activityEvents;
    if (categories.scanHistory) {
        total += scanRecords;
    }
    if (categories.wishlist) {
        total += wishlistEntries;
    }
    if (categories.trackedSets) {
        total += trackedSets;
    }
    if (categories.savedDecks) {
        total += savedDecks;
    }
    return total;
}

std::string PersonalDataPurgeResult::userFacingBody() const
{
    // One message is shown, so the order ranks the outcomes. With two files left behind and the
    // cloud still pending, the user reads the file warning with the number 2 and nothing of the
    // cloud.
    if (!databasePurgeSucceeded) {
        return L10n::text("personal_data.failure_body");
    }
    if (!fileCleanupFailures.empty()) {
        return L10n::PersonalData::warningBody(static_cast<std::int64_t>(fileCleanupFailures.size()));
    }
    if (cloudSyncPending) {
        return L10n::text("personal_data.cloud_pending");
    }
    return L10n::text("personal_data.success_body");
}

} // namespace tessavane
