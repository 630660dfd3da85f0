/*
 * Checks the card for syncing a collection with a phone, from the plain facts up to the widgets.
 * The first group turns hand-made facts into content and compares texts, flags and progress, with
 * no coordinator or widget involved. The second group puts the model and the card over a real
 * coordinator and a test database, where settle() has to run the queued work before a result can
 * be read. Both groups build their facts from the same helpers, so a situation means the same in
 * each.
 */
#include "data/stores/settings/settings_store.h"
#include "features/catalog/catalog_pairing_approval_view.h"
#include "features/cloud_sync/collection_local_sync_card.h"
#include "features/cloud_sync/collection_local_sync_card_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/phone_collection_sync/collection_sync_device.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/manual_timer_source.h"
#include "ui/buttons/tz_buttons.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Facts = CollectionLocalSyncCardFacts;
using Content = CollectionLocalSyncCardContent;
using Progress = CollectionLocalSyncCardContent::Progress;
using State = LocalCollectionSyncRuntimeState;

// The base most situations start from: connected, trusted and ready, with no sync running. Tests
// copy it and change only the facts they are about.
Facts connectedIdle()
{
    Facts facts;
    facts.peerName = "Ash's phone";
    facts.isPeerConnected = true;
    facts.hasDurablePeerTrust = true;
    facts.canSyncNow = true;
    facts.lastSyncedText = "Never updated";
    // Holds a localization key, not the text; the content carries the resolved text.
    facts.statusTitle = {"collection_sync.ready_to_sync"};
    return facts;
}

// Sets the three facts of a running sync together, since a sync in progress also means that
// another cannot start. Pass the progress separately, as the state stays receiving whatever stage
// it names.
Facts syncing(LocalCollectionSyncProgress progress)
{
    auto facts = connectedIdle();
    facts.isSyncing = true;
    facts.canSyncNow = false;
    facts.currentSyncState = State::receiving;
    facts.progress = std::move(progress);
    return facts;
}

// Takes each count just before its total, records first and images second, so progressOf("images",
// 8, 8, 3, 4) reads as 8 of 8 records and 3 of 4 images.
LocalCollectionSyncProgress progressOf(std::string stage, std::int64_t records, std::int64_t recordsTotal,
                                       std::int64_t images, std::int64_t imagesTotal)
{
    LocalCollectionSyncProgress progress;
    progress.stage = std::move(stage);
    progress.recordsCompleted = records;
    progress.recordsTotal = recordsTotal;
    progress.imagesCompleted = images;
    progress.imagesTotal = imagesTotal;
    return progress;
}

