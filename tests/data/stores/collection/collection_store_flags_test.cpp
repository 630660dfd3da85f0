/*
 * Runs the trade and sale setters of CollectionStore against four copies of one card and checks
 * the item rows, the activity log and the sync outbox together. Trade flags apply to every copy
 * sharing card and variant, while notes belong to the copy named in the call; sale changes are
 * checked on a single copy. The fixture empties both logs and backdates the items, so whatever a
 * test finds there comes from its own calls. The last test calls CollectionActivityRecorder
 * directly to check how old values are written as JSON.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

constexpr char holo[] = "card.tcgdex.base1-4.variant.holo";
constexpr char firstEdition[] = "card.tcgdex.base1-4.variant.first_edition";

// Holds two holo copies (h1, h2), one first edition (f1) and one copy without a variant (plain),
// all of the same card. That makes three groups, so a change that spreads too far shows up on f1
// or plain. Only h2 starts with trade notes.
class CollectionFlagsTest : public testing::EmptyCollectionFixture {
protected:
    CollectionFlagsTest()
    {
        add("h1", holo);
        add("h2", holo, "kept");
        add("f1", firstEdition);
        add("plain", std::nullopt);
        // The logs must be cleared after the inserts, because the tests count rows in the whole
        // table. The old updated_at value then works as a marker: a row that no longer has it was
        // written by the call under test.
        db().execute("DELETE FROM collection_activity;");
        db().execute("DELETE FROM sync_outbox;");
        db().execute("UPDATE collection_items SET updated_at = '2020-01-01T00:00:00.000Z';");
    }

    void add(const std::string& id, const std::optional<std::string>& variant,
             const std::optional<std::string>& tradeNotes = std::nullopt)
    {
        auto item = makeItem(id, Keys::charizard);
        if (variant) {
            item.cardVariantID = CardVariantID(*variant);
        }
        item.tradeNotes = tradeNotes;
        insert(item, false);
    }

    // Joins the flags in id order, giving for example "f1=0,h1=1,h2=1,plain=0". The inner query
    // does the sorting, so that one string comparison covers all four copies.
    std::string tradeFlags()
    {
        return *text("SELECT group_concat(id || '=' || is_for_trade, ',') FROM (SELECT id, is_for_trade FROM "
                     "collection_items ORDER BY id);");
    }

    std::int64_t itemEntries() { return count("sync_outbox", "entity_type = 'collectionItem'"); }
};

TEST_F(CollectionFlagsTest, TradeMarksTheWholeCardAndVariantGroup)
{
    CollectionStore(db()).setCollectionTrade(CollectionItemID("h1"), true, std::string("swap only"));

    EXPECT_EQ(tradeFlags(), "f1=0,h1=1,h2=1,plain=0");
    EXPECT_EQ(text("SELECT trade_notes FROM collection_items WHERE id = 'h1';"), "swap only");
    // The flag spread to h2 but the notes did not: "kept" survives although the call passed "swap
    // only" for h1.
    EXPECT_EQ(text("SELECT trade_notes FROM collection_items WHERE id = 'h2';"), "kept");
    EXPECT_EQ(count("collection_items", "updated_at != '2020-01-01T00:00:00.000Z'"), 2);
    // The group change is logged once, under the id given in the call. No separator stands between
    // the last two columns, so absent old values and the source read as "nullmanual".
    EXPECT_EQ(text("SELECT event_type || '|' || collection_item_id || '|' || COALESCE(old_values_json, 'null') || "
                   "source FROM collection_activity;"),
              "markedForTrade|h1|nullmanual");
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND entity_id IN ('h1', 'h2')"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 1);

    // Already marked: only the notes change, as an edit of that copy (no activity).
    db().execute("DELETE FROM sync_outbox;");
    // The flag is already set on h2, so this takes the notes-only path. Absent notes clear the
    // stored "kept" rather than leaving it alone.
    CollectionStore(db()).setCollectionTrade(CollectionItemID("h2"), true, std::nullopt);
    EXPECT_FALSE(text("SELECT trade_notes FROM collection_items WHERE id = 'h2';"));
    EXPECT_EQ(count("collection_activity"), 1);
    EXPECT_EQ(count("sync_outbox"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND entity_id = 'h2'"), 1);
}

TEST_F(CollectionFlagsTest, TradeNotesEditStampsTheCopyAndQueuesItsSyncRecord)
{
    // Gives false when no entry is queued for the copy, and also when the entry lacks a tradeNotes
    // stamp. A false result alone therefore does not prove that the copy was queued.
    const auto tradeNotesStamped = [&](const std::string& id) {
        const auto payload = text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'collectionItem' AND "
                                  "entity_id = '" +
                                  id + "';");
        return payload && nlohmann::json::parse(*payload)["fieldModifiedAt"].contains("tradeNotes");
    };
    // Flag unchanged, notes changed: the copy alone is stamped and queued.
    CollectionStore(db()).setCollectionTrade(CollectionItemID("plain"), false, std::string("ask me"));
    EXPECT_EQ(text("SELECT trade_notes FROM collection_items WHERE id = 'plain';"), "ask me");
    EXPECT_EQ(count("collection_items", "updated_at != '2020-01-01T00:00:00.000Z'"), 1);
    EXPECT_EQ(count("collection_items", "id = 'plain' AND updated_at != '2020-01-01T00:00:00.000Z'"), 1);
    EXPECT_EQ(itemEntries(), 1);
    EXPECT_TRUE(tradeNotesStamped("plain"));
    EXPECT_EQ(count("collection_activity"), 0);

    // The same notes again change nothing.
    db().execute("DELETE FROM sync_outbox; UPDATE collection_items SET updated_at = '2020-01-01T00:00:00.000Z';");
    CollectionStore(db()).setCollectionTrade(CollectionItemID("plain"), false, std::string("ask me"));
    EXPECT_EQ(count("collection_items", "updated_at != '2020-01-01T00:00:00.000Z'"), 0);
    EXPECT_EQ(itemEntries(), 0);

    // Flag and notes changed together: the notes travel in the given copy's record only.
    CollectionStore(db()).setCollectionTrade(CollectionItemID("h1"), true, std::string("swap"));
    EXPECT_TRUE(tradeNotesStamped("h1"));
    // The false result here means h2 was queued without a notes stamp, since the count of 2 below
    // shows that both copies have an entry.
    EXPECT_FALSE(tradeNotesStamped("h2"));
    EXPECT_EQ(itemEntries(), 2);
}

TEST_F(CollectionFlagsTest, BatchTradeHandlesEachGroupOnceInOneTransaction)
{
    // The id h2 comes first and handles the holo group, so h1 is skipped as already done and gets
    // no notes. The unknown id ghost is passed over without failing the batch, and plain forms a
    // group of its own: two groups, two activity rows, three changed copies.
    CollectionStore(db()).setCollectionTrade(
        {CollectionItemID("h2"), CollectionItemID("ghost"), CollectionItemID("h1"), CollectionItemID("plain")}, true,
        std::string("batch"));
    EXPECT_EQ(tradeFlags(), "f1=0,h1=1,h2=1,plain=1");
    EXPECT_EQ(text("SELECT trade_notes FROM collection_items WHERE id = 'h1';"), std::nullopt);
    EXPECT_EQ(text("SELECT trade_notes FROM collection_items WHERE id = 'h2';"), "batch");
    EXPECT_EQ(count("collection_activity", "event_type = 'markedForTrade'"), 2);
    // Queued like the single form: one entry per changed copy and one per activity row.
    EXPECT_EQ(itemEntries(), 3);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);

    // Passing false makes an unwanted effect visible: if an empty list touched any group, a flag
    // set above would drop to 0.
    CollectionStore(db()).setCollectionTrade(std::vector<CollectionItemID>{}, false, std::nullopt);
    EXPECT_EQ(tradeFlags(), "f1=0,h1=1,h2=1,plain=1");
}

TEST_F(CollectionFlagsTest, SaleWritesFlagPriceNotesActivityAndSyncEveryTime)
{
    // Both rounds pass identical values. Unlike an unchanged trade call, a repeated sale call
    // still logs an activity row, hence the count of 2 below.
    for (int round = 0; round < 2; ++round) {
        CollectionStore(db()).setCollectionSale(CollectionItemID("f1"), true, Decimal::fromString("12.5"),
                                                std::nullopt);
    }
    EXPECT_EQ(text("SELECT is_for_sale || '|' || asking_price || '|' || COALESCE(sale_notes, 'null') FROM "
                   "collection_items WHERE id = 'f1';"),
              "1|12.5|null");
    EXPECT_EQ(count("collection_activity", "event_type = 'markedForSale' AND card_id = 'card.tcgdex.base1-4'"), 2);
    EXPECT_EQ(itemEntries(), 1); // the pending entry is rewritten
    EXPECT_EQ(count("sync_outbox", "entity_id = 'f1' AND payload_json LIKE '%isForSale%'"), 1);

    // Price and notes are replaced as given even when the flag is turned off: the absent price
    // clears 12.5, and the notes are stored on a copy that is no longer for sale.
    CollectionStore(db()).setCollectionSale(CollectionItemID("f1"), false, std::nullopt, std::string("later"));
    EXPECT_EQ(text("SELECT is_for_sale || '|' || COALESCE(asking_price, 'null') || '|' || sale_notes FROM "
                   "collection_items WHERE id = 'f1';"),
              "0|null|later");
}

TEST_F(CollectionFlagsTest, SaleRefusesAskingPricesThatDoNotStoreFaithfully)
{
    // One price lies below zero, one is 0.01 above the upper limit of 9999999999999.99, and one is
    // far beyond it.
    for (const char* price : {"-1", "10000000000000", "1e37"}) {
        try {
            CollectionStore(db()).setCollectionSale(CollectionItemID("f1"), true, Decimal::fromString(price),
                                                    std::nullopt);
            // A non-fatal failure lets the loop go on to the remaining prices, and the message
            // names the one that got through.
            ADD_FAILURE() << "accepted " << price;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation("Asking price must be between 0 and 9999999999999.99"));
        }
    }
    EXPECT_EQ(count("collection_items", "is_for_sale = 1"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
}

TEST_F(CollectionFlagsTest, UnknownItemFailsWithNotFoundAndWritesNothing)
{
    // Both setters are wrapped as callables so that one loop can hold them to the same error. This
    // differs from the batch trade form, which skips an unknown id.
    const std::vector<std::function<void()>> calls{
        [&] { CollectionStore(db()).setCollectionTrade(CollectionItemID("ghost"), true, std::nullopt); },
        [&] { CollectionStore(db()).setCollectionSale(CollectionItemID("ghost"), true, std::nullopt, std::nullopt); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::notFound("collection item"));
        }
    }
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
}

TEST_F(CollectionFlagsTest, FailureMidWriteLeavesNoPartialRows)
{
    // RAISE(ABORT) undoes only the failing insert and leaves the surrounding transaction open.
    // Item updates made before it disappear only if the store rolls back its own transaction,
    // which is what the checks below rely on. The trigger is temporary, so it exists only for this
    // connection.
    db().execute("CREATE TEMP TRIGGER fail_activity BEFORE INSERT ON collection_activity "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    EXPECT_THROW(CollectionStore(db()).setCollectionTrade(CollectionItemID("h1"), true, std::string("n")), SQLiteError);
    EXPECT_THROW(
        CollectionStore(db()).setCollectionSale(CollectionItemID("f1"), true, Decimal::fromString("3"), std::nullopt),
        SQLiteError);
    // The batch has two groups, and neither may keep a flag after the error.
    EXPECT_THROW(CollectionStore(db()).setCollectionTrade({CollectionItemID("plain"), CollectionItemID("h1")}, true,
                                                          std::nullopt),
                 SQLiteError);
    EXPECT_EQ(tradeFlags(), "f1=0,h1=0,h2=0,plain=0");
    EXPECT_EQ(count("collection_items", "is_for_sale = 1 OR trade_notes = 'n'"), 0);
    EXPECT_EQ(count("collection_items", "updated_at != '2020-01-01T00:00:00.000Z'"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    // A depth of 0 shows that none of the three failed calls left a transaction open on the shared
    // connection.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CollectionFlagsTest, ActivityValuesKeepEveryEntryWhenOneHoldsABadByte)
{
    CollectionActivityEntry entry;
    entry.itemID = CollectionItemID("h1");
    // The byte C3 opens a two-byte UTF-8 sequence that never finishes, so the notes value is not
    // valid text. The second entry is there to show that one bad value does not cost the others.
    entry.oldValues = {{"notes", "half/\xC3"}, {"binder", "Blue"}};
    static_cast<void>(CollectionActivityRecorder(db()).recordCollectionActivity(entry, false));

    // The stray byte becomes U+FFFD (EF BF BD in UTF-8), the slash is escaped as \/, and binder
    // comes before notes although it was listed second.
    EXPECT_EQ(text("SELECT old_values_json FROM collection_activity;"),
              "{\"binder\":\"Blue\",\"notes\":\"half\\/\xEF\xBF\xBD\"}");
}

} // namespace
} // namespace tessavane
