#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "models/cloud_sync/sync_json.h"
#include "models/collection/collection_location.h"
#include "models/phone_collection_sync/local_collection_record_order.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <unordered_set>

namespace tessavane {

namespace {

template <typename Records> void appendAll(std::vector<PersonalSyncRecord>& records, Records&& more)
{
    records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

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
    return "SELECT payload_json FROM sync_outbox\nWHERE entity_type = " + std::string(type) +
           " AND entity_id = " + std::string(id) + " AND operation = 'delete'\nORDER BY created_at DESC LIMIT 1";
}

std::optional<PersonalSyncRecord> deletePayloadRecord(const std::optional<std::string>& payload)
{
    if (!payload || payload->empty()) {
        return std::nullopt;
    }
    return SyncJSON::decodeRecord(*payload);
}

} // namespace

LocalCollectionBatch PhoneSyncStateStore::exportLocalCollectionBatch(const std::set<std::string>& knownImageHashes)
{
    const auto lock = m_db.exclusiveAccess();
    const auto origin = m_outbox.ensureInstallationIdentity();
    std::vector<PersonalSyncRecord> records;
    // Copies and photos are nearly all of it: room for them up front spares the growing list its moves.
    records.reserve(std::size_t(m_db.scalarInt("SELECT (SELECT COUNT(*) FROM collection_items) + (SELECT COUNT(*) "
                                               "FROM card_images WHERE kind = 'collectionPhoto');")));
    exportLocationRecords(records, origin);
    appendAll(records, m_sync.userCreatedCardRecords());
    m_sync.appendLocalCollectionSyncRecords(records, origin);
    m_sync.appendPersonalImageRecords(records, std::nullopt, origin);
    exportCardFlagRecords(records, origin);
    exportWishlistRecords(records, origin);
    exportSetGoalRecords(records, origin);
    appendAll(records, DeckStore(m_db).exportBattleDeckRecords());
    appendAll(records, OwnedVariantStore(m_db).exportOwnedVariantRecords());
    appendAll(records, PricingStore(m_db).ownedMarketObservationRecords(std::nullopt));
    appendAll(records, exportTombstones(records, origin));
    // Written in the order the receiver applies them, so it reads the file once and holds nothing waiting.
    std::stable_sort(records.begin(), records.end(), [](const PersonalSyncRecord& a, const PersonalSyncRecord& b) {
        return LocalCollectionRecordOrder::applyGroup(a) < LocalCollectionRecordOrder::applyGroup(b);
    });

    LocalCollectionBatch batch;
    batch.images = localCollectionPersonalImages();
    std::erase_if(batch.images, [&](const LocalCollectionImageDescriptor& image) {
        return knownImageHashes.contains(image.checksum);
    });
    batch.deviceID = origin;
    batch.collectionRevision = localCollectionRevision();
    batch.syncToken =
        LocalCollectionSyncToken::make(batch.deviceID, batch.collectionRevision, std::chrono::system_clock::now());
    batch.records = std::move(records);
    return batch;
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

void PhoneSyncStateStore::exportCardFlagRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin)
{
    const auto metadata = m_outbox.entityMetadataOfKind(SyncEntityType::cardFlag);
    auto row = m_db.prepare("SELECT card_id, updated_at FROM collection_card_flags WHERE is_favorite = 1;");
    while (row.step()) {
        const auto cardID = row.text(0).value_or("");
        auto record = m_sync.localRecordShell(SyncEntityType::cardFlag, cardID, metadataOf(metadata, cardID), origin);
        record.fields = {{"cardID", cardID}, {"isFavorite", "1"}};
        CollectionSyncRecordStore::preferRowTime(record, metadataOf(metadata, cardID), row.text(1));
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

std::vector<PersonalSyncRecord> PhoneSyncStateStore::exportTombstones(const std::vector<PersonalSyncRecord>& existing,
                                                                      const std::string& origin)
{
    // Made at the first deletion: most batches carry none.
    std::optional<std::unordered_set<std::string>> live;
    const auto isLive = [&](const std::string& key) {
        if (!live) {
            live.emplace();
            live->reserve(existing.size());
            for (const auto& record : existing) {
                live->insert(entityKey(toString(record.recordType), record.recordName));
            }
        }
        return live->contains(key);
    };
    std::vector<PersonalSyncRecord> tombstones;
    auto row = m_db.prepare("SELECT m.entity_type, m.entity_id, m.sync_version, m.deleted_at,\n    (" +
                            latestDeletePayloadSQL("m.entity_type", "m.entity_id") +
                            ")\nFROM sync_entity_metadata m\nWHERE m.deleted_at IS NOT NULL;");
    while (row.step()) {
        const auto typeText = row.text(0).value_or("");
        const auto id = row.text(1).value_or("");
        const auto type = syncEntityTypeFromString(typeText);
        if (!type || *type == SyncEntityType::unidentifiedScan || *type == SyncEntityType::quantityEvent ||
            isLive(entityKey(typeText, id))) {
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
        if (auto payload = deletePayloadRecord(row.text(4))) {
            tombstone.fields = std::move(payload->fields);
            tombstone.catalog = std::move(payload->catalog);
        }
        tombstones.push_back(std::move(tombstone));
    }
    return tombstones;
}

} // namespace tessavane
