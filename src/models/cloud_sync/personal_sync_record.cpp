/*
 * Holds the rules that apply to record kinds and to whole records: their stored names, which kinds
 * are uploaded, the order of applying, and when two records count as the same content.
 * sortForApply takes its order from applyRank. The two location functions belong on either side of
 * a comparison: the first fills in the main location, the second takes it out again. A caller has
 * to note whether each side carried a location before filling, since the filled form no longer
 * shows it.
 */
#include "models/cloud_sync/personal_sync_record.h"

#include "foundation/json/enum_names.h"
#include "models/collection/collection_location.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

namespace {

// These texts are stored and sent, so a changed one no longer matches records already written. A
// new kind also needs an entry in allCases() and a rank in applyRank().
constexpr auto entityTypeNames = enumNames<SyncEntityType>({.what = "record type", .showsValue = false},
                                                           {
                                                               {SyncEntityType::collectionItem, "collectionItem"},
                                                               {SyncEntityType::location, "location"},
                                                               {SyncEntityType::cardFlag, "cardFlag"},
                                                               {SyncEntityType::wishlistItem, "wishlistItem"},
                                                               {SyncEntityType::setGoal, "setGoal"},
                                                               {SyncEntityType::masterProfile, "masterProfile"},
                                                               {SyncEntityType::masterRule, "masterRule"},
                                                               {SyncEntityType::activity, "activity"},
                                                               {SyncEntityType::personalImage, "personalImage"},
                                                               {SyncEntityType::unidentifiedScan, "unidentifiedScan"},
                                                               {SyncEntityType::quantityEvent, "quantityEvent"},
                                                               {SyncEntityType::userCreatedCard, "userCreatedCard"},
                                                               {SyncEntityType::battleDeck, "battleDeck"},
                                                               {SyncEntityType::marketObservation, "marketObservation"},
                                                               {SyncEntityType::cardVariant, "cardVariant"},
                                                           });

} // namespace

std::string_view toString(SyncEntityType type)
{
    return entityTypeNames.toString(type, "collectionItem");
}

std::optional<SyncEntityType> syncEntityTypeFromString(std::string_view text)
{
    return entityTypeNames.fromString(text);
}

SyncEntityType decodeSyncEntityType(std::string_view text)
{
    return entityTypeNames.decodeText(text);
}

bool isCloudRecordType(SyncEntityType type)
{
    // The test names the exceptions, so a newly added kind counts as uploaded until it is excluded
    // here.
    return type != SyncEntityType::quantityEvent && type != SyncEntityType::userCreatedCard;
}

namespace SyncEntityTypes {

const std::array<SyncEntityType, 15>& allCases()
{
    // The size is fixed at 15: with an entry left out, the last slot would be zero-filled and list
    // collectionItem a second time without a compile error.
    static constexpr std::array<SyncEntityType, 15> cases{
        SyncEntityType::collectionItem,   SyncEntityType::location,          SyncEntityType::cardFlag,
        SyncEntityType::wishlistItem,     SyncEntityType::setGoal,           SyncEntityType::masterProfile,
        SyncEntityType::masterRule,       SyncEntityType::activity,          SyncEntityType::personalImage,
        SyncEntityType::unidentifiedScan, SyncEntityType::quantityEvent,     SyncEntityType::userCreatedCard,
        SyncEntityType::battleDeck,       SyncEntityType::marketObservation, SyncEntityType::cardVariant,
    };
    return cases;
}

int applyRank(SyncEntityType type)
{
    switch (type) {
    case SyncEntityType::userCreatedCard:
        return 0;
    case SyncEntityType::location:
        return 1;
    case SyncEntityType::cardVariant:
        return 2;
    // A copy's fields can name a locationID, hence its place after locations (1) and variants (2).
    case SyncEntityType::collectionItem:
        return 3;
    case SyncEntityType::personalImage:
        return 4;
    case SyncEntityType::cardFlag:
        return 5;
    case SyncEntityType::wishlistItem:
        return 6;
    case SyncEntityType::setGoal:
        return 7;
    case SyncEntityType::battleDeck:
        return 8;
    case SyncEntityType::masterProfile:
        return 9;
    case SyncEntityType::masterRule:
        return 10;
    case SyncEntityType::activity:
        return 11;
    case SyncEntityType::unidentifiedScan:
        return 12;
    case SyncEntityType::quantityEvent:
        return 13;
    case SyncEntityType::marketObservation:
        return 20;
    }
    // A value outside the enumeration sorts last, level with market observations.
    return 20;
}

} // namespace SyncEntityTypes

