/*
 * Pins the card name search: which texts match, how matches rank, how pages and counts agree, and
 * how the folded names behind the search stay in step with the cards. Most tests send a nameQuery
 * through searchCardsByName and compare raw IDs, often checking searchCardsByNameCount beside it.
 * Others change cards or fold rows with raw SQL, which leaves the folds stale, and then call
 * CardNameFolds::write, completeCardNameFolds or the launch repair before searching. The tests
 * rely on three rules: a fold row has the rowid of its card, hints only reorder, and a set
 * restricts.
 */
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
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

// Leaves setID at its default, so the search covers the whole catalog until a test sets one.
CatalogNameSearchQuery nameQuery(std::string text, CatalogNameSearchHints hints = {}, std::int64_t limit = 20)
{
    return CatalogNameSearchQuery{.text = std::move(text), .limit = limit, .offset = 0, .hints = std::move(hints)};
}

class CardNameSearchTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    // Members are initialized in the order they are declared, so fixture has to stay above this
    // reference, which is bound from it.
    SQLiteDatabase& database = fixture.database();
};

TEST_F(CardNameSearchTest, LooselyTypedNamesRankTheirCardFirst)
{
    // Case, spaces, hyphens and both apostrophe forms drop out of the comparison: "hooh", "Ho Oh"
    // and "  HO-OH " all lead to the same card.
    const std::pair<std::string, std::string> cases[] = {
        {"hooh", keys::hoOh},
        {"Ho Oh", keys::hoOh},
        {"  HO-OH ", keys::hoOh},
        {"farfetchd", keys::farfetchdBase},
        {"Farfetch’d", keys::farfetchdBase},
        {"mr mime", keys::mrMime},
        {"MrMime", keys::mrMime},
        {"professors research", keys::professorsResearch},
    };
    for (const auto& [text, expected] : cases) {
        const auto ids = testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery(text)));
        // ASSERT ends the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(ids.empty()) << text;
        EXPECT_EQ(ids.front(), expected) << text;
    }
}

TEST_F(CardNameSearchTest, ColonNamesNeverRankExactButAreFoundInFull)
{
    // "Type: Null" keeps its colon in the folded column, so the key "typenull" is no exact or prefix match.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Type: Null"))),
              (std::vector<std::string>{keys::typeNull}));
    // The count has to follow the same route as the page, otherwise it would report 0 for a card
    // the page shows.
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(nameQuery("Type: Null")), 1);
}

TEST_F(CardNameSearchTest, GenderSignsAndLowerAccentsFold)
{
    // A raw UPDATE changes only the cards table. The folds still hold the old names until the two
    // writes below, and without them the new names would not be found by their folded forms. The
    // key constants keep their old names but now point at the renamed cards.
    database.execute("UPDATE cards SET name = 'Nidoran♀' WHERE id = 'card.tcgdex.base1-27';"
                     "UPDATE cards SET name = 'Flabébé' WHERE id = 'card.tcgdex.base2-6';");
    CardNameFolds::write(database, CardID(keys::farfetchdBase));
    CardNameFolds::write(database, CardID(keys::mrMime));
    // The female sign folds to "f", so the typed key "nidoranf" and the name with its sign reach
    // the same card.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("nidoranf"))).front(),
              keys::farfetchdBase);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Nidoran♀"))).front(),
              keys::farfetchdBase);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("flabebe"))).front(), keys::mrMime);
}

TEST_F(CardNameSearchTest, TooShortOrKeylessTextsReturnNothing)
{
    // One letter is too short, though two are enough elsewhere ("ka" finds three cards). Blanks,
    // dashes, punctuation and Japanese script leave no key to search with. Each of these must give
    // an empty page and a count of 0, not the whole catalog.
    for (const auto* text : {"P", " ", "‐‐", "!!", "ピカチュウ"}) {
        EXPECT_TRUE(CatalogStore(database).searchCardsByName(nameQuery(text)).empty()) << text;
        EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(nameQuery(text)), 0) << text;
    }
}

TEST_F(CardNameSearchTest, ExactBeforePrefixBeforeOtherMatches)
{
    // "Charizard ex" folds to "charizardex": a prefix match, after the exact one.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Charizard"))),
              (std::vector<std::string>{keys::charizard, keys::charizardEx}));
}

