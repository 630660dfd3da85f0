#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync/peer_item_inserts.h"
#include "data/stores/sync/sync_store.h"
#include "data/stores/sync/sync_store_support.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "foundation/money/decimal_money.h"
#include "models/collection/collection_location.h"
#include "models/sync/sync_json.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tessavane {

namespace {

template <typename ID> std::optional<ID> appliedIDField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncStoreSupport::field(fields, key);
    return value ? std::optional(ID(*value)) : std::nullopt;
}

bool appliedFlagField(const SyncFieldMap& fields, const std::string& key)
{
    return SyncStoreSupport::field(fields, key) == std::optional<std::string>("1");
}

std::optional<Decimal> appliedDecimalField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncStoreSupport::field(fields, key);
    return value ? DecimalMoney::decode(*value) : std::nullopt;
}

// An empty or unreadable time counts as absent.
std::optional<Timestamp> appliedTimeField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncStoreSupport::field(fields, key);
    return value && !value->empty() ? ISO8601::date(*value) : std::nullopt;
}

template <typename Value>
std::optional<Value> appliedOrExisting(std::optional<Value> value, const std::optional<Value>& kept)
{
    return value ? value : kept;
}

} // namespace

void SyncStore::applyRemoteCollectionItem(const PersonalSyncRecord& record,
                                          const std::optional<PersonalSyncRecord>* live)
{
    const auto lock = m_db.exclusiveAccess();
    const CollectionItemID itemID(record.recordName);
    if (record.deleted) {
        applyRemoteDelete(itemID, record);
        return;
    }
    std::optional<PersonalSyncRecord> read;
    const auto& local = live ? *live : (read = localSyncRecord(itemID));
    if (local && record.hasSameSemanticPayload(*local)) {
        if (!m_outbox.entityMetadataRaw(record.recordType, record.recordName)) {
            m_outbox.upsertEntityMetadata(record, false);
        }
        m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
        // An older version parked earlier must not come back over this one when its card arrives.
        m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
        return;
    }
    const auto cards = catalogCards(record.catalog.value_or(PortableCatalogIdentity{}));
    if (cards.size() != 1) {
        parkForCatalog(record);
        return;
    }
    CollectionStore collection(m_db);
    const auto existing = collection.collectionItem(itemID);
    const auto item = pulledCollectionItem(record, cards.front(), existing);
    const CollectionWriteOptions quiet{.enqueueSync = false, .recordsActivity = false};
    if (existing) {
        collection.updateCollectionItem(item, quiet);
    } else if (auto* batch = PeerItemInserts::current(m_db)) {
        (void)batch->insert(item);
    } else {
        (void)collection.insertCollectionItem(item, CollectionActivitySource::system, quiet);
    }
    for (const auto& event : record.quantityEvents) {
        if (!m_quantityEvents.hasQuantityEvent(event.id)) {
            m_quantityEvents.insertQuantityEvent(event);
        }
    }
    recordSynced(record);
    m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
}

