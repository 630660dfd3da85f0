/*
 * Exercises the bookkeeping around bulk picture downloads: the saved job, its history and the
 * choice of cards to fetch. Job and history are written through ArtworkStore and kept as metadata
 * text, which the tests overwrite through SettingsStore to see how damaged text reads. Candidates
 * come from the fixture's catalogue and depend on the failures recorded before the query. A fresh
 * ArtworkStore is built for each call, so results come from the database and not from the object.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class ImageDownloadBookkeepingTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    // The number becomes the last digit of the day, so it has to be from 1 to 9: 3 gives
    // 2025-03-03.
    static CatalogImageDownloadHistoryEntry entry(int number)
    {
        return {"job-" + std::to_string(number),
                ISO8601::date("2025-03-0" + std::to_string(number)).value(),
                "Scope " + std::to_string(number),
                CatalogImageDownloadState::completed,
                number,
                0,
                1};
    }

    // Reduces one page of up to 50 candidates to their card ids, keeping the store's order so that
    // tests can compare it.
    std::vector<CardID> candidateIDs(const std::vector<SetID>& sets, bool retryFailedOnly)
    {
        std::vector<CardID> ids;
        for (const auto& card : ArtworkStore(database()).catalogImageDownloadCandidates(sets, retryFailedOnly, 50, 0)) {
            ids.push_back(card.cardID);
        }
        return ids;
    }

    testing::CatalogFixture fixture;
};

TEST_F(ImageDownloadBookkeepingTest, JobRoundTripsAndDamagedTextIsForgotten)
{
    EXPECT_FALSE(ArtworkStore(database()).loadCatalogImageDownloadJob());

    CatalogImageDownloadJob job;
    job.id = "job-1";
    job.state = CatalogImageDownloadState::waitingForApp;
    job.scope = {CatalogImageDownloadScopeKind::specificSet,
                 "Base Set",
                 SetID(Keys::baseSet),
                 std::nullopt,
                 {SetID(Keys::baseSet)}};
    job.startedAt = ISO8601::date("2025-03-01T08:00:00.000Z").value();
    // The 250 milliseconds have to survive the round trip as well.
    job.updatedAt = ISO8601::date("2025-03-01T08:05:00.250Z").value();
    job.downloaded = 12;
    // Larger than 4,294,967,295, so a byte count cut to 32 bits would break the equality.
    job.bytesDownloaded = 5'000'000'000;
    job.currentCardName = "Charizard";
    job.retryFailedOnly = true;
    ArtworkStore(database()).saveCatalogImageDownloadJob(job);
    EXPECT_EQ(ArtworkStore(database()).loadCatalogImageDownloadJob(), job);

    // This is valid JSON but lacks the rest of the job. Loading gives no job at all rather than a
    // half-filled one or an exception.
    SettingsStore(database()).setMetadata("catalog_image_download_job", R"({"id": "job-1"})");
    EXPECT_FALSE(ArtworkStore(database()).loadCatalogImageDownloadJob());
}

TEST_F(ImageDownloadBookkeepingTest, HistoryKeepsTheFirstFiveAndAnObjectReadsAsEmpty)
{
    std::vector<CatalogImageDownloadHistoryEntry> entries;
    for (int number = 1; number <= 7; ++number) {
        entries.push_back(entry(number));
    }
    ArtworkStore(database()).saveCatalogImageDownloadHistory(entries);
    // The cut goes by position in the list, not by date: of seven entries the first five stay,
    // although these are the oldest.
    EXPECT_EQ(ArtworkStore(database()).loadCatalogImageDownloadHistory(),
              std::vector<CatalogImageDownloadHistoryEntry>(entries.begin(), entries.begin() + 5));

    SettingsStore(database()).setMetadata("catalog_image_download_history", R"({"id": "job-1"})");
    EXPECT_TRUE(ArtworkStore(database()).loadCatalogImageDownloadHistory().empty());
}

TEST_F(ImageDownloadBookkeepingTest, CandidatesSkipConfirmedUnavailableAndRetriesTakeOtherFailures)
{
    const std::vector<SetID> sets{SetID(Keys::baseSet)};
    // The two kinds of failure part ways here: Raichu drops out of both lists below, while Pikachu
    // stays in both and is the sole retry.
    ArtworkStore(database())
        .recordPrefetchFailure(CardID(Keys::raichu), ArtworkPrefetchFailureKind::confirmedUnavailable, std::nullopt);
    ArtworkStore(database())
        .recordPrefetchFailure(CardID(Keys::pikachuBase), ArtworkPrefetchFailureKind::downloadFailed, "503");

    // An empty list of sets selects no cards; it does not mean the whole catalogue.
    EXPECT_TRUE(ArtworkStore(database()).catalogImageDownloadCandidates({}, false, 10, 0).empty());
    // Ordered by collector number as text: "27" < "4" < "58" < "98".
    EXPECT_EQ(candidateIDs(sets, false), (std::vector<CardID>{CardID(Keys::farfetchdBase), CardID(Keys::charizard),
                                                              CardID(Keys::pikachuBase), CardID(Keys::fireEnergy)}));
    EXPECT_EQ(candidateIDs(sets, true), std::vector<CardID>{CardID(Keys::pikachuBase)});
}

TEST_F(ImageDownloadBookkeepingTest, CandidateTakesTheLargeUrlThenTheSmallOne)
{
    database().execute("UPDATE card_images SET remote_url = NULL WHERE id = 'card.tcgdex.base1-4.image.cardLarge';");
    const auto cards = ArtworkStore(database()).catalogImageDownloadCandidates({SetID(Keys::baseSet)}, false, 10, 0);
    // Five cards, against four in the test above, because no failure has been recorded here.
    ASSERT_EQ(cards.size(), 5u);
    // Collector numbers in text order: "14", "27", "4", ...
    const auto charizard = cards[2];
    EXPECT_EQ(charizard.name, "Charizard");
    EXPECT_EQ(charizard.setName, "Base Set");
    EXPECT_EQ(charizard.collectorNumber, "4");
    EXPECT_EQ(charizard.remoteURL, "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    // A card without any remote URL is still listed, so callers have to check the URL before
    // fetching.
    EXPECT_FALSE(cards[0].remoteURL);
}

} // namespace
} // namespace tessavane
