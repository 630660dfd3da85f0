/*
 * Counts what the catalog tables hold and what in them does not fit together, and moves official
 * sets whose series is fragmented under a series the provider already has. The repair goes
 * provider by provider: it reads the known series ids, picks a target for each set, updates the
 * sets that have to move, then deletes official series that nothing refers to. Series of the user
 * provider are neither changed nor deleted by it. Both entry points hold the database's exclusive
 * access for their whole run.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/text/text_folding.h"
#include "models/catalog_ingest/catalog_artwork_path.h"
#include "models/catalog_transfer/catalog_integrity_report.h"
#include "models/catalog_transfer/catalog_series_canonicalizer.h"

#include <unordered_set>

namespace tessavane {
namespace {

constexpr std::string_view userProvider = "user";

struct SetSeriesRow {
    std::string setID;
    std::string seriesID;
    std::string seriesProviderID;
    std::string setProviderID;
    std::optional<std::string> logoURL;
    std::optional<std::string> symbolURL;
};

std::unordered_set<std::string> officialSeriesProviderIDs(SQLiteDatabase& database, std::string_view provider)
{
    const auto identifiers = database.query(
        "SELECT provider_series_id FROM series WHERE provider = ? AND provider != ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, provider, userProvider); },
        [](SQLiteStatement& row) { return row.string(0); });
    return {identifiers.begin(), identifiers.end()};
}

std::vector<SetSeriesRow> officialSetsWithSeries(SQLiteDatabase& database, std::string_view provider)
{
    // The inner join drops sets without a series, and a set placed under a user's own series is
    // left out, so the repair does not move it. The columns are read by position, in the order of
    // SetSeriesRow's fields.
    return database.query(
        "SELECT st.id, st.series_id, s.provider_series_id, st.provider_set_id, st.logo_remote_url, "
        "st.symbol_remote_url FROM sets st JOIN series s ON s.id = st.series_id "
        "WHERE st.provider = ? AND s.provider != ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, provider, userProvider); },
        [](SQLiteStatement& row) {
            return SetSeriesRow{row.string(0), row.string(1), row.string(2), row.string(3), row.text(4), row.text(5)};
        });
}

// The series a set belongs to: its artwork's series when known, else the known series its own series id extends,
// else its own series when that does not merely repeat the set's id.
std::string targetSeriesID(const SetSeriesRow& row, const std::unordered_set<std::string>& known)
{
    // The symbol is looked at only when there is no logo: a logo whose path yields no series does
    // not fall back to it.
    const auto& url = row.logoURL ? row.logoURL : row.symbolURL;
    const auto current = Text::trimmed(row.seriesProviderID);
    const auto fromURL =
        catalog_provider::CatalogArtworkPath::seriesID(url ? std::optional<std::string_view>(*url) : std::nullopt);
    if (fromURL && known.contains(*fromURL)) {
        return *fromURL;
    }
    if (!current.empty()) {
        if (auto prefix = CatalogSeriesCanonicalizer::longestProperPrefix(current, known)) {
            return *prefix;
        }
    }
    // Without an artwork series, this test and the last line give the same answer. It matters when
    // the artwork names a series that is not known: if current is "a1" and known, set "a1-2" keeps
    // "a1", while for set "a1" the artwork's series is returned and the caller looks it up.
    if (known.contains(current) && current != row.setProviderID) {
        return current;
    }
    return fromURL.value_or(current);
}

std::int64_t pruneUnreferencedOfficialSeries(SQLiteDatabase& database, std::string_view provider)
{
    const auto bindProvider = [&](SQLiteStatement& statement) { bindAll(statement, provider); };
    const auto before = database.scalarInt("SELECT COUNT(*) FROM series WHERE provider = ?;", bindProvider);
    // A series survives if a set or a set override still points to it. The NULL filters are
    // needed: a single NULL in a NOT IN list keeps the test from ever being true, and nothing
    // would be deleted.
    database.run("DELETE FROM series WHERE provider = ? AND provider != ? "
                 "AND id NOT IN (SELECT series_id FROM sets WHERE series_id IS NOT NULL) "
                 "AND id NOT IN (SELECT series_id FROM set_overrides WHERE series_id IS NOT NULL);",
                 [&](SQLiteStatement& statement) { bindAll(statement, provider, userProvider); });
    const auto after = database.scalarInt("SELECT COUNT(*) FROM series WHERE provider = ?;", bindProvider);
    return std::max<std::int64_t>(0, before - after);
}

CatalogSeriesReconcileResult reconcileProvider(SQLiteDatabase& database, std::string_view provider)
{
    CatalogSeriesReconcileResult result;
    const auto known = officialSeriesProviderIDs(database, provider);
    for (const auto& row : officialSetsWithSeries(database, provider)) {
        const auto target = targetSeriesID(row, known);
        if (target == row.seriesProviderID) {
            continue;
        }
        const auto seriesID = CatalogStore(database).existingSeriesID(provider, target);
        // A target without a series row leaves the set where it is. The id comparison catches a
        // target that differs only in text, say by trimmed spaces, yet leads to the row already
        // used, so reassignedSets counts real moves.
        if (!seriesID || seriesID->rawValue() == row.seriesID) {
            continue;
        }
        database.run("UPDATE sets SET series_id = ? WHERE id = ?;",
                     [&](SQLiteStatement& statement) { bindAll(statement, seriesID->rawValue(), row.setID); });
        ++result.reassignedSets;
    }
    // Has to follow the moves, since they are what leaves a fragment series without sets.
    result.prunedSeries = pruneUnreferencedOfficialSeries(database, provider);
    return result;
}

} // namespace

CatalogIntegrityReport CatalogStore::catalogIntegrityReport(ReportFingerprint fingerprint)
{
    const auto lock = m_db.exclusiveAccess();
    CatalogIntegrityReport report;
    const auto all = catalogCounts();
    report.cards = all.cards;
    report.sets = all.sets;
    report.series = all.series;
    const auto official = officialCatalogCounts();
    report.officialCards = official.cards;
    report.officialSets = official.sets;
    report.officialSeries = official.series;
    // Overrides are not considered here, so a series that only a set override refers to counts as
    // orphaned although the pruning keeps it.
    report.orphanedSeries =
        m_db.scalarInt("SELECT COUNT(*) FROM series s LEFT JOIN sets st ON st.series_id = s.id WHERE "
                       "st.id IS NULL AND s.provider != ?;",
                       [](SQLiteStatement& statement) { bindAll(statement, userProvider); });
    // Counts ids, not surplus rows: an id found three times adds 1.
    report.duplicateSeriesIDs =
        m_db.scalarInt("SELECT COUNT(*) FROM (SELECT id FROM series GROUP BY id HAVING COUNT(*) > 1);");
    report.duplicateSetIDs =
        m_db.scalarInt("SELECT COUNT(*) FROM (SELECT id FROM sets GROUP BY id HAVING COUNT(*) > 1);");
    // Covers cards with a NULL set_id as well as those whose set is gone, whatever their provider.
    report.orphanedCards =
        m_db.scalarInt("SELECT COUNT(*) FROM cards c LEFT JOIN sets st ON st.id = c.set_id WHERE st.id IS NULL;");
    report.orphanedSets =
        m_db.scalarInt("SELECT COUNT(*) FROM sets st LEFT JOIN series s ON s.id = st.series_id WHERE s.id IS NULL;");
    // 102 official cards against 100 known ones count; equal numbers or a missing one do not.
    report.officialCountExceedsKnown = m_db.scalarInt(
        "SELECT COUNT(*) FROM sets WHERE official_card_count IS NOT NULL AND total_known_card_count IS NOT "
        "NULL AND official_card_count > total_known_card_count;");
    if (fingerprint == ReportFingerprint::computed) {
        report.fingerprint = catalogContentFingerprint();
    }
    return report;
}

CatalogSeriesReconcileResult CatalogStore::reconcileFragmentedSeries()
{
    const auto lock = m_db.exclusiveAccess();
    const auto providers = m_db.query(
        "SELECT DISTINCT provider FROM series WHERE provider != ?;",
        [](SQLiteStatement& statement) { bindAll(statement, userProvider); },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    CatalogSeriesReconcileResult total;
    for (const auto& provider : providers) {
        if (provider.empty()) {
            continue;
        }
        const auto result = reconcileProvider(m_db, provider);
        total.reassignedSets += result.reassignedSets;
        total.prunedSeries += result.prunedSeries;
    }
    return total;
}

} // namespace tessavane
