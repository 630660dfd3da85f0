/*
 * Checks that the launch repair merges fragmented full-text indexes without changing what searches
 * return, and that the segment helpers refuse table names that are not plain. The main test first
 * forces the indexes into pieces, records the hits, runs the repair and compares the hits again.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/search_query.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "support/raw_ids.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

constexpr const char* fullTextTables[] = {"cards_fts", "card_names_fts", "card_name_texts_fts"};

// Every search that reads a full-text index, for a few texts.
std::vector<std::vector<std::string>> searchHits(CatalogStore& store)
{
    // Each text adds three lists in a fixed order, so comparing two results also compares the
    // order of the hits within each list.
    std::vector<std::vector<std::string>> hits;
    for (const auto* text : {"pikachu", "Pika", "Farfetch'd", "hooh", "Type: Null", "zzqx"}) {
        hits.push_back(testing::rawIDs(store.searchCardsByName(
            CatalogNameSearchQuery{.text = text, .limit = 50, .offset = 0, .hints = {}, .setID = std::nullopt})));
        SearchQuery query;
        query.text = text;
        query.limit = 50;
        hits.push_back(testing::rawIDs(store.searchCatalogCards(query)));
        hits.push_back(testing::rawIDs(store.searchCards(query)));
    }
    return hits;
}

// Cards written one transaction at a time, with FTS5's own merging off, leave every index in pieces; the launch
// repair merges each into one segment and every search finds what it found before.
TEST(FullTextSegmentsTest, LaunchRepairMergesIndexesWrittenInPiecesKeepingTheirHits)
{
    testing::CatalogFixture fixture;
    auto& database = fixture.database();
    for (const std::string table : fullTextTables) {
        // FTS5 takes settings as an insert into the column named after the table. An automerge of
        // 0 stops it from joining segments by itself between the writes below.
        database.execute("INSERT INTO " + table + " (" + table + ", rank) VALUES ('automerge', 0);");
    }
    CatalogStore store(database);
    for (int index = 0; index < 4; ++index) {
        CatalogIngestCardData data;
        data.providerID = "sv01-" + std::to_string(210 + index);
        data.name = "Pikachu " + std::to_string(index);
        data.localID = std::to_string(210 + index);
        store.upsertCardAtomically(CatalogIngestCard(data), SetID(keys::scarletVioletSet), "tcgdex");
    }
    for (const auto* table : fullTextTables) {
        // Without more segments than the threshold, the repair would have nothing to merge and the
        // test would prove nothing.
        ASSERT_GT(FullTextSegments::count(database, table), FullTextSegments::mergedAbove) << table;
    }
    const auto before = searchHits(store);
    // The first list holds the name hits for pikachu, which must include the four cards just
    // written; otherwise two empty results could compare equal.
    ASSERT_GE(before.front().size(), 4u);

    store.repairEmptyCardsSearchIndexIfPresent();

    for (const auto* table : fullTextTables) {
        EXPECT_EQ(FullTextSegments::count(database, table), 1) << table;
    }
    EXPECT_EQ(searchHits(store), before);
}

TEST(FullTextSegmentsTest, TableNameMustBePlain)
{
    testing::CatalogFixture fixture;
    // A second statement, a schema prefix and an empty name are each refused by both helpers.
    for (const auto* name : {"cards_fts; DROP TABLE cards", "main.cards_fts", ""}) {
        EXPECT_THROW(FullTextSegments::count(fixture.database(), name), std::invalid_argument) << name;
        EXPECT_THROW(FullTextSegments::mergeWhenFragmented(fixture.database(), name), std::invalid_argument) << name;
    }
}

} // namespace
} // namespace tessavane
