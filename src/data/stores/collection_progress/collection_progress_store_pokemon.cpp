/*
 * Reports for each species in the catalog how many cards are known, how many different ones are
 * owned and how many copies that makes, all from one query whose rows become summaries.
 */
#include "data/stores/collection_progress/collection_progress_store.h"

namespace tessavane {
namespace {

// Each species once, its card links counted apart from its owned cards so neither multiplies the other.
constexpr std::string_view pokemonCoverageSQL =
    "SELECT p.id, p.name, p.national_pokedex_id, p.generation, COALESCE(known.card_count, 0), "
    "COALESCE(owned.card_count, 0), COALESCE(owned.copies, 0) "
    "FROM pokemon p "
    "LEFT JOIN (SELECT pokemon_id, COUNT(*) AS card_count FROM card_pokemon GROUP BY pokemon_id) known "
    "ON known.pokemon_id = p.id "
    "LEFT JOIN (SELECT cp.pokemon_id, COUNT(DISTINCT cp.card_id) AS card_count, SUM(items.quantity) AS copies "
    "FROM card_pokemon cp "
    "JOIN (SELECT card_id, SUM(quantity) AS quantity FROM collection_items GROUP BY card_id) items "
    "ON items.card_id = cp.card_id GROUP BY cp.pokemon_id) owned "
    "ON owned.pokemon_id = p.id "
    "ORDER BY p.national_pokedex_id IS NULL, p.national_pokedex_id, p.name, p.id;";

} // namespace

std::vector<PokemonCollectionSummary> CollectionProgressStore::pokemonCoverage()
{
    // Columns are read by position, so the SELECT order and these indexes must change together. A
    // species with 5 linked cards, two of them owned in 3 and 1 copies, gives 5 known, 2 unique
    // and 4 physical.
    return m_db.query(pokemonCoverageSQL, {}, [](SQLiteStatement& row) {
        PokemonCollectionSummary summary;
        summary.id = PokemonID(row.string(0));
        summary.name = row.string(1);
        // A species without a number stays in the list, sorted after the numbered ones.
        summary.nationalPokedexID = row.optionalInt64(2);
        summary.generation = row.optionalInt64(3);
        summary.knownCards = row.int64(4);
        summary.uniqueOwned = row.int64(5);
        summary.physicalCopies = row.int64(6);
        // Known cards can be 0 here, for a species that no card links to.
        summary.catalogCompletion = PokemonCollectionSummary::completion(summary.uniqueOwned, summary.knownCards);
        return summary;
    });
}

} // namespace tessavane