TEST_F(CardNameSearchTest, HintsReorderButNeverFilter)
{
    struct HintCase {
        const char* name;
        CatalogNameSearchHints hints;
        std::string first;
    };
    // Without hints the Base Set Pikachu comes first, so another card in front shows that the hint
    // worked. Collector number "O62", typed with a letter O, still finds the card numbered 062,
    // and "06" is enough as its beginning. An hp of 60 lifts the user's card above the Base Set
    // one with 40. A total of "0198" is compared without its leading zero, while "XX" has no
    // digits and leaves the order alone.
    const HintCase cases[] = {
        {"none", {}, keys::pikachuBase},
        {"collector number", {.collectorNumber = "O62"}, keys::pikachuScarletViolet},
        {"collector number prefix", {.collectorNumber = "06"}, keys::pikachuScarletViolet},
        {"hp", {.hp = 60}, keys::userPikachu},
        {"set total with leading zeros", {.setTotal = "0198"}, keys::pikachuScarletViolet},
        {"set total without digits", {.setTotal = "XX"}, keys::pikachuBase},
        {"year", {.year = 2023}, keys::pikachuScarletViolet},
        {"regulation mark", {.regulationMark = "g"}, keys::pikachuScarletViolet},
        {"card type", {.cardType = "lightning"}, keys::pikachuBase},
    };
    for (const auto& hint : cases) {
        const auto ids = testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Pikachu", hint.hints)));
        // All three Pikachus stay in the list under every hint, even those that do not fit it.
        ASSERT_EQ(ids.size(), 3u) << hint.name;
        EXPECT_EQ(ids.front(), hint.first) << hint.name;
    }
}

TEST_F(CardNameSearchTest, StageHintOrdersOnlyWhenItParses)
{
    // Makes the card that normally ranks first a Stage 1, so a "Basic" hint has to move another
    // card ahead of it. "Mega" is not read as a stage and the usual order returns.
    database.execute("UPDATE cards SET stage = 'Stage 1' WHERE id = 'card.tcgdex.base1-58';");
    EXPECT_EQ(
        testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Pikachu", {.stage = "Basic"}))).front(),
        keys::pikachuScarletViolet);
    EXPECT_EQ(
        testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Pikachu", {.stage = "Mega"}))).front(),
        keys::pikachuBase);
}

TEST_F(CardNameSearchTest, PageCarriesHitPointsAndTypesInOrder)
{
    // A limit of 0 and an offset of -1 are raised to 1 and 0, so the page holds just the first
    // card.
    auto query = nameQuery("Pikachu", {}, 0);
    query.offset = -1;
    auto page = CatalogStore(database).searchCardsByName(query);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().id, CardID(keys::pikachuBase));
    EXPECT_EQ(page.front().hp, 40);
    ASSERT_EQ(page.front().tcgTypes.size(), 1u);
    EXPECT_EQ(page.front().tcgTypes.front().name, "Lightning");
    // The type is named "Lightning" on the card, but the code given out is "electric".
    EXPECT_EQ(page.front().primaryTypeCode, "electric");

    query.limit = 2;
    query.offset = 1;
    page = CatalogStore(database).searchCardsByName(query);
    EXPECT_EQ(testing::rawIDs(page), (std::vector<std::string>{keys::pikachuScarletViolet, keys::userPikachu}));
    EXPECT_EQ(page.back().hp, 60);
    // The count ignores limit and offset: it stays 3 although the page holds two cards.
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(query), 3);
}

