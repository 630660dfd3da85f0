/*
 * Checks what becomes of a collection when the server behind it changes: a move to another one,
 * and one that refuses writes. The move tests fill a device, sync it, switch its login and follow
 * it from the paused pass through resetSyncState to the first pass on the new server. Results are
 * read from the server through a provider as well as from the local file, since an empty outbox
 * alone does not prove that a record arrived. The entities of movedKinds give the reset records of
 * several kinds to send, each known by the name it must have there.
 */
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/localization/l10n.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "models/cloud_sync/market_observation_sync.h"
#include "models/pricing/normalized_market_quote.h"
#include "services/cloud_sync/cloud_sync_device.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;
using PhaseKind = CollectionSyncScreenState::Phase::Kind;
namespace Keys = testing::CatalogFixtureKeys;

// One entity of each kind this computer uploads, made as the application makes it ("item-0", a Charizard, is
// owned); each returns the name its record has on the server.
struct MovedKind {
    SyncEntityType kind;
    std::function<std::string(SyncDevice&)> add;
};

const std::vector<std::uint8_t> movedPhoto{0xFF, 0xD8, 0xFF, 0xE0, 'p', 'h', 'o', 't', 'o', 0xFF, 0xD9};

// Built once, at the first call. Some entries lean on the caller's data: the activity and the
// photo name "item-0", so that copy must exist before they run. Each add must return a name no
// other returns, because the test files them in a map by name.
const std::vector<MovedKind>& movedKinds()
{
    static const std::vector<MovedKind> kinds{
        {SyncEntityType::collectionItem,
         [](SyncDevice& device) {
             // A copy of a card the collector made; the card itself stays on this computer.
             CollectionItem item;
             item.id = CollectionItemID("item-own-card");
             item.cardID = CardID(Keys::userPikachu);
             item.quantity = 1;
             item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 3 / 1};
             item.updatedAt = item.createdAt;
             // The result is dropped because the id was chosen above. enqueueSync puts the copy in
             // the outbox; recordsActivity is off so that the activity kind is left to its own
             // entry below.
             static_cast<void>(CollectionStore(device.db())
                                   .insertCollectionItem(item, CollectionActivitySource::manual,
                                                         {.enqueueSync = true, .recordsActivity = false}));
             return item.id.rawValue();
         }},
        {SyncEntityType::location,
         [](SyncDevice& device) {
             CollectionLocation binder;
             binder.id = LocationID("loc-red-binder");
             binder.name = "Red binder";
             binder.kind = LocationKind::binder;
             LocationStore(device.db()).insertLocation(binder, true);
             return binder.id.rawValue();
         }},
        {SyncEntityType::cardFlag,
         [](SyncDevice& device) {
             CollectionStore(device.db()).setCardFavoriteFlag(CardID(Keys::charizard), true, true);
             // A flag record has no id to read back; its name is "flag-" followed by the card's
             // id.
             return "flag-" + std::string(Keys::charizard);
         }},
        {SyncEntityType::wishlistItem,
         [](SyncDevice& device) {
             return WishlistStore(device.db())
                 .upsertWishlistItem(std::nullopt, CardID(Keys::raichu), std::nullopt, WishlistPriority::high,
                                     std::nullopt, std::nullopt, "for the binder", true)
                 .rawValue();
         }},
        {SyncEntityType::setGoal,
         [](SyncDevice& device) {
             SetGoal goal;
             goal.id = SetGoalID("goal-base");
             goal.setID = SetID(Keys::baseSet);
             CollectionProgressStore(device.db()).upsertSetGoal(goal, true);
             return goal.id.rawValue();
         }},
        {SyncEntityType::activity,
         [](SyncDevice& device) {
             return CollectionActivityRecorder(device.db())
                 .recordCollectionActivity({.itemID = CollectionItemID("item-0"), .cardID = CardID(Keys::charizard)},
                                           true);
         }},
        {SyncEntityType::personalImage, [](SyncDevice& device) { return device.attachPhoto("item-0", movedPhoto); }},
        {SyncEntityType::battleDeck,
         [](SyncDevice& device) {
             BattleDeck deck;
             deck.id = BattleDeckID("deck-fire");
             deck.name = "Fire";
             deck.formatID = BattleFormatID("standard");
             BattleDeckCard line;
             line.id = BattleDeckCardID("deck-fire.charizard");
             line.cardID = CardID(Keys::charizard);
             line.quantity = 2;
             deck.cards.push_back(line);
             DeckStore(device.db()).upsertBattleDeck(deck, true);
             // The line has an id too, but only the deck's is returned: the line is not looked for
             // as a record of its own.
             return deck.id.rawValue();
         }},
        {SyncEntityType::marketObservation,
         [](SyncDevice& device) {
             NormalizedMarketQuote quote{};
             quote.cardID = CardID(Keys::charizard);
             quote.marketplaceCode = "tcgplayer";
             quote.currency = "USD";
             quote.market = Decimal::fromString("41.5");
             quote.retrievedAt = std::chrono::sys_days{std::chrono::year{2026} / 1 / 10};
             quote.dataSource = "tcgdex";
             EXPECT_EQ(PricingStore(device.db()).insertQuotes({quote}, {}), 1);
             // The name is worked out from the card, an empty second part and "mkt-tcgplayer",
             // while the quote holds the bare code "tcgplayer"; both must mean the same market or
             // the lookup on the server finds nothing.
             return MarketObservationSync::recordName(Keys::charizard, "", "mkt-tcgplayer");
         }},
        {SyncEntityType::cardVariant,
         [](SyncDevice& device) {
             OwnedVariantStore(device.db())
                 .applyOwnedProviderVariants(CardID(Keys::charizard),
                                             {.provider = "tcgdex",
                                              .providerCardID = "base1-4",
                                              .variants = {.holo = true},
                                              .variantsWereReported = true,
                                              .hydratedAt = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1},
                                              .documentChecksum = "sum"},
                                             true);
             // "holo" has to agree with the variant switched on above, as the name looked for on
             // the server is derived from it here.
             return OwnedVariantStore::variantIdentifier(Keys::charizard, "holo");
         }},
    };
    return kinds;
}

