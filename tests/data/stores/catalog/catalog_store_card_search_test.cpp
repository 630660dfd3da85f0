/*
 * Runs the card searches of CatalogStore on a fixture database: the catalog list, the deck search
 * done by searchCards, the search by name, and their counts. The typed text becomes a full-text
 * expression in ftsMatch; when no usable word is left, the deck search returns what the catalog
 * list returns. Most checks compare raw card ids, sorted first where order is not the point, and
 * hold each count against a list whose limit is large enough. Tests that change rows by SQL do so
 * before searching, on the connection the stores share.
 */
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/search_query.h"
#include "support/raw_ids.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

// Sets only the text and the limit and leaves the other members at their defaults, so a test adds
// just the filter it is about. A plain literal converts only up to its first NUL; text with an
// embedded NUL has to arrive as a std::string that already knows its length.
SearchQuery searchFor(std::string text, int limit = 50)
{
    SearchQuery query;
    query.text = std::move(text);
    query.limit = limit;
    return query;
}

// An absent expected value means that no usable word was left, which is different from an empty
// expression.
struct MatchCase {
    std::string text;
    std::optional<std::string> expected;
};

TEST(FTSMatchTest, EveryUsableWordBecomesAQuotedPrefixTerm)
{
    // Text is split at punctuation and blanks, then one-character pieces and the words and, or,
    // not and near are dropped in any letter case. "Charizard 4/102" gives Charizard, 4 and 102,
    // and the 4 falls away. Ten words yield eight terms, so the ninth and tenth are ignored. The
    // quotes make each word literal text for the full-text engine, and the star after them makes
    // it a prefix.
    const MatchCase cases[] = {
        {"Ho-Oh", R"("Ho"* AND "Oh"*)"},
        {"Farfetch'd", R"("Farfetch"*)"},
        {"Farfetch’d", R"("Farfetch"*)"},
        {"Type: Null", R"("Type"* AND "Null"*)"},
        {"Mr. Mime", R"("Mr"* AND "Mime"*)"},
        {"Charizard 4/102", R"("Charizard"* AND "102"*)"},
        {"fire and water", R"("fire"* AND "water"*)"},
        {"AND or Not near", std::nullopt},
        {"a b c 4 % _ # \" ' * ( ) : ^", std::nullopt},
        {"   ", std::nullopt},
        {"\"Pikachu\" OR Raichu*", R"("Pikachu"* AND "Raichu"*)"},
        {"Pokémon", R"("Pokémon"*)"},
        // A decomposed accent stays inside its word.
        {"Poke\xCC\x81mon", "\"Poke\xCC\x81mon\"*"},
        {"one two three four five six seven eight nine ten",
         R"("one"* AND "two"* AND "three"* AND "four"* AND "five"* AND "six"* AND "seven"* AND "eight"*)"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CatalogStore::ftsMatch(text), expected) << text;
    }
}

class CardSearchTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
};

// The last three texts would be syntax errors if they reached the full-text engine unquoted. Only
// the catalog list has its hits compared; the other two searches just have to run without
// throwing.
TEST_F(CardSearchTest, TrickyNamesSearchWithoutFailing)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Ho-Oh", {keys::hoOh}},
        // The index splits at either apostrophe, so both spellings find both cards.
        {"Farfetch'd", {keys::farfetchdBase, keys::farfetchdCurly}},
        {"Farfetch’d", {keys::farfetchdBase, keys::farfetchdCurly}},
        {"Farfetch", {keys::farfetchdBase, keys::farfetchdCurly}},
        {"Type: Null", {keys::typeNull}},
        {"Mr. Mime", {keys::mrMime}},
        {"Professor's Research", {keys::professorsResearch}},
        {"\"unterminated", {}},
        {"NEAR(", {}},
        {"*", {}},
    };
    for (const auto& [text, expected] : cases) {
        // Takes the ids by value, so sorting leaves the const expected list untouched. Order plays
        // no part in this test.
        auto sorted = [](std::vector<std::string> ids) {
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        EXPECT_EQ(sorted(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor(text)))), sorted(expected))
            << text;
        EXPECT_NO_THROW(CatalogStore(database).searchCards(searchFor(text))) << text;
        EXPECT_NO_THROW(CatalogStore(database).searchCardsByName({.text = text, .limit = 10})) << text;
    }
}