// The page's type code: the card's first type that classifies (by code, else name, in any case and spelling), else
// its species' type.
TEST_F(CardNameSearchTest, PageTypeCodeComesFromTheTypesElseTheSpecies)
{
    // A null name means the card gets no type at all, while a null code means a type whose code is
    // NULL.
    struct Case {
        const char* code;
        const char* name;
        std::optional<std::string> expected;
    };
    // In the first case the code is empty, so "Lightning" decides. "FIRE" decides by code although
    // "Blaze" says nothing. With "unknown" as code, "Water" still classifies, but if the name is
    // unknown too, the species gives "electric", as it does for a card without types.
    const Case cases[] = {
        {"", "Lightning", "electric"},   {"FIRE", "Blaze", "fire"},     {"dark-ness", "Darkness", "dark"},
        {nullptr, "Psychic", "psychic"}, {"unknown", "Water", "water"}, {"unknown", "unknown", "electric"},
        {nullptr, nullptr, "electric"},
    };
    const auto card = std::string(keys::pikachuScarletViolet);
    for (const auto& [code, name, expected] : cases) {
        // Unlinks the type of the round before, so the card never has more than one type and the
        // case without a name really has none.
        database.run("DELETE FROM card_types WHERE card_id = ?;",
                     [&](SQLiteStatement& statement) { statement.bind(card, 1); });
        if (name) {
            // Every round reuses the same type ID, hence OR REPLACE. The link to the old row is
            // already gone at this point.
            database.run("INSERT OR REPLACE INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) "
                         "VALUES ('tcgtype.test', 'test', 'test', ?, ?, 0);",
                         [&](SQLiteStatement& statement) {
                             statement.bind(std::string(name), 1);
                             statement.bind(code ? std::optional<std::string>(code) : std::nullopt, 2);
                         });
            database.run("INSERT INTO card_types (card_id, tcg_type_id) VALUES (?, 'tcgtype.test');",
                         [&](SQLiteStatement& statement) { statement.bind(card, 1); });
        }
        const auto page = CatalogStore(database).searchCardsByName(nameQuery("Pikachu"));
        const auto found =
            std::find_if(page.begin(), page.end(), [&](const auto& summary) { return summary.id.rawValue() == card; });
        // Has to stop the test, since the next line dereferences the iterator.
        ASSERT_NE(found, page.end());
        EXPECT_EQ(found->primaryTypeCode, expected) << (code ? code : "NULL") << " / " << (name ? name : "none");
    }
}

TEST_F(CardNameSearchTest, SetRestrictsTheList)
{
    auto query = nameQuery("Pikachu");
    // Unlike a hint, the set filters: of three Pikachus only the one in this set remains.
    query.setID = SetID(keys::scarletVioletSet);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(query)),
              (std::vector<std::string>{keys::pikachuScarletViolet}));
}

TEST_F(CardNameSearchTest, WildcardsInTheNameAreLiteral)
{
    // Underscore and percent are wildcards in SQL LIKE, so the name contains both to show that
    // they are matched as plain characters.
    database.execute("UPDATE cards SET name = 'Poke_Ball%' WHERE id = 'card.tcgdex.sv01-189';");
    CardNameFolds::write(database, CardID(keys::professorsResearch));
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("e_b"))),
              (std::vector<std::string>{keys::professorsResearch}));
    // Read as wildcards, this text would match every card. Taken literally it finds nothing, as
    // the name holds a single percent sign.
    EXPECT_TRUE(CatalogStore(database).searchCardsByName(nameQuery("%%")).empty());
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(nameQuery("ball%")), 1);
}

TEST_F(CardNameSearchTest, CountAppliesTheSetOfThePage)
{
    auto query = nameQuery("Pikachu", {}, 50);
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(query), 3);
    query.setID = SetID(keys::scarletVioletSet);
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(query), 1);
    query.setID = SetID(keys::jungleSet);
    // A set without a Pikachu gives 0 and an empty page, and does not fall back to the whole
    // catalog.
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(query), 0);
    EXPECT_TRUE(CatalogStore(database).searchCardsByName(query).empty());
}

TEST_F(CardNameSearchTest, PagesRunSeamlesslyFromNamesStartingWithTheTextIntoTheOthers)
{
    // "ch" starts both Charizards and sits inside every Pikachu and Farfetch'd.
    CatalogStore store(database);
    // Runs once in the plain order and once with hints that reorder, because the join between the
    // two groups of names has to hold in both.
    for (const auto& hints : {CatalogNameSearchHints{}, CatalogNameSearchHints{.collectorNumber = "2", .hp = 60}}) {
        // One large page serves as the reference that every small page is cut from.
        const auto all = testing::rawIDs(store.searchCardsByName(nameQuery("ch", hints, 50)));
        // More than four cards are needed so that pages can start among the two leading names and
        // end among the others.
        ASSERT_GT(all.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 2),
                  (std::vector<std::string>{keys::charizard, keys::charizardEx}));
        for (const std::int64_t limit : {1, 2, 3}) {
            // Goes one past the size, so pages starting at the end and beyond it are covered and
            // must be empty.
            for (std::int64_t offset = 0; offset <= static_cast<std::int64_t>(all.size()) + 1; ++offset) {
                auto query = nameQuery("ch", hints, limit);
                query.offset = offset;
                // Clamping keeps the iterators below within the list. With limit 3 and offset 1
                // the slice runs from 1 to 4: the second Charizard, then the first two of the
                // other names.
                const auto from = std::min<std::size_t>(static_cast<std::size_t>(offset), all.size());
                const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(limit), all.size());
                EXPECT_EQ(testing::rawIDs(store.searchCardsByName(query)),
                          std::vector<std::string>(all.begin() + from, all.begin() + to))
                    << "limit " << limit << " offset " << offset;
            }
        }
    }
}

