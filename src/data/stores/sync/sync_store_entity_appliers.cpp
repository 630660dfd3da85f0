#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/sync/sync_store.h"
#include "data/stores/sync/sync_store_support.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/money/decimal_money.h"
#include "models/collection/collection_location.h"
#include "models/sync/sync_json.h"

namespace tessavane {

namespace {

// A parent given as empty text is no parent: the location is a root.
std::optional<std::string> appliedParentOf(const PersonalSyncRecord& record)
{
    const auto parent = SyncStoreSupport::field(record.fields, "parentID");
    return parent && !parent->empty() ? parent : std::nullopt;
}

CollectionLocation appliedLocation(const PersonalSyncRecord& record)
{
    const auto& fields = record.fields;
    CollectionLocation location;
    location.id = LocationID(record.recordName);
    if (const auto parent = appliedParentOf(record)) {
        location.parentID = LocationID(*parent);
    }
    location.name = SyncStoreSupport::field(fields, "name").value_or("");
    location.kind =
        locationKindFromString(SyncStoreSupport::field(fields, "kind").value_or("")).value_or(LocationKind::custom);
    location.sortOrder = SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "sortOrder")).value_or(0);
    location.notes = SyncStoreSupport::field(fields, "notes");
    location.layoutColumns =
        SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "layoutColumns")).value_or(1);
    location.layoutRows = SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "layoutRows")).value_or(1);
    return location;
}

std::vector<std::string> appliedVariantKeys(const SyncFieldMap& fields)
{
    std::vector<std::string> keys;
    const auto text = SyncStoreSupport::field(fields, "variantKeys").value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(',', start), text.size());
        if (end > start) {
            keys.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return keys;
}

} // namespace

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

void SyncStore::applyRemoteLocation(const PersonalSyncRecord& record)
{
    std::int64_t applied = 0;
    applyRemoteLocation(record, applied);
}

