/*
 * Reads the catalog for browsing: counts, series, sets, species, the cards of a species and the
 * time of the last finished sync. Series and set queries extend two shared SELECT texts with their
 * own filter and order, and the row mappers pick columns by name. Local overrides are merged
 * inside that SQL, so callers receive the effective values directly.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/catalog_species_row.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_card.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr std::string_view catalogStoreReadsUserProvider = "user";

// The card count goes set by set through the cards' set index instead of joining every card to its set.
const std::string& seriesSelect()
{
    // An override can move a set to another series, so both counts go by the effective series: a
    // set stored under A and overridden to B counts only for B. SUM over no sets is NULL, hence
    // the outer COALESCE to 0. The text ends after FROM so that callers can append a filter and
    // order.
    static const std::string select =
        "SELECT s.id, s.provider, s.provider_series_id, s.name, s.abbreviation, s.logo_image_id, s.logo_remote_url, "
        "s.release_era, s.start_date, s.end_date, s.language, s.region, s.last_synchronized_at, "
        "(SELECT COUNT(*) FROM sets st LEFT JOIN set_overrides ov ON ov.set_id = st.id "
        "WHERE COALESCE(ov.series_id, st.series_id) = s.id) AS set_count, "
        "COALESCE((SELECT SUM((SELECT COUNT(*) FROM cards c WHERE c.set_id = st.id)) FROM sets st "
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id WHERE COALESCE(ov.series_id, st.series_id) = s.id), 0) "
        "AS card_count FROM series s";
    return select;
}

const std::string& setSelect()
{
    // An override's value wins where it is not null, and the provider_ columns carry the stored
    // value beside it. The overriding series is a LEFT JOIN because most sets may have none; an
    // inner join would drop them. Renaming an alias breaks the mapping by column name, and callers
    // also rely on st and ov in the conditions they append.
    static const std::string select =
        "SELECT st.id, st.provider, st.provider_set_id, COALESCE(ov.series_id, st.series_id) AS series_id, "
        "COALESCE(os.name, s.name) AS series_name, COALESCE(ov.name, st.name) AS name, "
        "COALESCE(ov.printed_name, st.printed_name) AS printed_name, st.abbreviation, st.set_code, "
        "st.symbol_image_id, st.logo_image_id, st.logo_remote_url, st.symbol_remote_url, "
        "COALESCE(ov.release_date, st.release_date) AS release_date, "
        "COALESCE(ov.official_card_count, st.official_card_count) AS official_card_count, "
        "st.total_known_card_count, st.secret_card_count, st.language, st.region, st.expansion_type, "
        "st.regulation_era, st.standard_legal, st.expanded_legal, st.unlimited_legal, st.last_synchronized_at, "
        "(SELECT COUNT(*) FROM cards cc WHERE cc.set_id = st.id) AS local_card_count, st.name AS provider_name, "
        "st.release_date AS provider_release_date, st.series_id AS provider_series_id, "
        "s.name AS provider_series_name, ov.local_logo_relative_path, "
        "CASE WHEN ov.set_id IS NULL THEN 0 ELSE 1 END AS has_local_overrides, ov.updated_at AS override_updated_at, "
        "st.official_card_count AS provider_official_card_count "
        "FROM sets st JOIN series s ON s.id = st.series_id "
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id "
        "LEFT JOIN series os ON os.id = ov.series_id";
    return select;
}

std::int64_t countOf(SQLiteDatabase& database, std::string_view sql, const SQLiteBinder& bind = {})
{
    const auto count = database.queryOne(sql, bind, [](SQLiteStatement& row) { return row.int64(0); });
    return count.value_or(0);
}

// The binder holds a reference, not a copy, so the string must live until the query has run. The
// callers here build it inside the query call itself, which ensures that.
SQLiteBinder bindingText(const std::string& value)
{
    return [&value](SQLiteStatement& statement) { bindAll(statement, value); };
}

} // namespace

CatalogCounts CatalogStore::catalogCounts()
{
    // Held over all three counts so that they describe the same state of the catalog.
    auto access = m_db.exclusiveAccess();
    CatalogCounts counts;
    counts.cards = countOf(m_db, "SELECT COUNT(*) FROM cards;");
    counts.sets = countOf(m_db, "SELECT COUNT(*) FROM sets;");
    counts.series = countOf(m_db, "SELECT COUNT(*) FROM series;");
    return counts;
}

CatalogCounts CatalogStore::officialCatalogCounts()
{
    auto access = m_db.exclusiveAccess();
    const auto bindUser = [](SQLiteStatement& statement) { bindAll(statement, catalogStoreReadsUserProvider); };
    CatalogCounts counts;
    // Leaves out rows whose provider is "user". A null provider would not be counted either, since
    // NULL != ? is not true in SQL.
    counts.cards = countOf(m_db, "SELECT COUNT(*) FROM cards WHERE primary_provider != ?;", bindUser);
    counts.sets = countOf(m_db, "SELECT COUNT(*) FROM sets WHERE provider != ?;", bindUser);
    counts.series = countOf(m_db, "SELECT COUNT(*) FROM series WHERE provider != ?;", bindUser);
    return counts;
}

std::vector<Series> CatalogStore::allSeries()
{
    return m_db.query(seriesSelect() + " " + SQL::seriesBrowseOrder() + ";", {}, byColumnName(mapSeries));
}

std::optional<Series> CatalogStore::series(const SeriesID& id)
{
    return m_db.queryOne(seriesSelect() + " WHERE s.id = ?;", bindingText(id.rawValue()), byColumnName(mapSeries));
}

std::vector<ExpansionSet> CatalogStore::sets(const SeriesID& seriesID)
{
    // Filters by the same effective series as the counts in seriesSelect, so the list has as many
    // sets as set_count reports.
    return m_db.query(setSelect() + " WHERE COALESCE(ov.series_id, st.series_id) = ? " + SQL::setBrowseOrder() + ";",
                      bindingText(seriesID.rawValue()), byColumnName(mapSet));
}

std::vector<ExpansionSet> CatalogStore::allSets()
{
    return m_db.query(setSelect() + " " + SQL::setBrowseOrder() + ";", {}, byColumnName(mapSet));
}

std::vector<ExpansionSet> CatalogStore::recentSets(std::int64_t limit)
{
    // SQLite takes a negative LIMIT as no limit, so -1 would return every set; raised to 0 it
    // returns none.
    return m_db.query(setSelect() + " " + SQL::setBrowseOrder() + " LIMIT ?;",
                      bindValues(std::max<std::int64_t>(limit, 0)), byColumnName(mapSet));
}

std::optional<ExpansionSet> CatalogStore::set(const SetID& id)
{
    return m_db.queryOne(setSelect() + " WHERE st.id = ?;", bindingText(id.rawValue()), byColumnName(mapSet));
}

std::vector<PokemonSpecies> CatalogStore::allSpecies()
{
    // "IS NULL" yields 0 for numbered species and 1 for the rest, which puts those without a
    // number last, sorted by name.
    return m_db.query("SELECT " + std::string(CatalogSpeciesRow::columns("")) + " FROM pokemon" +
                          " ORDER BY national_pokedex_id IS NULL, national_pokedex_id, name;",
                      {}, byColumnName(CatalogSpeciesRow::map));
}

std::optional<PokemonSpecies> CatalogStore::species(const PokemonID& id)
{
    // Each call reads and maps the whole species table before it searches. The list is a temporary
    // owned by this loop, so the match can be moved out.
    for (auto& candidate : allSpecies()) {
        if (candidate.id == id) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

std::vector<CatalogCardSummary> CatalogStore::cards(const PokemonID& pokemonID)
{
    // EXISTS keeps a card to one row however many link rows fit, where a join could repeat it.
    // Cards run from the oldest set to the newest, undated sets last. The cast sorts "9" before
    // "10"; a number that starts with a letter casts to 0 and comes first, and the ID settles
    // ties.
    return m_db.query(
        SQL::cardSummarySelect() +
            " WHERE EXISTS (SELECT 1 FROM card_pokemon cp WHERE cp.card_id = c.id AND cp.pokemon_id = ?)"
            " ORDER BY st.release_date IS NULL, st.release_date, CAST(c.collector_number AS INTEGER), c.id;",
        bindingText(pokemonID.rawValue()), byColumnName(mapCardSummary));
}

std::optional<Timestamp> CatalogStore::lastSyncDate(SyncKind kind)
{
    const auto finished = m_db.queryOne(
        "SELECT finished_at FROM sync_history WHERE kind = ? AND status = 'completed' "
        "ORDER BY finished_at DESC LIMIT 1;",
        [kind](SQLiteStatement& statement) { bindAll(statement, toString(kind)); },
        [](SQLiteStatement& row) { return row.text(0); });
    // Two levels of optional: the outer is empty when no completed sync of this kind exists, the
    // inner when its finished_at is null. Nulls sort last under DESC, so the inner case arises
    // only if no completed row has a time.
    if (!finished || !*finished) {
        return std::nullopt;
    }
    return ISO8601::date(std::string_view(**finished));
}

} // namespace tessavane
