/*
 * Tests what ArtworkStore keeps for picture recognition: feature prints per card, and recognition
 * runs with their ranked candidates. Prints enter through upsertFeature, or as raw SQL where a
 * test needs a row in the older layout. They are read back by exact lookup, by keyed paging, by
 * card list, by name and as progress counts. Runs go in through insertRecognitionRun and are
 * checked with direct queries, so that ranks, NULL scores and rollback can be seen.
 * RecognitionRunTest builds on the same catalogue fixture and adds the scan that the runs refer
 * to.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using namespace std::chrono_literals;

class ImageFeaturesTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    // Builds a complete feature in which the three blobs differ in length (3, 1 and 0 bytes), so
    // mixing up two blob columns would break a comparison. Tests change single fields of the
    // result before storing it.
    StoredImageFeature feature(const std::string& id, const std::string& cardID)
    {
        StoredImageFeature value;
        value.id = id;
        value.cardID = CardID(cardID);
        // Stays Charizard's large picture whichever card is passed in.
        value.imageID = ImageID("card.tcgdex.base1-4.image.cardLarge");
        value.algorithm = "tessavane-print";
        value.version = 3;
        value.sourceChecksum = "checksum-1";
        value.perceptualHash = "ffee";
        value.wholeFeature = Blob{1, 2, 3};
        value.artworkFeature = Blob{4};
        value.symbolFeature = Blob{};
        value.lastGeneratedAt = ISO8601::date("2025-05-01T10:00:00.000Z").value();
        return value;
    }

    testing::CatalogFixture fixture;
};

TEST_F(ImageFeaturesTest, StoredFeatureRoundTripsEveryField)
{
    const auto stored = feature("feature-1", Keys::charizard);
    ArtworkStore(database()).upsertFeature(stored);

    // Card, algorithm and version together form the lookup key. The two reads after this one each
    // change one part and must find nothing.
    EXPECT_EQ(ArtworkStore(database()).storedFeature(CardID(Keys::charizard), "tessavane-print", 3), stored);
    EXPECT_FALSE(ArtworkStore(database()).storedFeature(CardID(Keys::charizard), "tessavane-print", 2));
    EXPECT_FALSE(ArtworkStore(database()).storedFeature(CardID(Keys::charizard), "other", 3));
    // Reading the row directly shows what the round trip cannot: one upsert also fills the region,
    // the version as text and the older algorithm column.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM image_features WHERE region = 'whole' AND "
                                   "feature_print_version = '3' AND algorithm_version = 'tessavane-print';"),
              1);
}

TEST_F(ImageFeaturesTest, RowsWrittenBeforeTheAlgorithmColumnAreFoundByTheirOlderColumn)
{
    // The insert leaves out feature_algorithm and any version, and the row must still be found
    // under the older column's name as version 1.
    database().execute("INSERT INTO image_features (id, card_id, algorithm_version, feature_data, "
                       "source_image_checksum, last_generated_at) VALUES ('old', 'card.tcgdex.base1-4', "
                       "'vision-featureprint', x'01', 'sum', 'not a date');");

    const auto found = ArtworkStore(database()).storedFeature(CardID(Keys::charizard), "vision-featureprint", 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->algorithm, "vision-featureprint");
    EXPECT_EQ(found->version, 1);
    EXPECT_EQ(found->sourceChecksum, "sum");
    // An unreadable stamp reads as now rather than failing the read.
    EXPECT_LT(std::chrono::system_clock::now() - found->lastGeneratedAt, 1h);
    // The paged read has to accept the older column too, not just the single lookup.
    EXPECT_EQ(ArtworkStore(database()).indexedWholeFeatures("vision-featureprint", 1, 10).size(), 1u);
}

TEST_F(ImageFeaturesTest, UpsertKeepsTheFirstCardButRefreshesPrintsChecksumAndVersion)
{
    ArtworkStore(database()).upsertFeature(feature("feature-1", Keys::charizard));
    // Same row id but another card. The lookup below still succeeds under Charizard, so a conflict
    // on the id leaves card_id as first written.
    auto update = feature("feature-1", Keys::raichu);
    update.version = 4;
    update.sourceChecksum = "checksum-2";
    update.wholeFeature = Blob{9};
    // Here an absent value clears the stored print. This differs from markImageLocal, where an
    // absent value keeps the old one.
    update.artworkFeature = std::nullopt;
    ArtworkStore(database()).upsertFeature(update);

    const auto stored = ArtworkStore(database()).storedFeature(CardID(Keys::charizard), "tessavane-print", 4);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->wholeFeature, Blob{9});
    EXPECT_FALSE(stored->artworkFeature);
    EXPECT_EQ(stored->sourceChecksum, "checksum-2");
    // feature_print_version keeps the text of the first insert even though the row is now found as
    // version 4. In an updated row the two can differ, so lookups must not rely on this column.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM image_features WHERE feature_print_version = '3';"), 1);
}

TEST_F(ImageFeaturesTest, IndexedWholeFeaturesWalkEveryRowOnceWhileRowsAreAddedAndSkipEmptyPrints)
{
    ArtworkStore store(database());
    // Charizard has two rows on purpose: a page boundary then falls between two rows of one card.
    const std::pair<const char*, const char*> rows[] = {
        {"r1", Keys::raichu},      {"r2", Keys::charizard}, {"r3", Keys::charizard},
        {"r4", Keys::pikachuBase}, {"r5", Keys::mrMime},    {"r6", Keys::typeNull},
    };
    for (const auto& [id, card] : rows) {
        auto row = feature(id, card);
        if (std::string_view(id) == "r5") {
            row.wholeFeature = Blob{};
        }
        store.upsertFeature(row);
    }

    std::vector<std::string> walked;
    // The default key stands before the first row, so the walk starts at the beginning.
    ArtworkStore::FeaturePageKey after;
    for (int page = 0;; ++page) {
        // With a page size of 2 the walk reads r1 and r2, then r3 and r4, then r6 and r9, and last
        // an empty page.
        const auto rowsRead = store.indexedWholeFeatures("tessavane-print", 3, 2, after);
        if (page == 0) {
            ASSERT_EQ(rowsRead.size(), 2u);
            EXPECT_EQ(rowsRead[1],
                      (ArtworkStore::IndexedWholeFeature{CardID(Keys::charizard), Blob{1, 2, 3}, "checksum-1", "r2"}));
            // One row lands behind the walk, one ahead of it.
            store.upsertFeature(feature("r0", Keys::raichu));
            // Ho-Oh sorts after the cards already read, so r9 has to show up later, while r0
            // belongs to Raichu, which the walk has passed, and must not.
            store.upsertFeature(feature("r9", Keys::hoOh));
        }
        for (const auto& row : rowsRead) {
            walked.push_back(row.rowID);
        }
        // A page shorter than the limit means the end. This holds because rows with empty prints
        // are filtered before the limit is applied; otherwise r5 could end the walk early.
        if (rowsRead.size() < 2) {
            break;
        }
        // The key needs the row id as well as the card id. After Charizard's r2 comes Charizard's
        // r3, which a key made of the card alone would either skip or read again together with r2.
        after = {rowsRead.back().cardID.rawValue(), rowsRead.back().rowID};
    }

    // Card id order (byte order), then row id; the empty print neither shows nor shortens a page.
    EXPECT_EQ(walked, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r6", "r9"}));
}

TEST_F(ImageFeaturesTest, PrintSearchesFindTheRowsOfTheWalkInItsOrderWithoutTheirChecksums)
{
    ArtworkStore store(database());
    // The ids are deliberately out of step with the card order, so a result sorted by row id alone
    // would not match.
    const std::pair<const char*, const char*> rows[] = {
        {"r7", Keys::pikachuBase}, {"r2", Keys::charizard},   {"r5", Keys::pikachuBase},
        {"r1", Keys::raichu},      {"r4", Keys::userPikachu}, {"r3", Keys::pikachuScarletViolet},
    };
    for (const auto& [id, card] : rows) {
        store.upsertFeature(feature(id, card));
    }
    // Two rows that must stay out of the results: r6 has another version, and r8 has an empty
    // print.
    auto otherVersion = feature("r6", Keys::pikachuBase);
    otherVersion.version = 2;
    store.upsertFeature(otherVersion);
    auto emptyPrint = feature("r8", Keys::userPikachu);
    emptyPrint.wholeFeature = Blob{};
    store.upsertFeature(emptyPrint);
    // A row written before the algorithm and version columns, found by its older column.
    database().execute("INSERT INTO image_features (id, card_id, algorithm_version, feature_version, feature_data, "
                       "source_image_checksum) VALUES ('r0', 'card.tcgdex.base1-58', 'tessavane-print', 3, x'07', "
                       "'sum'), ('r9', 'card.tcgdex.base1-58', 'tessavane-print', 3, NULL, 'sum');");

    // Derives the expected result from the full walk: a page of 100 holds all rows of this test,
    // the predicate picks the cards, and the checksum is blanked because the searches return rows
    // without it. Comparing with the walk checks both content and order.
    const auto walkedOf = [&](const std::function<bool(const CardID&)>& keep) {
        std::vector<ArtworkStore::IndexedWholeFeature> kept;
        for (auto row : store.indexedWholeFeatures("tessavane-print", 3, 100)) {
            if (keep(row.cardID)) {
                row.sourceChecksum.clear();
                kept.push_back(std::move(row));
            }
        }
        return kept;
    };
    // Raichu is listed last but must come ahead of the base set Pikachu, since base1-14 sorts
    // before base1-58. The order of the request has no effect on the order of the result.
    const std::vector<CardID> cards{CardID(Keys::userPikachu), CardID(Keys::pikachuBase), CardID(Keys::raichu)};
    EXPECT_EQ(store.wholeFeaturesOf(cards, "tessavane-print", 3),
              walkedOf([&](const CardID& card) { return std::ranges::find(cards, card) != cards.end(); }));
    const std::vector<CardID> pikachus{CardID(Keys::pikachuBase), CardID(Keys::pikachuScarletViolet),
                                       CardID(Keys::userPikachu)};
    // The name is given in upper case to show that case does not matter; the Raichu and Charizard
    // rows have to stay out.
    EXPECT_EQ(store.wholeFeaturesNamed("PIKACHU", "tessavane-print", 3),
              walkedOf([&](const CardID& card) { return std::ranges::find(pikachus, card) != pikachus.end(); }));
    // Guards against two empty lists comparing equal above. The five are r0, r1, r4, r5 and r7; r6
    // fails on its version, r8 on its empty print and r9 on its NULL print.
    EXPECT_EQ(store.wholeFeaturesOf(cards, "tessavane-print", 3).size(), 5U);
}

TEST_F(ImageFeaturesTest, ProgressIgnoresTheChecksumAndReadinessCountsPendingPicturesOnDisk)
{
    // The checksum matches no stored picture, yet the print still counts as progress below.
    auto stale = feature("feature-1", Keys::charizard);
    stale.sourceChecksum = "older picture";
    ArtworkStore(database()).upsertFeature(stale);

    EXPECT_EQ(ArtworkStore(database()).countCardsWithLocalImages(), 1);
    // At version 3 the one local picture counts as done, giving 1, 1 and 0. At version 9 no print
    // matches, so the same picture is pending: 0, 1 and 1.
    EXPECT_EQ(ArtworkStore(database()).visualIndexProgress("tessavane-print", 3),
              (VisualIndexProgress{1, 1, 0, std::nullopt, false}));
    EXPECT_EQ(ArtworkStore(database()).visualIndexProgress("tessavane-print", 9),
              (VisualIndexProgress{0, 1, 1, std::nullopt, false}));
    // Pending counts the pictures on disk, as the index does: Pikachu's only picture row is remote, so it waits for
    // its download, not for recognition.
    EXPECT_EQ(ArtworkStore(database()).featureCounts(), (RecognitionReadiness{1, 0}));
    // Deleting the prints leaves the picture on disk, so the counts turn from one ready and none
    // pending to none ready and one pending.
    ArtworkStore(database()).deleteAllFeatures();
    EXPECT_EQ(ArtworkStore(database()).featureCounts(), (RecognitionReadiness{0, 1}));
}

// Adds a scan to the inherited catalogue for the runs to refer to. ImageFeaturesTest has no SetUp
// of its own; if it gains one, this override has to call it.
class RecognitionRunTest : public ImageFeaturesTest {
protected:
    void SetUp() override
    {
        database().execute("INSERT INTO scan_history (id, created_at) VALUES ('scan-1', '2025-01-01T00:00:00.000Z');");
    }

    // Sets the metadata and final scores and leaves the other scores empty, so tests can tell an
    // absent score from zero.
    static CardRecognitionCandidate candidate(const std::string& cardID, double finalScore)
    {
        CardRecognitionCandidate value;
        value.cardID = CardID(cardID);
        value.metadataScore = 0.5;
        value.finalScore = finalScore;
        return value;
    }
};

TEST_F(RecognitionRunTest, StoresTheRunWithRankedCandidatesAndAbsentScoresAsNull)
{
    auto first = candidate(Keys::charizard, 0.9);
    first.visualScore = 0.8;
    first.symbolRegionScore = 0.7;
    ArtworkStore(database())
        .insertRecognitionRun(ScanID("scan-1"), "metadata-v2", "print-3", 0.9, 0.2, "{}",
                              {first, candidate(Keys::charizardEx, 0.6), candidate(Keys::raichu, 0.1)});

    // Ranks start at 1 and follow the order of the candidates passed in. symbolRegionScore is read
    // back from symbol_score, and the unset header score comes back as NULL, not as 0.
    const auto ranks = database().query(
        "SELECT card_id, rank, visual_score, symbol_score, header_score FROM recognition_run_candidates ORDER BY rank;",
        {}, [](SQLiteStatement& row) {
            return std::tuple(row.string(0), row.int64(1), row.optionalDouble(2), row.optionalDouble(3),
                              row.optionalDouble(4));
        });
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0], std::tuple(std::string(Keys::charizard), std::int64_t{1}, std::optional(0.8),
                                   std::optional(0.7), std::optional<double>()));
    EXPECT_EQ(std::get<0>(ranks[2]), Keys::raichu);
    EXPECT_FALSE(std::get<2>(ranks[1]));
    const auto runID =
        database().queryOne("SELECT id FROM recognition_runs;", {}, [](SQLiteStatement& row) { return row.string(0); });
    ASSERT_TRUE(runID);
    // 36 characters is the length of a UUID in text form with hyphens; the check after it rules
    // out upper-case hex digits.
    EXPECT_EQ(runID->size(), 36u);
    EXPECT_EQ(runID->find_first_of("ABCDEF"), std::string::npos);

    // A run without scores or candidates is still recorded: the runs grow to 2 while the candidate
    // rows stay at 3.
    ArtworkStore(database())
        .insertRecognitionRun(ScanID("scan-1"), "metadata-v2", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              {});
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM recognition_runs;"), 2);
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM recognition_run_candidates;"), 3);
}

TEST_F(RecognitionRunTest, AFailingCandidateLeavesNoPartOfTheRun)
{
    // The second row repeats the first card, which the candidate key refuses.
    EXPECT_THROW(ArtworkStore(database())
                     .insertRecognitionRun(ScanID("scan-1"), "metadata-v2", std::nullopt, 0.5, std::nullopt,
                                           std::nullopt,
                                           {candidate(Keys::charizard, 0.9), candidate(Keys::raichu, 0.5),
                                            candidate(Keys::charizard, 0.4)}),
                 SQLiteError);
    // The repeated card comes third, so the run and the candidates ahead of it must be undone
    // along with it.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM recognition_runs;"), 0);
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM recognition_run_candidates;"), 0);
    // Depth 0 shows that the failed write did not leave its transaction open on the connection,
    // where later writes would join it.
    EXPECT_EQ(database().transactionDepth(), 0);
}

TEST_F(RecognitionRunTest, InsideAnOpenTransactionTheRunJoinsIt)
{
    database().transaction([&] {
        ArtworkStore(database())
            .insertRecognitionRun(ScanID("scan-1"), "metadata-v2", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, {candidate(Keys::charizard, 0.9)});
        // The depth is still 1 after the call, so the store has neither committed the caller's
        // transaction nor left a nested one open.
        EXPECT_EQ(database().transactionDepth(), 1);
    });
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM recognition_run_candidates;"), 1);
}

} // namespace
} // namespace tessavane
