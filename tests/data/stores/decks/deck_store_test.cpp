/*
 * Checks the life of battle decks in the store: formats, saving, merging of lines, duplication,
 * deletion, and the exchange of decks as sync records. Decks are built by small helpers, written
 * through the store, and then checked both through its reads and directly in the tables. The last
 * argument of a save or deletion decides whether the change is queued in the outbox, and several
 * tests follow the version numbers and rows that result. Applied remote records take the opposite
 * path: they change decks and sync metadata but must leave the outbox empty. The record tests
 * share the base fixture and add access to that metadata.
 */
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// A line may name a card, an identity or both. What is left out stays unset, which lets tests tell
// a value filled in by the store from one they gave.
BattleDeckCard deckLine(std::string id, std::optional<std::string> card, std::int64_t quantity,
                        std::optional<std::string> identity = std::nullopt)
{
    BattleDeckCard line;
    line.id = BattleDeckCardID(std::move(id));
    if (card) {
        line.cardID = CardID(*card);
    }
    if (identity) {
        line.gameplayIdentityID = GameplayIdentityID(*identity);
    }
    line.quantity = quantity;
    return line;
}

// Uses a fixed time for creation and update, so that exported texts can be compared with literals.
BattleDeck namedDeck(std::string id, std::string name, std::vector<BattleDeckCard> cards)
{
    BattleDeck deck;
    deck.id = BattleDeckID(std::move(id));
    deck.name = std::move(name);
    deck.formatID = BattleFormatID("standard");
    deck.createdAt = *ISO8601::date("2025-03-01T10:00:00.000Z");
    deck.updatedAt = deck.createdAt;
    deck.cards = std::move(cards);
    return deck;
}

// One outbox row. The version is taken from inside the payload, so it is the number a receiver
// would see.
struct QueuedDeck {
    std::string operation;
    std::int64_t version = 0;
    nlohmann::json payload;
};

class DeckStoreTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_fixture.database(); }
    DeckStore& store() { return m_store; }

    // Reads the first column of the first row. "NULL" stands for a stored NULL and "none" for no
    // row at all, so a failed comparison shows which of the two occurred.
    std::string text(const std::string& sql)
    {
        return db()
            .queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or("NULL"); })
            .value_or("none");
    }

    // Rows created at the same time are ordered by rowid, which keeps quick successive writes in a
    // stable order. A payload without a version reads as version 0.
    std::vector<QueuedDeck> queued(const std::string& deckID)
    {
        return db().query("SELECT operation, payload_json FROM sync_outbox WHERE entity_type = 'battleDeck' AND "
                          "entity_id = ? ORDER BY created_at, rowid;",
                          bindValues(deckID), [](SQLiteStatement& row) {
                              auto payload = nlohmann::json::parse(row.text(1).value_or("{}"));
                              return QueuedDeck{row.text(0).value_or(""), payload.value("syncVersion", 0), payload};
                          });
    }

    // Gives several prints one identity, which makes the store treat them as the same card in
    // play.
    void giveIdentity(const std::vector<std::string>& cards, const std::string& identity)
    {
        for (const auto& card : cards) {
            store().rememberGameplayIdentity(CardID(card), GameplayIdentityID(identity));
        }
    }

private:
    testing::CatalogFixture m_fixture;
    // Refers to the fixture's database and so must be declared after the fixture.
    DeckStore m_store{m_fixture.database()};
};

TEST_F(DeckStoreTest, AFreshDatabaseListsTheThreeSeededFormats)
{
    const auto formats = store().battleFormats();
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].displayName, "Standard");
    EXPECT_EQ(formats[1].displayName, "Expanded");
    EXPECT_EQ(formats[2].displayName, "Casual / Unlimited");

    const auto& standard = formats[0];
    EXPECT_EQ(standard.allowedRegulationMarks, (std::vector<std::string>{"I", "J", "K"}));
    EXPECT_EQ(standard.effectiveDate, ISO8601::date("2026-08-15T00:00:00.000Z"));
    EXPECT_EQ(standard.deckSize, 60);
    EXPECT_EQ(standard.copyLimit, 4);
    EXPECT_TRUE(standard.basicEnergyUnlimited && standard.requireBasicPokemon);
    EXPECT_FALSE(standard.allowAllRegulationMarks || standard.ignoreRotation);
    EXPECT_TRUE(formats[2].allowAllRegulationMarks && formats[2].ignoreRotation);
    EXPECT_TRUE(formats[2].allowedRegulationMarks.empty());

    // The built-in rules differ from the seeded row only by their name.
    auto fallback = BattleFormatRules::fallback(BattleFormatID("standard"));
    EXPECT_EQ(fallback.displayName, "standard");
    // The fallback uses the id as its display name. Once the name is aligned, a single comparison
    // covers all the other rules.
    fallback.displayName = "Standard";
    EXPECT_EQ(fallback, standard);
    EXPECT_EQ(store().battleFormat(BattleFormatID("expanded")), formats[1]);
    // Format ids are matched with their exact case; "Standard" is a display name and finds
    // nothing.
    EXPECT_EQ(store().battleFormat(BattleFormatID("Standard")), std::nullopt);
}