// Each row gives the facts of one situation and the buttons, sync title and progress they must
// lead to. At most one of the two disconnect buttons is expected in a row.
TEST(CollectionLocalSyncCardContentTest, EachSituationShowsItsLinesAndButtons)
{
    struct Case {
        const char* name;
        Facts facts;
        // connect, disconnect, second disconnect
        bool connect, disconnect, trustedDisconnect;
        bool syncEnabled, syncBusy;
        const char* syncKey;
        Progress progress;
    };
    Facts lonely;
    lonely.statusTitle = {"collection_sync.not_connected"};
    // Trust without a connection offers both connecting and ending the trust. A finished sync
    // keeps showing as complete although the phone has gone.
    auto trustedAway = lonely;
    trustedAway.hasDurablePeerTrust = true;
    trustedAway.currentSyncState = State::completed;
    // A failed state turns the button into a retry even when no message came with it, and the
    // error line then stays away.
    auto failedWithoutMessage = connectedIdle();
    failedWithoutMessage.currentSyncState = State::failed;
    // The hold does not hide a running sync: the button stays busy and the progress shows,
    // together with the offer to resume.
    auto isolatedWhileSyncing = syncing(progressOf("receiving", 1, 4, 0, 0));
    isolatedWhileSyncing.isPurgeIsolated = true;
    auto isolatedIdle = connectedIdle();
    isolatedIdle.isPurgeIsolated = true;
    isolatedIdle.canSyncNow = false;
    const std::vector<Case> cases{
        {"no trusted phone, not connected", lonely, true, false, false, false, false, "collection_sync.sync_now",
         Progress::none},
        {"trusted phone away after a sync", trustedAway, true, false, true, false, false, "collection_sync.sync_now",
         Progress::complete},
        {"connected and trusted", connectedIdle(), false, true, false, true, false, "collection_sync.sync_now",
         Progress::none},
        {"syncing", syncing(progressOf("receiving", 1, 4, 0, 0)), false, true, false, false, true,
         "collection_sync.sync_now", Progress::syncing},
        {"failed without a message", failedWithoutMessage, false, true, false, true, false, "collection_sync.retry",
         Progress::none},
        {"isolated while a sync runs", isolatedWhileSyncing, false, true, false, false, true,
         "collection_sync.sync_now", Progress::syncing},
        {"isolated", isolatedIdle, false, true, false, false, false, "collection_sync.sync_now", Progress::none},
    };
    // The trace adds the situation's name to each failure, since the checks are the same lines for
    // all rows.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto content = Content::of(test.facts);
        EXPECT_EQ(content.showsConnect, test.connect);
        EXPECT_EQ(content.showsDisconnect, test.disconnect);
        EXPECT_EQ(content.showsTrustedDisconnect, test.trustedDisconnect);
        EXPECT_EQ(content.syncEnabled, test.syncEnabled);
        EXPECT_EQ(content.syncBusy, test.syncBusy);
        EXPECT_EQ(content.syncTitle, L10n::text(test.syncKey));
        EXPECT_EQ(content.progress, test.progress);
        // Resuming depends on the hold alone, so it is compared with the fact directly instead of
        // through a column in the table.
        EXPECT_EQ(content.showsResume, test.facts.isPurgeIsolated);
        EXPECT_EQ(content.errorMessage, std::nullopt);
        EXPECT_EQ(content.status, test.facts.statusTitle.resolve());
    }
}

TEST(CollectionLocalSyncCardContentTest, LinesShowTheCountsNamesConflictsAndOnlyAFailuresMessage)
{
    auto facts = connectedIdle();
    EXPECT_EQ(Content::of(facts).pairedDevice, "Ash's phone");
    EXPECT_EQ(Content::of(facts).connection, L10n::text("collection_sync.connected"));
    // Counts of 0 still show, with the number.
    EXPECT_EQ(Content::of(facts).collectionItems, "0 collection items");
    EXPECT_EQ(Content::of(facts).wishlistItems, "0 wishlist items");
    EXPECT_EQ(Content::of(facts).trackedSets, "0 tracked sets");
    // No conflicts means no line at all, unlike the counts above, which show their zero.
    EXPECT_EQ(Content::of(facts).conflicts, std::nullopt);

    // Four digits show that the number is written without a separator, as "1204". The locations
    // count set below belongs to none of the lines checked here.
    facts.localCounts.collectionItems = 1'204;
    facts.localCounts.wishlistItems = 7;
    facts.localCounts.setGoals = 3;
    facts.localCounts.locations = 99;
    facts.openConflictCount = 12;
    facts.lastErrorMessage = "The phone is not connected.";
    auto content = Content::of(facts);
    EXPECT_EQ(content.collectionItems, "1204 collection items");
    EXPECT_EQ(content.wishlistItems, "7 wishlist items");
    EXPECT_EQ(content.trackedSets, "3 tracked sets");
    EXPECT_EQ(content.conflicts, std::optional<std::string>("12"));
    // A message left from an earlier failure stays hidden while the state is no longer failed.
    EXPECT_EQ(content.errorMessage, std::nullopt);
    // Only the state changes between the two checks, so the message appears because of the failure
    // and not because it was set.
    facts.currentSyncState = State::failed;
    EXPECT_EQ(Content::of(facts).errorMessage, facts.lastErrorMessage);

    // A missing name and an empty one must give the same fallback, so the card does not show a
    // blank device line.
    for (const auto& name : {std::optional<std::string>(), std::optional<std::string>("")}) {
        facts.peerName = name;
        facts.isPeerConnected = false;
        content = Content::of(facts);
        EXPECT_EQ(content.pairedDevice, L10n::text("catalog_sync.none_available"));
        EXPECT_EQ(content.connection, L10n::text("collection_sync.not_connected"));
    }
    // The phone kept paired by its key is named while it is away.
    facts.pairedPeerName = "Ash's phone";
    EXPECT_EQ(Content::of(facts).pairedDevice, "Ash's phone");
}

