/*
 * Stores the feature prints of card pictures, serves them to searches and full walks, and logs
 * recognition runs. A print belongs to an algorithm and version, and most reads filter on both,
 * largely through the shared conditions of FeaturePrintSQL. Prints are large, so the queries are
 * shaped around indexes: walks seek to a key, searches go by card, and counts and stamps avoid the
 * prints altogether. A caller holding prints in memory can compare stamps to learn whether to load
 * them again. Progress figures combine these rows with the local pictures in card_images.
 */
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/artwork/feature_print_sql.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// A row of card id, print, source checksum and row id.
ArtworkStore::IndexedWholeFeature artworkIndexedWholeFeature(SQLiteStatement& row)
{
    // Columns are read by position, so a query using this mapper must select card id, print,
    // checksum and row id in this order. Searches put an empty text in the checksum's place to
    // keep the positions.
    return {CardID(row.string(0)), row.data(1).value_or(Blob{}), row.string(2), row.string(3)};
}

// Stands in for the algorithm of a row that names none.
constexpr std::string_view legacyFeatureAlgorithm = "vision-featureprint";

// A print search finds its rows by card in this index, which also holds their algorithm and version: those columns
// and the source checksum lie behind the prints in a row, so a search reading them would read every print the row
// holds instead of only the first.
constexpr std::string_view artworkSearchedPrintsIndex = "INDEXED BY idx_image_features_card_algo";

// Missing values get defaults: version 1, and the time of the read for the generation date. The
// region prints stay absent when they are not stored, so a caller can tell a missing print from an
// empty one.
StoredImageFeature mapStoredFeature(const SQLiteRowReader& row)
{
    StoredImageFeature feature;
    feature.id = row.string("id");
    feature.cardID = row.optionalID<CardID>("card_id");
    feature.imageID = row.optionalID<ImageID>("image_id");
    feature.algorithm = row.text("algorithm").value_or(std::string(legacyFeatureAlgorithm));
    feature.version = row.optionalInt64("feature_version").value_or(1);
    feature.sourceChecksum = row.string("source_image_checksum");
    feature.perceptualHash = row.text("perceptual_hash");
    feature.wholeFeature = row.data("feature_data");
    feature.artworkFeature = row.data("artwork_feature");
    feature.headerFeature = row.data("header_feature");
    feature.footerFeature = row.data("footer_feature");
    feature.symbolFeature = row.data("set_symbol_feature");
    feature.lastGeneratedAt = row.date("last_generated_at").value_or(std::chrono::system_clock::now());
    return feature;
}

} // namespace

// The algorithm is bound twice because its condition holds two placeholders; the version needs
// one. The selected algorithm is feature_algorithm, or algorithm_version where that is NULL.
// Should several rows match, LIMIT 1 returns one of them in no promised order.
std::optional<StoredImageFeature> ArtworkStore::storedFeature(const CardID& cardID, std::string_view algorithm,
                                                              std::int64_t version)
{
    return m_db.queryOne(
        "SELECT id, card_id, image_id, COALESCE(feature_algorithm, algorithm_version) AS algorithm, feature_version, "
        "source_image_checksum, perceptual_hash, feature_data, artwork_feature, header_feature, "
        "footer_feature, set_symbol_feature, last_generated_at FROM image_features f WHERE card_id = ? AND " +
            FeaturePrintSQL::algorithmMatch() + " AND " + FeaturePrintSQL::versionMatch() + " LIMIT 1;",
        bindValues(cardID, algorithm, algorithm, version), byColumnName(mapStoredFeature));
}