// A server that is not the one the collection synced with: moved to, or refusing what it is sent.
class CloudSyncServerChangeTest : public testing::SyncDevicesTest {
protected:
    // What the cloud sync page shows the collector now.
    static CollectionSyncScreenState screen(SyncDevice& device)
    {
        return CollectionSyncScreenState::make(true, device.coordinator().diagnostics(), false);
    }

    // Asks the server the reader's login points to now, not its local file, so after moveTo the
    // same call reads the new server.
    static std::set<std::string> liveCopies(SyncDevice& reader)
    {
        std::set<std::string> names;
        for (const auto& record : reader.provider().fetchCollectionSnapshot().live) {
            names.insert(record.recordName);
        }
        return names;
    }

    // Every live record the reader's server holds, by name, with its kind; the reader has saved nothing itself.
    static std::map<std::string, SyncEntityType> serverRecords(SyncDevice& reader)
    {
        std::map<std::string, SyncEntityType> records;
        std::optional<std::vector<std::uint8_t>> token;
        for (;;) {
            const auto page = reader.provider().fetchChanges(token);
            for (const auto& record : page.records) {
                if (!record.deleted) {
                    records[record.recordName] = record.recordType;
                }
            }
            // The token moves on before the end is tested; asked again with the old one, the
            // server would give the same page and the loop would not end. With two pages, the
            // first has moreComing set and the second returns the map.
            token = page.token;
            if (!page.moreComing) {
                return records;
            }
        }
    }
};

TEST_F(CloudSyncServerChangeTest, AfterAMoveToAnotherServerTheResetSyncsEveryCopyThere)
{
    auto& desk = device(0);
    desk.addCopies(0, 12);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    std::set<std::string> copies;
    for (int index = 0; index < 12; ++index) {
        copies.insert("item-" + std::to_string(index));
    }
    ASSERT_EQ(liveCopies(desk), copies);

    CouchTestServer moved;
    desk.moveTo(moved);
    // The pass stops here instead of mixing the collection with a server it has never synced with;
    // it takes the reset below to go on.
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    EXPECT_EQ(screen(desk).phase.kind, PhaseKind::pausedAccountChange);

    desk.coordinator().resetSyncState();
    // Nothing is up to date before a pass reached the new server: every copy waits to go there.
    const auto reset = screen(desk);
    EXPECT_EQ(reset.phase.kind, PhaseKind::pending);
    EXPECT_NE(reset.statusText(), L10n::text("cloud.synced"));
    // At least 12, not exactly: a record of another kind, such as a location, may wait beside the
    // copies.
    EXPECT_GE(reset.pendingCount, 12);
    EXPECT_TRUE(reset.syncNowEnabled);

    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(liveCopies(desk), copies);
    EXPECT_EQ(desk.openOutboxRows(), 0);
    EXPECT_EQ(desk.copies(), 12);
    const auto synced = screen(desk);
    EXPECT_EQ(synced.phase.kind, PhaseKind::synced);
    EXPECT_EQ(synced.pendingCount, 0);
    // The new server's account is the one remembered now: the next pass is an ordinary one.
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.lastRunResult(), "ok");
}

