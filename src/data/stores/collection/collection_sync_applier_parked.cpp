/*
 * Sets sync records aside in the pending_catalog_links table until their card can be found in the
 * catalog. parkForCatalog stores the whole record as JSON next to its portable catalog identity
 * and keeps the newest version per entity. pendingCatalogLinks reads the rows back, oldest first,
 * and catalogCards looks up the cards that fit an identity. The record's name serves as the entity
 * id throughout, so isParked must be asked with that same name.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/sync_json.h"

namespace tessavane {

void CollectionSyncApplier::insertPendingCatalogLink(const PendingCatalogLink& link)
{
    const auto& catalog = link.catalog;
    m_db.run("INSERT INTO pending_catalog_links (id, entity_id, provider, provider_card_id, set_name, set_provider_id, "
             "collector_number, card_name, payload_json, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) {
                 // The values are bound by position, so their order has to follow the column list
                 // above.
                 bindAll(s, link.id, link.entityID, catalog.provider, catalog.providerCardID, catalog.setName,
                         catalog.setProviderID, catalog.collectorNumber, catalog.cardName, link.payloadJSON,
                         ISO8601::string(link.createdAt));
             });
}

std::vector<PendingCatalogLink> CollectionSyncApplier::pendingCatalogLinks()
{
    return m_db.query("SELECT id, entity_id, provider, provider_card_id, set_name, set_provider_id, collector_number, "
                      "card_name, payload_json, created_at FROM pending_catalog_links ORDER BY created_at;",
                      {}, [](SQLiteStatement& row) {
                          // Columns are read by position in the SELECT's order. The identity's
                          // parts stay optional, so a NULL part comes back as none rather than as
                          // empty text. A creation time that does not parse becomes the current
                          // time instead of failing the whole read.
                          return PendingCatalogLink{
                              .id = PendingCatalogLinkID(row.text(0).value_or("")),
                              .entityID = row.text(1).value_or(""),
                              .catalog = PortableCatalogIdentity{.provider = row.text(2),
                                                                 .providerCardID = row.text(3),
                                                                 .setName = row.text(4),
                                                                 .setProviderID = row.text(5),
                                                                 .collectorNumber = row.text(6),
                                                                 .cardName = row.text(7)},
                              .payloadJSON = row.text(8).value_or("{}"),
                              .createdAt = ISO8601::date(row.text(9)).value_or(SyncRecordValues::now()),
                          };
                      });
}

void CollectionSyncApplier::parkForCatalog(const PersonalSyncRecord& record)
{
    // Held from the read to the insert, so that no other user of the connection can park a version
    // between the comparison and the replacement.
    const auto lock = m_db.exclusiveAccess();
    const auto parked = m_db.query(
        "SELECT id, payload_json FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName),
        [](SQLiteStatement& row) { return std::pair(row.string(0), row.text(1).value_or("")); });
    // One parked version per entity, the newest: a later version replaces it, so the change that arrived last is
    // what the card's arrival applies.
    for (const auto& [id, payload] : parked) {
        // A payload that no longer decodes does not block the new record; its row goes with the
        // delete below.
        const auto stored = SyncJSON::decodeRecord(payload);
        // An equal version also keeps the stored row: with version 5 parked, an incoming 4 or 5 is
        // dropped and a 6 replaces it.
        if (stored && stored->syncVersion >= record.syncVersion) {
            return;
        }
    }
    // Deletes by entity rather than by row id, so several rows for one entity shrink to one.
    m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
    // The replacement gets a fresh id and creation time, which moves the entity to the end of
    // pendingCatalogLinks' order. A record without a catalog identity is parked with an empty one.
    insertPendingCatalogLink(PendingCatalogLink{
        .id = PendingCatalogLinkID(UUID::random().lowercasedString()),
        .entityID = record.recordName,
        .catalog = record.catalog.value_or(PortableCatalogIdentity{}),
        .payloadJSON = SyncJSON::encode(record),
        .createdAt = SyncRecordValues::now(),
    });
}

bool CollectionSyncApplier::isParked(std::string_view entityID)
{
    return m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM pending_catalog_links WHERE entity_id = ?);",
                          bindValues(std::string(entityID))) != 0;
}

// The result is a list, so callers have to be ready for no match and for several.
std::vector<CardID> CollectionSyncApplier::catalogCards(const PortableCatalogIdentity& catalog)
{
    // The provider's set id is not used: catalogs number their sets differently.
    return CatalogStore(m_db).matchCatalogCards(catalog.cardID, catalog.provider, catalog.providerCardID,
                                                catalog.setName, catalog.collectorNumber, catalog.cardName);
}

} // namespace tessavane
