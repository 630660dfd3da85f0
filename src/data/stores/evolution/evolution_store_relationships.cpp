/*
 * Keeps the evolution links stored on species in step with the cards they are derived from. A
 * stamp summarising the cards is compared with the one saved at the last rebuild. When they
 * differ, facts read from card and species rows go through the graph builder, and the links are
 * written back together with the new stamp. A builder set on the store takes over that whole step.
 * Callers can ask for a rebuild freely, since a matching stamp ends it at once.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_family_sql.h"
#include "data/stores/evolution/evolution_relationship_builder.h"
#include "data/stores/evolution/evolution_store.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "models/evolution/evolution_graph_builder.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane {
namespace {

// A stored empty value counts as no value.
std::optional<std::string> metadataValue(SQLiteDatabase& database, std::string_view key)
{
    const auto values = database.query(
        "SELECT value FROM database_metadata WHERE key = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, key); },
        [](SQLiteStatement& row) { return row.string(0); });
    if (values.empty() || values.front().empty()) {
        return std::nullopt;
    }
    return values.front();
}

void setMetadataValue(SQLiteDatabase& database, std::string_view key, std::string_view value)
{
    database.run("INSERT INTO database_metadata (key, value) VALUES (?, ?) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                 [&](SQLiteStatement& statement) { bindAll(statement, key, value); });
}

// Gives one fact per link between a card and a species, so a card showing two species yields two
// facts, each with linkedSpeciesCount 2. Species without a national number are left out.
std::vector<EvolutionCardFact> evolutionFacts(SQLiteDatabase& database)
{
    const auto rows =
        database.query("SELECT p.id, p.national_pokedex_id, p.name, c.name, c.evolves_from, COALESCE(c.supertype, ''), "
                       "(SELECT COUNT(*) FROM card_pokemon cp2 WHERE cp2.card_id = c.id) FROM card_pokemon cp "
                       "JOIN pokemon p ON p.id = cp.pokemon_id JOIN cards c ON c.id = cp.card_id "
                       "WHERE " +
                           CardFamilySQL::isPokemonSupertype("c.supertype") + ";",
                       {}, [](SQLiteStatement& row) -> std::optional<EvolutionCardFact> {
                           const auto number = row.optionalInt64(1);
                           if (!number) {
                               return std::nullopt;
                           }
                           EvolutionCardFact fact;
                           fact.pokemonID = PokemonID(row.string(0));
                           fact.nationalPokedexID = *number;
                           fact.storedSpeciesName = row.string(2);
                           fact.cardName = row.string(3);
                           fact.evolveFrom = row.text(4);
                           fact.supertype = row.string(5);
                           fact.linkedSpeciesCount = row.optionalInt64(6).value_or(1);
                           return fact;
                       });
    std::vector<EvolutionCardFact> facts;
    for (const auto& row : rows) {
        if (row) {
            facts.push_back(*row);
        }
    }
    return facts;
}

// One statement for every species, each written once (the first record of a repeated id wins).
void applyEvolutionAssignments(SQLiteDatabase& database, const std::vector<EvolutionSpeciesRecord>& species)
{
    // Each row becomes an array whose positions the update reads back: 0 id, 1 parent, 2 family, 3
    // name. A change of order here needs the same change in the ->> indexes.
    SQLiteInList rows;
    std::unordered_set<std::string_view> written;
    for (const auto& record : species) {
        if (!written.insert(record.id.rawValue()).second) {
            continue;
        }
        // A name that is blank after trimming is sent as no value, and the COALESCE in the update
        // then keeps the stored name.
        const auto name = Text::trimmed(record.name);
        rows.addRow(record.id, record.evolvesFromID, record.familyID,
                    name.empty() ? std::nullopt : std::optional(name));
    }
    if (rows.empty()) {
        return;
    }
    // Only pokemon rows change. The content stamp reads cards alone, so the new updated_at does
    // not make the graph look out of date again.
    database.run("UPDATE pokemon SET evolves_from_id = a.value ->> 1, evolution_family_id = a.value ->> 2,\n"
                 "    name = COALESCE(NULLIF(a.value ->> 3, ''), pokemon.name), updated_at = ?\n"
                 "FROM json_each(?) AS a WHERE pokemon.id = a.value ->> 0;",
                 bindValues(ISO8601::nowString(), rows));
}

// Expects to run inside a transaction. A stamp saved without its links would make later calls
// return early on a graph that does not match it.
void writeBack(SQLiteDatabase& database, const EvolutionBuildResult& result, const std::string& stamp)
{
    // The assignments reach only species in the result, so without this clearing a species that
    // dropped out would keep its former parent and family.
    database.run("UPDATE pokemon SET evolves_from_id = NULL, evolution_family_id = NULL "
                 "WHERE evolves_from_id IS NOT NULL OR evolution_family_id IS NOT NULL;");
    applyEvolutionAssignments(database, result.species);
    setMetadataValue(database, "evolution_graph_stamp", stamp);
    setMetadataValue(database, "evolution_unresolved_count", std::to_string(result.unresolvedCount));
    setMetadataValue(database, "evolution_disregarded_identity_count", std::to_string(result.disregardedIdentityCount));
}

// Ends the process-wide rebuild when it goes out of scope, also when an exception leaves the
// function. It must be created only after beginRebuild has returned true, and it cannot be copied
// because a copy would end the rebuild a second time.
class RebuildFlag {
public:
    RebuildFlag() = default;
    RebuildFlag(const RebuildFlag&) = delete;
    RebuildFlag& operator=(const RebuildFlag&) = delete;
    ~RebuildFlag() { EvolutionCatalogLoadCoordinator::shared().endRebuild(); }
};

} // namespace

std::string EvolutionStore::evolutionContentStamp()
{
    // Three matching cards, two of which name a parent, give "integrity-1|3|2|" followed by the
    // latest updated_at. A change that leaves both counts alone shows only through a later
    // updated_at. Altering the prefix makes stored stamps differ and so forces a rebuild.
    const auto stamp = m_db.queryOne(
        "SELECT COUNT(*), SUM(CASE WHEN length(trim(evolves_from)) > 0 THEN 1 ELSE 0 END), MAX(updated_at) "
        "FROM cards WHERE " +
            CardFamilySQL::isPokemonSupertype("supertype") + ";",
        {}, [](SQLiteStatement& row) {
            return "integrity-1|" + std::to_string(row.int64(0)) + "|" + std::to_string(row.int64(1)) + "|" +
                   row.string(2);
        });
    return stamp.value_or("integrity-1|0|0|");
}

// Without a stored stamp the comparison in rebuildEvolutionRelationships cannot match, so the next
// call goes on to a rebuild even if no card changed.
void EvolutionStore::forgetEvolutionGraphStamp()
{
    m_db.run("DELETE FROM database_metadata WHERE key = 'evolution_graph_stamp';");
}

// A null builder brings back the built-in rebuild.
void EvolutionStore::setEvolutionRelationshipBuilder(std::shared_ptr<EvolutionRelationshipBuilder> builder)
{
    auto access = m_db.exclusiveAccess();
    m_evolutionBuilder = std::move(builder);
}

void EvolutionStore::rebuildEvolutionRelationships()
{
    auto access = m_db.exclusiveAccess();
    const auto stamp = evolutionContentStamp();
    // An absent stamp is unequal to any text, so a first run falls through to the rebuild.
    if (metadataValue(m_db, "evolution_graph_stamp") == stamp) {
        return;
    }
    // One recomputation per process: another database instance may be rebuilding right now.
    if (!EvolutionCatalogLoadCoordinator::shared().beginRebuild()) {
        // The stored graph stays as it is, so the caller may go on with older links.
        return;
    }
    RebuildFlag flag;
    if (m_evolutionBuilder) {
        // The stamp is handed over but not stored here. Unless the builder saves it, the next call
        // finds a mismatch and rebuilds again.
        m_evolutionBuilder->rebuild(m_db, stamp);
        return;
    }
    // Facts are read and the graph is computed before the transaction opens, which then covers
    // only the writes. Exclusive access is held throughout.
    const auto result = EvolutionGraphBuilder::build(evolutionFacts(m_db));
    m_db.transaction([&] { writeBack(m_db, result, stamp); });
}

} // namespace tessavane
