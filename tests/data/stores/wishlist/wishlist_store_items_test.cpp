/*
 * Checks how WishlistStore saves, finds, deletes, lists and pages wishlist entries, and what it
 * queues for sync while doing so. Each test starts from its own small catalog, calls the store,
 * and then reads the tables through plain SQL, so the checks do not depend on the store's own
 * reading code. The last argument of the upsert and delete calls decides whether a row goes to
 * sync_outbox. The two listing tests clear the catalog's own wishlist entry first, so that their
 * counts are exact.
 */
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "data/support/catalog_fixture.h"
#include "models/cloud_sync/sync_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// This variant belongs to the Charizard card and is part of the small catalog, so entries that use
// it refer to an existing row.
constexpr char wishlistStoreItemsHolo[] = "card.tcgdex.base1-4.variant.holo";

struct wishlistStoreItemsOutboxRow {
    std::string entityID;
    std::string operation;
    nlohmann::json payload;
};

// Reads the queued wishlist rows, oldest first; other entity types are left out so they cannot
// disturb the counts. Rows queued at the same created_at keep their insertion order through rowid,
// which is what lets the tests treat back() as the latest change. A NULL payload becomes an empty
// object, while malformed JSON makes the parse throw and the test fail.
std::vector<wishlistStoreItemsOutboxRow> outbox(SQLiteDatabase& db)
{
    return db.query("SELECT entity_id, operation, payload_json FROM sync_outbox WHERE entity_type = 'wishlistItem' "
                    "ORDER BY created_at, rowid;",
                    {}, [](SQLiteStatement& row) {
                        return wishlistStoreItemsOutboxRow{row.text(0).value_or(""), row.text(1).value_or(""),
                                                           nlohmann::json::parse(row.text(2).value_or("{}"))};
                    });
}

