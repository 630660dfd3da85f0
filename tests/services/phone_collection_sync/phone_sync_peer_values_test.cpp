#include "collection_sync_device.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/clock_offset.h"
#include "foundation/time/iso8601.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "support/captured_log.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using namespace std::chrono_literals;

// The desktop's clock moved off true time while it lives, as on a computer whose clock is set back.
struct DesktopClockOffset {
    explicit DesktopClockOffset(std::chrono::milliseconds offset) { ISO8601::setClockOffset(offset); }
    ~DesktopClockOffset() { ISO8601::setClockOffset(0ms); }
    DesktopClockOffset(const DesktopClockOffset&) = delete;
    DesktopClockOffset& operator=(const DesktopClockOffset&) = delete;
};

// The desktop: its database with the small catalog, and the phone's batches applied as the sync applies them.
struct Desktop {
    testing::CatalogFixture catalog;

    SQLiteDatabase& db() { return catalog.database(); }
    std::int64_t count(const std::string& table, const std::string& where)
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }
    LocalCollectionApplyResult apply(std::vector<PersonalSyncRecord> records)
    {
        const SyncConflictResolver resolver;
        return PhoneSyncStateStore(db()).applyLocalCollectionBatch(
            LocalCollectionBatch{.deviceID = "phone", .records = std::move(records), .syncToken = "phone|1|t"},
            std::nullopt, [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); });
    }
    bool favourite() { return CollectionStore(db()).isCardFavorite(CardID(Keys::raichu)); }
    // Marked, or taken away, by the desktop's user.
    void setFavourite(bool favourite)
    {
        CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::raichu), favourite, true);
    }
    std::string flagChangedAt()
    {
        return CollectionStore(db()).cardFavoriteFlag(CardID(Keys::raichu)).value_or(CardFavoriteFlag{}).changedAt;
    }
    PersonalSyncRecord copy(const std::string& id)
    {
        return *CollectionSyncRecordStore(db()).localCollectionRecord(SyncEntityType::collectionItem, id);
    }
};

PersonalSyncRecord phoneFlag(const std::string& at, const std::string& isFavorite = "1")
{
    return PersonalSyncRecord{.recordType = SyncEntityType::cardFlag,
                              .recordName = Keys::raichu,
                              .originDeviceID = "phone",
                              .updatedAt = at,
                              .fields = {{"cardID", Keys::raichu}, {"isFavorite", isFavorite}}};
}

std::string inTheFuture(std::chrono::hours lead)
{
    return ISO8601::string(std::chrono::system_clock::now() + lead);
}

// The phone's favourite comes with a time ahead of this computer's clock (or with its own, on a desktop whose clock
// is then set back): the desktop's user takes it away after it came, and the phone's next batches, which bring the
// same favourite again, leave it away. Whether the favourite comes as the card's flag or through a copy.
TEST(PhoneSyncPeerTimesTest, AFavouriteFromAPhoneClockAheadNeverUndoesALaterChangeOnTheDesktop)
{
    const struct {
        const char* name;
        std::string at;
        std::chrono::milliseconds desktopClockAfter;
    } leads[] = {
        {"two hours ahead", inTheFuture(2h), 0ms},
        {"a day ahead", inTheFuture(24h), 0ms},
        {"in the year 9999", "9999-12-31T23:59:59.999Z", 0ms},
        {"on time, and the desktop's clock set back an hour after", ISO8601::nowString(), -1h},
    };
    for (const bool throughCopy : {false, true}) {
        for (const auto& lead : leads) {
            SCOPED_TRACE(std::string(throughCopy ? "a copy's favourite " : "the card's flag ") + lead.name);
            Desktop desktop;
            testing::addCopy(desktop.db(), "item-desk", Keys::raichu, 1);
            auto record = phoneFlag(lead.at);
            if (throughCopy) {
                record = desktop.copy("item-desk");
                record.fields["isFavorite"] = "1";
                record.fieldModifiedAt["isFavorite"] = lead.at;
                record.updatedAt = lead.at;
            }
            const auto before = ISO8601::nowString();
            {
                testing::CapturedLog log;
                desktop.apply({record});
                const auto ahead = log.messages();
                EXPECT_EQ(std::count_if(ahead.begin(), ahead.end(),
                                        [](const auto& line) {
                                            return line.starts_with("[collection.sync.merge] clock-ahead records=1 ");
                                        }),
                          lead.desktopClockAfter == 0ms ? 1 : 0);
            }
            ASSERT_TRUE(desktop.favourite());
            if (lead.desktopClockAfter == 0ms) {
                // Taken as its arrival.
                EXPECT_GE(desktop.flagChangedAt(), before);
                EXPECT_LE(desktop.flagChangedAt(), ISO8601::nowString());
            } else {
                EXPECT_EQ(desktop.flagChangedAt(), lead.at);
            }

            const DesktopClockOffset offset(lead.desktopClockAfter);
            desktop.setFavourite(false);
            for (const auto* batch : {"the next batch", "the one after"}) {
                SCOPED_TRACE(batch);
                desktop.apply({record});
                EXPECT_FALSE(desktop.favourite()) << "the phone's favourite undid the later change here";
            }
        }
    }
}

