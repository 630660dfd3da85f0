#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tessavane {
namespace {

constexpr std::string_view factCards = "(SELECT id FROM temp.projection_fact_cards)";

// A table of rows that belong to one card: the conflict key, the column naming the row's owner (its card, or the
// attack of a cost) and what an incoming row must point at in the main database to keep the foreign keys whole.
struct CardFactTable {
    std::string name;
    std::vector<std::string> key;
    std::string ownerColumn;
    std::string reference;
};

const std::vector<CardFactTable>& cardFactTables()
{
    // The unary "+" keeps the planner from driving the copy by these lists: a scan of the catalog's rows, each checked
    // against them, costs a fraction of a lookup for every pair of a card and a type.
    static const std::string knownType = "(tcg_type_id IS NULL OR +tcg_type_id IN (SELECT id FROM main.tcg_types))";
    // Attacks come before their costs: a stale attack takes its costs with it.
    static const std::vector<CardFactTable> tables{
        {"card_types", {"card_id", "tcg_type_id"}, "card_id", "+tcg_type_id IN (SELECT id FROM main.tcg_types)"},
        {"card_pokemon", {"card_id", "pokemon_id"}, "card_id", "+pokemon_id IN (SELECT id FROM main.pokemon)"},
        {"card_subtypes", {"id"}, "card_id", ""},
        {"card_attacks", {"id"}, "card_id", ""},
        {"card_attack_costs", {"id"}, "attack_id", knownType},
        {"card_abilities", {"id"}, "card_id", ""},
        {"card_weaknesses", {"id"}, "card_id", knownType},
        {"card_resistances", {"id"}, "card_id", knownType},
        {"card_mechanic_links",
         {"card_id", "mechanic_id"},
         "card_id",
         "+mechanic_id IN (SELECT id FROM main.card_mechanics)"},
        // A row the deck store wrote for want of one takes the catalog's identity.
        {"card_gameplay_identities", {"card_id"}, "card_id", ""},
    };
    return tables;
}

std::string factColumnList(const std::vector<std::string>& columns, std::string_view prefix = {})
{
    std::string text;
    for (const auto& column : columns) {
        text += (text.empty() ? "" : ", ") + std::string(prefix) + column;
    }
    return text;
}

// Rows of the table in `schema` that belong to a card taking the catalog's facts. `scanned` marks the owner column
// with a unary "+", so the rows are read in turn and looked up in the list rather than found from it.
std::string ownedByFactCards(const CardFactTable& table, std::string_view schema, bool scanned = false)
{
    const std::string owner = (scanned ? "+" : "") + table.ownerColumn;
    if (table.ownerColumn == "attack_id") {
        return owner + " IN (SELECT id FROM " + std::string(schema) + ".card_attacks WHERE card_id IN " +
               std::string(factCards) + ")";
    }
    return owner + " IN " + std::string(factCards);
}

// Stored rows of those cards that the catalog no longer lists under the same key and owner.
std::string deleteStaleFacts(const CardFactTable& table)
{
    std::string match;
    auto columns = table.key;
    if (std::find(columns.begin(), columns.end(), table.ownerColumn) == columns.end()) {
        columns.push_back(table.ownerColumn);
    }
    for (const auto& column : columns) {
        match += (match.empty() ? "" : " AND ") + ("incoming." + column + " = " + table.name + "." + column);
    }
    return "DELETE FROM main." + table.name + "\nWHERE " + ownedByFactCards(table, "main") +
           "\nAND NOT EXISTS (SELECT 1 FROM vellor." + table.name + " AS incoming WHERE " + match + ");";
}

// An unchanged row is not written again (a new write time alone is no change); a stored row of another owner under
// the same key stays as it is.
std::string upsertFacts(const CardFactTable& table, const std::vector<std::string>& columns)
{
    std::vector<std::string> values;
    std::vector<std::string> compared;
    for (const auto& column : columns) {
        if (std::find(table.key.begin(), table.key.end(), column) == table.key.end()) {
            values.push_back(column);
            if (column != "updated_at") {
                compared.push_back(column);
            }
        }
    }
    const auto list = factColumnList(columns);
    std::string text = "INSERT INTO main." + table.name + " (" + list + ")\nSELECT " + list + " FROM vellor." +
                       table.name + "\nWHERE " + ownedByFactCards(table, "vellor", true);
    if (!table.reference.empty()) {
        text += " AND " + table.reference;
    }
    // In key order, each row lands beside the last one in the key's index instead of anywhere in it.
    text += "\nORDER BY " + factColumnList(table.key) + "\nON CONFLICT(" + factColumnList(table.key) + ") DO ";
    if (values.empty()) {
        return text + "NOTHING;";
    }
    std::string assignments;
    for (const auto& column : values) {
        assignments += (assignments.empty() ? "" : ", ") + column + " = excluded." + column;
    }
    return text + "UPDATE SET " + assignments + "\nWHERE " + table.name + "." + table.ownerColumn + " = excluded." +
           table.ownerColumn + " AND (" + factColumnList(compared.empty() ? values : compared, table.name + ".") +
           ") IS NOT (" + factColumnList(compared.empty() ? values : compared, "excluded.") + ");";
}

bool declaresAll(const std::vector<std::string>& columns, const std::vector<std::string>& needed)
{
    return std::all_of(needed.begin(), needed.end(), [&](const auto& column) {
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    });
}

} // namespace

