#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "domain/models/catalog_ingest/catalog_ingest_set.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"

#include <algorithm>

namespace tessavane {
namespace {

std::optional<std::int64_t> secretCardCount(const CatalogIngestSet& set)
{
    if (!set.officialCardCount || !set.totalCardCount) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, *set.totalCardCount - *set.officialCardCount);
}

std::string setAbbreviation(const CatalogIngestSet& set)
{
    if (set.officialAbbreviation) {
        auto trimmedAbbreviation = Text::trimmed(*set.officialAbbreviation);
        if (!trimmedAbbreviation.empty()) {
            return trimmedAbbreviation;
        }
    }
    return CatalogRowKeys::defaultAbbreviation(set.providerID);
}

constexpr std::string_view upsertSeriesSQL = R"SQL(
INSERT INTO series (id, provider, provider_series_id, name, abbreviation, logo_remote_url, release_era, language,
                    metadata_json, last_synchronized_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)
ON CONFLICT(id) DO UPDATE SET
    name = excluded.name,
    logo_remote_url = excluded.logo_remote_url,
    language = excluded.language,
    last_synchronized_at = excluded.last_synchronized_at;)SQL";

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
    m_db.run(upsertSeriesSQL, [&](SQLiteStatement& statement) {
        statement.bind(key, 1);
        statement.bind(provider, 2);
        statement.bind(series.providerID, 3);
        statement.bind(series.name, 4);
        statement.bind(CatalogRowKeys::defaultAbbreviation(series.providerID), 5);
        statement.bind(series.logoURL, 6);
        // The series name doubles as its era.
        statement.bind(series.name, 7);
        statement.bind(series.language.value_or("en"), 8);
        statement.bind(now, 9);
    });
    return SeriesID(key);
}

SetID CatalogStore::upsertSet(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider)
{
    const auto key = CatalogRowKeys::set(provider, set.providerID);
    const auto now = ISO8601::nowString();
    m_db.run(upsertSetSQL, [&](SQLiteStatement& statement) {
        statement.bind(key, 1);
        statement.bind(provider, 2);
        statement.bind(set.providerID, 3);
        statement.bind(seriesID.rawValue(), 4);
        statement.bind(set.name, 5);
        statement.bind(set.name, 6);
        statement.bind(setAbbreviation(set), 7);
        statement.bind(set.providerID, 8);
        statement.bind(set.logoURL, 9);
        statement.bind(set.symbolURL, 10);
        statement.bind(ISO8601::calendarString(set.releaseDate), 11);
        statement.bind(set.officialCardCount, 12);
        statement.bind(set.totalCardCount, 13);
        statement.bind(secretCardCount(set), 14);
        statement.bind(set.reverseCardCount, 15);
        statement.bind(set.holoCardCount, 16);
        statement.bind(set.normalCardCount, 17);
        statement.bind(set.firstEditionCardCount, 18);
        statement.bind(set.tcgOnlineCode, 19);
        statement.bind(set.language.value_or("en"), 20);
        statement.bind(set.standardLegal, 21);
        statement.bind(set.expandedLegal, 22);
        statement.bind(set.rawJSON, 23);
        statement.bind(now, 24);
    });
    return SetID(key);
}

std::optional<SeriesID> CatalogStore::existingSeriesID(std::string_view provider, std::string_view providerSeriesID)
{
    return m_db.queryOne(
        "SELECT id FROM series WHERE provider = ? AND provider_series_id = ?;",
        [&](SQLiteStatement& statement) {
            statement.bind(provider, 1);
            statement.bind(providerSeriesID, 2);
        },
        [](SQLiteStatement& row) { return SeriesID(row.string(0)); });
}

} // namespace tessavane