// The algorithm and version are each written to two columns: algorithm_version and
// feature_print_version (as text), and feature_algorithm and feature_version. A conflict refreshes
// only the second pair, which is why reads prefer feature_algorithm. Card, image and region also
// stay as first inserted. Unlike upsertImage, an absent print replaces a stored one with NULL, so
// the caller must pass the complete feature.
void ArtworkStore::upsertFeature(const StoredImageFeature& feature)
{
    m_db.run(
        "INSERT INTO image_features (id, card_id, image_id, algorithm_version, perceptual_hash, feature_print_version, "
        "feature_data, artwork_feature, header_feature, footer_feature, set_symbol_feature, last_generated_at, "
        "feature_algorithm, feature_version, source_image_checksum, region) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
        "perceptual_hash = excluded.perceptual_hash, feature_data = excluded.feature_data, "
        "artwork_feature = excluded.artwork_feature, header_feature = excluded.header_feature, "
        "footer_feature = excluded.footer_feature, set_symbol_feature = excluded.set_symbol_feature, "
        "last_generated_at = excluded.last_generated_at, feature_algorithm = excluded.feature_algorithm, "
        "feature_version = excluded.feature_version, source_image_checksum = excluded.source_image_checksum;",
        [&](SQLiteStatement& statement) {
            // Values are bound by position and must follow the 16 columns of the INSERT, so a new
            // column needs its place in both lists.
            bindAll(statement, feature.id, feature.cardID, feature.imageID, feature.algorithm, feature.perceptualHash,
                    std::to_string(feature.version), feature.wholeFeature, feature.artworkFeature,
                    feature.headerFeature, feature.footerFeature, feature.symbolFeature,
                    ISO8601::string(feature.lastGeneratedAt), feature.algorithm, feature.version,
                    feature.sourceChecksum, "whole");
        });
}

// To walk all prints, pass the card id and row id of the last row received as the next key. After
// (c1, r2) come (c1, r3) and (c2, r1), but not (c1, r1), because row ids are compared only within
// the same card. The default key of two empty texts sorts before every row, since empty card ids
// are excluded.
std::vector<ArtworkStore::IndexedWholeFeature> ArtworkStore::indexedWholeFeatures(std::string_view algorithm,
                                                                                  std::int64_t version,
                                                                                  std::int64_t limit,
                                                                                  const FeaturePageKey& after)
{
    // Empty ids and prints are left out in the query, so a short page always means the end of the walk. The
    // row-value comparison and the order are served by idx_image_features_card_page.
    return m_db.query(
        "SELECT card_id, feature_data, COALESCE(source_image_checksum, ''), id FROM image_features f "
        "WHERE card_id IS NOT NULL AND feature_data IS NOT NULL AND card_id <> '' AND length(feature_data) > 0 "
        "AND (card_id, id) > (?, ?) AND " +
            FeaturePrintSQL::algorithmMatch() + " AND " + FeaturePrintSQL::versionMatch() +
            " ORDER BY card_id, id LIMIT ?;",
        [&](SQLiteStatement& statement) {
            // The key is bound first because its comparison stands before the algorithm and
            // version conditions in the text.
            bindAll(statement, after.cardID, after.rowID, algorithm, algorithm, version, limit);
        },
        artworkIndexedWholeFeature);
}

// NOCASE folds only the ASCII letters, so "Abc" finds "ABC", while "é" and "É" remain different.
// Sets are not joined here, so a card whose set is not stored can still contribute prints,
// although cardsNamed leaves it out.
std::vector<ArtworkStore::IndexedWholeFeature>
ArtworkStore::wholeFeaturesNamed(std::string_view name, std::string_view algorithm, std::int64_t version)
{
    // The name is matched through idx_cards_name_nocase, the prints through their card's index.
    return m_db.query(
        "SELECT f.card_id, f.feature_data, '', f.id FROM cards c JOIN image_features f " +
            std::string(artworkSearchedPrintsIndex) +
            " ON f.card_id = c.id WHERE c.name = ? COLLATE NOCASE "
            "AND f.feature_data IS NOT NULL AND length(f.feature_data) > 0 AND " +
            FeaturePrintSQL::algorithmMatch() + " AND " + FeaturePrintSQL::versionMatch() +
            " ORDER BY f.card_id, f.id;",
        [&](SQLiteStatement& statement) { bindAll(statement, name, algorithm, algorithm, version); },
        artworkIndexedWholeFeature);
}

std::vector<ArtworkStore::NamedCard> ArtworkStore::cardsNamed(std::string_view name)
{
    // The join to sets selects no column; it only drops cards whose set is not stored.
    return m_db.query(
        "SELECT c.id, c.set_id, c.collector_number, c.set_total FROM cards c JOIN sets st ON st.id = c.set_id "
        "WHERE c.name = ? COLLATE NOCASE ORDER BY c.id;",
        [&](SQLiteStatement& statement) { bindAll(statement, name); },
        [](SQLiteStatement& row) {
            return NamedCard{CardID(row.string(0)), row.string(1), row.text(2), row.optionalInt64(3)};
        });
}