// The link counts as connected in the text although isPeerConnected is false, because the phone is
// there but speaks another protocol. So the card offers to disconnect and not to connect, and
// syncing stays off.
TEST(CollectionLocalSyncCardContentTest, APhoneOfAnotherVersionShowsLinkedWithWhyNothingSyncsAndItsDisconnect)
{
    auto facts = connectedIdle();
    facts.isPeerConnected = false;
    facts.isPeerIncompatible = true;
    facts.canSyncNow = false;
    facts.statusTitle = {"collection_sync.incompatible_protocol"};
    const auto content = Content::of(facts);
    EXPECT_EQ(content.connection, L10n::text("collection_sync.connected"));
    EXPECT_EQ(content.status, L10n::text("collection_sync.incompatible_protocol"));
    EXPECT_TRUE(content.showsDisconnect);
    EXPECT_FALSE(content.showsConnect);
    EXPECT_FALSE(content.syncEnabled);
}

// Records and images share one bar: 8 of 8 records and 3 of 4 images give 11 / 12, about 91.7,
// shown as 92%. With no totals there is nothing to divide by, so the fraction is 0, or 1 once the
// stage is complete. A line needs a total above 0 but not any progress, so "0 / 4" still shows.
TEST(CollectionLocalSyncCardContentTest, ProgressShowsTheBarAndOnlyTheLinesWithTotals)
{
    struct Case {
        LocalCollectionSyncProgress progress;
        double fraction;
        const char* percent;
        std::optional<std::string> changes;
        std::optional<std::string> artwork;
    };
    const std::vector<Case> cases{
        {progressOf("receiving", 0, 0, 0, 0), 0, "0% complete", std::nullopt, std::nullopt},
        {progressOf("complete", 0, 0, 0, 0), 1, "100% complete", std::nullopt, std::nullopt},
        {progressOf("receiving", 1, 8, 0, 0), 0.125, "13% complete", "Downloading changes 1 / 8", std::nullopt},
        {progressOf("images", 8, 8, 3, 4), 11.0 / 12, "92% complete", "Downloading changes 8 / 8",
         "Transferring artwork 3 / 4"},
        // More done than announced never passes the end.
        {progressOf("images", 9, 8, 5, 4), 1, "100% complete", "Downloading changes 9 / 8",
         "Transferring artwork 5 / 4"},
        // The words follow the way the records go: out while this side sends, in place while it applies.
        {progressOf("sending", 3, 8, 0, 0), 0.375, "38% complete", "Sending changes 3 / 8", std::nullopt},
        {progressOf("merging", 8, 8, 0, 4), 8.0 / 12, "67% complete", "Applying changes 8 / 8",
         "Transferring artwork 0 / 4"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.percent);
        const auto content = Content::of(syncing(test.progress));
        EXPECT_EQ(content.progress, Progress::syncing);
        // Compared with a small tolerance, since fractions such as 11 / 12 have no exact binary
        // value.
        EXPECT_DOUBLE_EQ(content.fraction, test.fraction);
        EXPECT_EQ(content.percentComplete, test.percent);
        EXPECT_EQ(content.changesLine, test.changes);
        EXPECT_EQ(content.artworkLine, test.artwork);
    }
    // Halves round up: 0.125 is 12.5 and becomes 13, 0.005 is 0.5 and becomes 1, while 0.004 falls
    // to 0 and 0.994 to 99.
    for (const auto& [fraction, percent] :
         std::vector<std::pair<double, std::int64_t>>{{0.994, 99}, {0.125, 13}, {0.005, 1}, {0.004, 0}, {1, 100}}) {
        EXPECT_EQ(Content::percentOf(fraction), percent) << fraction;
    }
}

