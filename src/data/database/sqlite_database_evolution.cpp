/*
 * Rebuilds the evolution relationships only when a stamp computed from the card rows differs from
 * the one kept in the metadata. The rebuilding itself is left to a replaceable builder, which is
 * handed both the database and the new stamp.
 */
#include "data/database/evolution_relationship_builder.h"
#include "data/database/sqlite_database.h"

namespace tessavane {

// Three cards, two of them with a non-blank evolves_from, give "integrity-1|3|2|" followed by the
// latest updated_at. Changing the prefix makes each stored stamp differ and so forces a rebuild.
std::string SQLiteDatabase::evolutionContentStamp()
{
    const auto stamp = queryOne(
        "SELECT COUNT(*), SUM(CASE WHEN TRIM(evolves_from, ' ' || char(9, 10, 11, 12, 13)) <> '' THEN 1 ELSE 0 END), "
        "MAX(updated_at) FROM cards WHERE LOWER(supertype) IN ('pokemon', 'pokémon');",
        {}, [](SQLiteStatement& row) {
            return "integrity-1|" + std::to_string(row.int64(0)) + "|" + std::to_string(row.int64(1)) + "|" +
                   row.string(2);
        });
    return stamp.value_or("integrity-1|0|0|");
}

void SQLiteDatabase::setEvolutionRelationshipBuilder(std::shared_ptr<EvolutionRelationshipBuilder> builder)
{
    auto access = exclusiveAccess();
    m_evolutionBuilder = std::move(builder);
}

void SQLiteDatabase::rebuildEvolutionRelationships()
{
    auto access = exclusiveAccess();
    const auto stamp = evolutionContentStamp();
    if (metadata("evolution_graph_stamp") == stamp) {
        return;
    }
    // The local copy shares ownership, so the builder outlives the call even if the member is
    // replaced meanwhile.
    std::shared_ptr<EvolutionRelationshipBuilder> builder = m_evolutionBuilder;
    if (!builder) {
        builder = std::make_shared<NoEvolutionRelationshipBuilder>();
    }
    builder->rebuild(*this, stamp);
}

} // namespace tessavane