TEST_F(CardNameSearchTest, SubstringsAnywhereInTheNameMatchWhateverTheirLength)
{
    // Short texts and keys are matched without the substring index, longer ones through it: same rules.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"ka", 3}, {"kac", 3}, {"ikachu", 3}, {"ARIZ", 2}, {"etch’", 2}, {"zard ex", 1}, {"qqq", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(nameQuery(text)), expected) << text;
        // The limit of 50 is well above every expected count, so the page is not cut and its size
        // can be compared with the count.
        EXPECT_EQ(static_cast<std::int64_t>(CatalogStore(database).searchCardsByName(nameQuery(text, {}, 50)).size()),
                  expected)
            << text;
    }
}

TEST_F(CardNameSearchTest, StoredCardIsFoundByItsCurrentName)
{
    CatalogIngestCardData data;
    data.providerID = "sv01-200";
    data.name = "Flabébé";
    data.localID = "200";
    CatalogStore store(database);
    const auto cardID = store.upsertCardAtomically(CatalogIngestCard(data), SetID(keys::scarletVioletSet), "tcgdex");
    EXPECT_EQ(testing::rawIDs(store.searchCardsByName(nameQuery("flabebe"))),
              (std::vector<std::string>{cardID.rawValue()}));

    // The same provider ID updates the card already stored. Its fold has to be replaced along with
    // the name: the old name must stop matching and "nidoranm" must lead to the same card ID.
    data.name = "Nidoran♂";
    store.upsertCardAtomically(CatalogIngestCard(data), SetID(keys::scarletVioletSet), "tcgdex");
    EXPECT_TRUE(store.searchCardsByName(nameQuery("flabebe")).empty());
    EXPECT_EQ(testing::rawIDs(store.searchCardsByName(nameQuery("nidoranm"))),
              (std::vector<std::string>{cardID.rawValue()}));
}

TEST_F(CardNameSearchTest, CardsInsertedBySQLAreFoldedByTheLaunchRepair)
{
    EXPECT_EQ(CatalogStore(database).searchCardsByNameCount(nameQuery("Ho-Oh")), 1);
    // Raw SQL bypasses the store, so this card has no fold until the repair below writes one.
    database.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) "
                     "VALUES ('card.tcgdex.sv03-031', 'tcgdex', 'sv03-031', 'set.tcgdex.sv03', 'Ho-Oh ex', "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    CatalogStore(database).repairEmptyCardsSearchIndexIfPresent();
    // Both are found now, and "hooh" matches Ho-Oh exactly but "hoohex" only as a prefix, which
    // fixes the order.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("hooh"))),
              (std::vector<std::string>{keys::hoOh, "card.tcgdex.sv03-031"}));
}

TEST_F(CardNameSearchTest, FoldsOfRemovedCardsAreDroppedAndMissingOnesWritten)
{
    // With foreign keys off, deleting the card leaves its fold row behind. The second DELETE
    // creates the opposite gap, a card without a fold. Enforcement is switched on again for the
    // statements that follow.
    database.execute("PRAGMA foreign_keys = OFF; DELETE FROM cards WHERE id = 'card.tcgdex.base2-6';"
                     "DELETE FROM card_name_folds WHERE card_id = 'card.tcgdex.base1-27'; PRAGMA foreign_keys = ON;");
    CatalogStore(database).completeCardNameFolds();
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_name_folds WHERE card_id = 'card.tcgdex.base2-6';"), 0);
    // One index row per card means that the leftover is gone from the index too and the missing
    // one is back.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_names_fts;"),
              database.scalarInt("SELECT COUNT(*) FROM cards;"));
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("farfetchd"))).front(),
              keys::farfetchdBase);
}

