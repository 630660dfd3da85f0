#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync/sync_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "domain/models/collection/collection_location.h"
#include "domain/models/sync/sync_json.h"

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

} // namespace

LocalCollectionBatch SyncStore::exportLocalCollectionBatch(const std::set<std::string>& knownImageHashes)
{
    const auto lock = m_db.exclusiveAccess();
    std::vector<PersonalSyncRecord> records;
    appendAll(records, exportLocationRecords());
    appendAll(records, userCreatedCardRecords());
    appendAll(records, localCollectionSyncRecords());
    appendAll(records, personalImageRecords());
    appendAll(records, exportCardFlagRecords());
    appendAll(records, exportWishlistRecords());
    appendAll(records, exportSetGoalRecords());
    appendAll(records, DeckStore(m_db).exportBattleDeckRecords());
    appendAll(records, OwnedVariantStore(m_db).exportOwnedVariantRecords());
    appendAll(records, PricingStore(m_db).ownedMarketObservationRecords(std::nullopt));
    appendAll(records, exportTombstones(records));

    LocalCollectionBatch batch;
    batch.images = localCollectionPersonalImages();
    std::erase_if(batch.images, [&](const LocalCollectionImageDescriptor& image) {
        return knownImageHashes.contains(image.checksum);
    });
    batch.deviceID = ensureInstallationIdentity();
    batch.collectionRevision = localCollectionRevision();
    batch.syncToken =
        LocalCollectionSyncToken::make(batch.deviceID, batch.collectionRevision, std::chrono::system_clock::now());
    batch.records = std::move(records);
    return batch;
}

std::vector<PersonalSyncRecord> SyncStore::exportLocationRecords()
{
    std::vector<PersonalSyncRecord> records;
    for (const auto& location : LocationStore(m_db).allLocations()) {
        if (isFixedLocation(location.id)) {
            continue;
        }
        const auto& id = location.id.rawValue();
        auto record = localRecordShell(SyncEntityType::location, id, entityMetadataRaw(SyncEntityType::location, id));
        record.fields = LocationStore::locationFields(location);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<PersonalSyncRecord> SyncStore::exportCardFlagRecords()
{
    const auto cardIDs = m_db.query("SELECT card_id FROM collection_card_flags WHERE is_favorite = 1;", {},
                                    [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    std::vector<PersonalSyncRecord> records;
    records.reserve(cardIDs.size());
    for (const auto& cardID : cardIDs) {
        auto record =
            localRecordShell(SyncEntityType::cardFlag, cardID, entityMetadataRaw(SyncEntityType::cardFlag, cardID));
        record.fields = {{"cardID", cardID}, {"isFavorite", "1"}};
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<PersonalSyncRecord> SyncStore::exportWishlistRecords()
{
    std::vector<PersonalSyncRecord> records;
    for (const auto& item : WishlistStore(m_db).wishlistItems()) {
        const auto& id = item.id.rawValue();
        auto record =
            localRecordShell(SyncEntityType::wishlistItem, id, entityMetadataRaw(SyncEntityType::wishlistItem, id));
        record.fields = WishlistStore::wishlistFields(item.priority, item.targetPrice, item.targetCurrency, item.notes);
        record.catalog = catalogIdentity(item.cardID, item.cardName, item.setName);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<PersonalSyncRecord> SyncStore::exportSetGoalRecords()
{
    std::vector<PersonalSyncRecord> records;
    for (const auto& goal : CollectionProgressStore(m_db).setGoals()) {
        const auto& id = goal.id.rawValue();
        auto record = localRecordShell(SyncEntityType::setGoal, id, entityMetadataRaw(SyncEntityType::setGoal, id));
        record.fields = CollectionProgressStore::setGoalFields(goal);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<PersonalSyncRecord> SyncStore::exportTombstones(const std::vector<PersonalSyncRecord>& existing)
{
    std::unordered_set<std::string> live;
    live.reserve(existing.size());
    for (const auto& record : existing) {
        live.insert(entityKey(toString(record.recordType), record.recordName));
    }
    struct Row {
        std::string type;
        std::string id;
        std::int64_t version;
        std::string deletedAt;
    };
    const auto rows = m_db.query("SELECT entity_type, entity_id, sync_version, deleted_at\nFROM sync_entity_metadata\n"
                                 "WHERE deleted_at IS NOT NULL;",
                                 {}, [](SQLiteStatement& row) {
                                     return Row{row.text(0).value_or(""), row.text(1).value_or(""),
                                                row.optionalInt64(2).value_or(1), row.text(3).value_or("")};
                                 });
    const auto origin = ensureInstallationIdentity();
    std::vector<PersonalSyncRecord> tombstones;
    for (const auto& row : rows) {
        const auto type = syncEntityTypeFromString(row.type);
        if (!type || *type == SyncEntityType::unidentifiedScan || *type == SyncEntityType::quantityEvent ||
            live.contains(entityKey(row.type, row.id))) {
            continue;
        }
        PersonalSyncRecord tombstone;
        tombstone.recordType = *type;
        tombstone.recordName = row.id;
        tombstone.syncVersion = row.version;
        tombstone.deleted = true;
        tombstone.deletedAt = row.deletedAt;
        tombstone.updatedAt = row.deletedAt;
        tombstone.originDeviceID = origin;
        tombstone.payloadVersion = 1;
        if (auto payload = latestDeletePayload(*type, row.id)) {
            tombstone.fields = std::move(payload->fields);
            tombstone.catalog = std::move(payload->catalog);
        }
        tombstones.push_back(std::move(tombstone));
    }
    return tombstones;
}

std::optional<PersonalSyncRecord> SyncStore::latestDeletePayload(SyncEntityType type, std::string_view id)
{
    const auto payload = m_db.queryOne("SELECT payload_json FROM sync_outbox\n"
                                       "WHERE entity_type = ? AND entity_id = ? AND operation = 'delete'\n"
                                       "ORDER BY created_at DESC LIMIT 1;",
                                       bindValues(std::string(toString(type)), std::string(id)),
                                       [](SQLiteStatement& row) { return row.text(0); })
                             .value_or(std::nullopt);
    if (!payload || payload->empty()) {
        return std::nullopt;
    }
    return SyncJSON::decodeRecord(*payload);
}

} // namespace tessavane
