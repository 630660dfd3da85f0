/*
 * Shows the real home page over a scripted repository and checks what it displays, how it reads in
 * both appearances and what makes it load again. The repository counts its calls, and the tests
 * use those counts to know when a load has come through, so the totals run on across pages built
 * in the same test. Delayed reloads hang on a manual timer source and happen only when a test
 * advances it. User actions are followed through the workspace, which receives the opened card,
 * the preview and the setup request.
 */
#include "desktop/desktop_home_view.h"
#include "desktop/desktop_workspace.h"
#include "desktop/home_recent_tile.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/catalog_setup/catalog_setup_progress_line.h"
#include "features/dashboard/collection_dashboard_view_model.h"
#include "features/dashboard/home_collection_snapshot_grid.h"
#include "features/dashboard/home_recent_card_grid.h"
#include "features/dashboard/home_tracked_sets_section.h"
#include "features/dashboard/scripted_dashboard_repository.h"
#include "features/owned_copies/card_quick_detail_rail.h"
#include "features/owned_copies/collection_item_view_model.h"
#include "features/owned_copies/owned_copies_fixture.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "services/catalog_distribution/release_controller_harness.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/components/tz_stat_card.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using Script = testing::ScriptedDashboardRepository::Script;

// Derives the card from the item's id: "one" gives the card id "card.one" and the name "Card one",
// so ids stay distinct without further setup.
CollectionItemRecord record(const std::string& id)
{
    CollectionItemRecord result;
    result.item.id = CollectionItemID(id);
    result.item.cardID = CardID("card." + id);
    result.cardName = "Card " + id;
    return result;
}

class DesktopHomeViewTest : public ::testing::Test {
protected:
    DesktopHomeViewTest()
    {
        repository->edit([](Script& script) {
            // A catalog with cards is what brings up the dashboard; tests of the welcome block set
            // this to zero.
            script.catalogCardCount = 250;
            script.snapshot.totalOwned = 12;
            script.recent = {record("one"), record("two"), record("three")};
            script.issueCount = 2;
            script.goals = {{SetGoalID("goal-1"), SetID("set-1"), "Base", CompletionMode::core, 1}};
        });
    }

    std::unique_ptr<DesktopHomeView> makePage(CatalogSetupState state = CatalogSetupState::ready(),
                                              bool withRepository = true)
    {
        // Without a repository the page is built as it would be before there is a container. The
        // fixture keeps its own reference, so the script and call counts survive the page.
        auto page = std::make_unique<DesktopHomeView>(workspace, NotificationCenter::shared(), std::move(state),
                                                      withRepository ? repository : nullptr, timers);
        page->resize(900, 700);
        return page;
    }

    // Shows the page and waits until its first load has written its last stage.
    void showAndLoad(DesktopHomeView& page, int ledgerReads = 1)
    {
        // Showing the page starts its load. The expected number of ledger reads is a total for the
        // fixture's repository, not for this page: a second page in the same test has to pass 2.
        page.show();
        // The ledger is read last; its figures are written once the read has come back.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return repository->calls("ledger") == ledgerReads && page.model()->pricingLoaded(); }, 10000));
        // Gives the widgets a turn to apply what the finished load has queued.
        QApplication::processEvents();
    }

    std::shared_ptr<testing::ScriptedDashboardRepository> repository =
        std::make_shared<testing::ScriptedDashboardRepository>();
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    DesktopWorkspace workspace{DesktopDestination::home};
};

TEST_F(DesktopHomeViewTest, TheScanImportButtonReadsInBothAppearancesAfterEachSwitch)
{
    // The theme's preferences live in a folder of their own, so switching appearance here does not
    // carry over into other tests.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    auto page = makePage();
    showAndLoad(*page);
    // One page is kept through all the switches, so colours fixed when it was built would show up
    // as a failure after a change.
    testing::afterEachAppearanceSwitch(theme, AppAppearance::dark, [&](AppAppearance appearance) {
        // Its rounded corners show the page: they are left out.
        const auto drawn = testing::drawnColours(*page->scanImportButton(), 4);
        EXPECT_GE(drawn.contrast(), 4.5) << storedText(appearance) << ": " << drawn.ink.name().toStdString() << " on "
                                         << drawn.background.name().toStdString();
    });
}

TEST_F(DesktopHomeViewTest, EveryTileCaptionAndTextReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    // Each font family gets a new page on the same repository, so the ledger total to wait for
    // grows by one each time.
    int loads = 0;
    testing::onEachDesktopFamily([&](const char*) {
        auto page = makePage();
        showAndLoad(*page, ++loads);
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            const auto cards = page->findChildren<TzStatCard*>();
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(cards.empty());
            for (auto* card : cards) {
                // A tile with an empty label area has no caption to measure.
                if (card->labelRect().isEmpty()) {
                    continue;
                }
                const auto drawn = testing::drawnColours(*card, card->labelRect());
                EXPECT_GE(drawn.contrast(), 4.5)
                    << card->label().toStdString() << " in " << storedText(appearance) << ": "
                    << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
            }
            // Covers the page's other texts. Comparing with an empty list makes a failure print
            // the texts concerned.
            EXPECT_EQ(testing::unreadableTexts(*page), std::vector<std::string>{}) << storedText(appearance);
        });
    });
}

