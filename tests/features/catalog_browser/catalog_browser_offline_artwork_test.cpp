/*
 * Runs the catalog browser view over a small fixture database and checks what it shows about
 * offline artwork. Set badges take their counts from the database through the real repository and
 * status source, while the series banner and its download talk to a fake artwork service. Reads
 * finish some time after the view is shown, so the tests poll with a time limit before they look
 * at widgets. The fixture owns what the view's environment points to, so a view has to be gone
 * before the fixture is.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog_browser/catalog_browser_view.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "features/catalog_browser/offline_artwork_set_row_badge.h"
#include "features/catalog_browser/series_artwork_prefetch_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "services/catalog_browser/artwork_store_offline_artwork_status_source.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The small catalog behind the real browser repository, with the real offline-artwork counts.
class CatalogBrowserOfflineArtworkTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed. Pool work is waited for first, then the
    // events it posted are delivered, while the database and the feedback center still exist.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The result holds pointers to the fixture's feedback and preferences, and a callback that
    // captures the fixture, so it must not outlive the test. The null entry is the set editing
    // service, which these tests do without.
    CatalogBrowserView::Environment environment()
    {
        CatalogBrowserView::Environment made;
        made.browser = CatalogBrowserViewModel::Environment{
            std::make_shared<FacadeCatalogBrowserRepository>(FacadeCatalogBrowserRepository::Sources{
                repository->catalog(), store, repository->settings(),
                std::make_shared<ArtworkStoreOfflineArtworkStatusSource>(
                    database, std::make_shared<HueGradientGridSimilarityProvider>())}),
            nullptr, &feedback};
        made.defaults = &defaults;
        made.offlineArtwork = artwork;
        made.openDownloadStatus = [this] { ++statusPages; };
        return made;
    }

    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    // The fixture catalog owns the database, so the deleter does nothing. The catalog is declared
    // first and is therefore destroyed after the pointers that share its database.
    std::shared_ptr<SQLiteDatabase> database{&catalog.database(), [](SQLiteDatabase*) {}};
    std::shared_ptr<SQLiteCardRepository> repository = std::make_shared<SQLiteCardRepository>(database, notifications);
    std::shared_ptr<CatalogStore> store = std::make_shared<CatalogStore>(catalog.database());
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<testing::FakeOfflineArtworkServices> artwork =
        std::make_shared<testing::FakeOfflineArtworkServices>();
    int statusPages = 0;
};

TEST_F(CatalogBrowserOfflineArtworkTest, ASetTileShowsItsCachedOfCardsFromTheStore)
{
    // Gives one card image a local path before the browser reads anything. That makes one cached
    // card out of the five counted, hence the expected "1 / 5".
    catalog.database().execute("UPDATE card_images SET local_relative_path = "
                               "'Images/Cards/card.tcgdex.base1-4/small.webp' "
                               "WHERE id = 'card.tcgdex.base1-4.image.cardSmall';");
    CatalogBrowserView browser(environment(), CatalogBrowserScope::catalog(), CatalogBrowseKind::sets);
    browser.resize(1000, 700);
    browser.show();
    QStringList counts;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The predicate runs again on each poll, so the list starts afresh or it would collect
            // repeated texts. Badges that have no counts yet are skipped.
            counts.clear();
            for (const auto* badge : browser.findChildren<OfflineArtworkSetRowBadge*>("offlineArtwork.setBadge")) {
                if (!badge->isEmpty()) {
                    counts << badge->countsLine()->text();
                }
            }
            return !counts.isEmpty();
        },
        10000));
    EXPECT_TRUE(counts.contains(QStringLiteral("1 / 5"))) << counts.join(", ").toStdString();
}

TEST_F(CatalogBrowserOfflineArtworkTest, ASeriesWithMissingArtworkShowsTheBannerWhoseDownloadAsksFirst)
{
    // The summary is in place before the view exists, since the banner becomes visible from it.
    artwork->summary = testing::scopeSummary(6, 1, 1);
    artwork->summary->setCount = 2;
    CatalogBrowserView browser(environment(), CatalogBrowserScope::series(SeriesID(Keys::baseSeries)));
    browser.resize(1000, 700);
    browser.show();
    auto* banner = browser.prefetchBanner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    {
        // The recorded scope is read under the fake's mutex. The inner block gives the mutex back
        // before the clicks, which lead to further calls on the fake.
        std::lock_guard lock(artwork->mutex);
        ASSERT_TRUE(artwork->lastSummaryScope);
        EXPECT_EQ(artwork->lastSummaryScope->kind, ArtworkPrefetchScope::Kind::series);
        EXPECT_EQ(artwork->lastSummaryScope->seriesID, SeriesID(Keys::baseSeries));
    }
    banner->findChild<QAbstractButton*>("offlineArtwork.downloadSeries")->click();
    // The sheet has to exist as soon as the click returns, as nothing waits for it here. The
    // prefetch starts from the sheet's own button.
    ASSERT_NE(banner->confirmation()->sheet(), nullptr);
    banner->confirmation()->sheet()->findChild<QAbstractButton*>("offlineArtwork.confirmation.download")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return artwork->prefetchStarts.load() == 1; }, 10000));
    // The progress button is looked up after the model reports a running download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->model()->isRunning(); }, 10000));
    auto* viewProgress = banner->findChild<QAbstractButton*>("catalogImageDownload.viewProgress");
    ASSERT_NE(viewProgress, nullptr);
    viewProgress->click();
    EXPECT_EQ(statusPages, 1);
}

} // namespace
} // namespace tessavane