// A control character breaks words as a blank does, in every search: the text finds what the same text with blanks
// finds, and never fails (a NUL used to end the quoted full-text phrase early).
TEST_F(CardSearchTest, ControlCharactersBreakWordsInEverySearch)
{
    using namespace std::string_literals;
    // The s suffix keeps the full length, NULs included. A hex escape swallows every hex digit
    // after it, so new cases need a letter outside A to F next, like the O in "\x01Oh" or the P in
    // "\x1BPikachu". U+0085 is a control character that takes two bytes in UTF-8, so looking for
    // low byte values alone would miss it.
    const std::pair<std::string, std::string> cases[] = {
        {"ab\0cd"s, "ab cd"},
        {"Mr.\0Mime"s, "Mr. Mime"},
        {"Ho\x01Oh"s, "Ho Oh"},
        {"\x1BPikachu\x7F"s, "Pikachu"},
        {"Char\u0085izard\0"s, "Char izard"},
        {"\0\t\0"s, ""},
        {"pi\0"s, "pi"},
    };
    CatalogStore store(database);
    for (const auto& [text, blanked] : cases) {
        // Names the case by its blanked form, which prints cleanly where the original text would
        // put control characters into the failure message.
        SCOPED_TRACE(blanked);
        EXPECT_EQ(testing::rawIDs(store.searchCatalogCards(searchFor(text))),
                  testing::rawIDs(store.searchCatalogCards(searchFor(blanked))));
        EXPECT_EQ(store.searchCatalogCardsCount(searchFor(text)), store.searchCatalogCardsCount(searchFor(blanked)));
        EXPECT_EQ(testing::rawIDs(store.searchCards(searchFor(text))),
                  testing::rawIDs(store.searchCards(searchFor(blanked))));
        EXPECT_EQ(store.searchCardsCount(searchFor(text)), store.searchCardsCount(searchFor(blanked)));
        const CatalogNameSearchQuery name{.text = text, .limit = 20};
        const CatalogNameSearchQuery blankedName{.text = blanked, .limit = 20};
        EXPECT_EQ(testing::rawIDs(store.searchCardsByName(name)),
                  testing::rawIDs(store.searchCardsByName(blankedName)));
        EXPECT_EQ(store.searchCardsByNameCount(name), store.searchCardsByNameCount(blankedName));
    }
    // The comparisons above would also hold if both sides found nothing, so these two checks pin
    // down actual hits.
    EXPECT_EQ(testing::rawIDs(store.searchCatalogCards(searchFor("Mr.\0Mime"s))),
              std::vector<std::string>{keys::mrMime});
    EXPECT_EQ(testing::rawIDs(store.searchCardsByName({.text = "Ho\x01Oh"s, .limit = 20})),
              std::vector<std::string>{keys::hoOh});
}

// "25" and "025" are one collector number: where the typed word and the number are both digits, their values
// compare, in the list and its count. Other words still match by prefix.
TEST_F(CardSearchTest, CollectorNumbersCompareByValueWhereBothAreNumbers)
{
    // "0062" and the stored "062" both have the value 62 and so match, while 620 equals neither
    // number and is no prefix of one. In the last case the 6 is a single character, which ftsMatch
    // drops, so the name alone decides and even the Pikachu numbered 58 is found.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"pikachu 62", {keys::pikachuScarletViolet}}, // stored "062"
        {"Pikachu 058", {keys::pikachuBase}},         // stored "58"
        {"pikachu 0062", {keys::pikachuScarletViolet}},
        {"Ho-Oh 30", {keys::hoOh}},
        {"0058", {keys::pikachuBase}},
        {"pikachu 620", {}},
        {"pikachu 6", {keys::pikachuBase, keys::pikachuScarletViolet, keys::userPikachu}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor(text))), expected) << text;
        EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(searchFor(text)),
                  static_cast<std::int64_t>(expected.size()))
            << text;
    }
}

