/*
 * Exercises the queries behind card recognition, from the SQL fragments to the staged search in
 * recognitionRowsUngated. That search takes number with total, name, moves, hit points and raw
 * text from a scan, and the tests fix which of them decides, how results are ordered and what the
 * limit cuts. Full-text matches come from cards_fts, so some tests drop that table to see the name
 * patterns work alone, and others index their cards explicitly. The remaining tests cover lookups
 * by ID, set or energy type, the match counts and the merging of siblings.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/recognition/recognition_candidate_sql.h"
#include "data/stores/recognition/recognition_catalog_row_mapping.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "support/raw_ids.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

class RecognitionCandidateQueriesTest : public ::testing::Test {
protected:
    // Absent optionals are bound as NULL. The card gets no entry in the search index here; tests
    // that search by moves add the attacks first and then run CardsSearchIndexSQL::insertCard.
    void addCard(const std::string& id, const std::string& set, const std::string& name,
                 const std::optional<std::string>& number, std::optional<std::int64_t> total,
                 const std::optional<std::string>& supertype = "Pokemon", std::optional<std::int64_t> hp = {})
    {
        database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "set_total, supertype, hp, created_at, updated_at) VALUES (?, 'test', ?, ?, ?, ?, ?, ?, ?, "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');",
                     bindValues(id, id, set, name, number, total, supertype, hp));
    }
    static ExtractedCardMetadata scan(std::optional<std::string> name, std::optional<std::string> number = {},
                                      std::optional<std::string> total = {})
    {
        ExtractedCardMetadata metadata;
        metadata.probableName = std::move(name);
        metadata.collectorNumber = std::move(number);
        metadata.setTotal = std::move(total);
        return metadata;
    }

    // Keep this order: each member is initialised from the one declared before it.
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
    RecognitionCatalogStore store{database};
};

TEST_F(RecognitionCandidateQueriesTest, BaseQueryAndIDListPrefixHaveTheirFixedLengths)
{
    // The text "WHERE c.id IN (" adds 15 characters to 996, which gives 1011. A change to the
    // query, even in its spacing, alters both numbers, so they have to be updated with it.
    EXPECT_EQ(RecognitionCatalogRowSQL::baseRowQuery().size(), 996U);
    EXPECT_EQ((RecognitionCatalogRowSQL::baseRowQuery() + "WHERE c.id IN (").size(), 1011U);
}

TEST(RecognitionCandidateSQLTest, LeadingZerosGoOnlyFromDigitTexts)
{
    // Zeros are removed only if the whole text consists of digits, so "7a" and "TG05" stay as they
    // are. One digit always remains: "000" becomes "0" and not an empty text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"007", "7"}, {"000", "0"}, {"7a", "7a"}, {"", ""}, {"TG05", "TG05"}, {"0", "0"}, {"120", "120"}};
    for (const auto& [text, stripped] : cases) {
        EXPECT_EQ(RecognitionCandidateSQL::strippedLeadingZeros(text), stripped) << text;
    }
}

TEST_F(RecognitionCandidateQueriesTest, RowsCarryEveryJoinedFactAndDefaultsForMissingOnes)
{
    // One card has all the joined facts and the other lacks most of them. The second must still
    // produce a row, so a missing set total, rarity or image may not remove the card from the
    // result.
    const auto rows = store.recognitionRows({CardID(keys::charizard), CardID(keys::userPikachu)});
    ASSERT_EQ(rows.size(), 2U);
    const auto& charizard = rows[0];
    EXPECT_EQ(charizard.name, "Charizard");
    EXPECT_EQ(charizard.collectorNumber, "4");
    EXPECT_EQ(charizard.setTotal, 102);
    EXPECT_EQ(charizard.hp, 120);
    EXPECT_EQ(charizard.illustratorName, "Mitsuhiro Arita");
    EXPECT_EQ(charizard.attackNames, std::vector<std::string>{"Fire Spin"});
    EXPECT_EQ(charizard.abilityNames, std::vector<std::string>{"Energy Burn"});
    EXPECT_EQ(charizard.setName, "Base Set");
    EXPECT_EQ(charizard.seriesName, "Base");
    EXPECT_EQ(charizard.rarityName, "Rare Holo");
    EXPECT_EQ(charizard.smallImageURL, "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    EXPECT_EQ(charizard.largeImageURL, "https://assets.tcgdex.net/en/base/base1/4/high.webp");
    EXPECT_EQ(charizard.supertype, "Pokemon");
    EXPECT_EQ(charizard.stage, "Stage 2");
    EXPECT_EQ(charizard.tcgTypeNames, std::vector<std::string>{"Fire"});
    EXPECT_EQ(charizard.setID, SetID(keys::baseSet));
    EXPECT_EQ(charizard.setAbbreviation, "BS");
    EXPECT_EQ(charizard.providerSetID, "base1");

    const auto& user = rows[1];
    EXPECT_FALSE(user.regulationCode);
    EXPECT_FALSE(user.rarityName);
    EXPECT_FALSE(user.smallImageURL);
    EXPECT_TRUE(user.attackNames.empty());
    EXPECT_TRUE(user.abilityNames.empty());
    EXPECT_FALSE(user.setAbbreviation);
    EXPECT_FALSE(user.setTotal);
}

TEST_F(RecognitionCandidateQueriesTest, RowsByIDFollowTheIDOrderSkipUnknownOnesAndTakeAnyCount)
{
    EXPECT_TRUE(store.recognitionRows({}).empty());
    // The repeated ID yields one row, at its first position, and the unknown one leaves no gap.
    EXPECT_EQ(testing::rawIDs(store.recognitionRows(
                  {CardID(keys::raichu), CardID("card.unknown"), CardID(keys::charizard), CardID(keys::raichu)})),
              (std::vector<std::string>{keys::raichu, keys::charizard}));

    std::vector<CardID> many;
    // More IDs than SQLite accepts as bound values in one statement by default, which is 32,766 in
    // current releases. The lookup has to cope with such a list.
    for (int index = 0; index < 40'000; ++index) {
        many.emplace_back("card.missing-" + std::to_string(index));
    }
    many.emplace_back(keys::hoOh);
    // The two known cards end up far apart, at positions 20,000 and 40,001, so the result also
    // shows that the order holds across the whole list.
    many.insert(many.begin() + 20'000, CardID(keys::mrMime));
    EXPECT_EQ(testing::rawIDs(store.recognitionRows(many)), (std::vector<std::string>{keys::mrMime, keys::hoOh}));
}

TEST_F(RecognitionCandidateQueriesTest, NumberAndTotalCompareAsIntegersAndDecideTheSearch)
{
    addCard("card.sv01-007", keys::scarletVioletSet, "Sprigatito", "7", 198);
    // "007" finds the stored "7" because both sides are compared as integers, which a comparison
    // of texts would miss.
    const auto found = store.recognitionRowsUngated(scan(std::nullopt, "007", "198"), 25);
    EXPECT_EQ(testing::rawIDs(found), std::vector<std::string>{"card.sv01-007"});

    // The hit ends the search: no name query brings in the other Pikachu cards.
    const auto pikachu = store.recognitionRowsUngated(scan("Pikachu", "062", "198"), 25);
    EXPECT_EQ(testing::rawIDs(pikachu), std::vector<std::string>{keys::pikachuScarletViolet});
}

TEST_F(RecognitionCandidateQueriesTest, NumbersWithoutLeadingDigitsTakeNoPartInTheIntegerTest)
{
    // SQLite casts a text without leading digits to 0, so "SV1", "TG05" and "RC1" would all be
    // equal as integers. Reading "SV1" must find that card alone, by its text.
    addCard("card.promo-sv1", keys::scarletVioletSet, "Sprigatito", "SV1", std::nullopt);
    addCard("card.promo-tg05", keys::scarletVioletSet, "Pikachu", "TG05", std::nullopt);
    addCard("card.promo-rc1", keys::scarletVioletSet, "Snivy", "RC1", std::nullopt);
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsUngated(scan(std::nullopt, "SV1"), 25)),
              std::vector<std::string>{"card.promo-sv1"});
    EXPECT_EQ(store.recognitionMatchBreakdown(scan(std::nullopt, "SV1")).number, 1);
    // "04" does start with a digit and is compared as 4, which reaches Charizard and none of the
    // promo cards.
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsUngated(scan(std::nullopt, "04"), 25)),
              std::vector<std::string>{keys::charizard});
}

TEST_F(RecognitionCandidateQueriesTest, NameStageFiltersByFamilyAndClassAndLimitCapsTheResult)
{
    // Without the full-text table only the name pattern with its family conditions finds rows.
    database.execute("DROP TABLE cards_fts;");
    auto pokemon = scan("Pikachu");
    pokemon.cardFamily = CardFamily::pokemon;
    EXPECT_EQ(store.recognitionRowsUngated(pokemon, 25).size(), 3U);
    EXPECT_EQ(store.recognitionRowsUngated(pokemon, 2).size(), 2U);

    // The family is a condition and not a preference: the three Pikachu are Pokemon, so a scan
    // taken for a trainer finds none of them.
    auto trainer = scan("Pikachu");
    trainer.cardFamily = CardFamily::trainer;
    EXPECT_TRUE(store.recognitionRowsUngated(trainer, 25).empty());

    // The read name differs from a plain one in its lower case and its typographic apostrophe, and
    // the pattern has to bridge both.
    auto supporter = scan("professor’s research");
    supporter.cardClass = CardClass::supporter;
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsUngated(supporter, 25)),
              std::vector<std::string>{keys::professorsResearch});
    supporter.cardClass = CardClass::item;
    EXPECT_TRUE(store.recognitionRowsUngated(supporter, 25).empty());
}

TEST_F(RecognitionCandidateQueriesTest, NamesMatchedInTheNameIndexGiveTheRowsOfTheTableScanInItsOrder)
{
    // Names and sets interleaved, so the index's order is not the table's; a card whose set is gone is left out by
    // the join before the limit counts it.
    database.execute("PRAGMA foreign_keys = OFF;");
    // Inserting z-2 requires foreign keys to be off, because its set does not exist.
    addCard("z-1", keys::scarletVioletSet, "Pikachu ex", "1", 198);
    addCard("z-2", "set.gone", "Pikachu", "2", 102);
    addCard("z-3", keys::baseSet, "Pikachu", "3", 102, "Trainer");
    addCard("z-4", keys::jungleSet, "Pik`achu V", "4", 64);
    addCard("z-5", keys::baseSet, "Abra", "5", 102);
    // Gives the supporter condition a Pikachu to find; otherwise that case would compare empty
    // results.
    database.run("INSERT INTO card_subtypes (id, card_id, name) VALUES ('z-3-s', 'z-3', 'Supporter');");
    auto pokemon = scan("Pikachu");
    pokemon.cardFamily = CardFamily::pokemon;
    auto supporter = scan("Pikachu");
    supporter.cardClass = CardClass::supporter;
    // The three scans cover no extra condition, one on the family and one on the class.
    for (const auto& metadata : {scan("Pikachu"), pokemon, supporter}) {
        const auto family = RecognitionCandidateSQL::familyPredicate(metadata);
        // In LIKE an underscore stands for exactly one character, so "%p_k%" also matches "pik".
        // The last two patterns cover matching all names and matching none.
        for (const std::string pattern : {"%pikachu%", "%p_k%", "%a%", "%", "%nothing%"}) {
            // The pattern is bound first and the family values after it, as the placeholders stand
            // in the statement. Both queries share this function, so the two predicates have to
            // take the same parameters in the same order.
            const auto bind = [&](StatementBinder& binder) {
                binder(pattern);
                binder.each(family.values);
            };
            for (const std::int64_t limit : {1, 2, 3, 50}) {
                // The small limits turn a difference in order into a difference in rows, and they
                // show whether the card without a set used up a place.
                EXPECT_EQ(
                    store.queryRecognition(RecognitionCandidateSQL::nameKeyPredicate(family.sql), false, bind, limit),
                    store.queryRecognition(RecognitionCandidateSQL::namePredicate() + family.sql, false, bind, limit))
                    << pattern << family.sql << limit;
            }
        }
    }
}

TEST_F(RecognitionCandidateQueriesTest, ANameReadWithItsLogoMisreadFindsTheCardsOfItsStem)
{
    // "Feraligatr QX'" for "Feraligatr ex": no card bears the marks, the stem's cards with their suffixes come, ahead
    // of the many plain printings of the stem.
    database.execute("DROP TABLE cards_fts;");
    // Thirty plain printings could fill the limit of 25 on their own, so the two cards with
    // suffixes appear only if they are ranked ahead.
    for (int number = 10; number < 40; ++number) {
        addCard("plain-" + std::to_string(number), "set.tcgdex.base1", "Feraligatr", std::to_string(number), 149);
    }
    addCard("ex10-103", "set.tcgdex.base1", "Feraligatr ex", "103", 115);
    addCard("sm1-1", "set.tcgdex.base1", "Feraligatr", "1", 149);
    addCard("swsh1-1", "set.tcgdex.base1", "Feraligatr VMAX", "2", 202);
    const auto ids = testing::rawIDs(store.recognitionRowsUngated(scan("Feraligatr QX'"), 25));
    for (const char* id : {"ex10-103", "swsh1-1"}) {
        EXPECT_NE(std::ranges::find(ids, id), ids.end()) << id;
    }
    // The plain printings stay in the result, since the misread part does not prove that the card
    // has a suffix.
    EXPECT_TRUE(std::ranges::any_of(ids, [](const std::string& id) { return id.starts_with("plain-"); }));
}

TEST_F(RecognitionCandidateQueriesTest, ANameReadWithoutItsAccentOrStopsFindsTheCard)
{
    // Text keys drop accents and stops ("poke kid", "type null"), the catalog prints them.
    database.execute("DROP TABLE cards_fts;");
    addCard("swsh1-173", "set.tcgdex.base1", "Pok\u00e9 Kid", "173", 202, "Trainer");
    addCard("sm2-1", "set.tcgdex.base1", "Type: Null", "1", 145);
    addCard("base1-12", "set.tcgdex.base1", "Mr. Mime", "12", 102);
    // Each card is read both as printed and in simplified form where that matters, so folding the
    // read text must not lose an exact reading. The check is for membership, as fixture cards may
    // bear the same names.
    for (const auto& [read, id] : {std::pair{"Poke Kid", "swsh1-173"},
                                   {"Pok\u00e9 Kid", "swsh1-173"},
                                   {"Type: Null", "sm2-1"},
                                   {"Type Null", "sm2-1"},
                                   {"Mr Mime", "base1-12"}}) {
        const auto ids = testing::rawIDs(store.recognitionRowsUngated(scan(read), 25));
        EXPECT_NE(std::ranges::find(ids, id), ids.end()) << read;
    }
}

TEST_F(RecognitionCandidateQueriesTest, GenericTitlesNeverSearchByNameAndFallToTheRawText)
{
    auto trainer = scan("TRAINER");
    // Charizard has 120 HP as well. That it stays out of the result shows that hit points do not
    // search on their own when the title is generic.
    trainer.hp = 120;
    trainer.rawText = "Discard your hand\nand draw 7 cards.";
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsUngated(trainer, 25)),
              std::vector<std::string>{keys::professorsResearch});

    // Case and accent are folded before the title is compared, so this still counts as a generic
    // one.
    auto basicEnergy = scan("Basic Énergy");
    EXPECT_TRUE(store.recognitionRowsUngated(basicEnergy, 25).empty());
    auto empty = scan(std::nullopt);
    // Words of a single letter are too short to search by, so this raw text finds nothing.
    empty.rawText = "a b";
    EXPECT_TRUE(store.recognitionRowsUngated(empty, 25).empty());
}

TEST_F(RecognitionCandidateQueriesTest, MovesReadFindTheCardsSharingTwoOfTheirWordsThoseSharingMostFirst)
{
    // "tron Tail" is "Iron Tail" misread: the other words still find the card; a card sharing "Tail" alone is one of
    // hundreds, and the effect texts' words do not count.
    const auto addMoves = [&](const std::string& id, const std::vector<std::pair<std::string, std::string>>& moves) {
        addCard(id, "set.tcgdex.base1", "Card " + id, std::nullopt, std::nullopt);
        for (std::size_t index = 0; index < moves.size(); ++index) {
            database.run("INSERT INTO card_attacks (id, card_id, name, text, display_order) VALUES (?, ?, ?, ?, ?);",
                         bindValues(id + ".attack." + std::to_string(index), id, moves[index].first,
                                    moves[index].second, static_cast<std::int64_t>(index)));
        }
        // The statement receives only the card's ID, so the attack rows have to exist before it
        // runs.
        database.run(CardsSearchIndexSQL::insertCard(), bindValues(id));
    };
    addMoves("both", {{"Vine Whip", ""}, {"Iron Tail", ""}});
    addMoves("vine-whip", {{"Vine Whip", "Flip a coin."}});
    addMoves("tail-only", {{"Iron Tail", "If tails, this attack does nothing."}});
    addMoves("in-text", {{"Tackle", "Like a vine whip."}});

    // "both" shares Vine, Whip and Tail, and "vine-whip" shares two words, which gives their
    // order. "tail-only" has just one word in common, and "in-text" has its two in the effect
    // text, so neither is returned.
    const std::vector<std::string> read{"Vine Whip", "OO°9 tron Tail", "we wei?"};
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsSharingMoves(read, 16)),
              (std::vector<std::string>{"both", "vine-whip"}));
    EXPECT_EQ(testing::rawIDs(store.recognitionRowsSharingMoves(read, 1)), std::vector<std::string>{"both"});
    // Only "Tail" is shared here, one word short of the two that are needed.
    EXPECT_TRUE(store.recognitionRowsSharingMoves({"LS Tron Tail"}, 16).empty());
    // Quotes and OR have a meaning in full-text queries. Read from a card they have to be treated
    // as plain text, so the search returns nothing instead of failing.
    EXPECT_TRUE(store.recognitionRowsSharingMoves({"\" OR \"", "\"Whip"}, 16).empty());
}

// A name printed in many sets, read with its moves: the printings of the moves come among the first rows, ahead of
// those that only bear the name, whatever number was read beside it.
TEST_F(RecognitionCandidateQueriesTest, ANameReadWithItsMovesFindsThePrintingOfThoseMoves)
{
    const auto addDratini = [&](const std::string& id, const std::string& number, std::vector<std::string> moves) {
        addCard(id, "set.tcgdex.base1", "Dratini", number, 100);
        for (std::size_t index = 0; index < moves.size(); ++index) {
            database.run("INSERT INTO card_attacks (id, card_id, name, display_order) VALUES (?, ?, ?, ?);",
                         bindValues(id + ".attack." + std::to_string(index), id, moves[index],
                                    static_cast<std::int64_t>(index)));
        }
        database.run(CardsSearchIndexSQL::insertCard(), bindValues(id));
    };
    // Sixty printings exceed both limits used below, so the two cards added after them depend on
    // their moves to get in.
    for (int number = 1; number <= 60; ++number) {
        addDratini("plain-" + std::to_string(number), std::to_string(number), {number % 2 ? "Tackle" : "Wrap"});
    }
    addDratini("one-move", "61", {"Body Slam"});
    addDratini("both-moves", "74", {"Body Slam", "Slash"});
    // The number 12 belongs to one of the plain printings. Even so, and with a smaller limit, the
    // cards sharing moves have to come first.
    for (const auto& number : {std::optional<std::string>(), std::optional<std::string>("12")}) {
        auto scanned = scan("Dratini", number);
        // A move read twice must not upset the ranking: the card with both moves still leads the
        // one with Body Slam alone.
        scanned.attackNames = {"Body Slam", "Body Slam", "Slash"};
        const auto ids = testing::rawIDs(store.recognitionRowsUngated(scanned, number ? 10 : 50));
        ASSERT_GE(ids.size(), 2U) << number.value_or("-");
        EXPECT_EQ(ids[0], "both-moves") << number.value_or("-");
        EXPECT_EQ(ids[1], "one-move") << number.value_or("-");
    }
}

// A move many printings of the name print: of those, the printing of the HP read comes among the first rows.
TEST_F(RecognitionCandidateQueriesTest, OfThePrintingsSharingTheMovesReadThoseOfTheHPReadComeFirst)
{
    const auto addAbra = [&](const std::string& id, const std::string& number, std::int64_t hp) {
        addCard(id, "set.tcgdex.base1", "Abra", number, 100, "Pokemon", hp);
        database.run("INSERT INTO card_attacks (id, card_id, name, display_order) VALUES (?, ?, 'Psybeam', 0);",
                     bindValues(id + ".attack", id));
        database.run(CardsSearchIndexSQL::insertCard(), bindValues(id));
    };
    // All thirteen cards print Psybeam, so the move cannot separate them and only the HP singles
    // out "hp-60", which is added last.
    for (int number = 1; number <= 12; ++number) {
        addAbra("hp-50-" + std::to_string(number), std::to_string(number), 50);
    }
    addAbra("hp-60", "41", 60);
    // The number 2 points to a card of 50 HP; agreement in moves and HP has to outweigh it.
    for (const auto& number : {std::optional<std::string>(), std::optional<std::string>("2")}) {
        auto scanned = scan("Abra", number);
        scanned.hp = 60;
        scanned.attackNames = {"Psybeam"};
        const auto ids = testing::rawIDs(store.recognitionRowsUngated(scanned, number ? 10 : 25));
        ASSERT_FALSE(ids.empty()) << number.value_or("-");
        EXPECT_EQ(ids[0], "hp-60") << number.value_or("-");
    }
}

// "Tapu Fini-GX" read with "92" for its "SV92": the cards numbered 92 leave room for those bearing the name.
TEST_F(RecognitionCandidateQueriesTest, ANumberReadBesideANameLeavesRoomForTheCardsBearingTheName)
{
    database.execute("DROP TABLE cards_fts;");
    // Twelve cards bear the number 92, more than the limit of 10, so filling the result by number
    // first would push out the card with the right name.
    for (int set = 1; set <= 12; ++set) {
        addCard("numbered-" + std::to_string(set), "set.tcgdex.base1", "Buizel", "92", 140 + set);
    }
    addCard("sma-SV92", "set.tcgdex.base1", "Tapu Fini-GX", "SV92", 94);
    const auto ids = testing::rawIDs(store.recognitionRowsUngated(scan("Tapu Fini-GX", "92"), 10));
    EXPECT_NE(std::ranges::find(ids, "sma-SV92"), ids.end());
    EXPECT_LE(ids.size(), 10U);
}

TEST_F(RecognitionCandidateQueriesTest, AFailingFullTextStatementLeavesTheNameRows)
{
    // Without the table the full-text statement fails. The search has to go on with the name rows,
    // and the breakdown shows matches by name and pattern only.
    database.execute("DROP TABLE cards_fts;");
    EXPECT_EQ(store.recognitionRowsUngated(scan("Farfetch'd"), 25).size(), 2U);
    EXPECT_EQ(store.recognitionMatchBreakdown(scan("Farfetch'd")), (RecognitionMatchBreakdown{.name = 2, .like = 2}));
}

TEST_F(RecognitionCandidateQueriesTest, HitPointsFindTheNameBeyondItsFamily)
{
    auto scanned = scan("farfetchd");
    scanned.cardFamily = CardFamily::trainer;
    scanned.hp = 80;
    // Hit points that were read do not lift the family condition: the same name and HP find two
    // cards as a Pokemon and none as a trainer.
    EXPECT_TRUE(store.recognitionRowsUngated(scanned, 25).empty());
    scanned.cardFamily = CardFamily::pokemon;
    EXPECT_EQ(store.recognitionRowsUngated(scanned, 25).size(), 2U);
    // An unknown family does not shut the cards out; the limit of 1 then cuts the two matches.
    scanned.cardFamily = CardFamily::unknown;
    EXPECT_EQ(store.recognitionRowsUngated(scanned, 1).size(), 1U);
}

TEST_F(RecognitionCandidateQueriesTest, SetCollectorQueriesAcceptLeadingZerosAndEnergyOnesOnlyEnergy)
{
    EXPECT_EQ(testing::rawIDs(store.querySetCollector(keys::baseSet, "004", 16)),
              std::vector<std::string>{keys::charizard});
    // The letter O in "O62" is taken for a misread zero, and the number becomes 62.
    EXPECT_EQ(testing::rawIDs(store.querySetCollector(keys::scarletVioletSet, "O62", 16)),
              std::vector<std::string>{keys::pikachuScarletViolet});
    // Charizard has this number in this set but is no energy, so the energy query must return
    // nothing where the general one found it.
    EXPECT_TRUE(store.queryEnergySetCollector(keys::baseSet, "4", 16).empty());
    EXPECT_EQ(testing::rawIDs(store.queryEnergySetCollector(keys::baseSet, "098", 16)),
              std::vector<std::string>{keys::fireEnergy});
}

TEST_F(RecognitionCandidateQueriesTest, EnergyRowsMatchTheTypeByCodeOrLocalizedName)
{
    // The French type has an empty code, so the card below can be recognised as water only by the
    // type's localized name. The fire card is matched through the fixture's own type.
    database.execute("INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) VALUES "
                     "('tcgtype.fr.eau', 'tcgdex-fr', 'Eau', 'Eau', '', 20);"
                     "INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES "
                     "('card.tcgdex.base1-98', 'tcgtype.tcgdex.fire', 0);");
    addCard("card.fr-water-energy", keys::baseSet, "Énergie Eau", "102", 102, "Energy");
    database.execute("INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES "
                     "('card.fr-water-energy', 'tcgtype.fr.eau', 0);");
    EXPECT_EQ(testing::rawIDs(store.queryEnergyRows(PokemonTypeClassification::fire, 40)),
              std::vector<std::string>{keys::fireEnergy});
    EXPECT_EQ(testing::rawIDs(store.queryEnergyRows(PokemonTypeClassification::water, 40)),
              std::vector<std::string>{"card.fr-water-energy"});
    EXPECT_TRUE(store.queryEnergyRows(PokemonTypeClassification::electric, 40).empty());
}

TEST_F(RecognitionCandidateQueriesTest, BreakdownCapsEachCountAndSkipsGenericNames)
{
    // The 250 cards exceed the cap of 200, at which both name counts stop. They are numbered from
    // 1 to 250, so each number asked for below belongs to one of them and to one fixture card,
    // which gives 2.
    for (int index = 0; index < 250; ++index) {
        addCard("card.bulk-" + std::to_string(index), keys::jungleSet, "Rattata", std::to_string(index + 1), 64);
    }
    const auto rattata = store.recognitionMatchBreakdown(scan("Rattata", "14"));
    EXPECT_EQ(rattata.like, 200);
    EXPECT_EQ(rattata.name, 200);
    EXPECT_EQ(rattata.number, 2);

    // The title is generic, so it adds nothing to the name counts and only the number is counted.
    const auto energy = store.recognitionMatchBreakdown(scan("ENERGY", "98"));
    EXPECT_EQ(energy, (RecognitionMatchBreakdown{.number = 2}));
}

TEST_F(RecognitionCandidateQueriesTest, SiblingsNamedExactlyAsScannedJoinTheFirstRowsSet)
{
    // Both cards are in the set of the pool's first row, but only the first has exactly the
    // scanned name; "Pikachu ex" must not join.
    addCard("card.sv01-pikachu-alt", keys::scarletVioletSet, "Pikachu", "200", 198);
    addCard("card.sv01-pikachu-ex", keys::scarletVioletSet, "Pikachu ex", "201", 198);
    const auto scanned = scan("Pikachu");
    const auto pool = store.recognitionRows({CardID(keys::pikachuScarletViolet), CardID(keys::charizard)});

    EXPECT_EQ(testing::rawIDs(store.mergeSameNameSiblings(scanned, pool, std::nullopt, 25)),
              (std::vector<std::string>{keys::pikachuScarletViolet, keys::charizard, "card.sv01-pikachu-alt"}));
    // The pool already has as many rows as the limit allows, so it comes back unchanged.
    EXPECT_EQ(store.mergeSameNameSiblings(scanned, pool, std::nullopt, 2), pool);
    // With no first row to take a set from, the set passed in decides. Without either, the name is
    // searched in all sets: three fixture cards and the one added above make 4.
    EXPECT_EQ(testing::rawIDs(store.mergeSameNameSiblings(scanned, {}, std::string(keys::baseSet), 25)),
              std::vector<std::string>{keys::pikachuBase});
    EXPECT_EQ(store.mergeSameNameSiblings(scanned, {}, std::nullopt, 25).size(), 4U);
    // A generic title is no name to look for siblings by, so the pool stays as it was.
    EXPECT_EQ(store.mergeSameNameSiblings(scan("Trainer"), pool, std::nullopt, 25), pool);
}

} // namespace
} // namespace tessavane