void sortForApply(std::vector<PersonalSyncRecord>& records)
{
    // The sort must be stable to keep the order within a kind: activity (11), copy A (3), location
    // (1), copy B (3) becomes location, A, B, activity.
    std::stable_sort(records.begin(), records.end(), [](const PersonalSyncRecord& lhs, const PersonalSyncRecord& rhs) {
        return SyncEntityTypes::applyRank(lhs.recordType) < SyncEntityTypes::applyRank(rhs.recordType);
    });
}

bool PersonalSyncRecord::hasSameSemanticPayload(const PersonalSyncRecord& other) const
{
    if (recordType != other.recordType || recordName != other.recordName) {
        return false;
    }
    // This comes before the field comparison because two tombstones match even when their leftover
    // fields differ, while a tombstone never matches a live record.
    if (deleted || other.deleted) {
        return deleted == other.deleted;
    }
    if (fields != other.fields || checksum != other.checksum) {
        return false;
    }
    // Once both sides are known to agree on having an asset, the next test can dereference the
    // other side's after checking only this one.
    if (asset.has_value() != other.asset.has_value()) {
        return false;
    }
    // The byte count is what the sender measured, not content.
    if (asset && (asset->checksum != other.asset->checksum || asset->relativePath != other.asset->relativePath)) {
        return false;
    }
    // Sorted views of the ids: compared for every record met twice, so nothing is copied.
    const auto eventIDs = [](const std::vector<QuantityEvent>& events) {
        // The views point into the events' own strings, so they hold only while both records stay
        // alive and unchanged, as they do during this call.
        std::vector<std::string_view> ids;
        ids.reserve(events.size());
        for (const auto& event : events) {
            ids.push_back(event.id);
        }
        // Order and repeats don't count: ids b, a, b and a, b both become a, b. std::unique drops
        // only neighbouring repeats, so the sort has to come first. Two events with one id count
        // as the same even if their deltas differ.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    };
    if (eventIDs(quantityEvents) != eventIDs(other.quantityEvents)) {
        return false;
    }
    return catalog == other.catalog;
}

std::string_view toString(SyncOperation operation)
{
    switch (operation) {
    case SyncOperation::create:
        return "create";
    case SyncOperation::update:
        return "update";
    case SyncOperation::remove:
        return "delete";
    }
    return "update";
}

PersonalSyncRecord withImpliedOwnedCopyValues(PersonalSyncRecord record)
{
    if (record.recordType == SyncEntityType::collectionItem && !record.deleted) {
        // try_emplace leaves a location that is already present untouched, even an empty one;
        // tombstones get none.
        record.fields.try_emplace("locationID", CollectionLocation::mainID.rawValue());
    }
    return record;
}

PersonalSyncRecord withoutImpliedLocation(PersonalSyncRecord chosen, bool receivedCarriedLocation,
                                          bool localCarriedLocation)
{
    // One side having carried a location is enough to keep it, since the value may then be a real
    // choice and not the filled-in one.
    if (chosen.recordType != SyncEntityType::collectionItem || receivedCarriedLocation || localCarriedLocation) {
        return chosen;
    }
    const auto location = chosen.fields.find("locationID");
    // Only the main location can have been filled in, so a copy naming another place keeps it,
    // whatever the two flags say.
    if (location != chosen.fields.end() && location->second == CollectionLocation::mainID.rawValue()) {
        chosen.fields.erase(location);
    }
    return chosen;
}

} // namespace tessavane
