/*
 * Gathers the local collection for a phone in two steps: an outline of images, identity, revision
 * and token, then the records themselves, passed one by one to a callback. Live records go out
 * kind by kind while their keys are noted; deleted ones wait in a list. Once the live kinds are
 * through, the noted keys decide which deletions in sync_entity_metadata still need a tombstone,
 * and the waiting list is sorted and sent last.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/card_flag_record_name.h"
#include "models/cloud_sync/sync_json.h"
#include "models/collection/collection_location.h"
#include "models/phone_collection_sync/local_collection_copy_favorite.h"
#include "models/phone_collection_sync/local_collection_record_order.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <unordered_set>

namespace tessavane {

namespace {

// For example "location:abc". The live side builds the type with toString and the tombstone side
// uses the entity_type text as stored, so both spellings have to agree for a live entity to be
// recognised.
std::string entityKey(std::string_view type, std::string_view id)
{
    return std::string(type) + ":" + std::string(id);
}

// The two fixed locations every installation has; they never travel as live records.
bool isFixedLocation(const LocationID& id)
{
    return id.rawValue() == "loc-main" || id.rawValue() == "loc-unknown";
}

std::optional<SyncEntityMetadata> metadataOf(const std::unordered_map<std::string, SyncEntityMetadata>& metadata,
                                             const std::string& id)
{
    const auto found = metadata.find(id);
    return found == metadata.end() ? std::nullopt : std::optional(found->second);
}

// The newest payload queued for the deletion of the entity the two SQL expressions name.
std::string latestDeletePayloadSQL(std::string_view type, std::string_view id)
{
    // Both arguments are spliced in as SQL expressions, here columns of the outer query, so a
    // plain value passed in would not be quoted. Used as a scalar subquery, this gives NULL when
    // no delete is queued.
    return "SELECT payload_json FROM sync_outbox\nWHERE entity_type = " + std::string(type) +
           " AND entity_id = " + std::string(id) + " AND operation = 'delete'\nORDER BY created_at DESC LIMIT 1";
}

std::optional<PersonalSyncRecord> deletePayloadRecord(const std::optional<std::string>& payload)
{
    // No queued delete, or one with an empty payload, is not an error: the tombstone then goes out
    // without fields.
    if (!payload || payload->empty()) {
        return std::nullopt;
    }
    return SyncJSON::decodeRecord(*payload);
}

} // namespace

LocalCollectionBatch
PhoneSyncStateStore::exportLocalCollectionBatchOutline(const std::set<std::string>& knownImageHashes)
{
    // Held to the end, so that the image list and the revision the token is made from are read
    // without another user of this connection writing in between.
    const auto lock = m_db.exclusiveAccess();
    LocalCollectionBatch batch;
    batch.images = localCollectionPersonalImages();
    // Matched by checksum, so a known picture stored under another id is left out too. This trims
    // the outline alone; forEachLocalCollectionRecord takes no such set.
    std::erase_if(batch.images, [&](const LocalCollectionImageDescriptor& image) {
        return knownImageHashes.contains(image.checksum);
    });
    batch.deviceID = m_outbox.ensureInstallationIdentity();
    batch.collectionRevision = localCollectionRevision();
    batch.syncToken =
        LocalCollectionSyncToken::make(batch.deviceID, batch.collectionRevision, std::chrono::system_clock::now());
    return batch;
}

// The callback runs under the exclusive access, so a slow one keeps other users of the connection
// waiting. It gets live records as they are read; what it has been given is not taken back if a
// later step throws.
void PhoneSyncStateStore::forEachLocalCollectionRecord(const std::function<void(PersonalSyncRecord&&)>& take)
{
    const auto lock = m_db.exclusiveAccess();
    const auto origin = m_outbox.ensureInstallationIdentity();
    // The keys of the records handed on, for the tombstones of entities that have none; kept only when something
    // was deleted at all.
    const bool anyDeleted = m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM sync_entity_metadata WHERE deleted_at IS NOT "
                                           "NULL AND entity_type != 'cardFlag');") != 0;
    std::unordered_set<std::string> handed;
    // Deleted records go after every live one, as the receiver applies them.
    std::vector<PersonalSyncRecord> deleted;
    // The key is noted before the record is moved away, and for deleted records too, so that
    // exportTombstones does not add a second tombstone for the same entity.
    const auto hand = [&](PersonalSyncRecord&& record) {
        if (anyDeleted) {
            handed.insert(entityKey(toString(record.recordType), record.recordName));
        }
        if (record.deleted) {
            deleted.push_back(std::move(record));
            return;
        }
        take(std::move(record));
    };
    const auto byApplyGroup = [](const PersonalSyncRecord& a, const PersonalSyncRecord& b) {
        return LocalCollectionRecordOrder::applyGroup(a) < LocalCollectionRecordOrder::applyGroup(b);
    };
    // A kind whose records fall into more than one place of the order (root locations before sub-locations).
    const auto handAll = [&](std::vector<PersonalSyncRecord> records) {
        // Stable, so records of one group keep the order their store gave: groups 2, 1, 2 become
        // 1, 2, 2 with the two 2s unswapped.
        std::stable_sort(records.begin(), records.end(), byApplyGroup);
        for (auto& record : records) {
            hand(std::move(record));
        }
    };
    // Turns an exporter that fills a list into one that returns it, so a kind's list is gone
    // before the next kind is read.
    const auto exported =
        [&](void (PhoneSyncStateStore::*exporter)(std::vector<PersonalSyncRecord>&, const std::string&)) {
            std::vector<PersonalSyncRecord> records;
            (this->*exporter)(records, origin);
            return records;
        };
    // The kinds in the order the receiver applies them; the copies and photos, nearly all of a batch, one at a time.
    handAll(m_sync.userCreatedCardRecords());
    handAll(exported(&PhoneSyncStateStore::exportLocationRecords));
    handAll(OwnedVariantStore(m_db).exportOwnedVariantRecords());
    // Each copy dated by its card's flag, as the phone is to read its favourite.
    const auto flags = CollectionStore(m_db).cardFavoriteFlags();
    m_sync.forEachLocalCollectionSyncRecord(origin, [&](PersonalSyncRecord&& copy) {
        // A copy without a card id, or whose card is not among the flags, goes on with its own
        // dates.
        if (copy.catalog && copy.catalog->cardID) {
            if (const auto flag = flags.find(*copy.catalog->cardID); flag != flags.end()) {
                LocalCollectionCopyFavorite::dateByCard(copy, flag->second);
            }
        }
        hand(std::move(copy));
    });
    m_sync.forEachPersonalImageRecord(std::nullopt, origin, hand);
    handAll(exported(&PhoneSyncStateStore::exportCardFlagRecords));
    handAll(exported(&PhoneSyncStateStore::exportWishlistRecords));
    handAll(exported(&PhoneSyncStateStore::exportSetGoalRecords));
    handAll(DeckStore(m_db).exportBattleDeckRecords());
    handAll(PricingStore(m_db).ownedMarketObservationRecords(std::nullopt));
    if (anyDeleted) {
        // Has to come after the last live kind: a key missing from the set would make a tombstone
        // for an entity that still exists.
        auto tombstones = exportTombstones(handed, origin);
        deleted.insert(deleted.end(), std::make_move_iterator(tombstones.begin()),
                       std::make_move_iterator(tombstones.end()));
    }
    // Needed even when anyDeleted is false, as cards no longer favourite arrive here as deleted
    // records without counting in that query.
    std::stable_sort(deleted.begin(), deleted.end(), byApplyGroup);
    for (auto& record : deleted) {
        // Goes to the callback directly; hand would push the record back onto the list being
        // walked.
        take(std::move(record));
    }
}

void PhoneSyncStateStore::exportLocationRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin)
{
    const auto metadata = m_outbox.entityMetadataOfKind(SyncEntityType::location);
    for (const auto& location : LocationStore(m_db).allLocations()) {
        if (isFixedLocation(location.id)) {
            continue;
        }
        const auto& id = location.id.rawValue();
        auto record = m_sync.localRecordShell(SyncEntityType::location, id, metadataOf(metadata, id), origin);
        record.fields = LocationStore::locationFields(location);
        records.push_back(std::move(record));
    }
}

// A favourite travels named by its card's id, and a card no longer a favourite as the tombstone of that name, dated
// when it stopped being one; both with the books of the one entity the flag is kept as.
void PhoneSyncStateStore::exportCardFlagRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin)
{
    const auto metadata = m_outbox.entityMetadataOfKind(SyncEntityType::cardFlag);
    auto row = m_db.prepare("SELECT card_id, is_favorite, updated_at FROM collection_card_flags;");
    while (row.step()) {
        const auto cardID = row.text(0).value_or("");
        // The metadata is looked up under the flag's entity name, while the record itself is named
        // by the plain card id.
        const auto books = metadataOf(metadata, CardFlagRecordName::entityName(cardID));
        auto record = m_sync.localRecordShell(SyncEntityType::cardFlag, cardID, books, origin);
        const auto changedAt = row.text(2);
        // A NULL flag counts as 0 and so takes the tombstone branch.
        if (row.optionalInt64(1).value_or(0) > 0) {
            // The flag's row decides, so any deletion mark the shell brought along is cleared.
            record.deleted = false;
            record.deletedAt.reset();
            record.fields = {{"cardID", cardID}, {"isFavorite", "1"}};
            CollectionSyncRecordStore::preferRowTime(record, books, changedAt);
            // The flag's row knows its last change, also one its books never saw (a copy from the phone marked it).
            if (changedAt && LocalCollectionRecordOrder::isLater(*changedAt, record.updatedAt)) {
                record.updatedAt = *changedAt;
            }
        } else {
            record.deleted = true;
            // A missing or unreadable row time falls back to the shell's updatedAt, so deletedAt
            // is set in either case before the next line reads it.
            record.deletedAt = changedAt && ISO8601::date(*changedAt) ? *changedAt : record.updatedAt;
            record.updatedAt = *record.deletedAt;
            record.fields = {{"cardID", cardID}};
            record.fieldModifiedAt.clear();
        }
        records.push_back(std::move(record));
    }
}

void PhoneSyncStateStore::exportWishlistRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin)
{
    const auto metadata = m_outbox.entityMetadataOfKind(SyncEntityType::wishlistItem);
    for (const auto& item : WishlistStore(m_db).wishlistItems()) {
        const auto& id = item.id.rawValue();
        auto record = m_sync.localRecordShell(SyncEntityType::wishlistItem, id, metadataOf(metadata, id), origin);
        record.fields = WishlistStore::wishlistFields(item.priority, item.targetPrice, item.targetCurrency, item.notes);
        // The record is named by the wishlist item's id, so the card it is about travels in the
        // catalog identity.
        record.catalog = m_sync.catalogIdentity(item.cardID, item.cardName, item.setName);
        records.push_back(std::move(record));
    }
}

void PhoneSyncStateStore::exportSetGoalRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin)
{
    const auto metadata = m_outbox.entityMetadataOfKind(SyncEntityType::setGoal);
    for (const auto& goal : CollectionProgressStore(m_db).setGoals()) {
        const auto& id = goal.id.rawValue();
        auto record = m_sync.localRecordShell(SyncEntityType::setGoal, id, metadataOf(metadata, id), origin);
        record.fields = CollectionProgressStore::setGoalFields(goal);
        records.push_back(std::move(record));
    }
}

std::vector<PersonalSyncRecord> PhoneSyncStateStore::exportTombstones(const std::unordered_set<std::string>& handed,
                                                                      const std::string& origin)
{
    const auto isLive = [&](const std::string& key) { return handed.contains(key); };
    std::vector<PersonalSyncRecord> tombstones;
    auto row = m_db.prepare("SELECT m.entity_type, m.entity_id, m.sync_version, m.deleted_at,\n    (" +
                            latestDeletePayloadSQL("m.entity_type", "m.entity_id") +
                            ")\nFROM sync_entity_metadata m\nWHERE m.deleted_at IS NOT NULL;");
    while (row.step()) {
        const auto typeText = row.text(0).value_or("");
        const auto id = row.text(1).value_or("");
        const auto type = syncEntityTypeFromString(typeText);
        // A card's flag goes from the flag itself, favourite or not.
        if (!type || *type == SyncEntityType::unidentifiedScan || *type == SyncEntityType::quantityEvent ||
            *type == SyncEntityType::cardFlag || isLive(entityKey(typeText, id))) {
            // A live entity can still carry a deletion date in its metadata. Tombstones are
            // applied last, so sending one would delete the record just sent: with "location:abc"
            // among the handed keys, the metadata row for location abc is passed over.
            continue;
        }
        PersonalSyncRecord tombstone;
        tombstone.recordType = *type;
        tombstone.recordName = id;
        tombstone.syncVersion = row.optionalInt64(2).value_or(1);
        tombstone.deleted = true;
        tombstone.deletedAt = row.text(3).value_or("");
        tombstone.updatedAt = *tombstone.deletedAt;
        tombstone.originDeviceID = origin;
        tombstone.payloadVersion = 1;
        // Only the fields and the catalog identity come from the queued payload; type, name,
        // version and dates stay those of the metadata row, even if the payload says otherwise.
        if (auto payload = deletePayloadRecord(row.text(4))) {
            tombstone.fields = std::move(payload->fields);
            tombstone.catalog = std::move(payload->catalog);
        }
        tombstones.push_back(std::move(tombstone));
    }
    return tombstones;
}

} // namespace tessavane
