/*
 * Writes cards through CatalogStore into a seeded SQLite catalog and reads the stored rows back
 * with plain SQL, so the checks rest on the tables and not on the store's own answers. Single
 * writes cover ids, kept values, variants, artwork and the search index. Other tests cover what
 * remains after a failure, with and without a transaction opened by the caller. A second fixture
 * class compares rowids in cards_fts with those in cards, since replacing a search row depends on
 * that pairing. Batch writes are measured against the same cards written one by one into a
 * separate catalog.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/catalog_ingest_batch.h"
#include "models/catalog_ingest/catalog_ingest_card.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

using testing::cardRecord;

class CardUpsertTest : public ::testing::Test {
protected:
    // The query gives an optional row holding an optional text, and value_or flattens the two. A
    // missing card and a NULL column therefore both come back as std::nullopt. The column name is
    // joined into the SQL because a placeholder can stand for a value but not for an identifier.
    std::optional<std::string> cardColumn(const std::string& cardID, const std::string& column)
    {
        return database()
            .queryOne(
                "SELECT " + column + " FROM cards WHERE id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(cardID, 1); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // The SQL must hold exactly one placeholder and yield a single integer. Parameters are
    // numbered from 1, while result columns are numbered from 0.
    std::int64_t count(const std::string& sql, const std::string& parameter)
    {
        return database().scalarInt(sql, [&](SQLiteStatement& statement) { statement.bind(parameter, 1); });
    }

    // The double quotes turn the term into a phrase, so a hyphen or a word such as AND inside it
    // is not read as query syntax. A term that itself holds a double quote would end the phrase
    // early.
    std::vector<std::string> searchIndexHits(const std::string& term)
    {
        return database().query(
            "SELECT card_id FROM cards_fts WHERE cards_fts MATCH ? ORDER BY card_id;",
            [&](SQLiteStatement& statement) { statement.bind("\"" + term + "\"", 1); },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    // Builds one text per variant as key, default flag and attribute, for example
    // "holo:0:var-holo". The inner join drops a variant without an attribute row and repeats one
    // that has several, so a wrong number of attributes also shows up as a mismatch. Sorting by
    // rowid makes the order of the rows part of what the tests expect.
    std::vector<std::string> variantRows(const std::string& cardID)
    {
        return database().query(
            "SELECT cv.provider_variant_key || ':' || cv.is_default || ':' || a.variant_id FROM card_variants cv "
            "JOIN card_variant_attributes a ON a.card_variant_id = cv.id WHERE cv.card_id = ? ORDER BY cv.rowid;",
            [&](SQLiteStatement& statement) { statement.bind(cardID, 1); },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    SQLiteDatabase& database() { return fixture.database(); }

    // GoogleTest constructs a new object for each test, so a test may damage this catalog without
    // affecting the next one.
    testing::CatalogFixture fixture;
};

TEST_F(CardUpsertTest, NewCardIsFoundBySearchAtOnce)
{
    // No total, language or hydration is set here, so the values expected below come from the set
    // and from defaults. The ids are built from the provider and a slug: "Rare Holo V" becomes
    // "rarity.tcgdex.rare-holo-v", in lower case with hyphens for spaces.
    auto card = cardRecord("sv01-999", "Glimmora");
    card.rarity = "Rare Holo V";
    card.illustrator = "Ken Sugimori";
    card.regulationMark = "G";
    const auto cardID = CatalogStore(database()).upsertCardAtomically(card, SetID(Keys::scarletVioletSet), "tcgdex");

    EXPECT_EQ(cardID.rawValue(), "card.tcgdex.sv01-999");
    EXPECT_EQ(searchIndexHits("glimmora"), std::vector<std::string>{cardID.rawValue()});
    EXPECT_EQ(cardColumn(cardID.rawValue(), "rarity_id"), "rarity.tcgdex.rare-holo-v");
    EXPECT_EQ(cardColumn(cardID.rawValue(), "illustrator_id"), "artist.tcgdex.ken-sugimori");
    EXPECT_EQ(cardColumn(cardID.rawValue(), "regulation_mark_id"), "reg.g");
    EXPECT_EQ(cardColumn(cardID.rawValue(), "set_total"), "198");
    EXPECT_EQ(cardColumn(cardID.rawValue(), "language"), "en");
    EXPECT_EQ(cardColumn(cardID.rawValue(), "is_hydrated"), "0");

    // The same provider id leads to the same card, so this second write is an update. Its old
    // search row has to go, or the count would be 2. The other hit for "ex" is a card from the
    // fixture, which shows that replacing one row leaves its neighbours searchable.
    card.name = "Glimmora ex";
    CatalogStore(database()).upsertCardAtomically(card, SetID(Keys::scarletVioletSet), "tcgdex");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", cardID.rawValue()), 1);
    EXPECT_EQ(searchIndexHits("ex"), (std::vector<std::string>{cardID.rawValue(), Keys::charizardEx}));
}

TEST_F(CardUpsertTest, UnhydratedRecordKeepsStoredValuesAndRelationships)
{
    // This record gives a name and types but no rarity, hp or attacks. What it leaves out must
    // stay as stored, while the two types it names are written. The unchanged created_at shows
    // that the row is updated in place: deleting and inserting it with the current time would lose
    // the old date.
    auto card = cardRecord("base1-4", "Charizard");
    card.types = {"Fire", "Colorless"};
    CatalogStore(database()).upsertCard(card, SetID(Keys::baseSet), "tcgdex", std::nullopt, true);

    const std::string charizard = Keys::charizard;
    EXPECT_EQ(cardColumn(charizard, "rarity_id"), "rarity.tcgdex.rare-holo");
    EXPECT_EQ(cardColumn(charizard, "hp"), "120");
    EXPECT_EQ(cardColumn(charizard, "is_hydrated"), "1");
    EXPECT_EQ(cardColumn(charizard, "created_at"), "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_attacks WHERE card_id = ?;", charizard), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_abilities WHERE card_id = ?;", charizard), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_weaknesses WHERE card_id = ?;", charizard), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_pokemon WHERE card_id = ?;", charizard), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_types WHERE card_id = ?;", charizard), 2);

    // Without types nothing of the relationships is touched.
    CatalogStore(database())
        .upsertCard(cardRecord("base1-4", "Charizard"), SetID(Keys::baseSet), "tcgdex", std::nullopt, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_types WHERE card_id = ?;", charizard), 2);
}

// An absent language means "unknown" for a card already stored, so "ja" survives the first write.
// Only a language that is actually given replaces it, as "fr" does. A new card without one gets
// "en", as NewCardIsFoundBySearchAtOnce shows.
TEST_F(CardUpsertTest, MissingLanguageKeepsStoredLanguage)
{
    const std::string userCard = Keys::userPikachu;
    CatalogStore(database())
        .upsertCard(cardRecord("binder-1", "Pikachu"), SetID(Keys::userSet), "user", std::nullopt, true);
    EXPECT_EQ(cardColumn(userCard, "language"), "ja");

    auto french = cardRecord("binder-1", "Pikachu");
    french.language = "fr";
    CatalogStore(database()).upsertCard(french, SetID(Keys::userSet), "user", std::nullopt, true);
    EXPECT_EQ(cardColumn(userCard, "language"), "fr");
}

// A total passed in wins over the one of the set. It does not stick, however: the second write
// passes none, and the column goes from 250 back to the set's 198 instead of keeping the stored
// number. The user set yields no total, so the column stays NULL.
TEST_F(CardUpsertTest, SetTotalFromArgumentOrSet)
{
    CatalogStore(database())
        .upsertCard(cardRecord("sv01-001", "Sprigatito"), SetID(Keys::scarletVioletSet), "tcgdex", 250, false);
    EXPECT_EQ(cardColumn("card.tcgdex.sv01-001", "set_total"), "250");
    CatalogStore(database())
        .upsertCard(cardRecord("sv01-001", "Sprigatito"), SetID(Keys::scarletVioletSet), "tcgdex", std::nullopt, false);
    EXPECT_EQ(cardColumn("card.tcgdex.sv01-001", "set_total"), "198");

    CatalogStore(database())
        .upsertCard(cardRecord("binder-2", "Eevee"), SetID(Keys::userSet), "user", std::nullopt, false);
    EXPECT_EQ(cardColumn("card.user.binder-2", "set_total"), std::nullopt);
}

TEST_F(CardUpsertTest, PrintVariantsFromFlags)
{
    // Without a finish the three usual ones are assumed, with normal as the default. A promo or
    // first edition flag alone goes in front of those three and takes the default. Once a finish
    // is named, nothing is assumed: holo with promo gives two rows, and the finish, not the promo,
    // is the default. Designated initializers have to follow the member order of
    // CatalogIngestVariants.
    struct Case {
        CatalogIngestVariants flags;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {"normal:1:var-normal", "holo:0:var-holo", "reverse:0:var-reverse"}},
        {{.promo = true},
         {"promotional:1:var-promo", "normal:0:var-normal", "holo:0:var-holo", "reverse:0:var-reverse"}},
        {{.firstEdition = true},
         {"first_edition:1:var-first-edition", "normal:0:var-normal", "holo:0:var-holo", "reverse:0:var-reverse"}},
        {{.holo = true, .promo = true}, {"holo:1:var-holo", "promotional:0:var-promo"}},
    };
    int number = 500;
    for (const auto& testCase : cases) {
        // The number is raised before use, so the cases store sv01-501 to sv01-504. Separate cards
        // matter because variant rows outlive later writes, and a shared card would carry rows
        // from one case into the next.
        auto card = cardRecord("sv01-" + std::to_string(++number), "Fuecoco");
        card.variants = testCase.flags;
        const auto cardID =
            CatalogStore(database()).upsertCard(card, SetID(Keys::scarletVioletSet), "tcgdex", std::nullopt, false);
        EXPECT_EQ(variantRows(cardID.rawValue()), testCase.expected) << number;
    }
}

TEST_F(CardUpsertTest, VariantRowsAreNeverRemovedAndOneStaysTheDefault)
{
    // The card already has a normal variant, and this record names only reverse. The old row stays
    // but gives up its default flag, so the result is "normal:0" beside "reverse:1".
    auto card = cardRecord("base1-58", "Pikachu");
    card.variants.reverse = true;
    CatalogStore(database()).upsertCard(card, SetID(Keys::baseSet), "tcgdex", std::nullopt, false);
    EXPECT_EQ(variantRows(Keys::pikachuBase),
              (std::vector<std::string>{"normal:0:var-normal", "reverse:1:var-reverse"}));
}

TEST_F(CardUpsertTest, RestoringACardLeavesExactlyOneDefaultVariant)
{
    // With no flag set, this stands for a source that says nothing about finishes. On a new card
    // it makes normal the default, but on a stored card it must not override a choice made from
    // real flags.
    CatalogIngestVariants listing;
    CatalogIngestVariants holo{.holo = true};
    CatalogIngestVariants reverseAndPromo{.reverse = true, .promo = true};
    struct Case {
        std::vector<CatalogIngestVariants> writes;
        std::string expectedDefault;
    };
    // In the last case the default moves from reverse to holo, because the second write names a
    // finish. The third write names none and leaves holo in place, although a new card would have
    // ended with normal.
    const Case cases[] = {
        // A set listing names no finish, then the full card does.
        {{listing, holo}, "holo"},
        // A listing after the full card keeps the default the full card chose.
        {{listing, holo, listing}, "holo"},
        {{holo, reverseAndPromo}, "reverse"},
        {{reverseAndPromo, holo, listing}, "holo"},
    };
    int number = 600;
    for (const auto& testCase : cases) {
        const auto providerID = "sv01-" + std::to_string(++number);
        for (const auto& flags : testCase.writes) {
            auto card = cardRecord(providerID, "Fuecoco");
            card.variants = flags;
            CatalogStore(database()).upsertCardAtomically(card, SetID(Keys::scarletVioletSet), "tcgdex");
        }
        // Reads the whole list of defaults and not just one row, so a card with two defaults fails
        // the comparison just as a card with none does.
        const auto defaults = database().query(
            "SELECT provider_variant_key FROM card_variants WHERE card_id = ? AND is_default = 1;",
            [&](SQLiteStatement& statement) { statement.bind("card.tcgdex." + providerID, 1); },
            [](SQLiteStatement& row) { return row.string(0); });
        EXPECT_EQ(defaults, std::vector<std::string>{testCase.expectedDefault}) << providerID;
    }
}

TEST_F(CardUpsertTest, StoringACardRepairsTwoStoredDefaults)
{
    // The condition names only the card, so its variants all become defaults at once, a state the
    // store's own writes avoid. The record written next carries no flags, so the store must settle
    // on one default itself, and normal keeps it.
    database().execute("UPDATE card_variants SET is_default = 1 WHERE card_id = 'card.tcgdex.sv01-062';");
    CatalogStore(database())
        .upsertCardAtomically(cardRecord("sv01-062", "Pikachu"), SetID(Keys::scarletVioletSet), "tcgdex");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM card_variants WHERE card_id = ? AND is_default = 1;", Keys::pikachuScarletViolet),
        1);
    EXPECT_EQ(variantRows(Keys::pikachuScarletViolet).front(), "normal:1:var-normal");
}

TEST_F(CardUpsertTest, ArtworkRowsKeepDownloadedFile)
{
    // One image address produces two rows, large and small, both with the same remote_url. The
    // large one already has a local file, and losing that path would cut the card off from its
    // downloaded picture. The "-" stands for a NULL path, and sorting by kind puts cardLarge
    // first.
    auto card = cardRecord("base1-4", "Charizard");
    card.imageURL = "https://assets.example/base1/4";
    CatalogStore(database()).upsertCard(card, SetID(Keys::baseSet), "tcgdex", std::nullopt, false);

    const auto images = database().query(
        "SELECT kind, remote_url, local_relative_path FROM card_images WHERE card_id = ? ORDER BY kind;",
        [](SQLiteStatement& statement) { statement.bind(Keys::charizard, 1); },
        [](SQLiteStatement& row) { return row.string(0) + " " + row.string(1) + " " + row.text(2).value_or("-"); });
    EXPECT_EQ(images, (std::vector<std::string>{
                          "cardLarge https://assets.example/base1/4 Images/Cards/card.tcgdex.base1-4/large.webp",
                          "cardSmall https://assets.example/base1/4 -"}));
    EXPECT_EQ(cardColumn(Keys::charizard, "primary_image_id"), "card.tcgdex.base1-4.image.cardLarge");
}

TEST_F(CardUpsertTest, GameplayIdentityIsWritten)
{
    // The key leaves out the word order of the printed name: "Basic Fire Energy" becomes
    // "basic-energy.fire". For this card the signature equals the name key. Of the identity id
    // only the length is checked.
    auto card = cardRecord("base1-98", "Basic Fire Energy");
    card.category = "Energy";
    CatalogStore(database()).upsertCard(card, SetID(Keys::baseSet), "tcgdex", std::nullopt, false);
    const auto row = database().queryOne(
        "SELECT family, name_key, signature, identity_id FROM card_gameplay_identities WHERE card_id = ?;",
        [](SQLiteStatement& statement) { statement.bind(Keys::fireEnergy, 1); },
        [](SQLiteStatement& result) {
            return std::vector<std::string>{result.string(0), result.string(1), result.string(2), result.string(3)};
        });
    // This has to be an ASSERT, which ends the test, because the lines below dereference the
    // optional row.
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0], "energy");
    EXPECT_EQ((*row)[1], "basic-energy.fire");
    EXPECT_EQ((*row)[2], "basic-energy.fire");
    EXPECT_EQ((*row)[3].size(), 27U);
}

TEST_F(CardUpsertTest, AtomicUpsertJoinsOpenTransaction)
{
    try {
        database().transaction([&] {
            CatalogStore(database())
                .upsertCardAtomically(cardRecord("sv01-700", "Quaxly"), SetID(Keys::scarletVioletSet), "tcgdex");
            // A depth of 1 after the write means that the store added no level of its own that is
            // still open and did not end the caller's transaction. The exception thrown next then
            // undoes the card together with the rest, which would fail if the write had committed
            // by itself.
            EXPECT_EQ(database().transactionDepth(), 1);
            throw std::runtime_error("caller gives up");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = ?;", "card.tcgdex.sv01-700"), 0);
}

TEST_F(CardUpsertTest, FailedAtomicUpsertLeavesNoTrace)
{
    // The rarity is unknown to the catalog and the set is not stored. Writing the card fails, and
    // a rarity row added on the way must vanish with it. That holds only if both belong to the
    // same transaction.
    auto card = cardRecord("zz-1", "Nobody");
    card.rarity = "Mythic Unknown";
    EXPECT_THROW(CatalogStore(database()).upsertCardAtomically(card, SetID("set.tcgdex.missing"), "tcgdex"),
                 SQLiteError);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rarities WHERE id = ?;", "rarity.tcgdex.mythic-unknown"), 0);
}

TEST_F(CardUpsertTest, ReindexDropsCardWhoseSeriesIsMissing)
{
    database().execute("PRAGMA foreign_keys = OFF;");
    database().execute("DELETE FROM series WHERE id = 'series.tcgdex.base';");
    CatalogStore(database()).reindexCard(CardID(Keys::charizard));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", Keys::charizard), 0);
}

TEST_F(CardUpsertTest, UserCreatedDetailsCompleteTheCard)
{
    // The printed name alone holds the word "promo", so the search hit shows that this call also
    // refreshes the index and not just the card row. The hydrated flag turns to 1 although the
    // last argument is left out.
    CatalogStore(database())
        .applyUserCreatedDetails(CardID(Keys::userPikachu), 151, std::string("Pikachu Promo"), std::nullopt);
    EXPECT_EQ(cardColumn(Keys::userPikachu, "set_total"), "151");
    EXPECT_EQ(cardColumn(Keys::userPikachu, "printed_name"), "Pikachu Promo");
    EXPECT_EQ(cardColumn(Keys::userPikachu, "is_hydrated"), "1");
    EXPECT_EQ(searchIndexHits("promo"), std::vector<std::string>{Keys::userPikachu});
}

// The full-text row of a card sits at the card's rowid.
class CardSearchIndexRowTest : public CardUpsertTest {
protected:
    // card_id, then whether the row sits at its card's rowid.
    std::vector<std::string> indexRows()
    {
        // Each row reads as the card id and 1 or 0, for example "card.user.binder-1:0" for a row
        // at the wrong place. Starting from cards_fts means that duplicates are listed too.
        return database().query(
            "SELECT f.card_id || ':' || (f.rowid = (SELECT rowid FROM cards WHERE id = f.card_id)) FROM cards_fts f "
            "ORDER BY f.card_id, f.rowid;",
            {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // The list that indexRows has to match. A card indexed twice appears twice here with ":1", but
    // two rows cannot share a rowid, so indexRows shows ":0" for one of them and the lists differ.
    // A card absent from the index is absent from both lists, which is why size or count checks
    // stand beside the comparison.
    std::vector<std::string> allAtTheirRowid()
    {
        return database().query("SELECT f.card_id || ':1' FROM cards_fts f JOIN cards c ON c.id = f.card_id "
                                "ORDER BY c.id;",
                                {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // The index as an older build or a received snapshot leaves it: rows in another order, so rowids and card
    // rowids disagree.
    void writeIndexWithoutTheRule()
    {
        // SELECT * leaves out the rowid, so the rows get new numbers in the order they are
        // inserted, here by descending card id. The copy must exist before the index is emptied,
        // and dropping it allows the helper to run again on the same connection.
        database().execute("CREATE TEMP TABLE saved AS SELECT * FROM cards_fts;"
                           "DELETE FROM cards_fts;"
                           "INSERT INTO cards_fts SELECT * FROM saved ORDER BY card_id DESC;"
                           "DROP TABLE saved;");
    }
};

TEST_F(CardSearchIndexRowTest, EveryRowOfTheRebuiltIndexSitsAtItsCardsRowid)
{
    EXPECT_EQ(static_cast<int>(indexRows().size()), testing::CatalogFixture::cardCount);
    EXPECT_EQ(indexRows(), allAtTheirRowid());
}

TEST_F(CardSearchIndexRowTest, ReindexingTwiceLeavesOneRowAndDeletingRemovesIt)
{
    CatalogStore store(database());
    store.reindexCard(CardID(Keys::mrMime));
    store.reindexCard(CardID(Keys::mrMime));
    // A full write after two plain reindexes goes through the same replacement, so all three
    // together must still leave a single row.
    store.upsertCardAtomically(cardRecord("base2-6", "Mr. Mime"), SetID(Keys::jungleSet), "tcgdex");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", Keys::mrMime), 1);
    EXPECT_EQ(indexRows(), allAtTheirRowid());

    // The wishlist rows go first, because one that refers to the card could hold up its deletion.
    // Reindexing a card that is no longer stored must clear its search row without writing a new
    // one.
    database().execute("DELETE FROM wishlist_items; DELETE FROM cards WHERE id = 'card.tcgdex.base2-6';");
    store.reindexCard(CardID(Keys::mrMime));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", Keys::mrMime), 0);
    EXPECT_EQ(static_cast<int>(indexRows().size()), testing::CatalogFixture::cardCount - 1);
}

TEST_F(CardSearchIndexRowTest, RowsWrittenWithoutTheRuleAreStillReplaced)
{
    writeIndexWithoutTheRule();
    // Guards the setup. If the rows still sat at their places, the rest of the test would pass
    // without touching the case it is about.
    ASSERT_NE(indexRows(), allAtTheirRowid());

    auto card = cardRecord("base1-58", "Pikachu");
    card.name = "Pikachu Illustrator";
    CatalogStore(database()).upsertCardAtomically(card, SetID(Keys::baseSet), "tcgdex");

    // The card's old row now lies at another rowid, and its own place may hold a different card.
    // Deleting by rowid alone would leave the old row behind or remove the wrong one. The two hits
    // for "charizard" further down show that the other cards are still searchable.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", Keys::pikachuBase), 1);
    EXPECT_EQ(searchIndexHits("illustrator"), std::vector<std::string>{Keys::pikachuBase});
    // Once a slot is found taken by another card's row the index follows the rule again, every card in it once.
    EXPECT_EQ(indexRows(), allAtTheirRowid());
    EXPECT_EQ(searchIndexHits("charizard").size(), 2U);
}

// SQLite numbers a new row one above the highest rowid, so the placeholder at 1000 pushes the
// saved row past it. With the placeholder deleted, the card's own slot is empty and its row lies
// elsewhere. Looking only at the slot would find nothing to delete, and the new row would become a
// second one.
TEST_F(CardSearchIndexRowTest, RowOfAnOlderBuildIsFoundWhenItsCardsSlotIsFree)
{
    // One row moved off its slot, as the transplant of a received snapshot leaves a user card's row.
    database().execute("CREATE TEMP TABLE saved AS SELECT * FROM cards_fts WHERE card_id = 'card.user.binder-1';"
                       "DELETE FROM cards_fts WHERE card_id = 'card.user.binder-1';"
                       "INSERT INTO cards_fts (rowid, card_id, name) VALUES (1000, 'placeholder', 'x');"
                       "INSERT INTO cards_fts SELECT * FROM saved;"
                       "DELETE FROM cards_fts WHERE rowid = 1000; DROP TABLE saved;");
    ASSERT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ? AND rowid > 1000;", Keys::userPikachu), 1);

    CatalogStore(database())
        .applyUserCreatedDetails(CardID(Keys::userPikachu), std::nullopt, std::string("Pikachu Promo"), std::nullopt);

    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", Keys::userPikachu), 1);
    EXPECT_EQ(indexRows(), allAtTheirRowid());
}

TEST_F(CardSearchIndexRowTest, PerCardStatementsReadTheChildTablesByIndex)
{
    // These statements run for single cards, so a full scan in one of them would make the cost of
    // a write grow with the catalog.
    const std::vector<std::string> statements{
        "DELETE FROM card_attacks WHERE card_id = ?;",    "DELETE FROM card_abilities WHERE card_id = ?;",
        "DELETE FROM card_weaknesses WHERE card_id = ?;", "DELETE FROM card_resistances WHERE card_id = ?;",
        "DELETE FROM card_subtypes WHERE card_id = ?;",   "DELETE FROM card_attack_costs WHERE attack_id = ?;",
        "DELETE FROM cards_fts WHERE rowid = ?;",
    };
    for (const auto& sql : statements) {
        // EXPLAIN QUERY PLAN only describes the statement and deletes nothing, so the placeholder
        // can stay unbound. Column 3 holds the readable text of a step.
        const auto plan =
            database().query("EXPLAIN QUERY PLAN " + sql, {}, [](SQLiteStatement& row) { return row.string(3); });
        ASSERT_FALSE(plan.empty()) << sql;
        for (const auto& step : plan) {
            // "SCAN" alone means reading the whole table. With "USING" the step goes through an
            // index. A virtual table such as cards_fts reports "SCAN" even for a lookup by rowid,
            // and there the ":=" in the plan shows that the equality was handed to it.
            const bool readsWholeTable = step.starts_with("SCAN ") && step.find("USING") == std::string::npos &&
                                         step.find(":=") == std::string::npos;
            EXPECT_FALSE(readsWholeTable) << sql << " -> " << step;
        }
    }
}

// A small catalog write: new hydrated cards (one of two species), a card stored before, a listing entry and a
// card named twice.
TEST_F(CardUpsertTest, BatchGivesTheRowsOfCardByCard)
{
    const auto cards = testing::batchOfIngestCards();
    // A second fixture starts from the same seed in its own database, so differences between the
    // two catalogs can come only from the way the cards were written.
    testing::CatalogFixture cardByCard;
    for (const auto& card : cards) {
        CatalogStore(cardByCard.database()).upsertCardAtomically(card, SetID(Keys::baseSet), "tcgdex");
    }

    const auto cardIDs =
        CatalogStore(database()).upsertCards(cards, SetID(Keys::baseSet), "tcgdex", std::nullopt, true);

    // There is one id per entry in the input, so the card named twice yields two ids although it
    // is stored and indexed once. The ASSERT also keeps back() from being called on an empty list.
    ASSERT_EQ(cardIDs.size(), cards.size());
    EXPECT_EQ(cardIDs.back().rawValue(), "card.tcgdex.base1-302");
    EXPECT_EQ(testing::catalogRows(database()), testing::catalogRows(cardByCard.database()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE card_id = ?;", "card.tcgdex.base1-302"), 1);

    // A bulk ingest writes without reindexing and rebuilds the index once at the end.
    testing::CatalogFixture rebuiltOnce;
    // The final false leaves the search index untouched, so the rebuild has to come after the
    // write. Until then the new cards are stored but cannot be searched.
    CatalogStore(rebuiltOnce.database()).upsertCards(cards, SetID(Keys::baseSet), "tcgdex", std::nullopt, false);
    CatalogStore(rebuiltOnce.database()).rebuildCardsSearchIndex();
    EXPECT_EQ(testing::catalogRows(rebuiltOnce.database()), testing::catalogRows(cardByCard.database()));
}

TEST_F(CardUpsertTest, FailedBatchLeavesNoTrace)
{
    auto cards = testing::batchOfIngestCards();
    cards[2].rarity = "Mythic Unknown";
    // The snapshot must be taken before the failing call. No transaction is open here, so the
    // batch has to bring its own and undo it whole, which the equal rows and the depth of 0
    // confirm.
    const auto before = testing::catalogRows(database());
    EXPECT_THROW(CatalogStore(database()).upsertCards(cards, SetID("set.tcgdex.missing"), "tcgdex", std::nullopt, true),
                 SQLiteError);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(testing::catalogRows(database()), before);
}

// Inside an open transaction the batch joins it: its rows, half-written ones included, are the caller's to keep
// or roll back.
TEST_F(CardUpsertTest, BatchInsideOpenTransactionJoinsIt)
{
    const auto cards = testing::batchOfIngestCards();
    // The third card's attack key is taken by another card's row, so the batch fails on that card.
    database().run("INSERT INTO card_attacks (id, card_id, name, display_order) "
                   "VALUES ('card.tcgdex.base1-303.attack.0', ?, 'Taken', 0);",
                   [](SQLiteStatement& statement) { statement.bind(std::string(Keys::charizard), 1); });
    // Taken after the blocking attack row is inserted, since that row lies outside the transaction
    // below and must survive its rollback.
    const auto before = testing::catalogRows(database());
    const auto isStored = [&](const std::string& cardID) {
        return count("SELECT COUNT(*) FROM cards WHERE id = ?;", cardID) == 1;
    };

    // The inner check swallows the SQLiteError, so the caller's transaction stays open and its
    // state can be inspected. Card 301 was written before the failure at 303 and is still visible,
    // while 304 was never reached. Only the second exception, thrown by the caller, rolls
    // everything back.
    EXPECT_THROW(database().transaction([&] {
        EXPECT_THROW(CatalogStore(database()).upsertCards(cards, SetID(Keys::baseSet), "tcgdex", std::nullopt, true),
                     SQLiteError);
        EXPECT_EQ(database().transactionDepth(), 1);
        EXPECT_TRUE(isStored("card.tcgdex.base1-301"));
        EXPECT_FALSE(isStored("card.tcgdex.base1-304"));
        throw std::runtime_error("the caller gives up");
    }),
                 std::runtime_error);

    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_FALSE(isStored("card.tcgdex.base1-301"));
    EXPECT_EQ(testing::catalogRows(database()), before);
}

} // namespace
} // namespace tessavane