TEST_F(DeckStoreTest, AFormatRowWithoutSwitchesOrWithBrokenJSONTakesTheDefaults)
{
    // The columns left out take their defaults, and marks that are not valid JSON read as an empty
    // list instead of making the format unreadable.
    db().execute("INSERT INTO battle_format_rules (format_id, display_name, allowed_regulation_marks_json, "
                 "updated_at) VALUES ('glc', 'Gym Leader', 'not json', '2026-01-01');");
    const auto format = store().battleFormat(BattleFormatID("glc"));
    ASSERT_TRUE(format);
    EXPECT_TRUE(format->allowedRegulationMarks.empty());
    EXPECT_EQ(format->deckSize, 60);
    EXPECT_EQ(format->copyLimit, 4);
    EXPECT_TRUE(format->basicEnergyUnlimited && format->requireBasicPokemon);
    EXPECT_FALSE(format->allowAllRegulationMarks || format->ignoreRotation);
    EXPECT_EQ(store().battleFormats().back().id, BattleFormatID("glc"));
}

TEST_F(DeckStoreTest, ASaveStoresQuantitiesOfAtLeastOneInListOrderAndKeepsTheFirstCreationTime)
{
    auto lines = std::vector{deckLine("l-a", Keys::charizard, 0), deckLine("l-b", Keys::raichu, 1),
                             deckLine("l-c", Keys::fireEnergy, 5)};
    lines[0].displayOrder = 9;
    lines[1].displayOrder = 3;
    lines[0].roles = {BattleCardRole::primaryAttacker, BattleCardRole::draw};
    store().upsertBattleDeck(namedDeck("deck-1", "Fire", lines), false);
    // In the expected text the first line has quantity 1, raised from 0, and position 0 in place
    // of 9.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(id || ':' || quantity || ':' || display_order, ' ') FROM "
                   "(SELECT * FROM battle_deck_cards ORDER BY display_order);"),
              "l-a:1:0 l-b:1:1 l-c:5:2");
    EXPECT_EQ(text("SELECT roles_json FROM battle_deck_cards WHERE id = 'l-a';"), R"(["primaryAttacker","draw"])");
    // A card without a stored identity gets a computed one with a placeholder row.
    EXPECT_EQ(text("SELECT family || ':' || name_key FROM card_gameplay_identities WHERE card_id = '" +
                   std::string(Keys::charizard) + "';"),
              "unknown:");
    const auto createdAt = text("SELECT created_at FROM battle_decks WHERE id = 'deck-1';");

    // Saving under the same id replaces the whole list, so the two lines missing here are removed.
    // The later creation time set on the next line must not replace the stored one.
    auto again = namedDeck("deck-1", "Fire again", {deckLine("l-c", Keys::fireEnergy, 5)});
    again.createdAt = *ISO8601::date("2026-01-01T00:00:00.000Z");
    store().upsertBattleDeck(again, false);
    const auto stored = store().battleDeck(BattleDeckID("deck-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Fire again");
    EXPECT_EQ(ISO8601::string(stored->createdAt), createdAt);
    ASSERT_EQ(stored->cards.size(), 1u);
    // The line was built without name, family or identity, so these three values were supplied by
    // the store.
    EXPECT_EQ(stored->cards[0].name, "Basic Fire Energy");
    EXPECT_EQ(stored->cards[0].family, CardFamily::energy);
    EXPECT_TRUE(stored->cards[0].gameplayIdentityID);
    EXPECT_EQ(text("SELECT COUNT(*) FROM battle_deck_cards;"), "1");
}