// A time that does not read is no time: it never wins over one that does, on a card's flag or a copy's field. One
// that reads is compared as the instant it names, whatever its form.
TEST(PhoneSyncPeerTimesTest, ATimeThatDoesNotReadNeverWinsAndOneThatReadsIsComparedAsItsInstant)
{
    Desktop desktop;
    testing::addCopy(desktop.db(), "item-desk", Keys::raichu, 1);
    {
        // Dated an hour ago, so that a change read as now would be the later one.
        const DesktopClockOffset offset(-1h);
        desktop.setFavourite(true);
    }
    desktop.db().execute("UPDATE collection_items SET binder = 'Red', language = 'English' WHERE id = 'item-desk';"
                         "INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, field_modified_json, "
                         "updated_at) VALUES ('collectionItem', 'item-desk', 2, "
                         "'{\"binder\":\"2026-01-01T00:00:00.000Z\",\"language\":\"2026-01-01T00:30:00.000Z\"}', "
                         "'2026-01-01T00:30:00.000Z');");
    auto gone = phoneFlag("", "1");
    gone.deleted = true;
    gone.deletedAt = "sometime soon";
    auto copy = desktop.copy("item-desk");
    copy.fields["binder"] = "Blue";
    copy.fieldModifiedAt["binder"] = "zz: not a date";
    // Half an hour before the desktop's change, though its text sorts after it.
    copy.fields["language"] = "Japanese";
    copy.fieldModifiedAt["language"] = "2026-01-01T02:00:00+02:00";
    copy.updatedAt = "not a date either";

    testing::CapturedLog log;
    desktop.apply({gone, copy});
    EXPECT_TRUE(desktop.favourite());
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-desk' AND binder = 'Red' AND language = 'English'"), 1);
    const auto lines = log.messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[collection.sync.merge] unreadable-times records=2 read-as=none"),
              1);
}

// Each typed field of a phone's record is read as its type: one that is not is set aside with its reason, never
// read as some other value (a card flag's "true" as not a favourite, a location's grid as 1, a priority as 0).
TEST(PhoneSyncPeerValuesTest, AFieldOfTheWrongFormSetsItsRecordAsideWithItsReason)
{
    const auto record = [](SyncEntityType type, const char* name, SyncFieldMap fields,
                           std::optional<PortableCatalogIdentity> catalog = std::nullopt) {
        return PersonalSyncRecord{.recordType = type,
                                  .recordName = name,
                                  .originDeviceID = "phone",
                                  .updatedAt = "2026-06-01T00:00:00.000Z",
                                  .fields = std::move(fields),
                                  .catalog = std::move(catalog)};
    };
    const PortableCatalogIdentity raichu{.cardID = Keys::raichu};
    const std::string deckFields = "[]";
    const struct {
        const char* name;
        PersonalSyncRecord sent;
        const char* field;
        const char* reason;
        const char* table;
        const char* where;
    } cases[] = {
        {"a card flag's \"true\"", phoneFlag(ISO8601::nowString(), "true"), "isFavorite",
         "isFavorite \"true\" is not a flag (\"1\" or \"0\"); the card flag was not applied", "collection_card_flags",
         "is_favorite = 0"},
        {"a card flag's \"yes\"", phoneFlag(ISO8601::nowString(), "yes"), "isFavorite",
         "isFavorite \"yes\" is not a flag (\"1\" or \"0\"); the card flag was not applied", "collection_card_flags",
         "is_favorite = 0"},
        {"a location's grid in words",
         record(SyncEntityType::location, "loc-odd",
                {{"name", "Box"}, {"kind", "box"}, {"sortOrder", "0"}, {"layoutColumns", "3"}, {"layoutRows", "two"}}),
         "layoutRows", "layoutRows \"two\" is not a whole number; the location was not applied", "collection_locations",
         "id = 'loc-odd'"},
        {"a set goal's priority in words",
         record(SyncEntityType::setGoal, "goal-odd",
                {{"setID", Keys::baseSet}, {"setName", "Base"}, {"completionMode", "core"}, {"priority", "high"}}),
         "priority", "priority \"high\" is not a whole number; the set goal was not applied", "set_goals",
         "id = 'goal-odd'"},
        {"a wishlist entry's price with a comma",
         record(SyncEntityType::wishlistItem, "wish-odd",
                {{"priority", "high"}, {"targetPrice", "1,50"}, {"targetCurrency", "EUR"}, {"notes", ""}}, raichu),
         "targetPrice",
         "targetPrice \"1,50\" is not an amount written as decimal text; the wishlist entry was not applied",
         "wishlist_items", "id = 'wish-odd'"},
        {"a deck's favourite as \"yes\"",
         record(SyncEntityType::battleDeck, "deck-odd",
                {{"name", "Fire"}, {"formatID", "standard"}, {"isFavorite", "yes"}, {"cards", deckFields}}),
         "isFavorite", "isFavorite \"yes\" is not a flag (\"1\" or \"0\"); the deck was not applied", "battle_decks",
         "id = 'deck-odd'"},
        {"a user card's HP in words",
         record(SyncEntityType::userCreatedCard, "card-odd", {{"name", "Odd"}, {"hp", "sixty"}}), "hp",
         "hp \"sixty\" is not a whole number; the card was not applied", "cards", "id = 'card.user.card-odd'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Desktop desktop;
        {
            const DesktopClockOffset offset(-1h);
            desktop.setFavourite(true);
        }
        const auto result = desktop.apply({test.sent});

        EXPECT_EQ(result.applied, 0);
        EXPECT_TRUE(desktop.favourite());
        EXPECT_EQ(desktop.count(test.table, test.where), 0);
        EXPECT_EQ(result.issues.size(), 1U);
        if (result.issues.empty()) {
            continue;
        }
        EXPECT_EQ(result.issues.front().outcome, "setAside");
        EXPECT_EQ(result.issues.front().field, std::optional<std::string>(test.field));
        EXPECT_EQ(result.issues.front().reason, test.reason);
    }
}

} // namespace
} // namespace tessavane