// Names whose text the folds change: an upper-case accent (kept by the fold, matched in any case by the index) and a
// colon are found through the names as stored, by both searches.
TEST_F(CardNameSearchTest, FoldsAwayFromTheirCardsRowidAreMovedThereAndRankAgain)
{
    // As an older build left them: the fold rows numbered on their own.
    database.execute("UPDATE card_name_folds SET id = id + 100000;");
    // Counts the folds whose id differs from the rowid of their card, the pairing that
    // completeCardNameFolds has to restore.
    const auto misplaced = [&] {
        return database.scalarInt(
            "SELECT COUNT(*) FROM card_name_folds f JOIN cards c ON c.id = f.card_id WHERE f.id <> c.rowid;");
    };
    // Makes sure the shift really misplaced rows, or the zero expected afterwards would prove
    // nothing.
    ASSERT_GT(misplaced(), 0);
    CatalogStore(database).completeCardNameFolds();
    EXPECT_EQ(misplaced(), 0);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Charizard"))),
              (std::vector<std::string>{keys::charizard, keys::charizardEx}));
}

TEST_F(CardNameSearchTest, CardWriteTakesItsRowidFromAFoldLeftByARemovedCard)
{
    // The fold of a card must use this number as its id, so the row planted below takes exactly
    // that place.
    const auto rowid = database.scalarInt("SELECT rowid FROM cards WHERE id = 'card.tcgdex.base1-4';");
    database.execute("DELETE FROM card_name_folds WHERE card_id = 'card.tcgdex.base1-4';");
    database.run("INSERT INTO card_name_folds (id, card_id, name_fold, printed_name_fold) VALUES (?, 'gone', 'gone', "
                 "'');",
                 [&](SQLiteStatement& statement) { statement.bind(rowid, 1); });
    // The write has to remove the row of "gone" first, because two rows cannot share one id.
    // Afterwards the card owns the id and no trace of "gone" remains.
    CardNameFolds::write(database, CardID(keys::charizard));
    EXPECT_EQ(database.scalarInt("SELECT id FROM card_name_folds WHERE card_id = 'card.tcgdex.base1-4';"), rowid);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_name_folds WHERE card_id = 'gone';"), 0);
}

TEST_F(CardNameSearchTest, TextsTheFoldsChangeAreFoundInTheStoredNames)
{
    CatalogIngestCardData data;
    data.providerID = "sv01-201";
    data.name = "ÉCLAIR Pikachu";
    data.localID = "201";
    const auto cardID =
        CatalogStore(database).upsertCardAtomically(CatalogIngestCard(data), SetID(keys::scarletVioletSet), "tcgdex");
    // "éclair" in lower case has to match the stored "ÉCLAIR", and "pe: Nu" lies across the colon
    // inside "Type: Null".
    const std::pair<std::string, std::string> cases[] = {
        {"éclair", cardID.rawValue()},
        {"Éclair Pika", cardID.rawValue()},
        {"pe: Nu", keys::typeNull},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery(text))),
                  std::vector<std::string>{expected})
            << text;
        // The general catalog search must return the same single card as the name search for every
        // text.
        SearchQuery query;
        query.text = text;
        query.limit = 20;
        EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)), std::vector<std::string>{expected})
            << text;
    }
}

TEST_F(CardNameSearchTest, SubstringIndexOfAnOlderShapeIsRebuilt)
{
    // Builds the index with two extra columns and removes the second table altogether, so one has
    // to be replaced and the other created.
    database.execute("DROP TABLE card_names_fts; DROP TABLE card_name_texts_fts;"
                     "CREATE VIRTUAL TABLE card_names_fts USING fts5(name_fold, printed_name_fold, name, printed_name, "
                     "collector_number, tokenize = 'trigram');");
    CatalogStore(database).completeCardNameFolds();
    // Reading the column names back proves that the table was replaced and not merely filled
    // again.
    EXPECT_EQ(database.queryOne("SELECT GROUP_CONCAT(name, ',') FROM pragma_table_info('card_names_fts');", {},
                                [](SQLiteStatement& row) { return row.string(0); }),
              "name_fold,printed_name_fold,collector_number");
    for (const auto* table : {"card_names_fts", "card_name_texts_fts"}) {
        EXPECT_EQ(database.scalarInt(std::string("SELECT COUNT(*) FROM ") + table + ";"),
                  database.scalarInt("SELECT COUNT(*) FROM cards;"))
            << table;
    }
    // The two searches cover both routes: "farfetchd" is found through the folds, "Type: Null"
    // through the names as stored.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("farfetchd"))).front(),
              keys::farfetchdBase);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCardsByName(nameQuery("Type: Null"))),
              std::vector<std::string>{keys::typeNull});
}

} // namespace
} // namespace tessavane