// A column name cannot be a bound parameter, so it is joined into the SQL and must be fixed text,
// while the id is bound. A missing row and a NULL column both give nullopt; a test that expects
// nullopt needs another check to show that the row exists.
std::optional<std::string> column(SQLiteDatabase& db, const WishlistItemID& id, const std::string& name)
{
    return db
        .queryOne(
            "SELECT " + name + " FROM wishlist_items WHERE id = ?;",
            [&](SQLiteStatement& s) { s.bind(std::string_view(id.rawValue()), 1); },
            [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

TEST(WishlistStoreItemsTest, UpsertChangesTheEntryOfTheCardAndVariantOrAddsOne)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    WishlistStore store(db);
    const CardID charizard(Keys::charizard);

    const auto first =
        store.upsertWishlistItem(WishlistItemID("wish-a"), charizard, std::nullopt, WishlistPriority::high,
                                 Decimal::fromString("12.50"), "USD", "mint", false);
    EXPECT_EQ(first, WishlistItemID("wish-a"));
    // The price is stored in its normalized text form, so the trailing zero of 12.50 is gone.
    EXPECT_EQ(column(db, first, "target_price"), "12.5");
    const auto createdAt = column(db, first, "created_at");

    // Same card, no variant: the first entry changes (given id ignored) and absent values clear it.
    const auto again = store.upsertWishlistItem(WishlistItemID("wish-b"), charizard, std::nullopt,
                                                WishlistPriority::low, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(again, first);
    // A value here also proves that the row is still there, so the two nullopt results below mean
    // cleared columns and not a missing entry.
    EXPECT_EQ(column(db, first, "priority"), "low");
    EXPECT_FALSE(column(db, first, "target_price").has_value());
    EXPECT_FALSE(column(db, first, "notes").has_value());
    // An update must keep the creation time, because the listing sorts entries of equal priority
    // by it.
    EXPECT_EQ(column(db, first, "created_at"), createdAt);

    // A variant makes an entry of its own, with a new lower-case id when none is given.
    const auto variant =
        store.upsertWishlistItem(std::nullopt, charizard, CardVariantID(wishlistStoreItemsHolo),
                                 WishlistPriority::medium, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_NE(variant, first);
    // 36 characters is the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(variant.rawValue().size(), 36U);
    // Three saves leave two rows: the entry without a variant, which was saved twice, and the one
    // with the variant.
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM wishlist_items WHERE card_id = 'card.tcgdex.base1-4';"), 2);
    // Every save above passed false as its last argument, so none of them may queue a change.
    EXPECT_TRUE(outbox(db).empty());
}

TEST(WishlistStoreItemsTest, NewestEntryOfTheCardWhateverItsWishlistOrVariant)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    db.execute("INSERT INTO wishlists (id, name, created_at) VALUES ('other', 'Other', '2024-01-01');");
    db.execute(std::string("INSERT INTO wishlist_items (id, wishlist_id, card_id, card_variant_id, created_at) VALUES "
                           "('old', 'wishlist-default', '") +
               Keys::charizard +
               "', NULL, '2024-01-01T00:00:00.000Z'), "
               "('new', 'other', '" +
               Keys::charizard + "', '" + wishlistStoreItemsHolo + "', '2024-02-01T00:00:00.000Z');");

    WishlistStore store(db);
    // Both rows are for the same card, but "new" was created a month after "old". It wins although
    // it is in another wishlist and has a variant.
    EXPECT_EQ(store.wishlistItemID(CardID(Keys::charizard)), WishlistItemID("new"));
    // This entry comes from the small catalog itself, while the next card has no entry at all and
    // must give nullopt.
    EXPECT_EQ(store.wishlistItemID(CardID(Keys::mrMime)), WishlistItemID("wish-mr-mime"));
    EXPECT_FALSE(store.wishlistItemID(CardID(Keys::raichu)).has_value());

    // The other wishlist's entry of the variant is never changed: a default-wishlist entry is added.
    const auto added =
        store.upsertWishlistItem(std::nullopt, CardID(Keys::charizard), CardVariantID(wishlistStoreItemsHolo),
                                 WishlistPriority::medium, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_NE(added, WishlistItemID("new"));
}

TEST(WishlistStoreItemsTest, QueuedChangesAndDeletionsCarryTheirRecords)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    WishlistStore store(db);

    const auto id =
        store.upsertWishlistItem(std::nullopt, CardID(Keys::charizard), CardVariantID(wishlistStoreItemsHolo),
                                 WishlistPriority::medium, Decimal::fromString("3"), "EUR", std::nullopt, true);
    auto rows = outbox(db);
    // Stops the test here if nothing was queued, since the lines below index the first row.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].entityID, id.rawValue());
    // The first save of an entry is queued as an update too; there is no separate operation for an
    // insert.
    EXPECT_EQ(rows[0].operation, "update");
    const auto& fields = rows[0].payload.at("fields");
    EXPECT_EQ(fields.at("priority"), "medium");
    // The four keys always, an empty text for what is missing; the variant is a local catalog id and stays here.
    EXPECT_FALSE(fields.contains("variantID"));
    EXPECT_EQ(fields.at("targetPrice"), "3");
    EXPECT_EQ(fields.at("targetCurrency"), "EUR");
    EXPECT_EQ(fields.at("notes"), "");
    const auto& catalog = rows[0].payload.at("catalog");
    EXPECT_EQ(catalog.at("cardName"), "Charizard");
    EXPECT_EQ(catalog.at("providerCardID"), "base1-4");
    EXPECT_EQ(catalog.at("setName"), "Base Set");

    // Saved again without a price or notes: the queued record is the one the sync store's own writer gives.
    store.upsertWishlistItem(std::nullopt, CardID(Keys::charizard), CardVariantID(wishlistStoreItemsHolo),
                             WishlistPriority::low, std::nullopt, std::nullopt, std::nullopt, true);
    // Builds the record from the stored row after the second save, so it serves as the expected
    // value for the queued payload.
    const auto written =
        CollectionSyncRecordStore(db).localCollectionRecord(SyncEntityType::wishlistItem, id.rawValue());
    ASSERT_TRUE(written.has_value());
    // Takes the update row with the highest rowid, which is the latest state whether a second save
    // replaces the queued row or adds one. If no row is found, the decoder receives an empty text.
    const auto queuedRecord =
        SyncJSON::decode(db.queryOne(
                               "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = "
                               "'update' ORDER BY rowid DESC LIMIT 1;",
                               [&](SQLiteStatement& s) { s.bind(std::string_view(id.rawValue()), 1); },
                               [](SQLiteStatement& row) { return row.text(0).value_or(""); })
                             .value_or(""));
    EXPECT_EQ(queuedRecord.fields, written->fields);
    EXPECT_EQ(queuedRecord.fields.at("targetPrice"), "");
    EXPECT_EQ(queuedRecord.catalog, written->catalog);

    // The conflict names an entry that has no row in wishlist_items, so closing it cannot depend
    // on a row having been deleted.
    db.execute("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
               "remote_payload_json, detected_at) VALUES ('k1', 'wishlistItem', 'gone', 'edit', '{}', '{}', 'x');");
    // A pulled deletion queues nothing yet closes the entry's open conflicts; a local one queues even when no row
    // was there.
    store.deleteWishlistItem(WishlistItemID("gone"), false);
    // The conflict row is kept and marked with a resolution, not removed.
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM sync_conflicts WHERE id = 'k1' AND "
                           "resolution = 'supersededByDeletion';"),
              1);
    // Still one row after two queued saves of the same entry and one unqueued deletion: the second
    // save took the place of the first in the outbox.
    EXPECT_EQ(outbox(db).size(), 1U);

    store.deleteWishlistItem(id, true);
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM wishlist_items WHERE id = '" + id.rawValue() + "';"), 0);
    // The rows are read again because the earlier vector is a copy from before the deletion. The
    // deletion must come last in queue order; whether the older update is still queued is left
    // open.
    rows = outbox(db);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().entityID, id.rawValue());
    EXPECT_EQ(rows.back().operation, "delete");
    EXPECT_EQ(rows.back().payload.at("deleted"), true);

    store.deleteWishlistItem(WishlistItemID("never-there"), true);
    EXPECT_EQ(outbox(db).back().entityID, "never-there");
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST(WishlistStoreItemsTest, ListingRanksPriorityThenNewestAndCarriesTheCardsNewestPrice)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Removes the entry that the small catalog brings, so the four rows below are the whole
    // listing.
    db.execute("DELETE FROM wishlist_items;");
    // The rows are chosen so that each rule shows. The medium entry is the oldest dated one yet
    // must come second, which proves that priority goes before date. The high entry has a creation
    // time that is not a date and must still be listed first. The odd entry has both an unknown
    // priority and a target price that is no number.
    db.execute(std::string("INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, target_price, created_at) "
                           "VALUES ('w-odd', 'wishlist-default', '") +
               Keys::raichu + "', 'urgent', 'abc', '2024-05-01T00:00:00.000Z'), ('w-low', 'wishlist-default', '" +
               Keys::pikachuBase + "', 'low', NULL, '2024-06-01T00:00:00.000Z'), ('w-high', 'wishlist-default', '" +
               Keys::charizard + "', 'high', '12.50', 'not a date'), ('w-medium', 'wishlist-default', '" +
               Keys::fireEnergy + "', 'medium', NULL, '2024-01-01T00:00:00.000Z');");
    // Two prices of one card, from different marketplaces and currencies. The newer one has no
    // market_text, so its value has to come from the numeric market column: 7.5 EUR is expected,
    // not 99 USD.
    db.execute(std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, market, "
                           "retrieved_at, observation_hash) VALUES ('old', '") +
               Keys::charizard + "', 'mkt-tcgplayer', 'USD', '99', 99, '2024-01-01', 'a'), ('new', '" +
               Keys::charizard + "', 'mkt-cardmarket', 'EUR', NULL, 7.5, '2024-03-01', 'b');");

    const auto items = WishlistStore(db).wishlistItems();
    ASSERT_EQ(items.size(), 4U);
    EXPECT_EQ(items[0].id, WishlistItemID("w-high"));
    EXPECT_EQ(items[1].id, WishlistItemID("w-medium"));
    // An unknown priority reads as medium but ranks with the low entries, newest first.
    EXPECT_EQ(items[2].id, WishlistItemID("w-low"));
    EXPECT_EQ(items[3].id, WishlistItemID("w-odd"));
    EXPECT_EQ(items[3].priority, WishlistPriority::medium);
    // The text "abc" does not parse as a decimal, so the price reads as absent and the entry stays
    // in the list.
    EXPECT_FALSE(items[3].targetPrice);

    EXPECT_EQ(items[0].targetPrice, Decimal::fromString("12.5"));
    EXPECT_EQ(items[0].estimatedValue, Decimal::fromString("7.5"));
    EXPECT_EQ(items[0].estimatedCurrency, "EUR");
    EXPECT_EQ(items[0].cardName, "Charizard");
    // No price snapshot exists for this card, so the estimate is absent and not zero.
    EXPECT_FALSE(items[1].estimatedValue);
    EXPECT_EQ(items[1].primaryTypeCode, "fire");
}