// The ids are compared unsorted, so the order by name, Charizard before Pikachu, is part of the
// check.
TEST_F(CardSearchTest, CatalogSearchFindsIndexedFieldsAndOrdersByName)
{
    // "Arita" is only in the artist column of the index.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor("Arita"))),
              (std::vector<std::string>{keys::charizard, keys::pikachuBase}));
    // "Jungle" is a set name: found through the index, not through the name.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor("jungle"))),
              (std::vector<std::string>{keys::mrMime}));
}

TEST_F(CardSearchTest, CollectorNumberIsFoundBySubstring)
{
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor("062"))),
              (std::vector<std::string>{keys::pikachuScarletViolet}));
}

TEST_F(CardSearchTest, LikeWildcardsInTheTextMatchOnlyThemselves)
{
    // Taken as LIKE patterns, a percent sign or an underscore would match practically every name.
    // Empty results show that they are compared as plain characters.
    EXPECT_TRUE(CatalogStore(database).searchCatalogCards(searchFor("%")).empty());
    EXPECT_TRUE(CatalogStore(database).searchCatalogCards(searchFor("_")).empty());
    EXPECT_TRUE(CatalogStore(database).searchCatalogCards(searchFor("#")).empty());
    database.execute("UPDATE cards SET name = 'Pika_100%#1' WHERE id = 'card.tcgdex.sv01-062';");
    // A raw UPDATE changes only the cards row. The folded form of the name is written separately,
    // and this call brings it up to date for the one card before the searches below run.
    CardNameFolds::write(database, CardID(keys::pikachuScarletViolet));
    // Each text occurs literally in "Pika_100%#1"; "a_1", for example, is the end of Pika, the
    // underscore and the first digit. If one acted as a wildcard, other cards could slip in and
    // the single expected hit would fail.
    for (const auto* text : {"_", "%", "#", "a_1", "100%#"}) {
        EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor(text))),
                  (std::vector<std::string>{keys::pikachuScarletViolet}))
            << text;
        EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(searchFor(text)), 1) << text;
    }
}

TEST_F(CardSearchTest, CountMatchesTheUnpagedList)
{
    for (const auto* text : {"Pikachu", "a", "Fire", "Charizard"}) {
        // The limit must stay above the number of matching fixture cards. Otherwise the list is
        // cut short and the comparison fails although the count is right.
        auto query = searchFor(text, 1000);
        EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(query),
                  static_cast<std::int64_t>(CatalogStore(database).searchCatalogCards(query).size()))
            << text;
    }
    // Blank text finds nothing; it does not mean "no restriction" and list every card.
    EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(searchFor("  ")), 0);
    EXPECT_TRUE(CatalogStore(database).searchCatalogCards(searchFor(" \n")).empty());
}

TEST_F(CardSearchTest, DeckSearchCountMatchesItsUnpagedList)
{
    struct Case {
        std::string text;
        std::optional<PokemonTypeClassification> type;
        bool expands;
    };
    const Case cases[] = {{"Charizard", std::nullopt, false},
                          {"Charizard", PokemonTypeClassification::dark, false},
                          {"Charizard", PokemonTypeClassification::fire, true},
                          {"Pikachu", std::nullopt, false},
                          // No usable term: the catalog list's count.
                          {"4 %", std::nullopt, false},
                          {" \n", std::nullopt, false}};
    for (const auto& testCase : cases) {
        // The counted query keeps a limit of 1 while its copy below raises it to 1000, so the two
        // agree only if the count ignores paging.
        auto query = searchFor(testCase.text, 1);
        query.pokemonType = testCase.type;
        query.typeTokenExpandsResults = testCase.expands;
        auto unpaged = query;
        unpaged.limit = 1000;
        EXPECT_EQ(CatalogStore(database).searchCount(query),
                  static_cast<std::int64_t>(CatalogStore(database).searchCards(unpaged).size()))
            << testCase.text;
    }
    // A fixed number besides the comparison, because a count and a list that were both wrongly
    // empty would still agree.
    EXPECT_EQ(CatalogStore(database).searchCount(searchFor("Charizard")), 2);
}