// The coordinator as the application builds it over the fixture's database, which holds a few copies; no phone link
// is started.
class CollectionLocalSyncCardTest : public ::testing::Test {
protected:
    // Lets go of the coordinator before the members it was built from are destroyed. The models
    // and cards of a test are local to its body and are gone by then.
    ~CollectionLocalSyncCardTest() override { coordinator.reset(); }

    std::filesystem::path root() const { return catalog.folder() / "root"; }
    // Runs the work waiting in the queue. A call on the model or a click on the card may only
    // queue something, so its effect is checked after this.
    void settle() { executor.runPending(); }
    // Builds the expected line from the store's own count, so the tests do not depend on how many
    // copies the fixture holds.
    std::string collectionItemsLine()
    {
        return std::to_string(PhoneSyncStateStore(catalog.database()).localCollectionEntityCounts().collectionItems) +
               " collection items";
    }
    // Reads the stored hold itself, so a test can tell a hold that was really lifted from one that
    // is merely no longer shown. "1" means held and "0" lifted.
    std::optional<std::string> isolation()
    {
        return SettingsStore(catalog.database()).metadata("personal_data_purge_isolation");
    }

    // The order of these members counts: each is made from ones above it and destroyed before
    // them. The queue and the timers come first because the runtime and the coordinator both use
    // them.
    SerialTaskQueue executor;
    testing::ManualTimerSource timers;
    testing::CatalogFixture catalog;
    PreferenceStore defaults{catalog.folder() / "defaults.json"};
    std::shared_ptr<ImageCacheManager> images = testing::personalImageCache(root());
    LocalPeerRuntime runtime{{executor, timers, [](const std::string&) { return nullptr; }, nullptr}};
    // Background jobs are run at once by the function given here, on the thread that hands them
    // over, so no other thread has to be waited for.
    std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator = std::make_shared<PhoneCollectionSyncCoordinator>(
        catalog.database(), *images, root(), runtime,
        PhoneCollectionSyncCoordinator::Environment{executor, timers, [](std::function<void()> job) { job(); },
                                                    defaults, [] { return std::string("Desk"); }});
};

TEST_F(CollectionLocalSyncCardTest, TheModelReadsTheCoordinatorAgainAndResumingLiftsThePurgeHold)
{
    // Written before the model exists, so the hold is found in the database as it would be after a
    // restart.
    SettingsStore(catalog.database()).setMetadata("personal_data_purge_isolation", "1");
    CollectionLocalSyncCardModel model(coordinator);
    QSignalSpy changed(&model, &CollectionLocalSyncCardModel::changed);
    // Making the model reads nothing yet; the hold shows only after refresh() and the queued work
    // behind it.
    EXPECT_FALSE(model.content().showsResume);

    model.refresh();
    settle();
    EXPECT_GE(changed.count(), 1);
    auto content = model.content();
    EXPECT_TRUE(content.showsResume);
    EXPECT_EQ(content.collectionItems, collectionItemsLine());
    EXPECT_EQ(content.status, L10n::text("collection_sync.purge_isolated"));
    EXPECT_FALSE(content.syncEnabled);

    model.resumeAfterPurge();
    settle();
    // Resuming stores "0" and does not remove the entry. With the hold gone, the status falls back
    // to the plain reason why nothing syncs: no phone is connected.
    EXPECT_EQ(isolation(), std::optional<std::string>("0"));
    content = model.content();
    EXPECT_FALSE(content.showsResume);
    EXPECT_EQ(content.status, L10n::text("collection_sync.not_connected"));
}