// The item the table of received values gives: the approved keys always travel, so an absent one clears its value;
// the keys only the phone link carries keep the local value when a record comes without them.
CollectionItem SyncStore::pulledCollectionItem(const PersonalSyncRecord& record, const CardID& cardID,
                                               const std::optional<CollectionItem>& existing)
{
    const auto& fields = record.fields;
    const auto kept = [&](auto member) {
        using Value = std::remove_cvref_t<decltype(std::declval<const CollectionItem&>().*member)>;
        return existing ? Value((*existing).*member) : Value{};
    };

    CollectionItem item;
    item.id = CollectionItemID(record.recordName);
    item.cardID = cardID;
    item.cardVariantID = appliedIDField<CardVariantID>(fields, "variantID");
    if (!item.cardVariantID) {
        try {
            item.cardVariantID = CatalogStore(m_db).variantID(item.cardID, SyncStoreSupport::field(fields, "foilType"));
        } catch (const std::exception&) {
            // A variant that cannot be looked up is no variant.
        }
    }
    const auto quantity = SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "quantity"));
    item.quantity = std::max<std::int64_t>(quantity.value_or(existing ? existing->quantity : 1), 1);
    item.conditionID = appliedIDField<ConditionID>(fields, "conditionID");
    item.isGraded = appliedFlagField(fields, "isGraded");
    item.gradingCompanyID = appliedIDField<GradingCompanyID>(fields, "gradingCompanyID");
    item.grade = SyncStoreSupport::field(fields, "grade");
    item.certificationNumber = SyncStoreSupport::field(fields, "certificationNumber");
    item.language = appliedOrExisting(SyncStoreSupport::field(fields, "language"), kept(&CollectionItem::language));
    item.languageID = appliedIDField<LanguageID>(fields, "languageID");
    // Times and texts that older senders did not carry keep the local value when absent.
    item.acquiredAt = appliedOrExisting(appliedTimeField(fields, "acquiredAt"), kept(&CollectionItem::acquiredAt));
    item.purchasePrice = appliedDecimalField(fields, "purchasePrice");
    item.purchaseCurrency = SyncStoreSupport::field(fields, "purchaseCurrency");
    item.purchaseSource =
        appliedOrExisting(SyncStoreSupport::field(fields, "purchaseSource"), kept(&CollectionItem::purchaseSource));
    item.locationID = appliedIDField<LocationID>(fields, "locationID").value_or(CollectionLocation::mainID);
    item.binder = appliedOrExisting(SyncStoreSupport::field(fields, "binder"), kept(&CollectionItem::binder));
    item.page = appliedOrExisting(SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "page")),
                                  kept(&CollectionItem::page));
    item.slot = appliedOrExisting(SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "slot")),
                                  kept(&CollectionItem::slot));
    item.notes = SyncStoreSupport::field(fields, "notes");
    item.isFavorite = appliedFlagField(fields, "isFavorite");
    item.isForTrade = appliedFlagField(fields, "isForTrade");
    item.isForSale = appliedFlagField(fields, "isForSale");
    item.tradeNotes =
        appliedOrExisting(SyncStoreSupport::field(fields, "tradeNotes"), kept(&CollectionItem::tradeNotes));
    item.askingPrice =
        appliedOrExisting(appliedDecimalField(fields, "askingPrice"), kept(&CollectionItem::askingPrice));
    item.saleNotes = appliedOrExisting(SyncStoreSupport::field(fields, "saleNotes"), kept(&CollectionItem::saleNotes));
    item.userPhotoImageID =
        appliedOrExisting(appliedIDField<ImageID>(fields, "userPhotoImageID"), kept(&CollectionItem::userPhotoImageID));
    if (item.userPhotoImageID && !ArtworkStore(m_db).imageRecord(*item.userPhotoImageID)) {
        item.userPhotoImageID.reset();
    }
    item.scannedAt = appliedOrExisting(appliedTimeField(fields, "scannedAt"), kept(&CollectionItem::scannedAt));
    item.estimatedValue = kept(&CollectionItem::estimatedValue);
    item.priceRefreshedAt = kept(&CollectionItem::priceRefreshedAt);
    if (const auto createdAt = appliedTimeField(fields, "createdAt")) {
        item.createdAt = *createdAt;
    } else if (existing) {
        item.createdAt = existing->createdAt;
    } else {
        item.createdAt = earliestAdditionDate(item.id).value_or(SyncStoreSupport::now());
    }
    item.updatedAt =
        (record.updatedAt.empty() ? std::nullopt : ISO8601::date(record.updatedAt)).value_or(SyncStoreSupport::now());
    item.manualEstimatedValue = appliedDecimalField(fields, "manualEstimatedValue");

    return item;
}

void SyncStore::applyRemoteDelete(const CollectionItemID& itemID, const std::optional<PersonalSyncRecord>& incoming)
{
    const auto lock = m_db.exclusiveAccess();
    const auto record = incoming ? *incoming : bareTombstone(SyncEntityType::collectionItem, itemID.rawValue());
    if (!persistIncomingTombstone(record)) {
        return;
    }
    CollectionStore collection(m_db);
    if (collection.collectionItem(itemID)) {
        collection.deleteCollectionItem(itemID, false, CollectionActivitySource::system);
    }
}