TEST_F(CardSearchTest, PagingClampsLimitAndOffset)
{
    // A limit of 0 with an offset of -5 returns just the first Pikachu, so the limit is raised to
    // 1 and the offset to 0. A limit of -3 also ends up as 1.
    auto query = searchFor("Pikachu", 0);
    query.offset = -5;
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{keys::pikachuBase}));
    query.limit = -3;
    EXPECT_EQ(CatalogStore(database).searchCards(query).size(), 1u);
    // Of the three Pikachus, offset 1 skips the first and limit 2 returns the second and third.
    query.limit = 2;
    query.offset = 1;
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{keys::pikachuScarletViolet, keys::userPikachu}));
}

TEST_F(CardSearchTest, OwnershipFiltersOfTheCatalogList)
{
    struct FilterCase {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing; a capturing
        // lambda would not convert to it.
        void (*apply)(SearchQuery&);
        std::vector<std::string> expected;
    };
    // The fixture owns two copies of Charizard and one of Pikachu, so "duplicate" keeps only
    // Charizard. Owned and missing exclude each other, and together they give an empty list rather
    // than cancelling out. A flag set to false restricts nothing; it does not select the opposite.
    const FilterCase cases[] = {
        {"owned", [](SearchQuery& q) { q.ownedOnly = true; }, {keys::charizard, keys::pikachuBase}},
        {"missing", [](SearchQuery& q) { q.missingOnly = true; }, {keys::mrMime}},
        {"wishlist", [](SearchQuery& q) { q.wishlistOnly = true; }, {keys::mrMime}},
        {"duplicate", [](SearchQuery& q) { q.duplicateOnly = true; }, {keys::charizard}},
        {"trade", [](SearchQuery& q) { q.forTradeOnly = true; }, {keys::charizard}},
        {"sale", [](SearchQuery& q) { q.forSaleOnly = true; }, {}},
        {"owned and missing",
         [](SearchQuery& q) {
             q.ownedOnly = true;
             q.missingOnly = true;
         },
         {}},
        {"false flags",
         [](SearchQuery& q) { q.ownedOnly = false; },
         {keys::charizard, keys::mrMime, keys::pikachuBase}},
    };
    for (const auto& filter : cases) {
        // Base and Jungle cards named Charizard, Mr. Mime and Pikachu.
        auto query = searchFor("i", 50);
        query.seriesID = SeriesID(keys::baseSeries);
        query.supertype = "Pokemon";
        filter.apply(query);
        auto ids = testing::rawIDs(CatalogStore(database).searchCatalogCards(query));
        // Drops other hits for "i" so that fixture cards outside the three named ones do not
        // matter. remove_if keeps the relative order of what stays, so the search order is still
        // checked.
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [](const std::string& id) {
                                     return id != keys::charizard && id != keys::mrMime && id != keys::pikachuBase;
                                 }),
                  ids.end());
        EXPECT_EQ(ids, filter.expected) << filter.name;
        // The count is held against the full list, not the reduced ids above, since it covers
        // every hit of the query.
        EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(query),
                  static_cast<std::int64_t>(CatalogStore(database).searchCatalogCards(query).size()))
            << filter.name;
    }
}

TEST_F(CardSearchTest, SeriesFilterFollowsTheOverride)
{
    auto query = searchFor("Charizard");
    query.seriesID = SeriesID(keys::baseSeries);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{keys::charizard}));
    // Before this change the Obsidian Flames Charizard falls outside the base series. Only the
    // override row changes, so its appearance in the next search shows that the filter uses the
    // effective series.
    database.execute("UPDATE set_overrides SET series_id = 'series.tcgdex.base' WHERE set_id = 'set.tcgdex.sv03';");
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{keys::charizard, keys::charizardEx}));
    EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(query), 2);
    // The series filter is still set, so both conditions must hold: the set removes the Base
    // Charizard, and the other card passes the series check through its override.
    query.setID = SetID(keys::obsidianFlamesSet);
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(query)),
              (std::vector<std::string>{keys::charizardEx}));
}

