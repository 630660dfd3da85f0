/*
 * Answers which cards have a local picture, which of those still need a feature print, and how far
 * each set has got with both, and it keeps the table of failed prefetches. Most queries are
 * assembled from the FeaturePrintSQL fragments, so counts, work lists and status totals share one
 * definition of a local image and of a current print. Those fragments carry unnamed placeholders,
 * which makes the bind order part of each query: values must follow the order in which the
 * fragments appear in the text. Long lists can be read by offset or by a cursor taken from the
 * last row seen.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/artwork/feature_print_sql.h"
#include "data/stores/recognition/recognition_catalog_row_mapping.h"
#include "foundation/time/iso8601.h"

#include <algorithm>

namespace tessavane {
namespace {

// A row counts as registered artwork when it belongs to a card and has a local file. Rows without
// a card, such as a set logo stored with a NULL card_id, are left out.
constexpr std::string_view localImageRow = "card_id IS NOT NULL AND local_relative_path IS NOT NULL";

// The column order is a contract with registeredArtworkRecord, which reads by index. The text ends
// in WHERE, so a caller must append a condition.
constexpr std::string_view registeredArtworkColumns =
    "SELECT id, card_id, kind, local_relative_path, checksum_sha256, width, height FROM card_images WHERE ";

// Expects rows selected through registeredArtworkColumns and filtered by localImageRow; that
// filter is what keeps NULL out of the card id and the path read here.
RegisteredArtworkRecord registeredArtworkRecord(SQLiteStatement& row)
{
    RegisteredArtworkRecord record;
    record.imageID = ImageID(row.string(0));
    record.cardID = CardID(row.string(1));
    // Rows of kinds this build does not know are card pictures all the same.
    record.kind = imageKindFromString(row.string(2)).value_or(ImageKind::cardSmall);
    record.localRelativePath = row.string(3);
    record.checksumSHA256 = row.text(4);
    record.width = row.optionalInt64(5);
    record.height = row.optionalInt64(6);
    return record;
}

// Accepts paths of the form Images/Cards/<something>/small.webp. The length test stops prefix and
// suffix from sharing a slash: "Images/Cards/small.webp" has 23 characters, fewer than 13 + 11,
// and is refused, while "Images/Cards/abc/small.webp" has 27 and passes. Two dots in a row
// anywhere in the path also refuse it.
bool isRedundantSmallThumbnailPath(std::string_view path)
{
    constexpr std::string_view prefix = "Images/Cards/";
    constexpr std::string_view suffix = "/small.webp";
    return path.size() >= prefix.size() + suffix.size() && path.substr(0, prefix.size()) == prefix &&
           path.substr(path.size() - suffix.size()) == suffix && path.find("..") == std::string_view::npos;
}

} // namespace

std::int64_t ArtworkStore::catalogCardCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM cards;");
}

std::int64_t ArtworkStore::countRegisteredArtworkRecords()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE " + std::string(localImageRow) + ";");
}

// Counts cards, not files: a card with a local small and a local large picture adds one here and
// two in countRegisteredArtworkRecords.
std::int64_t ArtworkStore::countRegisteredArtworkCards()
{
    return m_db.scalarInt("SELECT COUNT(DISTINCT card_id) FROM card_images WHERE " + std::string(localImageRow) + ";");
}

std::int64_t ArtworkStore::countMissingArtworkCards()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE NOT " + FeaturePrintSQL::hasLocalImage("c.id") + ";");
}

bool ArtworkStore::cardExists(const CardID& id)
{
    // The inner LIMIT 1 lets the lookup stop at the first match, so the outer count is 0 or 1.
    return m_db.scalarInt("SELECT COUNT(*) FROM (SELECT 1 FROM cards WHERE id = ? LIMIT 1);",
                          [&](SQLiteStatement& statement) { bindAll(statement, id.rawValue()); }) > 0;
}

std::vector<RegisteredArtworkRecord> ArtworkStore::registeredArtworkRecords(std::int64_t limit, std::int64_t offset)
{
    return m_db.query(
        std::string(registeredArtworkColumns) + std::string(localImageRow) +
            " ORDER BY card_id, kind LIMIT ? OFFSET ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, limit, offset); }, registeredArtworkRecord);
}

// Pages by key instead of offset, so a later page starts right after the last row seen even if
// earlier rows were added or removed meanwhile. Pass the returned page's last key back in to
// continue; an empty page leaves that key at its default.
ArtworkStore::RegisteredArtworkPage
ArtworkStore::registeredArtworkRecordsAfter(const std::optional<RegisteredArtworkKey>& after, std::int64_t limit)
{
    RegisteredArtworkPage page;
    // Without a cursor a default key is bound, which lets the first page use the same SQL and the
    // same four binds as later ones.
    const auto key = after.value_or(RegisteredArtworkKey{});
    m_db.query(
        std::string(registeredArtworkColumns) + std::string(localImageRow) +
            " AND (card_id, kind, id) > (?, ?, ?) ORDER BY card_id, kind, id LIMIT ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, key.cardID, key.kind, key.imageID, limit); },
        [&page](SQLiteStatement& row) {
            // Overwritten on each row, so it ends as the key of the final one. It keeps the kind
            // as stored text, because the record may have mapped an unknown kind to cardSmall and
            // a cursor built from that would not match the sort order.
            page.last = RegisteredArtworkKey{row.string(1), row.string(2), row.string(0)};
            page.records.push_back(registeredArtworkRecord(row));
            // The rows are gathered in page; the returned number is a filler for the query's own
            // result, which is dropped.
            return 0;
        });
    return page;
}

std::int64_t ArtworkStore::countCardsNeedingFeatureIndex(std::string_view algorithm, std::int64_t version)
{
    // The algorithm is bound twice because algorithmMatch compares it with two columns; the
    // version follows. hasLocalImage has no placeholder.
    return m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE " + FeaturePrintSQL::hasLocalImage("c.id") + " AND NOT " +
                              FeaturePrintSQL::hasCurrentFeaturePrint("c.id") + ";",
                          [&](SQLiteStatement& statement) { bindAll(statement, algorithm, algorithm, version); });
}

std::vector<RecognitionCatalogRow> ArtworkStore::cardsNeedingFeatureIndex(std::string_view algorithm,
                                                                          std::int64_t version, std::int64_t limit,
                                                                          std::int64_t offset)
{
    const std::string sql = RecognitionCatalogRowSQL::baseRowQuery() + "WHERE " +
                            FeaturePrintSQL::hasLocalImage("c.id") + " AND NOT " +
                            FeaturePrintSQL::hasCurrentFeaturePrint("c.id") + "\nORDER BY c.name LIMIT ? OFFSET ?;";
    return m_db.query(
        sql, [&](SQLiteStatement& statement) { bindAll(statement, algorithm, algorithm, version, limit, offset); },
        mapRecognitionCatalogRow);
}

std::vector<RecognitionCatalogRow>
ArtworkStore::cardsNeedingFeatureIndexAfter(std::string_view algorithm, std::int64_t version, std::int64_t limit,
                                            const std::optional<FeatureIndexPageKey>& after)
{
    // The id breaks ties between cards of the same name. After the key ("Fox", "c2") the next rows
    // are "Fox" with id "c3", then later names. Cards that gain a print between calls leave the
    // result without shifting the pages that follow.
    const std::string sql = RecognitionCatalogRowSQL::baseRowQuery() + "WHERE " +
                            FeaturePrintSQL::hasLocalImage("c.id") + " AND NOT " +
                            FeaturePrintSQL::hasCurrentFeaturePrint("c.id") +
                            (after ? " AND (c.name, c.id) > (?, ?)" : "") + "\nORDER BY c.name, c.id LIMIT ?;";
    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            // The cursor adds two placeholders between the version and the limit, so this test
            // must agree with the one that builds the SQL.
            if (after) {
                bindAll(statement, algorithm, algorithm, version, std::string_view(after->name),
                        std::string_view(after->cardID), limit);
            } else {
                bindAll(statement, algorithm, algorithm, version, limit);
            }
        },
        mapRecognitionCatalogRow);
}

std::int64_t ArtworkStore::countStaleFeatures(std::string_view algorithm, std::int64_t version)
{
    // A row without a stored version counts as version 1, so it is stale when 2 is asked for but
    // not, on that ground, when 1 is. Two missing checksums compare as equal. The join leaves out
    // features of cards that have no local picture.
    return m_db.scalarInt("SELECT COUNT(*) FROM image_features f JOIN card_images i ON i.card_id = f.card_id AND "
                          "i.local_relative_path IS NOT NULL WHERE f.card_id IS NOT NULL AND " +
                              FeaturePrintSQL::algorithmMatch() +
                              " AND (COALESCE(f.feature_version, 1) != ? OR f.feature_data IS NULL OR "
                              "COALESCE(f.source_image_checksum, '') != COALESCE(i.checksum_sha256, ''));",
                          [&](SQLiteStatement& statement) { bindAll(statement, algorithm, algorithm, version); });
}

// Clears database paths and leaves the files alone. Paths that fail the thumbnail test are
// skipped, and a repeated path adds nothing the second time because its rows no longer match. The
// result is the number of rows changed, with one shared timestamp and one transaction for the
// whole list.
std::int64_t ArtworkStore::clearCatalogSmallThumbnailPaths(const std::vector<std::string>& relativePaths)
{
    if (relativePaths.empty()) {
        return 0;
    }
    return m_db.transaction([&] {
        const auto now = ISO8601::nowString();
        std::int64_t changed = 0;
        for (const auto& path : relativePaths) {
            if (!isRedundantSmallThumbnailPath(path)) {
                continue;
            }
            m_db.run("UPDATE card_images SET local_relative_path = NULL, updated_at = ? WHERE kind = 'cardSmall' AND "
                     "local_relative_path = ?;",
                     [&](SQLiteStatement& statement) { bindAll(statement, now, path); });
            // changes() reports on the connection's most recent INSERT, UPDATE or DELETE, so it
            // must be read before another such statement runs.
            changed += m_db.scalarInt("SELECT changes();");
        }
        return changed;
    });
}

// ---- Offline artwork status and prefetch failures ----

std::int64_t ArtworkStore::artworkCount(const SetID& setID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE c.set_id = ? AND " +
                              FeaturePrintSQL::hasLocalImage("c.id") + ";",
                          [&](SQLiteStatement& statement) { bindAll(statement, setID.rawValue()); });
}

std::int64_t ArtworkStore::featureCount(const SetID& setID, std::string_view algorithm, std::int64_t version)
{
    return m_db.scalarInt(
        "SELECT COUNT(*) FROM cards c WHERE c.set_id = ? AND " + FeaturePrintSQL::hasLocalImage("c.id") + " AND " +
            FeaturePrintSQL::hasCurrentFeaturePrint("c.id") + ";",
        [&](SQLiteStatement& statement) { bindAll(statement, setID, algorithm, algorithm, version); });
}

std::int64_t ArtworkStore::countSetsStoredInSeries(const SeriesID& seriesID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sets WHERE series_id = ?;",
                          [&](SQLiteStatement& statement) { bindAll(statement, seriesID.rawValue()); });
}

std::int64_t ArtworkStore::prefetchFailureCount(const SetID& setID)
{
    // Failures are stored one per card, so this is the number of failed cards in the set, however
    // often each was tried.
    return m_db.scalarInt(
        "SELECT COUNT(*) FROM artwork_prefetch_failures pf JOIN cards c ON c.id = pf.card_id WHERE c.set_id = ?;",
        [&](SQLiteStatement& statement) { bindAll(statement, setID.rawValue()); });
}

SetOfflineArtworkStatus ArtworkStore::offlineArtworkStatus(const SetID& setID, std::string_view algorithm,
                                                           std::int64_t version)
{
    SetOfflineArtworkStatus status;
    status.setID = setID;
    status.cardCount = m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE set_id = ?;",
                                      [&](SQLiteStatement& statement) { bindAll(statement, setID.rawValue()); });
    status.artworkCached = artworkCount(setID);
    status.featuresReady = featureCount(setID, algorithm, version);
    status.downloadFailures = prefetchFailureCount(setID);
    return status;
}

// Gives totals over the whole list, not a status per set. The empty list returns early with
// default counts and runs no query.
OfflineArtworkCounts ArtworkStore::offlineArtworkStatus(const std::vector<SetID>& setIDs, std::string_view algorithm,
                                                        std::int64_t version)
{
    if (setIDs.empty()) {
        return {};
    }
    const SQLiteInList sets(setIDs);
    const auto inList = "c.set_id IN " + std::string(SQLiteInList::sql);
    OfflineArtworkCounts counts;
    counts.cardCount = m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE " + inList + ";", bindValues(sets));
    counts.artworkCached = m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE " + inList + " AND " +
                                              FeaturePrintSQL::hasLocalImage("c.id") + ";",
                                          bindValues(sets));
    // The list is bound first because its IN clause comes before the feature print fragment in the
    // text.
    counts.featuresReady = m_db.scalarInt(
        "SELECT COUNT(*) FROM cards c WHERE " + inList + " AND " + FeaturePrintSQL::hasLocalImage("c.id") + " AND " +
            FeaturePrintSQL::hasCurrentFeaturePrint("c.id") + ";",
        [&](SQLiteStatement& statement) { bindAll(statement, sets, algorithm, algorithm, version); });
    counts.downloadFailures = m_db.scalarInt(
        "SELECT COUNT(*) FROM artwork_prefetch_failures pf JOIN cards c ON c.id = pf.card_id WHERE " + inList + ";",
        bindValues(sets));
    return counts;
}

std::unordered_map<SetID, SetOfflineArtworkStatus> ArtworkStore::offlineArtworkStatusBySet(std::string_view algorithm,
                                                                                           std::int64_t version)
{
    // One grouped query replaces four queries per set. A set with three cards, two with local
    // pictures and one of them with a current print, yields 3, 2 and 1. The feature sum needs no
    // separate image test: without a local picture the preferred checksum is NULL and the
    // comparison cannot match.
    const auto rows = m_db.query(
        "SELECT c.set_id, COUNT(*) AS card_count, SUM(CASE WHEN " + FeaturePrintSQL::hasLocalImage("c.id") +
            " THEN 1 ELSE 0 END) AS artwork_count, SUM(CASE WHEN " + FeaturePrintSQL::hasCurrentFeaturePrint("c.id") +
            " THEN 1 ELSE 0 END) AS feature_count, (SELECT COUNT(*) FROM artwork_prefetch_failures pf JOIN cards fc "
            "ON fc.id = pf.card_id WHERE fc.set_id = c.set_id) AS failure_count FROM cards c GROUP BY c.set_id;",
        [&](SQLiteStatement& statement) { bindAll(statement, algorithm, algorithm, version); },
        [](SQLiteStatement& row) {
            SetOfflineArtworkStatus status;
            status.setID = SetID(row.string(0));
            status.cardCount = row.int64(1);
            status.artworkCached = row.int64(2);
            status.featuresReady = row.int64(3);
            status.downloadFailures = row.int64(4);
            return status;
        });
    // Sets without cards form no group and so have no entry; a caller has to treat a missing key
    // as a set with nothing counted.
    std::unordered_map<SetID, SetOfflineArtworkStatus> bySet;
    for (const auto& status : rows) {
        bySet.emplace(status.setID, status);
    }
    return bySet;
}

std::vector<CardID> ArtworkStore::cardsNeedingFeaturePrefetch(const std::vector<SetID>& setIDs,
                                                              std::string_view algorithm, std::int64_t version,
                                                              std::int64_t limit, std::int64_t offset)
{
    if (setIDs.empty()) {
        return {};
    }
    // Collector numbers sort as text, so "10" comes before "2". The final c.id makes the order
    // total, which offset paging depends on. Cards without a local picture are not listed, since
    // there is nothing to compute a print from.
    return m_db.query(
        "SELECT c.id FROM cards c WHERE c.set_id IN " + std::string(SQLiteInList::sql) + " AND " +
            FeaturePrintSQL::hasLocalImage("c.id") + " AND NOT " + FeaturePrintSQL::hasCurrentFeaturePrint("c.id") +
            " ORDER BY c.set_id, CAST(c.collector_number AS TEXT), c.id LIMIT ? OFFSET ?;",
        [&](SQLiteStatement& statement) {
            bindAll(statement, SQLiteInList(setIDs), algorithm, algorithm, version, limit, offset);
        },
        [](SQLiteStatement& row) { return CardID(row.string(0)); });
}

void ArtworkStore::clearPrefetchFailure(const CardID& cardID)
{
    m_db.run("DELETE FROM artwork_prefetch_failures WHERE card_id = ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); });
}

void ArtworkStore::recordPrefetchFailure(const CardID& cardID, ArtworkPrefetchFailureKind kind,
                                         const std::optional<std::string>& message)
{
    // A repeated failure replaces the card's row, including its message: passing no message
    // removes the earlier one.
    m_db.run("INSERT INTO artwork_prefetch_failures (card_id, failure_kind, message, failed_at) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(card_id) DO UPDATE SET failure_kind = excluded.failure_kind, message = excluded.message, "
             "failed_at = excluded.failed_at;",
             [&](SQLiteStatement& statement) {
                 bindAll(statement, cardID.rawValue(), toString(kind), message, ISO8601::nowString());
             });
}

} // namespace tessavane
