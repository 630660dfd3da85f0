/*
 * Tests the catalog setup screen over a real release controller, manifest publisher and bootstrap
 * coordinator, with the manifest transport, release database and installer replaced by doubles.
 * Showing the view starts a check: the manifest is fetched, the release evaluated and, where
 * allowed, the download begun. The tests then wait for the controller's phase or for a counter to
 * change and read the labels, buttons and progress elements. Two catalog states are involved: the
 * fake release database decides whether a release is current, while the SQLite database tells the
 * bootstrap coordinator whether there are cards.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/support/one_card_catalog.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/catalog_setup/catalog_setup_view.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/catalog_distribution/release_controller_harness.h"
#include "support/started_work.h"
#include "ui/buttons/tz_buttons.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

using testing::FakeReleaseDatabase;
using testing::FakeReleaseInstaller;

// Builds the whole chain once per test and counts what leaves it: manifest fetches, artwork
// prefetches, dismissals and feedback changes. The callbacks capture the fixture, so nothing that
// may call them can outlive it.
class CatalogSetupViewTest : public ::testing::Test {
protected:
    CatalogSetupViewTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        TrustManifestCoordinator::Configuration manifestConfiguration;
        manifestConfiguration.storageRoot = root.path();
        manifestConfiguration.endpoint = TrustManifestEndpoint::production();
        // Answers at once, without a network. The manifest text is read at each fetch, so a test
        // can replace it before showing the view.
        manifestConfiguration.transport.fetch = [this](const std::string&,
                                                       TrustManifestTransport::Completion completion) {
            ++manifestFetches;
            completion({TrustManifestFetchResult{200, "https://example.test/manifest.json", manifest}, nullptr});
        };
        // The manifest publisher comes first because the release controller takes a pointer to its
        // coordinator and the release publisher takes the publisher itself.
        manifests = std::make_unique<TrustManifestPublisher>(
            std::make_unique<TrustManifestCoordinator>(std::move(manifestConfiguration)));
        manifests->activate();

        CatalogReleaseController::Configuration configuration;
        configuration.database = releaseDatabase;
        configuration.manifests = &manifests->coordinator();
        configuration.installer = installer;
        configuration.applicationVersion = "1.4.0";
        // Both functions tie the controller to the main thread's event loop, so a test must let
        // events run, as qWaitFor does, before it sees a phase change.
        configuration.dispatch = CatalogReleasePublisher::mainThreadDispatch();
        configuration.post = CatalogReleasePublisher::mainThreadPost();
        release = std::make_unique<CatalogReleasePublisher>(
            std::make_unique<CatalogReleaseController>(std::move(configuration)), *manifests);

        auto repository = std::make_shared<SQLiteCatalogRepository>(database);
        // The sync service gets no source, and the one repository serves both the service and the
        // coordinator, so readiness depends on rows in the local database.
        bootstrap = std::make_shared<CatalogBootstrapCoordinator>(
            std::make_shared<CatalogSyncService>(nullptr, repository), repository, repository);
    }

    // Without the container the environment carries only the feedback center; release and
    // bootstrap stay null. The view is returned unshown, so a test can prepare state first and
    // decide when the start happens.
    std::unique_ptr<CatalogSetupView> makeView(bool withContainer = true)
    {
        CatalogSetupViewModel::Environment environment;
        if (withContainer) {
            environment.release = release.get();
            environment.bootstrap = bootstrap;
            environment.considerReferenceArtworkPrefetch = [this]() -> QCoro::Task<void> {
                ++prefetches;
                co_return;
            };
        }
        environment.feedback = &feedback;
        auto view = std::make_unique<CatalogSetupView>(std::move(environment));
        view->setDismiss([this] { ++dismissals; });
        view->resize(480, 640);
        return view;
    }

    // A catalog row, so the coordinator finds the catalog ready.
    void addCatalogCard() { testing::insertOneCatalogCard(*database); }

    // Gives the keys in object tree order, so comparisons check the order of the buttons too and
    // do not depend on translated text.
    static std::vector<QString> buttonKeys(const QWidget& view)
    {
        std::vector<QString> keys;
        for (const auto* button : view.findChildren<TzButtonBase*>()) {
            keys.push_back(button->property("titleKey").toString());
        }
        return keys;
    }

    static void click(const QWidget& view, const QString& key)
    {
        for (auto* button : view.findChildren<TzButtonBase*>()) {
            if (button->property("titleKey").toString() == key) {
                button->click();
                return;
            }
        }
        // A non-fatal failure: the test goes on, and its later expectations fail as well.
        ADD_FAILURE() << "no button " << key.toStdString();
    }

    // isVisibleTo() tells whether the child would be visible if the view were, so this works on a
    // view that was never shown. A missing child counts as not shown.
    static bool shows(const QWidget& view, const char* identifier)
    {
        const auto* child = view.findChild<QWidget*>(identifier);
        return child && child->isVisibleTo(&view);
    }

    // Labels are found by their place in the object tree, 0 being the heading and 1 the text below
    // it. A label added ahead of them shifts these indexes.
    static QString text(const QWidget& view, int index) { return view.findChildren<QLabel*>().at(index)->text(); }

    int bannerCount() const { return static_cast<int>(banners.count()); }

    // Declared before the database, whose initializer builds its path from this directory; it is
    // therefore also destroyed after the database member.
    testing::TemporaryDirectory root;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "main.sqlite");
    std::string manifest = testing::releaseManifest("r202405");
    int manifestFetches = 0;
    std::unique_ptr<TrustManifestPublisher> manifests;
    std::shared_ptr<FakeReleaseDatabase> releaseDatabase = std::make_shared<FakeReleaseDatabase>();
    std::shared_ptr<FakeReleaseInstaller> installer = std::make_shared<FakeReleaseInstaller>();
    // Declared after manifests so that it is destroyed first, since its controller points into the
    // manifest coordinator.
    std::unique_ptr<CatalogReleasePublisher> release;
    std::shared_ptr<CatalogBootstrapCoordinator> bootstrap;
    UserActionFeedbackCenter feedback;
    // Must follow feedback, whose address it takes; it records changes from construction on.
    QSignalSpy banners{&feedback, &UserActionFeedbackCenter::currentChanged};
    int prefetches = 0;
    int dismissals = 0;
};

TEST_F(CatalogSetupViewTest, StartChecksDownloadsByItselfAndRunsTheReadyStepsOnce)
{
    // Plays a successful install: it reports progress and a stage, then makes the fake database
    // hold the manifest's release. Without the last two lines the evaluation after the install
    // would not find r202405 in place.
    installer->script = [this](const CatalogReleaseOffer&, ProgressPipe& progress, StagePipe& stages,
                               const CancellationToken&) {
        progress.send({1, 3});
        stages.send("verifying");
        releaseDatabase->cards = 10;
        releaseDatabase->identity = {1, "r202405"};
    };
    // The fake installer writes no rows to SQLite, so the card the bootstrap coordinator looks for
    // is added by hand.
    addCatalogCard();
    auto view = makeView();
    view->show();

    ASSERT_TRUE(QTest::qWaitFor([&] { return release->phase() == CatalogReleasePhase::current("r202405"); }, 5000));
    // The prefetch belongs to the ready steps, which may still be running when the phase turns
    // current, so it needs a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefetches == 1; }, 5000));
    EXPECT_EQ(manifestFetches, 1);
    EXPECT_EQ(installer->installs, 1);
    EXPECT_EQ(bootstrap->currentSetupState(), CatalogSetupState::ready());
    EXPECT_EQ(bannerCount(), 1);
    EXPECT_EQ(feedback.current()->title, "Catalog updated");
    EXPECT_EQ(buttonKeys(*view), std::vector<QString>{"settings.done"});
    EXPECT_EQ(text(*view, 0), "Complete");

    // Showing the same presentation again starts nothing.
    view->hide();
    view->show();
    // Lets any work begun by the second show() finish, as otherwise the unchanged count could just
    // mean that it was read too early.
    testing::settleStartedWork();
    EXPECT_EQ(manifestFetches, 1);

    click(*view, "settings.done");
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CatalogSetupViewTest, WithoutDirectDownloadOffersRetryAndOffline)
{
    // Must be set before the view is shown, because the start decides by itself whether to
    // download.
    release->controller().setAllowsDirectDownload([] { return false; });
    auto view = makeView();
    view->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return release->phase().kind() == CatalogReleasePhase::Kind::notInstalled; }, 5000));
    // The phase can change before the rest of the start has ended; the buttons and labels are read
    // once that has settled.
    testing::settleStartedWork();

    EXPECT_EQ(installer->installs, 0);
    EXPECT_EQ(text(*view, 0), "Card Catalog Required");
    EXPECT_EQ(text(*view, 1), "Download the latest catalog to get started.");
    EXPECT_EQ(buttonKeys(*view), (std::vector<QString>{"ui.retry", "welcome.continue_offline"}));
    EXPECT_FALSE(shows(*view, "catalog.setup.indeterminate"));

    // Retry checks again; the catalog has meanwhile become current.
    releaseDatabase->cards = 10;
    // The same release as in the manifest, so the retry finds it current and needs no install.
    releaseDatabase->identity = {1, "r202405"};
    addCatalogCard();
    click(*view, "ui.retry");
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefetches == 1; }, 5000));
    // One fetch from showing the view and one from the retry.
    EXPECT_EQ(manifestFetches, 2);
    EXPECT_EQ(release->phase(), CatalogReleasePhase::current("r202405"));

    // A retry after a ready result runs the ready steps again.
    click(*view, "settings.done");
    // The returned task is dropped, so the end of the retry is observed through the prefetch
    // count. The test still owns the view, so its model outlives the dismissal.
    static_cast<void>(view->model().retry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefetches == 2; }, 5000));
    // One feedback change for each of the two ready results.
    EXPECT_EQ(bannerCount(), 2);
}

TEST_F(CatalogSetupViewTest, ContinuingOfflineCancelsAndRecordsTheChoice)
{
    // The fetch still answers 200, but the body holds no release. The check then ends in the
    // offline phase, not in a download.
    manifest = "{}";
    auto view = makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return release->phase() == CatalogReleasePhase::offline(); }, 5000));
    testing::settleStartedWork();
    EXPECT_EQ(text(*view, 0), "Catalog Required");
    EXPECT_EQ(buttonKeys(*view), (std::vector<QString>{"ui.retry", "welcome.continue_offline"}));

    click(*view, "welcome.continue_offline");
    // The click only begins the cancelling and recording; the dismissal is awaited before their
    // results are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissals == 1; }, 5000));
    EXPECT_EQ(installer->cancels, 1);
    EXPECT_EQ(bootstrap->currentSetupState(), CatalogSetupState::offline());
}

TEST_F(CatalogSetupViewTest, OpenedDuringADownloadOnlyShowsItAndCancels)
{
    // Atomic because the installer script reads it on a worker while the test writes it. The
    // underscore keeps it apart from the fixture's release member.
    std::atomic_bool release_ = false;
    installer->script = [&release_](const CatalogReleaseOffer&, ProgressPipe& progress, StagePipe&,
                                    const CancellationToken& cancellation) {
        progress.send({1, 3});
        // Keeps the transfer at 1 of 3 until the view cancels it or the test lets go. Either way
        // it ends by throwing the cancelled failure, so this script never installs anything.
        while (!release_ && !cancellation.isCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::cancelled);
    };
    releaseDatabase->cards = 10;
    // An older release than the manifest's r202405, so the evaluation has an update to offer and
    // the cancelled download has a phase to return to.
    releaseDatabase->identity = {1, "r202401"};
    manifests->coordinator().refresh(true);
    bool evaluated = false;
    release->controller().evaluate([&evaluated] { evaluated = true; });
    // The download is started only after the evaluation has called back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluated; }, 5000));
    release->controller().startDownload();
    // Whatever happens below, the transfer ends before the fixture goes away.
    const std::shared_ptr<void> ending(nullptr, [&](void*) {
        // A shared_ptr built from nullptr with a deleter still runs that deleter at the end of the
        // scope, also when an ASSERT returns early. Waiting here keeps release_ alive until the
        // script has stopped reading it.
        release_ = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !release->controller().isDownloadRunning(); }, 5000));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return release->phase() == CatalogReleasePhase::downloading(1, 3); }, 5000));

    auto view = makeView();
    view->show();
    // The transfer holds a pool thread, so only what showing posted is delivered: a start that checked the release
    // anyway would already have left the transfer's phase.
    testing::deliverPostedEvents();
    // The one fetch is the refresh made above; showing the view added none.
    EXPECT_EQ(manifestFetches, 1);
    EXPECT_EQ(buttonKeys(*view), std::vector<QString>{"settings.cancel"});
    EXPECT_TRUE(shows(*view, "catalog.setup.download.bar"));
    EXPECT_FALSE(shows(*view, "catalog.setup.indeterminate"));
    // 1 of 3 bytes is 33.3 percent, shown as a whole number.
    EXPECT_EQ(view->findChild<QLabel*>("catalog.setup.download.percent")->text(), "33%");
    EXPECT_EQ(text(*view, 1), "1 byte of 3 bytes\n33%");

    click(*view, "settings.cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !release->controller().isDownloadRunning(); }, 5000));
    // The installed r202401 is still behind the manifest, so cancelling leads back to the offer,
    // not to a failure.
    EXPECT_EQ(release->phase().kind(), CatalogReleasePhase::Kind::updateAvailable);
}

TEST_F(CatalogSetupViewTest, ProgressElementFollowsThePhase)
{
    // The view is never shown, so no start competes with the phases set by hand below.
    auto view = makeView();
    struct Case {
        CatalogReleasePhase phase;
        bool indeterminate;
        bool bar;
    };
    // A bar needs a known total that is not yet reached: 2 of 3 gets one, while 3 of 3 and an
    // unknown total fall back to the indeterminate element. The invalid phase shows neither.
    const Case cases[] = {
        {CatalogReleasePhase::checking(), true, false},
        {CatalogReleasePhase::installing(), true, false},
        {CatalogReleasePhase::downloading(3, 3), true, false},
        {CatalogReleasePhase::downloading(3, std::nullopt), true, false},
        {CatalogReleasePhase::downloading(2, 3), false, true},
        {CatalogReleasePhase::invalid(), false, false},
    };
    for (const Case& testCase : cases) {
        // The same view goes through all phases, so each row also checks that the element of the
        // row before has gone.
        release->controller().setPhase(testCase.phase);
        EXPECT_EQ(shows(*view, "catalog.setup.indeterminate"), testCase.indeterminate) << testCase.phase.caseName();
        EXPECT_EQ(shows(*view, "catalog.setup.download.bar"), testCase.bar) << testCase.phase.caseName();
    }
    release->controller().setPhase(CatalogReleasePhase::checking());
    EXPECT_TRUE(buttonKeys(*view).empty());
}

TEST_F(CatalogSetupViewTest, WithoutTheContainerTheScreenIsEmpty)
{
    auto view = makeView(false);
    view->show();
    testing::settleStartedWork();
    // No labels exist at all, as opposed to being hidden, yet the view keeps its object name.
    EXPECT_TRUE(view->findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(manifestFetches, 0);
    EXPECT_EQ(view->objectName(), "catalog.setup.progress");
}

} // namespace
} // namespace tessavane
