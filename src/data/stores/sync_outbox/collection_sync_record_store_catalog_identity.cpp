#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"

namespace tessavane {

PortableCatalogIdentity CollectionSyncRecordStore::catalogIdentity(const CardID& cardID,
                                                                   const std::optional<std::string>& fallbackName,
                                                                   const std::optional<std::string>& fallbackSet)
{
    auto identity = m_db.queryOne(
        "SELECT c.id, c.primary_provider, c.provider_card_id, s.name AS set_name, s.provider_set_id, "
        "c.collector_number, c.name FROM cards c LEFT JOIN sets s ON s.id = c.set_id WHERE c.id = ?;",
        [&](SQLiteStatement& statement) { StatementBinder{statement}(cardID); },
        byColumnName([](const SQLiteRowReader& row) {
            return PortableCatalogIdentity{
                .cardID = row.text("id"),
                .provider = row.text("primary_provider"),
                .providerCardID = row.text("provider_card_id"),
                .setName = row.text("set_name"),
                .setProviderID = row.text("provider_set_id"),
                .collectorNumber = row.text("collector_number"),
                .cardName = row.text("name"),
            };
        }));
    if (identity) {
        return *identity;
    }
    return PortableCatalogIdentity{.cardID = cardID.rawValue(), .setName = fallbackSet, .cardName = fallbackName};
}

} // namespace tessavane