std::vector<ArtworkStore::IndexedWholeFeature>
ArtworkStore::wholeFeaturesOf(const std::vector<CardID>& cardIDs, std::string_view algorithm, std::int64_t version)
{
    // Without cards there is nothing to match, so the query is skipped.
    if (cardIDs.empty()) {
        return {};
    }
    // The ids travel as one JSON array in a single parameter, so the statement text stays the same
    // for any number of cards and SQLite's limit on bound parameters does not matter. An id listed
    // twice returns its rows once, as IN only tests membership.
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& cardID : cardIDs) {
        listed.push_back(cardID.rawValue());
    }
    return m_db.query(
        "SELECT card_id, feature_data, '', id FROM image_features f " + std::string(artworkSearchedPrintsIndex) +
            " WHERE card_id IN (SELECT value FROM json_each(?)) AND feature_data IS NOT NULL AND "
            "length(feature_data) > 0 AND " +
            FeaturePrintSQL::algorithmMatch() + " AND " + FeaturePrintSQL::versionMatch() + " ORDER BY card_id, id;",
        [&](SQLiteStatement& statement) { bindAll(statement, listed.dump(), algorithm, algorithm, version); },
        artworkIndexedWholeFeature);
}

// Compares the two columns directly instead of using the FeaturePrintSQL conditions, so a row
// naming its algorithm only in algorithm_version is not counted. A print of zero length is counted
// here but skipped by indexedWholeFeatures, so this number need not equal the rows of a full walk.
std::int64_t ArtworkStore::countWholeFeatures(std::string_view algorithm, std::int64_t version)
{
    // Counted in idx_image_features_algo_blob alone: the rows themselves, prints and all, are never read.
    return m_db.scalarInt("SELECT COUNT(*) FROM image_features WHERE feature_algorithm = ? AND feature_version = ? "
                          "AND feature_data IS NOT NULL;",
                          [&](SQLiteStatement& statement) { bindAll(statement, algorithm, version); });
}

// The row number sum catches changes that leave the count alone: with rows 3 and 7 the stamp holds
// 2 and 10, and after row 7 goes and row 12 comes it holds 2 and 15. TOTAL gives a floating-point
// result, so a large sum cannot fail with an integer overflow as SUM can, and it gives 0 for no
// rows where SUM gives NULL. A row written again in place shows only through the latest write
// time.
ArtworkStore::WholeFeatureStamp ArtworkStore::wholeFeatureStamp(std::string_view algorithm, std::int64_t version)
{
    // The count and the row numbers come from idx_image_features_algo_blob, the latest write from
    // idx_image_features_print_stamp.
    return m_db
        .queryOne(
            "SELECT COUNT(*), TOTAL(rowid), COALESCE((SELECT MAX(last_generated_at) FROM image_features "
            "WHERE feature_algorithm = ? AND feature_version = ? AND feature_data IS NOT NULL), '') "
            "FROM image_features WHERE feature_algorithm = ? AND feature_version = ? AND feature_data IS NOT NULL;",
            [&](SQLiteStatement& statement) { bindAll(statement, algorithm, version, algorithm, version); },
            [](SQLiteStatement& row) {
                return WholeFeatureStamp{row.int64(0), row.doubleValue(1), row.string(2)};
            })
        .value_or(WholeFeatureStamp{});
}

// Rows without a card id are kept. Run this only while the catalog is filled: with an empty cards
// table, every row that has a card id is deleted.
void ArtworkStore::pruneOrphanFeatures()
{
    m_db.execute("DELETE FROM image_features\nWHERE card_id IS NOT NULL\n  AND card_id NOT IN (SELECT id FROM cards);");
}

// Covers all algorithms and versions. Afterwards wholeFeatureStamp gives 0, 0 and an empty text
// for any of them, so holders of older prints see the change.
void ArtworkStore::deleteAllFeatures()
{
    m_db.execute("DELETE FROM image_features;");
}

