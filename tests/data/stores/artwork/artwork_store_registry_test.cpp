/*
 * Tests the ArtworkStore queries that relate local pictures, feature prints and download failures
 * to cards and sets. The fixture starts with one picture on disk, and the insert helpers write
 * rows directly, so a test can create combinations such as a print without data or a picture of
 * unknown kind. Several queries answer the same question from different sides, for instance which
 * cards still need a print and how many prints a set has, and the tests check that they agree.
 * Others cover paging order, clearing of thumbnail paths and long lists of sets.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/sqlite_parameter_limit.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
constexpr const char* algorithm = "tessavane-print";

class ArtworkQueriesTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    // The collector number is text, which is what makes "10" sort before "9" in the prefetch test.
    // The id also serves as the provider's card id, so it is bound twice; bind positions start at
    // 1.
    void insertCard(const std::string& id, const std::string& setID, const std::string& number)
    {
        database().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                       "created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, '2024-01-01', '2024-01-01');",
                       [&](SQLiteStatement& statement) {
                           statement.bind(id, 1);
                           statement.bind(id, 2);
                           statement.bind(setID, 3);
                           statement.bind("Card " + number, 4);
                           statement.bind(number, 5);
                       });
    }

    // A path of nullopt is stored as NULL, which the counts below treat as a picture that is not
    // on disk.
    void insertImage(const std::string& id, const std::string& cardID, const std::string& kind,
                     const std::optional<std::string>& path, const std::optional<std::string>& checksum)
    {
        database().run("INSERT INTO card_images (id, card_id, kind, local_relative_path, checksum_sha256, created_at, "
                       "updated_at) VALUES (?, ?, ?, ?, ?, '2024-01-01', '2024-01-01');",
                       [&](SQLiteStatement& statement) {
                           statement.bind(id, 1);
                           statement.bind(cardID, 2);
                           statement.bind(kind, 3);
                           statement.bind(path, 4);
                           statement.bind(checksum, 5);
                       });
    }

    // One image_features row reduced to what decides whether a print is current. featureAlgorithm
    // is the newer column, and algorithmVersion is the older one consulted when the newer is NULL.
    // The test tables fill this struct by position, so the field order matters.
    struct FeatureRow {
        std::optional<std::string> featureAlgorithm;
        std::string algorithmVersion;
        std::int64_t version = 1;
        bool hasData = true;
        std::optional<std::string> checksum;
    };

    void insertFeature(const std::string& id, const std::string& cardID, const FeatureRow& row)
    {
        database().run("INSERT INTO image_features (id, card_id, feature_algorithm, algorithm_version, "
                       "feature_version, feature_data, source_image_checksum) VALUES (?, ?, ?, ?, ?, ?, ?);",
                       [&](SQLiteStatement& statement) {
                           statement.bind(id, 1);
                           statement.bind(cardID, 2);
                           statement.bind(row.featureAlgorithm, 3);
                           statement.bind(row.algorithmVersion, 4);
                           statement.bind(row.version, 5);
                           // The bytes themselves do not matter to these queries; what counts is
                           // whether the column holds data or NULL.
                           statement.bind(row.hasData ? std::optional(Blob{1, 2, 3}) : std::nullopt, 6);
                           statement.bind(row.checksum, 7);
                       });
    }

    // Charizard gets a large picture with checksum "L" and a small one with checksum "S".
    void giveCharizardTwoLocalPictures()
    {
        // The large picture already has a path from the fixture and needs just a checksum, while
        // the small one needs both.
        database().execute(
            "UPDATE card_images SET checksum_sha256 = 'L' WHERE id = 'card.tcgdex.base1-4.image.cardLarge';"
            "UPDATE card_images SET local_relative_path = 'Images/Cards/card.tcgdex.base1-4/small.webp', "
            "checksum_sha256 = 'S' WHERE id = 'card.tcgdex.base1-4.image.cardSmall';");
    }

    testing::CatalogFixture fixture;
};

TEST_F(ArtworkQueriesTest, CountsLocalPicturesAndCardsWithout)
{
    EXPECT_EQ(ArtworkStore(database()).catalogCardCount(), testing::CatalogFixture::cardCount);
    // The one local picture is Charizard's large one, so every other card of the fixture counts as
    // missing.
    EXPECT_EQ(ArtworkStore(database()).countRegisteredArtworkRecords(), 1);
    EXPECT_EQ(ArtworkStore(database()).countRegisteredArtworkCards(), 1);
    EXPECT_EQ(ArtworkStore(database()).countMissingArtworkCards(), testing::CatalogFixture::cardCount - 1);

    // A second picture of the same card raises the number of records to 2 but leaves the number of
    // cards at 1.
    giveCharizardTwoLocalPictures();
    EXPECT_EQ(ArtworkStore(database()).countRegisteredArtworkRecords(), 2);
    EXPECT_EQ(ArtworkStore(database()).countRegisteredArtworkCards(), 1);
    EXPECT_TRUE(ArtworkStore(database()).cardExists(CardID(Keys::charizard)));
    EXPECT_FALSE(ArtworkStore(database()).cardExists(CardID("card.tcgdex.nowhere-1")));
}

TEST_F(ArtworkQueriesTest, CurrentFeaturePrintFollowsThePreferredPictureAlgorithmVersionAndData)
{
    giveCharizardTwoLocalPictures();
    struct Case {
        const char* name;
        FeatureRow row;
        bool current;
    };
    // The first row is a current print. The others vary the checksum, the column that names the
    // algorithm, the algorithm, the version or the data. "S" does not count because the large
    // picture is preferred when both are on disk.
    const Case cases[] = {
        {"large picture checksum", {algorithm, "legacy", 1, true, "L"}, true},
        {"small picture checksum only", {algorithm, "legacy", 1, true, "S"}, false},
        {"algorithm only in the older column", {std::nullopt, algorithm, 1, true, "L"}, true},
        {"other algorithm", {"other", "other", 1, true, "L"}, false},
        {"other version", {algorithm, "legacy", 2, true, "L"}, false},
        {"no print data", {algorithm, "legacy", 1, false, "L"}, false},
        {"no checksum", {algorithm, "legacy", 1, true, std::nullopt}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears the previous case, which also frees the id feature-1 for reuse.
        database().execute("DELETE FROM image_features;");
        insertFeature("feature-1", Keys::charizard, testCase.row);
        // The three queries have to agree: a current print means no card to index and one print
        // counted for the set, and anything else means the reverse.
        EXPECT_EQ(ArtworkStore(database()).countCardsNeedingFeatureIndex(algorithm, 1), testCase.current ? 0 : 1);
        const auto needing = ArtworkStore(database()).cardsNeedingFeatureIndex(algorithm, 1, 10, 0);
        ASSERT_EQ(needing.size(), testCase.current ? 0u : 1u);
        EXPECT_EQ(ArtworkStore(database()).featureCount(SetID(Keys::baseSet), algorithm, 1), testCase.current ? 1 : 0);
    }
}

TEST_F(ArtworkQueriesTest, CardsNeedingFeatureIndexMapsTheRecognitionRow)
{
    // No print exists yet, so the one card with a local picture is the whole result.
    const auto rows = ArtworkStore(database()).cardsNeedingFeatureIndex(algorithm, 1, 10, 0);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows.front();
    EXPECT_EQ(row.id, CardID(Keys::charizard));
    EXPECT_EQ(row.name, "Charizard");
    EXPECT_EQ(row.collectorNumber, "4");
    EXPECT_EQ(row.setTotal, 102);
    EXPECT_EQ(row.hp, 120);
    EXPECT_EQ(row.illustratorName, "Mitsuhiro Arita");
    EXPECT_EQ(row.setName, "Base Set");
    // These are the remote addresses, although the card was chosen for its picture on disk.
    EXPECT_EQ(row.smallImageURL, "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    EXPECT_EQ(row.largeImageURL, "https://assets.tcgdex.net/en/base/base1/4/high.webp");
    EXPECT_EQ(row.supertype, "Pokemon");
    EXPECT_EQ(row.attackNames, std::vector<std::string>{"Fire Spin"});
    EXPECT_EQ(row.setID, SetID(testing::CatalogFixtureKeys::baseSet));
}

TEST_F(ArtworkQueriesTest, StaleFeaturesCountPairsWithEveryDisagreeingLocalPicture)
{
    giveCharizardTwoLocalPictures();
    insertFeature("feature-1", Keys::charizard, {algorithm, "legacy", 1, true, "L"});
    // The query counts pairs of print and picture, not prints. "L" agrees with the large picture
    // and disagrees with the small one, which makes one pair.
    EXPECT_EQ(ArtworkStore(database()).countStaleFeatures(algorithm, 1), 1);

    // With the wrong version the print disagrees with both pictures, so a single print now counts
    // twice.
    database().execute("UPDATE image_features SET feature_version = 2;");
    EXPECT_EQ(ArtworkStore(database()).countStaleFeatures(algorithm, 1), 2);
    // Prints of cards without any local picture do not count.
    insertFeature("feature-2", Keys::raichu, {algorithm, "legacy", 2, true, "X"});
    EXPECT_EQ(ArtworkStore(database()).countStaleFeatures(algorithm, 1), 2);
}

TEST_F(ArtworkQueriesTest, RegisteredArtworkRecordsReadUnknownKindsAsSmallPictures)
{
    // An unknown kind reads as cardSmall here, whereas imageRecord falls back to cardLarge. The
    // two fallbacks are separate and should not be merged without checking their callers.
    insertImage("image-odd", Keys::raichu, "hologram", "Images/Cards/card.tcgdex.base1-14/odd.webp", "C");
    const auto records = ArtworkStore(database()).registeredArtworkRecords(10, 0);
    ASSERT_EQ(records.size(), 2u);
    // Raichu comes first because base1-14 sorts before base1-4 as text.
    EXPECT_EQ(records[0].cardID, CardID(Keys::raichu));
    EXPECT_EQ(records[0].kind, ImageKind::cardSmall);
    EXPECT_EQ(records[0].checksumSHA256, "C");
    EXPECT_EQ(records[1].kind, ImageKind::cardLarge);
    // Limit 1 and offset 1 leave the second of the two records.
    EXPECT_EQ(ArtworkStore(database()).registeredArtworkRecords(1, 1).size(), 1u);
}

TEST_F(ArtworkQueriesTest, ClearingSmallThumbnailPathsTouchesOnlyValidSmallPicturePaths)
{
    // Two cards share this file, so clearing the one path has to reach both rows.
    const std::string shared = "Images/Cards/shared/small.webp";
    insertImage("small-a", Keys::raichu, "cardSmall", shared, "A");
    insertImage("small-b", Keys::pikachuBase, "cardSmall", shared, "B");
    // The file name looks like a thumbnail but the kind is cardLarge, so clearing this path below
    // must change nothing.
    insertImage("large-c", Keys::mrMime, "cardLarge", "Images/Cards/large-only/small.webp", "C");

    EXPECT_EQ(ArtworkStore(database()).clearCatalogSmallThumbnailPaths({}), 0);
    // One path names a large picture file, one lies outside Images/Cards and one contains a parent
    // step. None of them may clear a row.
    EXPECT_EQ(ArtworkStore(database())
                  .clearCatalogSmallThumbnailPaths({"Images/Cards/card.tcgdex.base1-4/large.webp",
                                                    "Images/Sets/x/small.webp", "Images/Cards/../small.webp"}),
              0);
    EXPECT_EQ(ArtworkStore(database()).clearCatalogSmallThumbnailPaths({"Images/Cards/large-only/small.webp"}), 0);
    // The result counts changed rows, not paths: one path gives 2.
    EXPECT_EQ(ArtworkStore(database()).clearCatalogSmallThumbnailPaths({shared}), 2);
    // Clearing removes the path and leaves the checksum in place.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM card_images WHERE id IN ('small-a', 'small-b') AND "
                                   "local_relative_path IS NULL AND checksum_sha256 IS NOT NULL;"),
              2);
    // No transaction may remain open after the calls, including those that changed nothing.
    EXPECT_EQ(database().transactionDepth(), 0);
}

TEST_F(ArtworkQueriesTest, OfflineStatusCountsPicturesPrintsAndFailuresPerSet)
{
    giveCharizardTwoLocalPictures();
    insertFeature("feature-1", Keys::charizard, {algorithm, "legacy", 1, true, "L"});
    // Charizard has pictures and a print as well, and its failure is still counted.
    ArtworkStore(database())
        .recordPrefetchFailure(CardID(Keys::charizard), ArtworkPrefetchFailureKind::confirmedUnavailable, std::nullopt);
    ArtworkStore(database())
        .recordPrefetchFailure(CardID(Keys::raichu), ArtworkPrefetchFailureKind::downloadFailed, "timeout");

    const auto base = ArtworkStore(database()).offlineArtworkStatus(SetID(Keys::baseSet), algorithm, 1);
    // Five cards, one with a local picture, one with a current print and two failures. Charizard's
    // two pictures count as one card.
    EXPECT_EQ(base, (SetOfflineArtworkStatus{SetID(Keys::baseSet), 5, 1, 1, 2}));

    EXPECT_EQ(ArtworkStore(database()).offlineArtworkStatus(std::vector<SetID>{}, algorithm, 1),
              OfflineArtworkCounts{});
    // The base set is listed twice but counted once: its 5 cards and the 1 in the jungle set make
    // 6, not 11.
    const auto listed =
        ArtworkStore(database())
            .offlineArtworkStatus(
                std::vector<SetID>{SetID(Keys::baseSet), SetID(Keys::jungleSet), SetID(Keys::baseSet)}, algorithm, 1);
    EXPECT_EQ(listed, (OfflineArtworkCounts{6, 1, 1, 2}));

    const auto bySet = ArtworkStore(database()).offlineArtworkStatusBySet(algorithm, 1);
    EXPECT_EQ(bySet.at(SetID(Keys::baseSet)), base);
    EXPECT_EQ(bySet.at(SetID(Keys::jungleSet)), (SetOfflineArtworkStatus{SetID(Keys::jungleSet), 1, 0, 0, 0}));
    database().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                       "('set.tcgdex.empty', 'tcgdex', 'empty', 'series.tcgdex.base', 'Empty');");
    // A set without cards has no entry in the map, so callers need count or find; at would throw
    // for it.
    EXPECT_FALSE(ArtworkStore(database()).offlineArtworkStatusBySet(algorithm, 1).count(SetID("set.tcgdex.empty")));
}

// More sets than SQLite takes positional parameters in one statement by default.
TEST_F(ArtworkQueriesTest, OfflineStatusOfFortyThousandSetsCountsTheListedOnes)
{
    testing::limitStatementParameters(database());
    giveCharizardTwoLocalPictures();
    ArtworkStore(database())
        .recordPrefetchFailure(CardID(Keys::raichu), ArtworkPrefetchFailureKind::downloadFailed, "timeout");
    std::vector<SetID> sets;
    // The two sets that exist go at the end of the list, so handling that stops after the first
    // part of it would return zeros.
    for (int index = 0; sets.size() < 39'998; ++index) {
        sets.emplace_back("set.absent." + std::to_string(index));
    }
    sets.emplace_back(Keys::jungleSet);
    sets.emplace_back(Keys::baseSet);
    ASSERT_EQ(sets.size(), 40'000u);
    // The counts are those of the two real sets: 6 cards, 1 with a picture and 1 failure. No print
    // was inserted, so the third count is 0.
    EXPECT_EQ(ArtworkStore(database()).offlineArtworkStatus(sets, algorithm, 1), (OfflineArtworkCounts{6, 1, 0, 1}));
}

TEST_F(ArtworkQueriesTest, PrefetchFailureKeepsOnlyTheLatestKindAndMessage)
{
    const CardID card(Keys::raichu);
    ArtworkStore(database()).recordPrefetchFailure(card, ArtworkPrefetchFailureKind::downloadFailed, "timeout");
    // The second call replaces the row of the first, and its absent message erases "timeout"
    // instead of keeping it.
    ArtworkStore(database()).recordPrefetchFailure(card, ArtworkPrefetchFailureKind::invalidImage, std::nullopt);
    const auto rows = database().query("SELECT failure_kind, message FROM artwork_prefetch_failures;", {},
                                       [](SQLiteStatement& row) { return std::pair(row.string(0), row.text(1)); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "invalidImage");
    EXPECT_FALSE(rows[0].second);

    ArtworkStore(database()).clearPrefetchFailure(card);
    // Raichu belongs to the base set, so clearing its failure brings that set's count to 0.
    EXPECT_EQ(ArtworkStore(database()).prefetchFailureCount(SetID(Keys::baseSet)), 0);
}

TEST_F(ArtworkQueriesTest, CardsNeedingFeaturePrefetchAreInTextOrderOfCollectorNumber)
{
    // The numbers 9 and 10 tell text order from numeric order.
    insertCard("card.test.nine", Keys::jungleSet, "9");
    insertCard("card.test.ten", Keys::jungleSet, "10");
    insertImage("nine-large", "card.test.nine", "cardLarge", "Images/Cards/card.test.nine/large.webp", "N");
    insertImage("ten-large", "card.test.ten", "cardLarge", "Images/Cards/card.test.ten/large.webp", "T");

    // As with the download candidates, an empty list of sets selects nothing.
    EXPECT_TRUE(ArtworkStore(database()).cardsNeedingFeaturePrefetch({}, algorithm, 1, 10, 0).empty());
    const auto page =
        ArtworkStore(database())
            .cardsNeedingFeaturePrefetch({SetID(Keys::jungleSet), SetID(Keys::baseSet)}, algorithm, 1, 10, 0);
    // Charizard leads although the jungle set is named first, so the list's order does not decide
    // the result. Within the jungle set "10" comes before "9", as text.
    EXPECT_EQ(page, (std::vector<CardID>{CardID(Keys::charizard), CardID("card.test.ten"), CardID("card.test.nine")}));
    // Offset 1 skips the card numbered "10", so the page of one holds the card numbered "9".
    EXPECT_EQ(ArtworkStore(database()).cardsNeedingFeaturePrefetch({SetID(Keys::jungleSet)}, algorithm, 1, 1, 1),
              std::vector<CardID>{CardID("card.test.nine")});
}

} // namespace
} // namespace tessavane
