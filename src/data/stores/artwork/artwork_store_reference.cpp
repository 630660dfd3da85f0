/*
 * Lists the remote logo and symbol addresses of series and sets, and keeps a table of reference
 * assets that failed. The listing queries sort by name without regard to ASCII case, and their row
 * lambdas read columns by position, so a SELECT list and its lambda must change together. The
 * failure table holds one row per asset key: recording overwrites that row, clearing deletes it,
 * and the two readers look at just the permanent kinds.
 */
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/time/iso8601.h"

namespace tessavane {
namespace {

// Shared by the key list and the count so that both agree on what is permanent. Rows of other
// kinds stay in the table but are not reported by either.
constexpr std::string_view permanentFailureFilter = "failure_kind IN ('permanentUnavailable', 'invalidImage')";

} // namespace

std::vector<ReferenceArtworkSeriesLogoRow> ArtworkStore::referenceArtworkSeriesLogoRows()
{
    return m_db.query("SELECT id, logo_remote_url FROM series ORDER BY name COLLATE NOCASE;", {},
                      [](SQLiteStatement& row) {
                          return ReferenceArtworkSeriesLogoRow{SeriesID(row.string(0)), row.url(1)};
                      });
}

std::vector<ReferenceArtworkSetLogoRow> ArtworkStore::referenceArtworkSetLogoRows()
{
    // The LEFT JOIN keeps sets without an override row; their path is NULL and the CASE gives 0. A
    // path of spaces trims to '' and gives 0 too.
    return m_db.query(
        "SELECT st.id, st.logo_remote_url, CASE WHEN ov.local_logo_relative_path IS NOT NULL AND "
        "TRIM(ov.local_logo_relative_path) != '' THEN 1 ELSE 0 END FROM sets st "
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id ORDER BY st.name COLLATE NOCASE;",
        {}, [](SQLiteStatement& row) {
            return ReferenceArtworkSetLogoRow{SetID(row.string(0)), row.url(1), row.optionalInt64(2).value_or(0) != 0};
        });
}

std::vector<ReferenceArtworkSetSymbolRow> ArtworkStore::referenceArtworkSetSymbolRows()
{
    return m_db.query("SELECT id, symbol_remote_url FROM sets ORDER BY name COLLATE NOCASE;", {},
                      [](SQLiteStatement& row) {
                          return ReferenceArtworkSetSymbolRow{SetID(row.string(0)), row.url(1)};
                      });
}

std::unordered_set<std::string> ArtworkStore::referenceArtworkPermanentFailureKeys()
{
    const auto keys = m_db.query("SELECT asset_key FROM reference_artwork_failures WHERE " +
                                     std::string(permanentFailureFilter) + ";",
                                 {}, [](SQLiteStatement& row) { return row.string(0); });
    return {keys.begin(), keys.end()};
}

std::int64_t ArtworkStore::referenceArtworkPermanentFailureCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM reference_artwork_failures WHERE " +
                          std::string(permanentFailureFilter) + ";");
}

void ArtworkStore::clearReferenceArtworkFailure(std::string_view assetKey)
{
    m_db.run("DELETE FROM reference_artwork_failures WHERE asset_key = ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, assetKey); });
}

void ArtworkStore::recordReferenceArtworkFailure(std::string_view assetKey, std::string_view kind,
                                                 std::string_view entityID, std::string_view failureKind,
                                                 std::string_view message)
{
    // The upsert relies on asset_key being unique. The latest failure wins: a key stored as
    // 'invalidImage' drops out of the permanent readers once it is recorded again with a kind
    // outside their filter.
    m_db.run("INSERT INTO reference_artwork_failures (asset_key, kind, entity_id, failure_kind, message, failed_at) "
             "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(asset_key) DO UPDATE SET kind = excluded.kind, "
             "entity_id = excluded.entity_id, failure_kind = excluded.failure_kind, message = excluded.message, "
             "failed_at = excluded.failed_at;",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, assetKey, kind, entityID, failureKind, message, ISO8601::nowString());
             });
}

} // namespace tessavane