void SyncStore::applyRemoteLocation(const PersonalSyncRecord& record, std::int64_t& applied)
{
    const auto lock = m_db.exclusiveAccess();
    LocationStore locations(m_db);
    const LocationID id(record.recordName);
    if (record.deleted) {
        // The built-in locations are never removed; their cards have nowhere else to go.
        if (!CollectionLocation::isFixedLocation(id) && locations.location(id)) {
            locations.deleteLocation(id, CollectionLocation::mainID, false);
        }
        persistIncomingTombstone(record);
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    if (const auto parent = appliedParentOf(record); parent && !locations.location(LocationID(*parent))) {
        insertPendingParentLink(record, *parent);
        return;
    }
    locations.writeSyncedLocation(appliedLocation(record));
    recordSynced(record);
    reassociatePendingParents(applied);
}

void SyncStore::insertPendingParentLink(const PersonalSyncRecord& record, const std::string& parentID)
{
    const auto parked =
        m_db.query("SELECT payload_json FROM pending_parent_links WHERE entity_id = ?;", bindValues(record.recordName),
                   [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    // The newest version waits: a later one replaces the parked one, an older one is dropped.
    for (const auto& payload : parked) {
        const auto stored = SyncJSON::decodeRecord(payload);
        if (stored && stored->syncVersion >= record.syncVersion) {
            return;
        }
    }
    m_db.run("DELETE FROM pending_parent_links WHERE entity_id = ?;", bindValues(record.recordName));
    m_db.run("INSERT INTO pending_parent_links (id, entity_type, entity_id, parent_id, payload_json, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?);",
             bindValues(UUID::random().lowercasedString(), std::string(toString(record.recordType)), record.recordName,
                        parentID, SyncJSON::encode(record), ISO8601::nowString()));
}

std::int64_t SyncStore::reassociatePendingParents()
{
    std::int64_t applied = 0;
    reassociatePendingParents(applied);
    return applied;
}

void SyncStore::reassociatePendingParents(std::int64_t& applied)
{
    const auto lock = m_db.exclusiveAccess();
    struct Parked {
        std::string id;
        std::string parentID;
        std::string payload;
    };
    const auto rows =
        m_db.query("SELECT id, parent_id, payload_json FROM pending_parent_links;", {}, [](SQLiteStatement& row) {
            return Parked{row.text(0).value_or(""), row.text(1).value_or(""), row.text(2).value_or("{}")};
        });
    LocationStore locations(m_db);
    for (const auto& row : rows) {
        if (!locations.location(LocationID(row.parentID))) {
            continue;
        }
        const auto record = SyncJSON::decodeRecord(row.payload);
        if (!record) {
            continue;
        }
        // The row leaves before its record is applied, so the applies it sets off (its own parked children) never
        // meet it again; one applied by such a nested call is gone when this loop reaches it.
        m_db.transaction([&] {
            m_db.run("DELETE FROM pending_parent_links WHERE id = ?;", bindValues(row.id));
            if (m_db.lastChangeCount() == 0) {
                return;
            }
            ++applied;
            applyRemoteLocation(*record, applied);
        });
    }
}

void SyncStore::applyRemoteWishlist(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    WishlistStore wishlist(m_db);
    if (record.deleted) {
        wishlist.deleteWishlistItem(WishlistItemID(record.recordName), false);
        persistIncomingTombstone(record);
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    const auto cards = catalogCards(record.catalog.value_or(PortableCatalogIdentity{}));
    if (cards.size() != 1) {
        parkForCatalog(record);
        return;
    }
    const auto& fields = record.fields;
    const auto variant = SyncStoreSupport::field(fields, "variantID");
    const auto priority = wishlistPriorityFromString(SyncStoreSupport::field(fields, "priority").value_or(""))
                              .value_or(WishlistPriority::medium);
    const auto price = SyncStoreSupport::field(fields, "targetPrice");
    wishlist.upsertWishlistItem(WishlistItemID(record.recordName), cards.front(),
                                variant ? std::optional(CardVariantID(*variant)) : std::nullopt, priority,
                                price ? DecimalMoney::decode(*price) : std::nullopt,
                                SyncStoreSupport::field(fields, "targetCurrency"),
                                SyncStoreSupport::field(fields, "notes"), false);
    recordSynced(record);
    m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
}

void SyncStore::applyRemoteSetGoal(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    CollectionProgressStore progress(m_db);
    if (record.deleted) {
        progress.deleteSetGoal(SetGoalID(record.recordName));
        persistIncomingTombstone(record);
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    const auto& fields = record.fields;
    const auto setID = CatalogStore(m_db).matchSetID(SyncStoreSupport::field(fields, "setID"),
                                                     SyncStoreSupport::field(fields, "setProviderID"),
                                                     SyncStoreSupport::field(fields, "setName"));
    if (!setID) {
        return;
    }
    SetGoal goal;
    goal.id = SetGoalID(record.recordName);
    goal.setID = *setID;
    goal.setName = SyncStoreSupport::field(fields, "setName").value_or("");
    goal.completionMode = completionModeFromString(SyncStoreSupport::field(fields, "completionMode").value_or(""))
                              .value_or(CompletionMode::core);
    goal.priority = SyncStoreSupport::integerText(SyncStoreSupport::field(fields, "priority")).value_or(0);
    progress.upsertSetGoal(goal, false);
    recordSynced(record);
}

void SyncStore::applyRemoteCardFlag(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    const auto cardID = SyncStoreSupport::field(record.fields, "cardID");
    // A card this catalog does not hold has no flag to change.
    const bool cardKnown = cardID && ArtworkStore(m_db).cardExists(CardID(*cardID));
    if (record.deleted) {
        if (cardKnown) {
            CollectionStore(m_db).setCardFavoriteFlag(CardID(*cardID), false, false);
        }
        persistIncomingTombstone(record);
        return;
    }
    if (!cardKnown) {
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    CollectionStore(m_db).setCardFavoriteFlag(CardID(*cardID),
                                              SyncStoreSupport::field(record.fields, "isFavorite") == "1", false);
    recordSynced(record);
}

void SyncStore::applyRemoteMasterRule(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    const bool custom = record.recordName.starts_with("msp-custom") ||
                        SyncStoreSupport::field(record.fields, "code") == std::optional<std::string>("custom");
    if (!custom) {
        return;
    }
    CollectionProgressStore(m_db).replaceCustomMasterRules(appliedVariantKeys(record.fields));
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

} // namespace tessavane