TEST(WishlistStoreItemsTest, PagesOfTheListingFollowTheWholeListingWithTheCountOfAll)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    db.execute("DELETE FROM wishlist_items;");
    // Two entries share a priority and a creation time: the pages still neither repeat nor skip one.
    db.execute(std::string("INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, created_at) "
                           "VALUES ('w-b', 'wishlist-default', '") +
               Keys::raichu + "', 'high', '2024-05-01T00:00:00.000Z'), ('w-a', 'wishlist-default', '" +
               Keys::pikachuBase + "', 'high', '2024-05-01T00:00:00.000Z'), ('w-c', 'wishlist-default', '" +
               Keys::charizard + "', 'low', '2024-06-01T00:00:00.000Z'), ('w-d', 'wishlist-default', '" +
               Keys::fireEnergy + "', 'medium', '2024-01-01T00:00:00.000Z');");
    // Prices the last entry of the listing, so comparing whole items below also covers the
    // estimate on a page.
    db.execute(std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at, "
                           "observation_hash) VALUES ('p', '") +
               Keys::charizard + "', 'mkt-cardmarket', 'EUR', 7.5, '2024-03-01', 'b');");
    WishlistStore store(db);
    const auto whole = store.wishlistItems();
    // The whole listing is the reference for every page, so its size has to be right before slices
    // are taken from it.
    ASSERT_EQ(whole.size(), 4U);

    // Offset and limit are the arguments; first and count give the slice of the whole listing that
    // must come back.
    struct Case {
        std::int64_t offset;
        std::int64_t limit;
        std::size_t first;
        std::size_t count;
    };
    // In order: a full first page, a full last page, a page cut short by the end (offset 3 of 4
    // leaves one item), an offset just past the end, a limit of zero, and a negative offset that
    // counts as 0. The last case also cuts between the two entries that tie on priority and time,
    // so it fails if their order differs from the whole listing.
    for (const Case entry : {Case{0, 2, 0, 2}, Case{2, 2, 2, 2}, Case{3, 25, 3, 1}, Case{4, 25, 4, 0}, Case{0, 0, 0, 0},
                             Case{-1, 1, 0, 1}}) {
        const auto page = store.wishlistItemsPage(entry.offset, entry.limit);
        // The total stays 4 even when the page is empty, as it counts all entries and not those
        // returned.
        EXPECT_EQ(page.totalCount, 4) << entry.offset;
        const std::vector<WishlistItem> expected(whole.begin() + static_cast<std::ptrdiff_t>(entry.first),
                                                 whole.begin() +
                                                     static_cast<std::ptrdiff_t>(entry.first + entry.count));
        EXPECT_EQ(page.items, expected) << entry.offset << " " << entry.limit;
    }
}

} // namespace
} // namespace tessavane