// A card with both a large and a small local picture counts once. Card ids are taken from
// card_images as they are, without checking that the card is still in the catalog.
std::int64_t ArtworkStore::countCardsWithLocalImages()
{
    return m_db.scalarInt("SELECT COUNT(DISTINCT card_id) FROM card_images WHERE card_id IS NOT NULL AND "
                          "local_relative_path IS NOT NULL;");
}

VisualIndexProgress ArtworkStore::visualIndexProgress(std::string_view algorithm, std::int64_t version)
{
    VisualIndexProgress progress;
    progress.totalWithLocalImages = countCardsWithLocalImages();
    // EXISTS makes a card count once however many matching prints it has.
    progress.indexed =
        m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE " + FeaturePrintSQL::hasLocalImage("c.id") +
                           " AND EXISTS (SELECT 1 FROM image_features f WHERE f.card_id = c.id AND " +
                           FeaturePrintSQL::algorithmMatch() + " AND " + FeaturePrintSQL::versionMatch() +
                           " AND f.feature_data IS NOT NULL);",
                       [&](SQLiteStatement& statement) { bindAll(statement, algorithm, algorithm, version); });
    // The total and the indexed count come from separate queries over different tables, so their
    // difference is kept from going below zero. With 120 cards holding pictures and 100 indexed,
    // 20 are pending.
    progress.pending = std::max<std::int64_t>(0, progress.totalWithLocalImages - progress.indexed);
    return progress;
}

RecognitionReadiness ArtworkStore::featureCounts()
{
    // Pending counts the cards the visual index counts (a picture on disk): a picture not yet downloaded waits for
    // its download, which no recognition preparation does.
    RecognitionReadiness readiness;
    readiness.preparedCards = m_db.scalarInt("SELECT COUNT(*) FROM image_features WHERE perceptual_hash IS NOT NULL;");
    // Any feature row takes a card off this count, whatever its algorithm or version. After a
    // version change visualIndexProgress can therefore report pending cards while this stays at 0.
    readiness.pendingImages =
        m_db.scalarInt("SELECT COUNT(*) FROM cards c WHERE " + FeaturePrintSQL::hasLocalImage("c.id") +
                       " AND NOT EXISTS (SELECT 1 FROM image_features f WHERE f.card_id = c.id);");
    return readiness;
}

void ArtworkStore::insertRecognitionRun(const ScanID& scanID, std::string_view version,
                                        const std::optional<std::string>& visualVersion,
                                        std::optional<double> confidence, std::optional<double> margin,
                                        const std::optional<std::string>& metricsJSON,
                                        const std::vector<CardRecognitionCandidate>& candidates)
{
    // The id is made here, before any insert, because the run row and all its candidate rows must
    // carry the same one.
    const auto runID = UUID::random().lowercasedString();
    const auto now = ISO8601::nowString();
    // A run is logged whole or not at all: a half-written candidate list would misreport the ranking.
    m_db.transaction([&] {
        m_db.run(
            "INSERT INTO recognition_runs (id, scan_id, recognition_version, visual_algorithm_version, confidence, "
            "candidate_margin, metrics_json, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
            bindValues(runID, scanID, version, visualVersion, confidence, margin, metricsJSON, now));
        // Rank is the position in the list, starting at 1, and no scores are compared, so the
        // caller must pass the candidates already sorted. Three candidates get ranks 1, 2 and 3;
        // an empty list leaves a run without candidates.
        std::int64_t rank = 1;
        for (const auto& candidate : candidates) {
            m_db.run("INSERT INTO recognition_run_candidates (run_id, card_id, rank, metadata_score, visual_score, "
                     "final_score, phash_score, featureprint_score, artwork_score, header_score, footer_score, "
                     "symbol_score) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                     [&](SQLiteStatement& statement) {
                         // The scores must follow the column order of the INSERT. They are bound
                         // by position, so two swapped scores would be stored under each other's
                         // column without an error.
                         bindAll(statement, runID, candidate.cardID, rank, candidate.metadataScore,
                                 candidate.visualScore, candidate.finalScore, candidate.perceptualHashScore,
                                 candidate.featurePrintScore, candidate.artworkRegionScore, candidate.headerRegionScore,
                                 candidate.footerRegionScore, candidate.symbolRegionScore);
                     });
            ++rank;
        }
    });
}

} // namespace tessavane
