/*
 * Writes a provider's series and sets into the catalog, inserting new rows and updating known
 * ones. Row ids are built from the provider and its own id, so ingesting the same item again
 * reaches the same row. A set row stores its series id, so that id is obtained first, from
 * upsertSeries or, for a series already stored, from existingSeriesID. The update clauses decide
 * which columns a later ingest may change.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_ingest/catalog_ingest_set.h"

#include <algorithm>

namespace tessavane {
namespace {

// With 120 cards in total and 100 official this gives 20; with 90 and 100 it gives 0 instead of
// -10. If either count is unknown the result is empty and stored as NULL, which stays distinct
// from a known 0.
std::optional<std::int64_t> secretCardCount(const CatalogIngestSet& set)
{
    if (!set.officialCardCount || !set.totalCardCount) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, *set.totalCardCount - *set.officialCardCount);
}

std::string setAbbreviation(const CatalogIngestSet& set)
{
    // An abbreviation of blanks alone counts as missing, so the default made from the provider's
    // id is used.
    if (set.officialAbbreviation) {
        auto trimmedAbbreviation = Text::trimmed(*set.officialAbbreviation);
        if (!trimmedAbbreviation.empty()) {
            return trimmedAbbreviation;
        }
    }
    return CatalogRowKeys::defaultAbbreviation(set.providerID);
}

// On conflict just the name, logo, language and time are replaced. The abbreviation and era keep
// the values of the first insert, so a renamed series keeps its old name as its era. The metadata
// starts as NULL and is not touched by later upserts.
constexpr std::string_view upsertSeriesSQL = R"SQL(
INSERT INTO series (id, provider, provider_series_id, name, abbreviation, logo_remote_url, release_era, language,
                    metadata_json, last_synchronized_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)
ON CONFLICT(id) DO UPDATE SET
    name = excluded.name,
    logo_remote_url = excluded.logo_remote_url,
    language = excluded.language,
    last_synchronized_at = excluded.last_synchronized_at;)SQL";

// On conflict everything but the id, provider and provider_set_id is replaced. A value absent from
// the new ingest therefore overwrites a stored one with NULL.
constexpr std::string_view upsertSetSQL = R"SQL(
INSERT INTO sets (id, provider, provider_set_id, series_id, name, printed_name, abbreviation, set_code,
                  logo_remote_url, symbol_remote_url, release_date, official_card_count, total_known_card_count,
                  secret_card_count, reverse_card_count, holo_card_count, normal_card_count,
                  first_edition_card_count, tcg_online_code, language, standard_legal, expanded_legal,
                  metadata_json, last_synchronized_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
ON CONFLICT(id) DO UPDATE SET
    series_id = excluded.series_id,
    name = excluded.name,
    printed_name = excluded.printed_name,
    abbreviation = excluded.abbreviation,
    set_code = excluded.set_code,
    logo_remote_url = excluded.logo_remote_url,
    symbol_remote_url = excluded.symbol_remote_url,
    release_date = excluded.release_date,
    official_card_count = excluded.official_card_count,
    total_known_card_count = excluded.total_known_card_count,
    secret_card_count = excluded.secret_card_count,
    reverse_card_count = excluded.reverse_card_count,
    holo_card_count = excluded.holo_card_count,
    normal_card_count = excluded.normal_card_count,
    first_edition_card_count = excluded.first_edition_card_count,
    tcg_online_code = excluded.tcg_online_code,
    language = excluded.language,
    standard_legal = excluded.standard_legal,
    expanded_legal = excluded.expanded_legal,
    metadata_json = excluded.metadata_json,
    last_synchronized_at = excluded.last_synchronized_at;)SQL";

} // namespace

SeriesID CatalogStore::upsertSeries(const CatalogIngestSeries& series, std::string_view provider)
{
    const auto key = CatalogRowKeys::series(provider, series.providerID);
    const auto now = ISO8601::nowString();
    // The series name doubles as its era.
    m_db.run(upsertSeriesSQL, [&](SQLiteStatement& statement) {
        // Nine values for nine placeholders; metadata_json is a literal NULL in the SQL and takes
        // none. The order must follow the column list.
        bindAll(statement, key, provider, series.providerID, series.name,
                CatalogRowKeys::defaultAbbreviation(series.providerID), series.logoURL, series.name,
                series.language.value_or("en"), now);
    });
    // The conflict target is the id itself, so the key names the row whether it was inserted or
    // updated, and no read back is needed.
    return SeriesID(key);
}

SetID CatalogStore::upsertSet(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider)
{
    const auto key = CatalogRowKeys::set(provider, set.providerID);
    const auto now = ISO8601::nowString();
    m_db.run(upsertSetSQL, [&](SQLiteStatement& statement) {
        // The name fills both name and printed_name, and the provider's id fills both
        // provider_set_id and set_code. A set without a language is stored as "en".
        bindAll(statement, key, provider, set.providerID, seriesID, set.name, set.name, setAbbreviation(set),
                set.providerID, set.logoURL, set.symbolURL, ISO8601::calendarString(set.releaseDate),
                set.officialCardCount, set.totalCardCount, secretCardCount(set), set.reverseCardCount,
                set.holoCardCount, set.normalCardCount, set.firstEditionCardCount, set.tcgOnlineCode,
                set.language.value_or("en"), set.standardLegal, set.expandedLegal, set.rawJSON, now);
    });
    return SetID(key);
}

// Searches by the provider's own id and writes nothing; the result is empty when that series has
// not been stored yet.
std::optional<SeriesID> CatalogStore::existingSeriesID(std::string_view provider, std::string_view providerSeriesID)
{
    return m_db.queryOne(
        "SELECT id FROM series WHERE provider = ? AND provider_series_id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, provider, providerSeriesID); },
        [](SQLiteStatement& row) { return SeriesID(row.string(0)); });
}

} // namespace tessavane