bool SyncStore::persistIncomingTombstone(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    const auto stored = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    // A deleted entity's parked versions would otherwise bring it back once its card or parent arrives.
    if (record.recordType == SyncEntityType::collectionItem || record.recordType == SyncEntityType::wishlistItem) {
        m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
    }
    m_db.run("DELETE FROM pending_parent_links WHERE entity_type = ? AND entity_id = ?;",
             bindValues(std::string(toString(record.recordType)), record.recordName));
    if (stored && stored->deletedAt) {
        m_outbox.markEntitySynced(record.recordType, record.recordName, std::max(stored->version, record.syncVersion));
        m_cloudState.supersedeOpenConflicts(record.recordType, record.recordName);
        return false;
    }
    auto tombstone = record;
    tombstone.deleted = true;
    tombstone.deletedAt = record.deletedAt.value_or(ISO8601::nowString());
    tombstone.updatedAt = record.deletedAt.value_or(record.updatedAt);
    m_outbox.upsertEntityMetadata(tombstone, true);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
    rememberDeletePayload(tombstone);
    m_cloudState.supersedeOpenConflicts(record.recordType, record.recordName);
    return true;
}

void SyncStore::rememberDeletePayload(const PersonalSyncRecord& tombstone)
{
    const auto lock = m_db.exclusiveAccess();
    const auto type = std::string(toString(tombstone.recordType));
    if (m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND operation = "
                       "'delete';",
                       bindValues(type, tombstone.recordName)) > 0) {
        return;
    }
    const auto payload = SyncJSON::encode(tombstone);
    m_db.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
             "payload_hash, created_at, attempt_count, status) VALUES (?, ?, ?, 'delete', ?, ?, ?, ?, 0, "
             "'acknowledged');",
             bindValues(UUID::timeOrdered().lowercasedString(), type, tombstone.recordName, tombstone.syncVersion,
                        payload, Checksum::sha256(payload), tombstone.deletedAt.value_or(tombstone.updatedAt)));
}

std::optional<Timestamp> SyncStore::earliestAdditionDate(const CollectionItemID& itemID)
{
    const auto earliest =
        m_db.queryOne("SELECT MIN(created_at) FROM collection_activity WHERE collection_item_id = ? AND event_type = "
                      "'cardAdded';",
                      bindValues(itemID), [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    if (!earliest || earliest->empty()) {
        return std::nullopt;
    }
    return ISO8601::date(*earliest);
}

PersonalSyncRecord SyncStore::bareTombstone(SyncEntityType type, std::string_view recordName)
{
    const auto metadata = m_outbox.entityMetadataRaw(type, recordName);
    PersonalSyncRecord tombstone;
    tombstone.recordType = type;
    tombstone.recordName = std::string(recordName);
    tombstone.syncVersion = metadata ? metadata->version : 1;
    tombstone.deleted = true;
    tombstone.originDeviceID = m_outbox.ensureInstallationIdentity();
    tombstone.updatedAt = ISO8601::nowString();
    tombstone.payloadVersion = 1;
    return tombstone;
}

std::vector<CardID> SyncStore::catalogCards(const PortableCatalogIdentity& catalog)
{
    // The provider's set id is not used: catalogs number their sets differently.
    return CatalogStore(m_db).matchCatalogCards(catalog.cardID, catalog.provider, catalog.providerCardID,
                                                catalog.setName, catalog.collectorNumber, catalog.cardName);
}

void SyncStore::recordSynced(const PersonalSyncRecord& record)
{
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

bool SyncStore::acknowledgeUnchanged(const PersonalSyncRecord& record)
{
    const auto local = localCollectionRecord(record.recordType, record.recordName);
    if (!local || !record.hasSameSemanticPayload(*local)) {
        return false;
    }
    if (!m_outbox.entityMetadataRaw(record.recordType, record.recordName)) {
        m_outbox.upsertEntityMetadata(record, false);
    }
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
    return true;
}

} // namespace tessavane