TEST_F(CardSearchTest, AnExcludedSeriesLeavesItsCardsOutOfBothSearches)
{
    auto query = searchFor("Pikachu");
    // These are the provider's own short series ids, not the longer "series.tcgdex" form that
    // SeriesID values use elsewhere in these tests.
    query.excludedProviderSeriesIDs = {"sv", "tcgp"};
    // A filter bound after the exclusion keeps its place.
    query.supertype = "Pokemon";
    // A braced list in a range-for needs one common element type, so this loop compiles only while
    // both searches return the same type.
    for (const auto& found :
         {CatalogStore(database).searchCards(query), CatalogStore(database).searchCatalogCards(query)}) {
        const auto ids = testing::rawIDs(found);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), keys::pikachuBase), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), keys::pikachuScarletViolet), 0);
    }
    EXPECT_EQ(CatalogStore(database).searchCardsCount(query),
              static_cast<std::int64_t>(CatalogStore(database).searchCards(query).size()));
    // The supertype filter stays in place while the exclusion is cleared. The card's return shows
    // that the exclusion had hidden it, not the supertype.
    query.excludedProviderSeriesIDs.clear();
    const auto all = testing::rawIDs(CatalogStore(database).searchCards(query));
    EXPECT_EQ(std::count(all.begin(), all.end(), keys::pikachuScarletViolet), 1);
}

TEST_F(CardSearchTest, CatalogListIgnoresTaxonomyButDeckSearchAppliesIt)
{
    // No Pikachu can satisfy supertype Energy. The catalog list still returns all three, so it
    // leaves this filter aside, while the deck search applies it and finds none.
    auto query = searchFor("Pikachu");
    query.rarityID = RarityID("rarity.tcgdex.rare-holo");
    query.supertype = "Energy";
    EXPECT_EQ(CatalogStore(database).searchCatalogCards(query).size(), 3u);
    EXPECT_TRUE(CatalogStore(database).searchCards(query).empty());

    // Each filter starts from a new query, so one filter at a time decides the result and none is
    // carried over.
    auto deck = searchFor("Pikachu");
    deck.regulationMarkID = RegulationMarkID("reg.g");
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(deck)),
              (std::vector<std::string>{keys::pikachuScarletViolet}));
    deck = searchFor("Pikachu");
    deck.artistID = ArtistID("artist.tcgdex.mitsuhiro-arita");
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(deck)), (std::vector<std::string>{keys::pikachuBase}));
    deck = searchFor("Charizard");
    deck.tcgTypeID = TCGTypeID("tcgtype.tcgdex.darkness");
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(deck)), (std::vector<std::string>{keys::charizardEx}));
    deck = searchFor("Burning");
    deck.pokemonID = PokemonID("pokemon.national.006");
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(deck)), (std::vector<std::string>{keys::charizardEx}));
}

TEST_F(CardSearchTest, DeckSearchRanksByRelevance)
{
    // Both Charizards match "Charizard"; Base Set Charizard names itself in its attack and ability texts too.
    const auto ids = testing::rawIDs(CatalogStore(database).searchCards(searchFor("Charizard")));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.front(), keys::charizard);
}

TEST_F(CardSearchTest, EnergyTypeNarrowsOrWidensTheDeckSearch)
{
    // Without expansion the type narrows the text matches: of the two Charizards only the dark one
    // is left. With expansion it adds to them instead, so Ho-Oh appears below as a fire card
    // although its name does not match the text.
    auto query = searchFor("Charizard");
    query.pokemonType = PokemonTypeClassification::dark;
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(query)),
              (std::vector<std::string>{keys::charizardEx}));

    query.pokemonType = PokemonTypeClassification::fire;
    query.typeTokenExpandsResults = true;
    // The text matches and every fire card besides, by name.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(query)),
              (std::vector<std::string>{keys::charizard, keys::charizardEx, keys::hoOh}));

    // typeTokenExpandsResults is still true here. Without a type it has nothing to add, and only
    // the two text matches come back.
    query.pokemonType.reset();
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCards(query)),
              (std::vector<std::string>{keys::charizard, keys::charizardEx}));
}

