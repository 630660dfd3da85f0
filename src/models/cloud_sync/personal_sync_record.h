#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The kinds of personal records that travel through sync; stored and sent as the case name.
enum class SyncEntityType {
    collectionItem,
    location,
    cardFlag,
    wishlistItem,
    setGoal,
    masterProfile,
    masterRule,
    activity,
    personalImage,
    unidentifiedScan,
    quantityEvent,
    userCreatedCard,
    battleDeck,
    marketObservation,
    cardVariant,
};

std::string_view toString(SyncEntityType type);
std::optional<SyncEntityType> syncEntityTypeFromString(std::string_view text);
// As above, but an unknown text throws JSONCoding::DecodingError "Unknown record type".
SyncEntityType decodeSyncEntityType(std::string_view text);
// Kinds uploaded to the cloud; quantity events ride inside their item, user-created cards stay local.
bool isCloudRecordType(SyncEntityType type);

namespace SyncEntityTypes {
// Every kind in declaration order.
const std::array<SyncEntityType, 15>& allCases();
// Records are applied in ascending rank, so what others refer to (cards, locations, variants) is written first.
int applyRank(SyncEntityType type);
} // namespace SyncEntityTypes

enum class SyncOperation {
    create,
    update,
    remove, // stored as "delete"
};

std::string_view toString(SyncOperation operation);

using SyncFieldMap = std::map<std::string, std::string>;

// One quantity change of an owned copy, as it travels inside the copy's record.
struct QuantityEvent {
    std::string id;
    std::string itemID;
    std::int64_t delta = 0;
    std::string createdAt;
    std::string originDeviceID;
    friend bool operator==(const QuantityEvent&, const QuantityEvent&) = default;
};

// How to find the card of a record in another installation's catalog.
struct PortableCatalogIdentity {
    std::optional<std::string> cardID;
    std::optional<std::string> provider;
    std::optional<std::string> providerCardID;
    std::optional<std::string> setName;
    std::optional<std::string> setProviderID;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> cardName;
    friend bool operator==(const PortableCatalogIdentity&, const PortableCatalogIdentity&) = default;
};

struct PersonalSyncAsset {
    std::string checksum;
    std::string relativePath;
    std::int64_t byteCount = 0;
    friend bool operator==(const PersonalSyncAsset&, const PersonalSyncAsset&) = default;
};

// The portable form of one personal record, queued in the outbox as JSON.
struct PersonalSyncRecord {
    SyncEntityType recordType = SyncEntityType::collectionItem;
    std::string recordName;
    std::int64_t syncVersion = 1;
    bool deleted = false;
    std::optional<std::string> deletedAt;
    std::string originDeviceID;
    std::string updatedAt;
    SyncFieldMap fields;
    SyncFieldMap fieldModifiedAt;
    std::vector<QuantityEvent> quantityEvents;
    std::optional<PortableCatalogIdentity> catalog;
    std::optional<std::string> checksum;
    std::optional<PersonalSyncAsset> asset;
    SyncFieldMap unknownFields;
    std::optional<std::int64_t> payloadVersion;

    // Whether both carry the same content: versions, times, origin, field stamps and unknown keys are bookkeeping,
    // and two tombstones of one entity are the same deletion.
    bool hasSameSemanticPayload(const PersonalSyncRecord& other) const;

    friend bool operator==(const PersonalSyncRecord&, const PersonalSyncRecord&) = default;
};

// A received owned copy as the applier stores it: one without a location is in the main location. Comparing this
// form with the local copy keeps an unchanged copy from looking edited.
PersonalSyncRecord withImpliedOwnedCopyValues(PersonalSyncRecord record);

// The copy chosen from two compared in the implied form, with the implied location taken out again where neither the
// received record nor the local one (when there is one) carried a location, so a copy with no place keeps none.
PersonalSyncRecord withoutImpliedLocation(PersonalSyncRecord chosen, bool receivedCarriedLocation,
                                          bool localCarriedLocation);

// Sorts a page of records by the apply rank of their kinds; records of one kind keep their order.
void sortForApply(std::vector<PersonalSyncRecord>& records);

} // namespace tessavane