TEST_F(CloudSyncServerChangeTest, AfterAMoveTheResetSendsEveryKindThisComputerUploadsOnceToTheNewServer)
{
    auto& desk = device(0);
    SettingsStore(desk.db()).setSetting("sync_personal_images", "1");
    desk.addCopies(0, 3);
    std::map<std::string, SyncEntityType> expected;
    // Three copies and the ten entries of movedKinds make 13 expected names. The server may hold
    // more, such as a location of the catalog, so these are looked up one by one and the two maps
    // are not compared whole.
    for (int index = 0; index < 3; ++index) {
        expected["item-" + std::to_string(index)] = SyncEntityType::collectionItem;
    }
    std::string photo;
    for (const auto& entity : movedKinds()) {
        const auto name = entity.add(desk);
        expected[name] = entity.kind;
        photo = entity.kind == SyncEntityType::personalImage ? name : photo;
    }
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    CouchTestServer moved;
    desk.moveTo(moved);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    desk.coordinator().resetSyncState();
    desk.transport().clear();
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    // A fresh installation on the new server that is never synced: its provider only reads, and
    // nothing of its own gets among the records.
    SyncDevice reader(moved, database);
    const auto held = serverRecords(reader);
    for (const auto& [name, kind] : expected) {
        const auto found = held.find(name);
        if (found == held.end()) {
            ADD_FAILURE() << toString(kind) << " " << name << " is not on the new server";
            // Goes on after a failure, so one run names each record that did not arrive, and skips
            // the check below, which would read through the end iterator.
            continue;
        }
        EXPECT_EQ(found->second, kind) << name;
    }
    EXPECT_EQ(reader.provider().fetchAsset(photo), movedPhoto);
    // Each record went once, and nothing waits to go again.
    const auto sent = desk.transport().bulkDocsSizes();
    // Were a record sent twice, the sum would pass the number of names: 14 records in requests of
    // 10 and 4 add up to 14, with one repeated to 15.
    EXPECT_EQ(std::accumulate(sent.begin(), sent.end(), std::size_t{0}), held.size());
    EXPECT_EQ(desk.openOutboxRows(), 0);
    desk.transport().clear();
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_TRUE(desk.transport().bulkDocsSizes().empty());
}

TEST_F(CloudSyncServerChangeTest, AServerThatRefusesWritesStillGivesItsChangesAndTheRefusalIsShown)
{
    auto& desk = device(0);
    auto& laptop = device(1);
    desk.addCopies(0, 5);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // The laptop has to know the first five before the desk adds three more, so that three copies
    // are still to come when the server starts refusing: 5 + 3 = 8 below.
    ASSERT_EQ(laptop.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    desk.addCopies(5, 3);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    laptop.editNotes("item-1", "from the laptop");

    server->refuseWrites();
    // The database's creation is refused too; the download still runs.
    laptop.transport().clear();
    // The status is kept and writes are allowed again before anything is checked, as the server is
    // shared by the suite and must not be left refusing.
    const auto refused = laptop.coordinator().syncNow();
    server->acceptWrites();
    EXPECT_EQ(laptop.copies(), 8);
    EXPECT_GE(laptop.transport().requests("PUT", "/" + database), 1u);
    // The pass counts as failed although its download went through, or the collector would not
    // learn that the edit stayed behind.
    EXPECT_EQ(refused, CollectionCloudSyncStatus::of(Kind::error));
    EXPECT_EQ(laptop.lastRunResult(), "classified");
    EXPECT_EQ(laptop.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"),
              "serverRecordChanged");
    const auto shown = screen(laptop);
    EXPECT_EQ(shown.phase.kind, PhaseKind::failed);
    EXPECT_TRUE(shown.syncNowEnabled);
    EXPECT_EQ(laptop.openOutboxRows(), 1);

    // A database the refusing server does not hold is no zone to read from.
    server->refuseWrites();
    // Its database name is new and its creation is refused, so unlike the laptop it has nothing to
    // download from. The copy added next gives it something to send.
    SyncDevice elsewhere(*server, CouchTestServer::freshDatabaseName());
    elsewhere.addCopyByHand(1);
    EXPECT_EQ(elsewhere.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::error));
    server->acceptWrites();
    EXPECT_EQ(elsewhere.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"),
              "serverRecordChanged");
    EXPECT_EQ(screen(elsewhere).phase.kind, PhaseKind::failed);

    // No reset and no new edit is needed: the row kept in the outbox goes up with this ordinary
    // pass.
    EXPECT_EQ(laptop.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(laptop.openOutboxRows(), 0);
    EXPECT_EQ(screen(laptop).phase.kind, PhaseKind::synced);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.text("SELECT notes FROM collection_items WHERE id = 'item-1';"), "from the laptop");
}

} // namespace
} // namespace tessavane