TEST_F(CardSearchTest, DeckSearchWithoutUsableTermFallsBackToTheCatalogList)
{
    // The 4 is a single character and the percent sign is no word, so ftsMatch yields nothing and
    // the deck search takes the catalog path.
    auto query = searchFor("4 %");
    query.supertype = "Energy";
    // Whole results are compared, not just ids, so their contents and order must agree too.
    EXPECT_EQ(CatalogStore(database).searchCards(query), CatalogStore(database).searchCatalogCards(query));
    EXPECT_TRUE(CatalogStore(database).searchCards(searchFor("  ")).empty());
}

TEST_F(CardSearchTest, CatalogListFindsNamesTypedWithoutPunctuation)
{
    // Names are also matched without punctuation and blanks: Ho-Oh is found as "hooh" and Mr. Mime
    // as "mrmime". "zard" begins no word in Charizard, so a prefix term alone could not find it;
    // it takes a match inside the name.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"farfetchd", {keys::farfetchdBase, keys::farfetchdCurly}},
        {"hooh", {keys::hoOh}},
        {"mrmime", {keys::mrMime}},
        // Substrings inside a word, through the index or without it.
        {"zard", {keys::charizard, keys::charizardEx}},
        {"ik", {keys::pikachuBase, keys::pikachuScarletViolet, keys::userPikachu}},
    };
    for (const auto& [text, expected] : cases) {
        auto ids = testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor(text)));
        std::sort(ids.begin(), ids.end());
        auto sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(ids, sorted) << text;
        EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(searchFor(text)),
                  static_cast<std::int64_t>(expected.size()))
            << text;
    }
}

// The searches take a full-text row's rowid for its card's; rows that sit elsewhere (an older build, a carried-over
// file) are put back by the launch repair before any search relies on them.
TEST_F(CardSearchTest, FullTextRowsAwayFromTheirCardsAreRealignedAtLaunch)
{
    // Mr. Mime's row (set "Jungle") under Charizard's rowid, and Charizard's row (artist "Arita") far away.
    database.execute("UPDATE cards_fts SET rowid = rowid + 100000 WHERE card_id IN ('" + std::string(keys::mrMime) +
                     "', '" + keys::charizard + "');");
    // Rowids are unique, so the statement above must first move both rows away; only then is
    // Charizard's rowid free for Mr. Mime's row.
    database.execute("UPDATE cards_fts SET rowid = (SELECT rowid FROM cards WHERE id = '" +
                     std::string(keys::charizard) + "') WHERE card_id = '" + keys::mrMime + "';");
    // The index is filled here, so the call has to do more than rebuild an empty one: it must also
    // bring misplaced rows back to their cards.
    CatalogStore(database).repairEmptyCardsSearchIndexIfPresent();

    // The join keeps only rows that share both rowid and id with a card. If that count equals the
    // total, no row is left misplaced or without its card.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards_fts f JOIN cards c ON c.rowid = f.rowid AND c.id = "
                                 "f.card_id;"),
              database.scalarInt("SELECT COUNT(*) FROM cards_fts;"));
    // Unrepaired, "jungle" would lead through the borrowed rowid to Charizard instead of Mr. Mime,
    // and "Arita" would lose Charizard because its row pointed far away.
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor("jungle"))),
              (std::vector<std::string>{keys::mrMime}));
    EXPECT_EQ(testing::rawIDs(CatalogStore(database).searchCatalogCards(searchFor("Arita"))),
              (std::vector<std::string>{keys::charizard, keys::pikachuBase}));
    EXPECT_EQ(CatalogStore(database).searchCatalogCardsCount(searchFor("jungle")), 1);
}

} // namespace
} // namespace tessavane