TEST_F(DeckStoreTest, LinesOfOnePrintMergeIntoTheFirstOfThem)
{
    // Gives the deck a line that the next save must replace, so the merge is tested on an existing
    // deck.
    store().upsertBattleDeck(namedDeck("deck-1", "Kept", {deckLine("l-a", Keys::raichu, 2, "gi.x")}), false);
    // As a list from a file or another device may name one print: twice with its identity, once without it.
    giveIdentity({Keys::charizard}, "gi.y");
    const auto repeated = namedDeck("deck-1", "Repeated",
                                    {deckLine("l-b", Keys::charizard, 1, "gi.y"), deckLine("l-c", Keys::raichu, 1),
                                     deckLine("l-d", Keys::charizard, 2, "gi.y"), deckLine("l-e", Keys::charizard, 0)});
    store().upsertBattleDeck(repeated, true);
    // The Charizard lines add up to 1 + 2 + 1 = 4, since the quantity 0 is raised to 1 before it
    // is added. The first line keeps its id and place, and Raichu moves up to position 1. The line
    // without an identity joins the others through the one stored for its print.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(id || ':' || quantity || ':' || display_order, ' ') FROM "
                   "(SELECT * FROM battle_deck_cards ORDER BY display_order);"),
              "l-b:4:0 l-c:1:1");
    EXPECT_EQ(queued("deck-1").size(), 1u);
}

TEST_F(DeckStoreTest, DuplicatingCopiesTheLinesUnderNewIdsAndAMissingDeckIsAnError)
{
    // Favorite and source are set to values the copy must not take over, so the checks below show
    // that both are reset.
    auto deck = namedDeck("deck-1", "Deck", {deckLine("l-a", Keys::raichu, 3, "gi.x")});
    deck.isFavorite = true;
    deck.source = BattleDeckSource::recommendation;
    store().upsertBattleDeck(deck, false);

    const auto copyID = store().duplicateBattleDeck(deck.id);
    const auto copy = store().battleDeck(copyID);
    ASSERT_TRUE(copy);
    EXPECT_NE(copyID, deck.id);
    EXPECT_EQ(copy->name, "Deck Copy");
    EXPECT_FALSE(copy->isFavorite);
    EXPECT_EQ(copy->source, BattleDeckSource::manual);
    ASSERT_EQ(copy->cards.size(), 1u);
    // The original line keeps its id, so the copied line needs one of its own.
    EXPECT_NE(copy->cards[0].id, BattleDeckCardID("l-a"));
    EXPECT_EQ(copy->cards[0].cardID, CardID(Keys::raichu));
    EXPECT_EQ(copy->cards[0].quantity, 3);
    // The original was saved without queueing, yet the copy is a new deck and is queued.
    EXPECT_EQ(queued(copyID.rawValue()).size(), 1u);

    // Caught by hand because the detail of the error matters as well as its type. FAIL covers the
    // case where nothing is thrown.
    try {
        store().duplicateBattleDeck(BattleDeckID("nowhere"));
        FAIL() << "a missing deck was duplicated";
    } catch (const AppError& error) {
        EXPECT_EQ(error.detail(), "missing-deck");
    }
}

TEST_F(DeckStoreTest, SyncedWritesQueueVersionOneThenTheNextVersion)
{
    const auto deck = namedDeck("deck-1", "Deck", {deckLine("l-a", Keys::raichu, 2)});
    store().upsertBattleDeck(deck, true);
    ASSERT_EQ(queued("deck-1").size(), 1u);
    EXPECT_EQ(queued("deck-1")[0].version, 1);
    store().upsertBattleDeck(deck, true);
    // A pending row would be rewritten by the next change. Marking it as in flight makes the
    // deletion add a row of its own.
    db().execute("UPDATE sync_outbox SET status = 'inFlight';");
    store().deleteBattleDeck(deck.id, true);

    const auto rows = queued("deck-1");
    // The versions run 1, 2, 3 over the two saves and the deletion, but version 1 was overwritten
    // while still pending, so two rows remain.
    ASSERT_EQ(rows.size(), 2u) << "the second save rewrites the pending row";
    EXPECT_EQ(rows[0].version, 2);
    EXPECT_EQ(rows[0].payload["fields"]["name"], "Deck");
    // The cards travel as JSON text inside the JSON payload, so they have to be parsed a second
    // time.
    const auto cards = nlohmann::json::parse(rows[0].payload["fields"]["cards"].get<std::string>());
    EXPECT_EQ(cards[0]["quantity"], 2);
    EXPECT_EQ(cards[0]["catalog"]["cardID"], Keys::raichu);
    EXPECT_EQ(rows[1].operation, "delete");
    EXPECT_EQ(rows[1].version, 3);
    EXPECT_EQ(rows[1].payload["deleted"], true);
}