TEST_F(DesktopHomeViewTest, LoadedCatalogShowsTheDashboardSections)
{
    auto page = makePage();
    showAndLoad(*page);

    // The two blocks exclude each other: with 250 catalog cards the dashboard is built and the
    // welcome block does not exist.
    EXPECT_EQ(page->welcomeBlock(), nullptr);
    ASSERT_NE(page->dashboardBlock(), nullptr);
    EXPECT_TRUE(page->scanImportButton()->isVisible());
    EXPECT_NE(page->findChild<HomeCollectionSnapshotGrid*>(), nullptr);
    EXPECT_NE(page->findChild<HomeTrackedSetsSection*>(), nullptr);
    const auto* grid = page->findChild<HomeRecentCardGrid*>(QStringLiteral("home.recent.grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tiles().size(), 3U);
    // Expected because the script reports two issues.
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("home.inventoryIssues")), nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Home"));
}

TEST_F(DesktopHomeViewTest, WelcomeWithoutACatalog)
{
    const struct {
        std::string name;
        CatalogSetupState state;
        bool withRepository;
        // Whether the welcome block shows its offline line. It does so for an offline setup with
        // or without a repository, but not after a failed one.
        bool offlineLine;
    } cases[] = {
        {"no container", CatalogSetupState::offline(), false, true},
        {"empty catalog, offline", CatalogSetupState::offline(), true, true},
        {"empty catalog, failed", CatalogSetupState::failed({}), true, false},
    };
    repository->edit([](Script& script) { script.catalogCardCount = 0; });
    // The cases share one repository, so the ledger reads are summed over the loop.
    int ledgerReads = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto page = makePage(testCase.state, testCase.withRepository);
        if (testCase.withRepository) {
            showAndLoad(*page, ++ledgerReads);
        } else {
            // With no repository there is no ledger read to wait for; a turn of the event loop is
            // enough.
            page->show();
            QApplication::processEvents();
        }
        ASSERT_NE(page->welcomeBlock(), nullptr);
        EXPECT_EQ(page->dashboardBlock(), nullptr);
        EXPECT_FALSE(page->scanImportButton()->isVisible());
        // Found by its position as the third label, so adding or moving a label ahead of it in the
        // welcome block means changing this index.
        const auto* offline = page->welcomeBlock()->findChildren<QLabel*>().at(2);
        EXPECT_EQ(offline->isVisible(), testCase.offlineLine);

        auto* setUp = page->findChild<QAbstractButton*>(QStringLiteral("welcome.set_up_catalog"));
        ASSERT_NE(setUp, nullptr);
        setUp->click();
        EXPECT_TRUE(workspace.showCatalogSetup());
        // Stands for closing the sheet, and also leaves the shared workspace closed for the next
        // case.
        workspace.setShowCatalogSetup(false);
        if (testCase.withRepository) {
            // Closing the setup sheet reloads.
            ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("ledger") == ledgerReads + 1; }, 10000));
            // The reload after closing is one more read. In the second case the total goes from 1
            // to 2, so the third case's page waits for 3.
            ++ledgerReads;
        }
    }
}

