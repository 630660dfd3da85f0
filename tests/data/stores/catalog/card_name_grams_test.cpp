#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/text/character_count.h"
#include "foundation/text/like_pattern.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/search_query.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "support/raw_ids.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

std::vector<std::string> sorted(std::vector<std::string> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Texts of one and two characters, and texts whose folded key is that short, are answered from the cards' pieces.
// The reference is a scan of every card with the LIKE conditions the pieces stand for, united with the full-text
// match, so the pieces must find exactly the same cards.
class ShortTextSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CatalogStore store(database);
        const auto addCard = [&](const std::string& providerID, const std::string& name, const std::string& number) {
            CatalogIngestCardData data;
            data.providerID = providerID;
            data.name = name;
            data.localID = number;
            return store.upsertCardAtomically(CatalogIngestCard(data), SetID(keys::scarletVioletSet), "tcgdex");
        };
        addCard("sv01-201", "Nidoran♀", "TG01");
        addCard("sv01-202", "Flabébé", "SV049");
        addCard("sv01-203", "ÉCLAIR Mew ex", "203");
        addCard("sv01-204", "Porygon-Z", "25");
        // Renamed: the old name's pieces go with it.
        addCard("sv01-205", "Zubat", "205");
        addCard("sv01-205", "Lt. Surge’s Strategy", "205");
        const auto printed = addCard("sv01-206", "Pikachu", "206");
        store.applyUserCreatedDetails(printed, std::nullopt, std::string("ピカチュウ & Q"), std::nullopt);
        // Stored by SQL: pieces written by the launch repair.
        database.execute(
            "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, created_at, "
            "updated_at) VALUES ('card.tcgdex.sv03-031', 'tcgdex', 'sv03-031', 'set.tcgdex.sv03', 'Ho-Oh ex', '31%', "
            "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
        store.repairEmptyCardsSearchIndexIfPresent();
    }

    // The cards a scan finds, by name then identifier: the text in a name, printed name or number, its key in a
    // folded name (LIKE, ignoring the case of A to Z only), or the full-text match.
    std::vector<std::string> scanned(const std::string& text, bool withNumber)
    {
        const auto normalized = CatalogNameSearchEngine::normalizeQuery(text);
        auto key = CardNameFolds::nameKey(normalized);
        if (Text::characterCount(normalized) < 2) {
            key.clear();
        }
        const auto lowered = Text::asciiLowercased(withNumber ? text : normalized);
        const auto textContains = "%" + LikePattern::escaped(lowered) + "%";
        const auto keyContains = "%" + LikePattern::escaped(key) + "%";
        const auto match = CatalogStore::ftsMatch(withNumber ? text : normalized);
        std::string sql =
            "SELECT c.id FROM cards c LEFT JOIN card_name_folds f ON f.card_id = c.id WHERE LOWER(c.name) "
            "LIKE ?1 ESCAPE '#' OR LOWER(COALESCE(c.printed_name, '')) LIKE ?1 ESCAPE '#'";
        if (withNumber) {
            sql += " OR LOWER(COALESCE(c.collector_number, '')) LIKE ?1 ESCAPE '#'";
        }
        if (!key.empty()) {
            sql += " OR f.name_fold LIKE ?2 ESCAPE '#' OR f.printed_name_fold LIKE ?2 ESCAPE '#'";
        }
        if (match) {
            sql += " OR c.id IN (SELECT card_id FROM cards_fts WHERE cards_fts MATCH ?3)";
        }
        return database.query(
            sql + " ORDER BY c.name COLLATE NOCASE, c.id;",
            [&](SQLiteStatement& statement) {
                statement.bind(textContains, 1);
                if (!key.empty()) {
                    statement.bind(keyContains, 2);
                }
                if (match) {
                    statement.bind(*match, 3);
                }
            },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
};

// Single characters of every kind, pairs across punctuation, accents and case, LIKE wildcards, and longer texts whose
// key is short.
const char* const shortTexts[] = {"p",  "P",  "e",  "é",  "É",  "f",  "m",  "♀",  "Z",   "-",   ".",    " ",
                                  "'",  "’",  "&",  "%",  "_",  "#",  "ex", "EX", "o-",  "-O",  "r.",   ". ",
                                  "mr", "oh", "éb", "bé", "tg", "n♀", "ピ", "Q",  "Mr.", "Ho-", "’s S", "a_"};

TEST_F(ShortTextSearchTest, CatalogSearchFindsWhatAScanOfEveryCardFinds)
{
    CatalogStore store(database);
    for (const std::string text : shortTexts) {
        SearchQuery query;
        query.text = text;
        query.limit = 100;
        const auto trimmed = Text::trimmed(text);
        const auto expected = trimmed.empty() ? std::vector<std::string>{} : scanned(trimmed, true);
        EXPECT_EQ(testing::rawIDs(store.searchCatalogCards(query)), expected) << text;
        EXPECT_EQ(store.searchCatalogCardsCount(query), static_cast<std::int64_t>(expected.size())) << text;
    }
}

TEST_F(ShortTextSearchTest, NameSearchFindsWhatAScanOfEveryCardFinds)
{
    CatalogStore store(database);
    for (const std::string text : shortTexts) {
        const CatalogNameSearchQuery query{.text = text, .limit = 100};
        const auto normalized = CatalogNameSearchEngine::normalizeQuery(text);
        const bool searched = Text::characterCount(normalized) >= 2 && !CardNameFolds::nameKey(normalized).empty();
        const auto expected = searched ? sorted(scanned(text, false)) : std::vector<std::string>{};
        EXPECT_EQ(sorted(testing::rawIDs(store.searchCardsByName(query))), expected) << text;
        EXPECT_EQ(store.searchCardsByNameCount(query), static_cast<std::int64_t>(expected.size())) << text;
    }
}

TEST_F(ShortTextSearchTest, ShortTextsFindRenamedAndRepairedCardsByWhatTheyAreNow)
{
    SearchQuery query;
    query.limit = 100;
    query.text = "zu";
    EXPECT_TRUE(CatalogStore(database).searchCatalogCards(query).empty());
    query.text = "Lt";
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{"card.tcgdex.sv01-205"}));
    query.text = "1%";
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{"card.tcgdex.sv03-031"}));
}

} // namespace
} // namespace tessavane