TEST_F(DeckStoreTest, AFailingOutboxWriteRollsTheSaveAndTheDeletionBack)
{
    store().upsertBattleDeck(namedDeck("deck-1", "Before", {deckLine("l-a", Keys::raichu, 1)}), false);
    // The open conflict is there because a deletion also resolves it; its state shows whether that
    // part was undone. The trigger makes every insert into the outbox fail, so the error comes
    // after the store has begun to change the deck.
    db().execute("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
                 "remote_payload_json, detected_at) VALUES ('c-1', 'battleDeck', 'deck-1', 'update', '{}', '{}', "
                 "'2025-01-01');"
                 "CREATE TEMP TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'full'); "
                 "END;");

    // The new version differs in name and has no lines. A partly undone save would show up as the
    // name "After" or as a missing line.
    EXPECT_ANY_THROW(store().upsertBattleDeck(namedDeck("deck-1", "After", {}), true));
    EXPECT_ANY_THROW(store().deleteBattleDeck(BattleDeckID("deck-1"), true));
    const auto stored = store().battleDeck(BattleDeckID("deck-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Before");
    EXPECT_EQ(stored->cards.size(), 1u);
    // Had the deletion kept its earlier steps, the conflict would already be marked as superseded.
    EXPECT_EQ(text("SELECT resolution FROM sync_conflicts WHERE id = 'c-1';"), "unresolved");

    // The same deletion succeeds once the trigger is gone, which shows that the trigger alone
    // stopped it.
    db().execute("DROP TRIGGER refuse_outbox;");
    store().deleteBattleDeck(BattleDeckID("deck-1"), true);
    EXPECT_FALSE(store().battleDeck(BattleDeckID("deck-1")));
    EXPECT_EQ(text("SELECT resolution FROM sync_conflicts WHERE id = 'c-1';"), "supersededByDeletion");
}

TEST_F(DeckStoreTest, CardDeletionMovesLinesToARemainingPrintOrKeepsThemWithoutACard)
{
    giveIdentity({Keys::pikachuBase, Keys::pikachuScarletViolet}, "gi.pikachu");
    store().upsertBattleDeck(
        namedDeck("deck-1", "Volts",
                  {deckLine("l-a", Keys::pikachuBase, 3), deckLine("l-b", Keys::pikachuScarletViolet, 1),
                   deckLine("l-c", Keys::raichu, 2)}),
        false);
    // Clears the collection's own rows for these cards, so that deleting them below concerns the
    // deck lines.
    db().execute("DELETE FROM collection_items; DELETE FROM collection_card_flags;");
    // The release runs before the rows are deleted and in the same transaction, so no deck line is
    // left pointing to a card that is gone. It gets the complete list, since a line must not move
    // to a print that is about to be deleted as well.
    const auto remove = [&](const std::vector<std::string>& cards) {
        db().transaction([&] {
            std::vector<CardID> doomed(cards.begin(), cards.end());
            store().releaseCardsForDeletion(doomed);
            for (const auto& card : cards) {
                db().run("DELETE FROM cards WHERE id = ?;", bindValues(card));
            }
        });
    };
    const auto lines = [&] {
        return text("SELECT GROUP_CONCAT(id || ':' || COALESCE(card_id, '-') || ':' || quantity, ' ') FROM "
                    "(SELECT * FROM battle_deck_cards WHERE gameplay_identity_id = 'gi.pikachu' ORDER BY id);");
    };

    remove({Keys::pikachuBase});
    // The deck already has a line for the remaining print, so the three copies join its one and
    // l-a disappears: 3 + 1 = 4.
    EXPECT_EQ(lines(), "l-b:" + std::string(Keys::pikachuScarletViolet) + ":4");
    // The deck was saved without queueing; the release itself queues the change to its lines.
    ASSERT_EQ(queued("deck-1").size(), 1u);

    remove({Keys::pikachuScarletViolet});
    // With no print left, the line keeps its identity and quantity and loses just the card.
    EXPECT_EQ(lines(), "l-b:-:4");
    const auto stored = store().battleDeck(BattleDeckID("deck-1"));
    ASSERT_TRUE(stored);
    // Lines without a card still count: 4 + 2 = 6.
    EXPECT_EQ(stored->totalCards(), 6);
}

TEST_F(DeckStoreTest, CardDeletionOfBothPrintsAtOnceLeavesOneLineWithoutACard)
{
    giveIdentity({Keys::pikachuBase, Keys::pikachuScarletViolet}, "gi.pikachu");
    store().upsertBattleDeck(
        namedDeck("deck-1", "Volts",
                  {deckLine("l-a", Keys::pikachuBase, 3), deckLine("l-b", Keys::pikachuScarletViolet, 1)}),
        false);
    // Each print is the other's replacement, but both are named here, so neither may be chosen.
    // The lines merge to 3 + 1 = 4 without a card.
    store().releaseCardsForDeletion({CardID(Keys::pikachuBase), CardID(Keys::pikachuScarletViolet)});
    EXPECT_EQ(text("SELECT GROUP_CONCAT(COALESCE(card_id, '-') || ':' || quantity) FROM battle_deck_cards;"), "-:4");
}

class DeckStoreSyncRecordTest : public DeckStoreTest {
protected:
    // A missing record is reported as a failure and replaced by an empty one, so the caller can go
    // on without a check.
    PersonalSyncRecord exported(const std::string& id)
    {
        auto record = store().battleDeckRecord(BattleDeckID(id));
        EXPECT_TRUE(record);
        return record.value_or(PersonalSyncRecord{});
    }
    std::optional<SyncEntityMetadata> metadata(const std::string& id)
    {
        return SyncOutboxStore(db()).entityMetadataRaw(SyncEntityType::battleDeck, id);
    }
};

TEST_F(DeckStoreSyncRecordTest, ExportedFieldsCarryEmptyTextsForAbsentValuesAndAStableCardsText)
{
    // The second line has an identity but no card, which covers the export of a line without
    // catalog data.
    store().upsertBattleDeck(
        namedDeck("deck-1", "Deck",
                  {deckLine("l-a", Keys::raichu, 2, "gi.r"), deckLine("l-b", std::nullopt, 1, "gi.loose")}),
        false);
    const auto record = exported("deck-1");
    EXPECT_EQ(record.recordType, SyncEntityType::battleDeck);
    EXPECT_EQ(record.syncVersion, 1);
    EXPECT_EQ(record.payloadVersion, 1);
    // Absent values are exported as keys with empty text. Reading with at would throw if the key
    // itself were missing.
    EXPECT_EQ(record.fields.at("strategy"), "");
    EXPECT_EQ(record.fields.at("archetypeID"), "");
    EXPECT_EQ(record.fields.at("notes"), "");
    EXPECT_EQ(record.fields.at("isFavorite"), "0");
    EXPECT_EQ(record.fields.at("createdAt"), "2025-03-01T10:00:00.000Z");
    const auto cards = nlohmann::json::parse(record.fields.at("cards"));
    EXPECT_EQ(cards[0].dump().substr(0, 11), R"({"catalog":)");
    EXPECT_EQ(cards[0]["catalog"]["providerCardID"], "base1-14");
    // Without a card the catalog entry is an empty object, not null and not left out.
    EXPECT_EQ(cards[1]["catalog"], nlohmann::json::object());
    // Exporting an untouched deck twice must give the same text, or comparing texts would report a
    // change where there is none.
    EXPECT_EQ(exported("deck-1").fields.at("cards"), record.fields.at("cards"));
    EXPECT_EQ(store().exportBattleDeckRecords().size(), 1u);
    // The general record store must produce the same record as the deck store, field by field.
    EXPECT_EQ(CollectionSyncRecordStore(db()).localCollectionRecord(SyncEntityType::battleDeck, "deck-1"), record);
}

TEST_F(DeckStoreSyncRecordTest, AnAppliedDeckIsMatchedToTheLocalCatalogAndNeverQueued)
{
    PersonalSyncRecord incoming;
    incoming.recordType = SyncEntityType::battleDeck;
    incoming.recordName = "deck-r";
    incoming.syncVersion = 7;
    incoming.updatedAt = "2026-02-02T00:00:00.000Z";
    // The format and the notes are left out, and "yes" is not the stored form of a true flag. The
    // first card has a foreign id but a provider id known here, a quantity of 0 and a role in the
    // wrong case; the second is unknown here.
    incoming.fields = {{"name", "Remote"},
                       {"strategy", ""},
                       {"isFavorite", "yes"},
                       {"source", "imported"},
                       {"cards", R"([{"catalog":{"cardID":"elsewhere.raichu","provider":"tcgdex","providerCardID":)"
                                 R"("base1-14"},"id":"r-1","quantity":0,"roles":["draw","Draw"]},)"
                                 R"({"catalog":{"cardID":"elsewhere.only"},"gameplayIdentityID":"gi.o","id":"r-2",)"
                                 R"("quantity":2,"roles":[]}])"}};
    store().applyRemoteBattleDeck(incoming);

    const auto deck = store().battleDeck(BattleDeckID("deck-r"));
    ASSERT_TRUE(deck);
    // The missing format falls back to standard. An empty strategy stays an empty text, while the
    // missing notes become absent.
    EXPECT_EQ(deck->formatID, BattleFormatID("standard"));
    EXPECT_EQ(deck->strategy, "");
    EXPECT_EQ(deck->notes, std::nullopt);
    EXPECT_FALSE(deck->isFavorite);
    EXPECT_EQ(deck->source, BattleDeckSource::imported);
    ASSERT_EQ(deck->cards.size(), 2u);
    // The foreign card id matches nothing, so the local card is found by provider and provider
    // card id.
    EXPECT_EQ(deck->cards[0].cardID, CardID(Keys::raichu));
    EXPECT_EQ(deck->cards[0].quantity, 1);
    // Role names are matched with their exact case, so "Draw" is dropped and "draw" stays.
    EXPECT_EQ(deck->cards[0].roles, std::vector{BattleCardRole::draw});
    // A card this catalog lacks leaves the line with its identity and quantity.
    EXPECT_EQ(deck->cards[1].cardID, std::nullopt);
    EXPECT_EQ(deck->cards[1].gameplayIdentityID, GameplayIdentityID("gi.o"));
    EXPECT_TRUE(queued("deck-r").empty());
    // The applied record's version becomes the last synced one, although nothing was queued.
    EXPECT_EQ(metadata("deck-r").value_or(SyncEntityMetadata{}).lastSynced, 7);

    // The same payload again rewrites nothing but the books.
    db().execute("UPDATE battle_decks SET updated_at = 'untouched';");
    auto same = exported("deck-r");
    // Just the version differs from what is stored; the metadata must move on to 8 all the same.
    same.syncVersion = 8;
    store().applyRemoteBattleDeck(same);
    EXPECT_EQ(text("SELECT updated_at FROM battle_decks WHERE id = 'deck-r';"), "untouched");
    EXPECT_EQ(metadata("deck-r").value_or(SyncEntityMetadata{}).lastSynced, 8);
}

TEST_F(DeckStoreSyncRecordTest, AnAppliedDeletionRemovesTheDeckAndKeepsATombstoneEvenWithoutOne)
{
    store().upsertBattleDeck(namedDeck("deck-1", "Deck", {deckLine("l-a", Keys::raichu, 2)}), false);
    // One deck exists and the other was never stored here. Both must leave a deletion time in the
    // metadata, so the deletion stays on record even where there was nothing to remove.
    for (const std::string name : {"deck-1", "deck-unknown"}) {
        PersonalSyncRecord deletion;
        deletion.recordType = SyncEntityType::battleDeck;
        deletion.recordName = name;
        deletion.syncVersion = 4;
        deletion.deleted = true;
        deletion.deletedAt = "2026-03-03T00:00:00.000Z";
        store().applyRemoteBattleDeck(deletion);
        EXPECT_TRUE(metadata(name).value_or(SyncEntityMetadata{}).deletedAt) << name;
    }
    EXPECT_EQ(text("SELECT COUNT(*) FROM battle_decks;"), "0");
    // The lines go with their deck; none may remain without one.
    EXPECT_EQ(text("SELECT COUNT(*) FROM battle_deck_cards;"), "0");
    // Deletions that came from elsewhere are not queued to be sent out again.
    EXPECT_EQ(SyncOutboxStore(db()).pendingOutboxCount(SyncEntityType::battleDeck), 0);
}

} // namespace
} // namespace tessavane