TEST_F(CollectionLocalSyncCardTest, TheCardRendersWhatItIsGivenAndFollowsTheCoordinator)
{
    SettingsStore(catalog.database()).setMetadata("personal_data_purge_isolation", "1");
    CollectionLocalSyncCard card(coordinator, false);
    card.resize(480, 900);
    card.show();
    settle();
    // A name that matches no widget is recorded as a failure and also answers false. A mistyped
    // name therefore cannot slip through an EXPECT_FALSE.
    const auto shown = [&](const char* name) {
        auto* widget = card.findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isVisibleTo(&card);
    };
    // Uses the found label without a check, so the name has to belong to a label of the card.
    const auto label = [&](const char* name) { return card.findChild<QLabel*>(name)->text().toStdString(); };
    // Coming on screen read the hold and the counts.
    EXPECT_TRUE(shown("collectionSync.purge"));
    EXPECT_EQ(label("collectionSync.collectionItems"), collectionItemsLine());
    EXPECT_FALSE(card.pairingView()->isPromptShown());
    card.findChild<QPushButton*>("collectionSync.resume")->click();
    settle();
    EXPECT_EQ(isolation(), std::optional<std::string>("0"));
    EXPECT_FALSE(shown("collectionSync.purge"));

    auto facts = syncing(progressOf("images", 2, 2, 1, 4));
    facts.openConflictCount = 12;
    // Content is handed to the card directly, bypassing the coordinator. settle() is not called
    // from here on, so queued coordinator work does not run between a render and its checks.
    card.render(Content::of(facts));
    auto* sync = card.findChild<TzPrimaryButton*>("collectionSync.sync");
    EXPECT_TRUE(sync->isBusy());
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_TRUE(shown("collectionSync.syncing"));
    // 2 of 2 records and 1 of 4 images make 3 / 6, a fraction of 0.5. The bar counts in
    // thousandths, so it stands at 500.
    EXPECT_EQ(card.findChild<QProgressBar*>("collectionSync.progressBar")->value(), 500);
    EXPECT_EQ(label("collectionSync.artwork"), "Transferring artwork 1 / 4");
    EXPECT_TRUE(shown("collectionSync.conflicts"));
    EXPECT_EQ(label("collectionSync.conflicts"), "12");
    EXPECT_FALSE(shown("collectionSync.completed"));
    EXPECT_FALSE(shown("collectionSync.error"));
    // Connected and trusted: one disconnect.
    EXPECT_TRUE(shown("collectionSync.disconnect"));
    EXPECT_FALSE(shown("collectionSync.trustedDisconnect"));
    EXPECT_FALSE(shown("collectionSync.connect"));

    // The second content has to undo the first: the progress and the conflicts go away, and the
    // busy mark is taken off. The phone is trusted but away, so connecting and ending the trust
    // are offered together.
    facts = connectedIdle();
    facts.isPeerConnected = false;
    facts.canSyncNow = false;
    facts.currentSyncState = State::failed;
    facts.lastErrorMessage = "The phone is not connected.";
    card.render(Content::of(facts));
    // The pointer was taken before this render, so the checks also rely on the card updating its
    // button in place and not making a new one.
    EXPECT_FALSE(sync->isBusy());
    // The title offers a retry, but the button stays disabled, because whether a sync can start
    // comes from canSyncNow and not from the failed state.
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_EQ(sync->text().toStdString(), L10n::text("collection_sync.retry"));
    EXPECT_FALSE(shown("collectionSync.syncing"));
    EXPECT_FALSE(shown("collectionSync.conflicts"));
    EXPECT_EQ(label("collectionSync.error"), "The phone is not connected.");
    EXPECT_TRUE(shown("collectionSync.connect"));
    EXPECT_TRUE(shown("collectionSync.trustedDisconnect"));
    EXPECT_FALSE(shown("collectionSync.disconnect"));
}

} // namespace
} // namespace tessavane