TEST_F(DesktopHomeViewTest, RecentTilesOpenAndPreviewThroughTheWorkspace)
{
    auto page = makePage();
    showAndLoad(*page);
    ASSERT_EQ(page->recentTiles().size(), 3U);
    auto* second = page->recentTiles()[1];

    // Opening sets both the item and its origin, so the detail page knows it was reached from
    // home.
    QTest::mouseDClick(second, Qt::LeftButton);
    EXPECT_EQ(workspace.showOwnedDetail(), CollectionItemID("two"));
    EXPECT_EQ(workspace.ownedDetailOrigin(), CardDetailOrigin::home);

    workspace.previewOwned(CollectionItemID("three"));
    QApplication::processEvents();
    ASSERT_NE(page->quickLookRail(), nullptr);
    // The selection follows the preview and not the last opened tile: "two" was opened, yet
    // "three" is marked.
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(page->recentTiles()[2]->isSelected());

    // Escape closes the rail, and passes on once nothing is left to close.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent directly and not posted, so the event has been handled on return and its accepted flag
    // can be read here.
    QApplication::sendEvent(page.get(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(workspace.homeQuickLookItemID(), std::nullopt);
    EXPECT_EQ(page->quickLookRail(), nullptr);
    // A new event, because the first one already carries the accepted flag.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &again);
    // With the rail closed the page leaves the key to its parents.
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(DesktopHomeViewTest, TheQuickLookShowsTheInstalledRailWhoseReturnOpensTheCardPage)
{
    testing::OwnedCopiesFixture owned;
    // The factory is installed for the whole process and not for one page, and it is built on this
    // test's fixture. It is therefore installed before the page is made and replaced with an empty
    // one at the end.
    HomeQuickLookRail::install(cardQuickDetailRailFactory(owned.dependencies()));
    auto page = makePage();
    showAndLoad(*page);
    workspace.previewOwned(CollectionItemID("item-pikachu-1"));
    QApplication::processEvents();
    auto* rail = qobject_cast<CardQuickDetailRail*>(page->quickLookRail());
    ASSERT_NE(rail, nullptr);
    // The body and the valuation arrive separately, so both are awaited before the rail is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rail->body() != nullptr && rail->model()->valuation(); }, 10000));
    EXPECT_EQ(rail->findChild<QLabel*>(QStringLiteral("cardQuickDetailRail.name"))->text(), "Pikachu");
    rail->setFocus();
    QTest::keyClick(rail, Qt::Key_Return);
    // Return in the rail leads to the same result as a double click on a tile: the card opens with
    // home as its origin.
    EXPECT_EQ(workspace.showOwnedDetail(), CollectionItemID("item-pikachu-1"));
    EXPECT_EQ(workspace.ownedDetailOrigin(), CardDetailOrigin::home);
    HomeQuickLookRail::install({});
}

TEST_F(DesktopHomeViewTest, ReloadTriggers)
{
    auto page = makePage(CatalogSetupState::loading());
    showAndLoad(*page);

    // A collection change is not loaded at once. It stays pending until the timer source has
    // advanced by the reload delay.
    NotificationCenter::shared().post(NotificationName::collectionDidChange);
    QApplication::processEvents();
    EXPECT_TRUE(page->model()->hasPendingReload());
    timers->advance(CollectionDashboardViewModel::reloadDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("ledger") == 2; }, 10000));
    // This reload reads the ledger again but not the information, which sets it apart from the
    // triggers below.
    EXPECT_EQ(repository->calls("information"), 1);

    // The expected total of information reads. The page's first load made one, the two
    // notifications bring it to 2 and 3, and the change of setup state to 4.
    int reads = 2;
    for (const auto trigger : {NotificationName::desktopRefresh, NotificationName::catalogStoreDidReplace}) {
        NotificationCenter::shared().post(trigger);
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("information") == reads; }, 10000)) << trigger;
        ++reads;
    }
    // The page was created as loading, so becoming ready is a real change of state.
    page->setCatalogSetupState(CatalogSetupState::ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("information") == reads; }, 10000));
}

TEST_F(DesktopHomeViewTest, TheWelcomeShowsARunningInstallsPhaseAndBar)
{
    testing::TemporaryDirectory root;
    // Declared ahead of the release publisher, which refers to it, and that one ahead of the page.
    // They are destroyed in reverse, so none outlives what it points to.
    TrustManifestPublisher manifests(testing::makeManifests(root.path(), std::nullopt));
    CatalogReleaseController::Configuration configuration;
    configuration.database = std::make_shared<testing::FakeReleaseDatabase>();
    configuration.manifests = &manifests.coordinator();
    configuration.installer = std::make_shared<testing::FakeReleaseInstaller>();
    // Both hooks lead to the main thread, where the widgets that follow the phase live.
    configuration.dispatch = CatalogReleasePublisher::mainThreadDispatch();
    configuration.post = CatalogReleasePublisher::mainThreadPost();
    CatalogReleasePublisher release(std::make_unique<CatalogReleaseController>(std::move(configuration)), manifests);
    repository->edit([](Script& script) { script.catalogCardCount = 0; });
    auto page = makePage(CatalogSetupState::required());
    // Attached before the page is shown. With no install running, the progress line exists but
    // stays hidden and the setup button is offered.
    page->setCatalogRelease(&release);
    showAndLoad(*page);
    auto* line = page->findChild<CatalogSetupProgressLine*>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    const auto* setUp = page->findChild<QAbstractButton*>(QStringLiteral("welcome.set_up_catalog"));
    ASSERT_NE(setUp, nullptr);
    EXPECT_TRUE(setUp->isVisible());

    const auto stages = release.controller().beginChannelInstall();
    stages->send("installing");
    // A stage sent through the channel arrives by way of the event loop, so it has to be waited
    // for, whereas the direct phase changes below show at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }, 10000));
    EXPECT_EQ(line->title(), QStringLiteral("Installing catalog"));
    // A range that ends at zero makes a QProgressBar show a busy indicator, as this stage has no
    // known size.
    EXPECT_EQ(line->bar()->maximum(), 0);
    // Nothing to set up while the catalog installs.
    EXPECT_FALSE(setUp->isVisible());

    // A download of known size fills the bar.
    release.controller().setPhase(CatalogReleasePhase::downloading(250, 1000));
    EXPECT_EQ(line->title(), QStringLiteral("Downloading catalog"));
    // 250 of 1000 is a quarter, so four times the value equals the maximum. Written this way the
    // check does not depend on the scale the bar uses.
    EXPECT_EQ(line->bar()->value() * 4, line->bar()->maximum());
    EXPECT_FALSE(setUp->isVisible());

    // Ending the install restores the starting picture: the line is hidden and setup is offered
    // again, since the catalog is still empty.
    release.controller().endChannelInstall();
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(setUp->isVisible());
}

} // namespace
} // namespace tessavane
