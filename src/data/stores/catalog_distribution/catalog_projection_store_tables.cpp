#include "data/database/sql_identifier.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Public tables whose rows come with no card-by-card rule: kept as stored where a row is already there, in an order
// that brings a referenced row before the rows pointing at it.
const std::vector<std::string>& plainPublicTables()
{
    static const std::vector<std::string> tables{
        "api_sources",
        "pokemon_species_types",
        "pokemon_species_type_links",
        "languages",
        "conditions",
        "grading_companies",
        "marketplaces",
        "pricing_providers",
        "currency_rates",
        "marketplace_products",
        "pricing_variant_status",
        "price_snapshots",
        "image_features",
    };
    return tables;
}

// The user's own rows a package might hold are never brought.
std::string rowsTheProjectionTakes(std::string_view table)
{
    if (table == "cards") {
        return "primary_provider != 'user'";
    }
    if (table == "card_images") {
        return "COALESCE(card_id, '') NOT LIKE 'card.user.%'";
    }
    if (table == "card_variants") {
        return "card_id NOT LIKE 'card.user.%'";
    }
    return "1";
}

} // namespace

void CatalogProjectionStore::copyPlainPublicTables()
{
    for (const auto& table : plainPublicTables()) {
        const auto shared = sharedColumns(table);
        if (shared.empty() || m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM vellor." + table + ");") == 0) {
            continue;
        }
        std::string list;
        for (const auto& column : shared) {
            list += (list.empty() ? "" : ", ") + column;
        }
        m_db.run("INSERT INTO main." + table + " (" + list + ")\nSELECT " + list + " FROM vellor." + table +
                 "\nWHERE 1\nON CONFLICT DO NOTHING;");
    }
}

std::vector<std::string> CatalogProjectionStore::catalogTableNames(std::string_view schema)
{
    // Shadow tables of the full-text indexes belong to their index, not to the catalog's list.
    return m_db.query(
        "SELECT name FROM pragma_table_list WHERE schema = ? AND type IN ('table', 'virtual') AND name NOT LIKE "
        "'sqlite#_%' ESCAPE '#' ORDER BY name;",
        [&](SQLiteStatement& statement) { statement.bind(schema, 1); },
        [](SQLiteStatement& row) { return row.string(0); });
}

// Every public table the package holds and the main database has must have arrived whole: the main database holds at
// least the package's rows (it may hold more: the user's own cards, rows a newer release no longer lists). A table
// short of rows fails the install, which then changes nothing. The card facts were checked card by card as they
// came, since a card the user or a newer hydration owns keeps its own.
void CatalogProjectionStore::checkPublicRowCounts()
{
    const auto& publicTables = CatalogSnapshotTables::publicCatalogTables();
    const auto mainTables = catalogTableNames("main");
    const auto factTables = cardFactTableNames();
    for (const auto& table : catalogTableNames("vellor")) {
        if (!publicTables.contains(table) ||
            std::find(mainTables.begin(), mainTables.end(), table) == mainTables.end() ||
            std::find(factTables.begin(), factTables.end(), table) != factTables.end()) {
            continue;
        }
        const auto quoted = SQLIdentifier::quoted(table);
        const auto incoming =
            m_db.scalarInt("SELECT COUNT(*) FROM vellor." + quoted + " WHERE " + rowsTheProjectionTakes(table) + ";");
        const auto stored = m_db.scalarInt("SELECT COUNT(*) FROM main." + quoted + ";");
        if (stored < incoming) {
            m_log.error("catalog projection: " + table + " holds " + std::to_string(stored) +
                        " rows of the package's " + std::to_string(incoming));
            throw CatalogDistributionError::integrityFailed();
        }
    }
}

// A table of the package with rows that the projection does not bring (one of a newer catalog, or one the main
// database lacks), said once per table.
void CatalogProjectionStore::logUnknownTables()
{
    static std::mutex mutex;
    static std::set<std::string, std::less<>> logged;
    const auto& publicTables = CatalogSnapshotTables::publicCatalogTables();
    const auto mainTables = catalogTableNames("main");
    for (const auto& table : catalogTableNames("vellor")) {
        const bool known =
            publicTables.contains(table) && std::find(mainTables.begin(), mainTables.end(), table) != mainTables.end();
        if (known ||
            m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM vellor." + SQLIdentifier::quoted(table) + ");") == 0) {
            continue;
        }
        const std::lock_guard lock(mutex);
        if (logged.insert(table).second) {
            m_log.notice("catalog projection: the package's table " + table + " is not brought into the database");
        }
    }
}

} // namespace tessavane