std::vector<std::string> CatalogProjectionStore::cardFactTableNames()
{
    std::vector<std::string> names;
    for (const auto& table : cardFactTables()) {
        names.push_back(table.name);
    }
    return names;
}

void CatalogProjectionStore::copyAliasRows()
{
    const auto shared = sharedColumns("tcg_type_aliases");
    if (!declaresAll(shared, {"tcg_type_id", "language", "localized_name"})) {
        return;
    }
    const auto list = factColumnList(shared);
    m_db.run("INSERT INTO main.tcg_type_aliases (" + list + ")\nSELECT " + list +
             " FROM vellor.tcg_type_aliases\nWHERE tcg_type_id IN (SELECT id FROM main.tcg_types)\n"
             "ON CONFLICT DO NOTHING;");
}

// New species arrive without evolution links, which the evolution rebuild owns. A stored name is corrected only where
// the card upsert would correct it (a name ending in "ex" or holding a "V"), and never on the user's own species.
void CatalogProjectionStore::copySpeciesRows()
{
    const auto shared = sharedColumns("pokemon");
    if (!declaresAll(shared, {"id", "name", "updated_at"})) {
        return;
    }
    std::string values;
    for (const auto& column : shared) {
        const bool link = column == "evolves_from_id" || column == "evolution_family_id";
        values += (values.empty() ? "" : ", ") + (link ? "NULL" : column);
    }
    const auto before = m_db.scalarInt("SELECT total_changes();");
    m_db.run("INSERT INTO main.pokemon (" + factColumnList(shared) + ")\nSELECT " + values +
             " FROM vellor.pokemon\nWHERE 1\n"
             "ON CONFLICT(id) DO UPDATE SET name = excluded.name, updated_at = excluded.updated_at\n"
             "WHERE COALESCE(pokemon.metadata_source, '') != 'user' AND pokemon.name IS NOT excluded.name AND "
             "(pokemon.name LIKE '%ex' OR pokemon.name LIKE '%V%')\nON CONFLICT DO NOTHING;");
    m_speciesChanged = m_db.scalarInt("SELECT total_changes();") != before;
}

void CatalogProjectionStore::collectCardsTakingCatalogFacts()
{
    m_db.execute("CREATE TEMP TABLE IF NOT EXISTS projection_fact_cards (id TEXT PRIMARY KEY) WITHOUT ROWID;"
                 "DELETE FROM temp.projection_fact_cards;");
    m_db.run("INSERT INTO temp.projection_fact_cards (id)\n"
             "SELECT incoming.id FROM vellor.cards AS incoming LEFT JOIN main.cards AS stored ON stored.id = "
             "incoming.id\n"
             "WHERE incoming.primary_provider != 'user' AND incoming.id NOT LIKE 'card.user.%' AND (stored.id IS NULL "
             "OR (stored.primary_provider != 'user' AND NOT (stored.is_hydrated = 1 AND (incoming.is_hydrated = 0 OR "
             "COALESCE(stored.last_synchronized_at, '') > COALESCE(incoming.last_synchronized_at, '')))));");
}

// The cards taking the catalog's facts hold every fact row the package gives them (a row pointing at a type the
// main database lacks aside); a table short of them fails the projection.
void CatalogProjectionStore::checkFactsArrived(const std::string& table, const std::string& incomingRows,
                                               const std::string& storedRows)
{
    const auto incoming = m_db.scalarInt("SELECT COUNT(*) FROM vellor." + table + " WHERE " + incomingRows + ";");
    const auto stored = m_db.scalarInt("SELECT COUNT(*) FROM main." + table + " WHERE " + storedRows + ";");
    if (stored < incoming) {
        m_log.error("catalog projection: " + table + " holds " + std::to_string(stored) + " of the package's " +
                    std::to_string(incoming) + " rows");
        throw CatalogDistributionError::integrityFailed();
    }
}

bool CatalogProjectionStore::copyCardFacts()
{
    const auto before = m_db.scalarInt("SELECT total_changes();");
    bool speciesLinksChanged = false;
    for (const auto& table : cardFactTables()) {
        const auto shared = sharedColumns(table.name);
        auto needed = table.key;
        needed.push_back(table.ownerColumn);
        if (!declaresAll(shared, needed)) {
            continue;
        }
        const auto tableBefore = m_db.scalarInt("SELECT total_changes();");
        // A table without rows, as on a first install, holds nothing stale.
        if (m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM main." + table.name + ");") != 0) {
            m_db.run(deleteStaleFacts(table));
        }
        m_db.run(upsertFacts(table, shared));
        checkFactsArrived(
            table.name, ownedByFactCards(table, "vellor") + (table.reference.empty() ? "" : " AND " + table.reference),
            ownedByFactCards(table, "main"));
        if (table.name == "card_pokemon") {
            speciesLinksChanged = m_db.scalarInt("SELECT total_changes();") != tableBefore;
        }
    }
    const bool changed = m_db.scalarInt("SELECT total_changes();") != before;
    m_db.execute("DELETE FROM temp.projection_fact_cards;");
    // The evolution stamp reads the cards alone: new species or links must still rebuild the graph.
    if (m_speciesChanged || speciesLinksChanged) {
        m_evolution.forgetEvolutionGraphStamp();
    }
    return changed;
}

} // namespace tessavane
