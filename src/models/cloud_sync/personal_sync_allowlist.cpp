/*
 * Limits what a record may carry before it is queued for cloud upload. prepareForOutbox refuses
 * record types outside the cloud set and passes the rest to sanitizeCollectionItemFields, which
 * edits the record in place. For collection items only approved keys survive, and the removed ones
 * are logged by key, not by value. The key sets are built once on first use and then shared.
 */
#include "models/cloud_sync/personal_sync_allowlist.h"

#include "foundation/logging/app_logger.h"

#include <algorithm>
#include <vector>

namespace tessavane {
namespace {

const AppLogger& allowlistLog()
{
    static const AppLogger logger(AppLogCategory::cloudSync);
    return logger;
}

// Takes the keys by value because it sorts them; sorting makes the log line independent of the
// caller's order.
std::string allowlistJoinedSorted(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (const auto& key : keys) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += key;
    }
    return joined;
}

} // namespace

namespace PersonalSyncAllowlist {

const std::set<SyncEntityType>& cloudRecordTypeSet()
{
    static const std::set<SyncEntityType> kinds = [] {
        std::set<SyncEntityType> uploaded;
        for (const auto type : SyncEntityTypes::allCases()) {
            if (isCloudRecordType(type)) {
                uploaded.insert(type);
            }
        }
        return uploaded;
    }();
    return kinds;
}

// The final filter keeps exactly these keys, so a new collection item field does not reach the
// cloud until it is added here.
const std::set<std::string>& approvedCollectionItemFields()
{
    static const std::set<std::string> keys{
        "quantity",
        "isFavorite",
        "isForTrade",
        "isForSale",
        "variantID",
        "foilType",
        "conditionID",
        "languageID",
        "locationID",
        "notes",
        "certificationNumber",
        "grade",
        "isGraded",
        "gradingCompanyID",
        "purchasePrice",
        "purchaseCurrency",
        "manualEstimatedValue",
        "acquiredAt",
        "createdAt",
        "purchaseSource",
    };
    return keys;
}

const std::set<std::string>& forbiddenCatalogPayloadKeys()
{
    static const std::set<std::string> keys{
        "rawJSON",     "providerRawJSON", "flavorText",       "rulesText",   "imageURL",
        "artwork",     "attacks",         "abilities",        "weaknesses",  "resistances",
        "hp",          "stage",           "rarity",           "illustrator", "evolveFrom",
        "description", "estimatedValue",  "priceRefreshedAt",
    };
    return keys;
}

bool prepareForOutbox(PersonalSyncRecord& record)
{
    // A refused record is left unchanged; callers must heed the false result.
    if (!cloudRecordTypeSet().contains(record.recordType)) {
        allowlistLog().error("Rejected cloud sync enqueue for " + std::string(toString(record.recordType)));
        return false;
    }
    sanitizeCollectionItemFields(record);
    return true;
}

void sanitizeCollectionItemFields(PersonalSyncRecord& record)
{
    // Other record types keep all their fields.
    if (record.recordType != SyncEntityType::collectionItem) {
        return;
    }
    auto& fields = record.fields;
    // Keys are gathered first and erased afterwards, since erasing inside the range loop would
    // invalidate its iterator.
    std::vector<std::string> forbidden;
    for (const auto& [key, value] : fields) {
        if (forbiddenCatalogPayloadKeys().contains(key)) {
            forbidden.push_back(key);
        }
    }
    if (!forbidden.empty()) {
        allowlistLog().error("Stripped catalog fields from ownership payload " + allowlistJoinedSorted(forbidden));
        for (const auto& key : forbidden) {
            fields.erase(key);
        }
    }
    // Runs on what the first pass left, so a catalog key is not logged twice. From quantity,
    // rawJSON, binder and an unknown key "x", the first pass removes rawJSON, this one reports
    // "x", and only quantity remains.
    std::vector<std::string> reported;
    bool anyUnapproved = false;
    for (const auto& [key, value] : fields) {
        if (approvedCollectionItemFields().contains(key)) {
            continue;
        }
        anyUnapproved = true;
        // The extra local fields are expected here, so they are dropped without a log line.
        if (!LocalCollectionSyncAllowlist::extraCollectionItemFields().contains(key)) {
            reported.push_back(key);
        }
    }
    if (!reported.empty()) {
        allowlistLog().error("Stripped unapproved collection cloud sync fields " + allowlistJoinedSorted(reported));
    }
    // Tested apart from the reported list, because a record whose only unapproved key is binder
    // reports nothing but must still lose it.
    if (anyUnapproved) {
        std::erase_if(fields, [](const auto& entry) { return !approvedCollectionItemFields().contains(entry.first); });
    }
}

} // namespace PersonalSyncAllowlist

namespace LocalCollectionSyncAllowlist {

// Listing a key here only silences the log in the cloud filter; it does not let the key through.
const std::set<std::string>& extraCollectionItemFields()
{
    static const std::set<std::string> keys{
        "binder", "page", "slot", "tradeNotes", "askingPrice", "saleNotes", "userPhotoImageID", "scannedAt", "language",
    };
    return keys;
}

} // namespace LocalCollectionSyncAllowlist

} // namespace tessavane
