/*
 * Fills the offline artwork widgets with prepared summaries, progress records and jobs, then
 * checks the button names, label texts and bar fractions found in them. The status card and the
 * series banner run through tables of cases with a new widget for each. The confirmation sheet is
 * clicked once on its own and then through its presenter, where a view model over the fake
 * services carries the click on to a started run. Several cases hold counts above their total: the
 * texts keep the raw numbers while the bars stop at full.
 */
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_status_card.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "features/catalog_browser/series_artwork_prefetch_banner.h"
#include "support/child_button_names.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using State = CatalogImageDownloadState;
using testing::downloadJob;
using testing::scopeSummary;

// The search for labels is recursive and includes hidden ones, so a text in the list proves that a
// label exists, not that it is visible.
QStringList texts(const QWidget& widget)
{
    QStringList lines;
    for (const auto* label : widget.findChildren<QLabel*>()) {
        lines << label->text();
    }
    return lines;
}

std::vector<double> barFractions(const QWidget& widget)
{
    std::vector<double> fractions;
    for (const auto* bar : widget.findChildren<QProgressBar*>()) {
        // A bar without a fraction is recorded as -1, which none of the expected lists contain, so
        // it fails the comparison and does not drop out of it.
        fractions.push_back(OfflineArtworkLines::barFraction(*bar).value_or(-1));
    }
    return fractions;
}

// The callbacks do nothing, since these tests check which buttons are offered and not what they
// trigger. Without the flag, onViewProgress stays unset.
OfflineArtworkStatusActions cardActions(bool withViewProgress)
{
    OfflineArtworkStatusActions actions;
    actions.onDownload = [] {};
    actions.onRetryFailed = [] {};
    actions.onPause = [] {};
    actions.onResume = [] {};
    actions.onCancel = [] {};
    if (withViewProgress) {
        actions.onViewProgress = [] {};
    }
    return actions;
}

TEST(OfflineArtworkStatusCardTest, CoverageActivityAndButtonsFollowTheContent)
{
    ArtworkPrefetchProgress record;
    record.phase = ArtworkPrefetchProgress::Phase::indexing;
    record.scopeTitle = "Jungle";
    // Thirty of 20 would be 1.5, but the bar is expected at 1.0. The features below have a total
    // of zero with 5 completed, and that too must give a full bar.
    record.artworkCompleted = 30;
    record.artworkTotal = 20;
    record.featuresCompleted = 5;
    record.featuresTotal = 0;
    auto job = downloadJob(State::downloading, 10);
    job.downloaded = 14;
    struct Case {
        const char* name;
        OfflineArtworkStatusContent content;
        bool viewProgress;
        // Compared as a whole, so names, order and number must match, whereas the shown texts need
        // only be among the labels.
        std::vector<std::string> buttons;
        std::vector<QString> shownTexts;
        std::vector<double> bars;
    };
    // While running, an active job takes precedence over the progress record, but a settled one
    // does not: the completed job leaves the record's two bars in place, and the downloading job
    // replaces them with its own. With neither, the card offers the download again, without pause
    // or cancel.
    const std::vector<Case> cases{
        {"an empty scope is not ready",
         {scopeSummary(0, 0, 0), std::nullopt, std::nullopt, false},
         true,
         {},
         {"0 / 0"},
         {}},
        {"a ready scope shows no action buttons even with failures",
         {scopeSummary(5, 5, 5, 2), std::nullopt, std::nullopt, false},
         true,
         {},
         {},
         {}},
        {"missing artwork and failures offer both actions",
         {scopeSummary(10, 4, 4, 1), std::nullopt, std::nullopt, false},
         true,
         {"offlineArtwork.download", "offlineArtwork.retryFailed"},
         {"4 / 10", "1 failed"},
         {}},
        {"beside a progress record's capped bars the coverage stays the scope's own",
         {scopeSummary(10, 4, 4), record, downloadJob(State::completed, 3), true},
         false,
         {"offlineArtwork.pause", "offlineArtwork.cancel"},
         {"4 / 10", "Artwork 30 of 20", "Preparing Jungle\u2026"},
         {1.0, 1.0}},
        {"an active job shows its download with the raw counts",
         {scopeSummary(10, 4, 4), record, job, true},
         true,
         {"offlineArtwork.pause", "offlineArtwork.cancel", "catalogImageDownload.viewProgress"},
         {"14 of 10 images"},
         {1.0}},
        {"running with neither an active job nor a record falls back to the actions",
         {scopeSummary(10, 4, 4), std::nullopt, std::nullopt, true},
         true,
         {"offlineArtwork.download"},
         {},
         {}},
    };
    for (const Case& entry : cases) {
        // A new card for each case, so nothing left from earlier content can satisfy a later
        // expectation.
        OfflineArtworkStatusCard card(cardActions(entry.viewProgress));
        card.setContent(entry.content);
        EXPECT_EQ(testing::childButtonNames(card), entry.buttons) << entry.name;
        // This text would mix the record's 30 completed images with the scope's 10 cards. Coverage
        // has to come from the summary alone, which gives 4 / 10.
        EXPECT_FALSE(texts(card).contains("30 / 10")) << entry.name;
        for (const QString& text : entry.shownTexts) {
            EXPECT_TRUE(texts(card).contains(text)) << entry.name << ": " << text.toStdString();
        }
        EXPECT_EQ(barFractions(card), entry.bars) << entry.name;
        // The marker must exist exactly when isReady says so, which ties the widget to that
        // function in each case, running or not.
        EXPECT_EQ(card.findChild<QWidget*>("offlineArtwork.ready") != nullptr,
                  OfflineArtworkStatusCard::isReady(entry.content.summary))
            << entry.name;
    }
}

TEST(OfflineArtworkConfirmationSheetTest, NoMissingArtworkStillOffersDownloadWithZeroSpelledOut)
{
    int confirmed = 0;
    // Four cards with 4 cached leave 0 images missing and an estimate of 0 bytes, so both figures
    // on the sheet have to cope with zero.
    OfflineArtworkDownloadConfirmationSheet sheet(scopeSummary(4, 4, 4), {}, [&] { ++confirmed; });
    EXPECT_GE(sheet.minimumWidth(), 420);
    EXPECT_EQ(sheet.findChild<QLabel*>("offlineArtwork.confirmation.cardImages")->text(), "0");
    EXPECT_EQ(sheet.findChild<QLabel*>("offlineArtwork.confirmation.storage")->text(), "Zero KB");
    auto* download = sheet.findChild<QAbstractButton*>("offlineArtwork.confirmation.download");
    ASSERT_TRUE(download->isEnabled());
    download->click();
    EXPECT_EQ(confirmed, 1);
}

TEST(OfflineArtworkConfirmationSheetTest, ThePresenterShowsTheSheetOnRequestCancelClosesItAndDownloadStartsTheRun)
{
    auto services = std::make_shared<testing::FakeOfflineArtworkServices>();
    services->summary = scopeSummary(10, 4, 4);
    QWidget host;
    // The host owns the model as its Qt parent. The presenter is declared after the host, so it is
    // destroyed first, while the model it was given still exists.
    auto* model =
        new OfflineArtworkPrefetchViewModel(services, ArtworkPrefetchScope::set(SetID("set.base"), "Base"), &host);
    OfflineArtworkConfirmationPresenter presenter(model, &host);
    host.show();
    bool loaded = false;
    auto loading = [](OfflineArtworkPrefetchViewModel* target, bool& flag) -> QCoro::Task<void> {
        auto task = target->loadSummary();
        co_await task;
        flag = true;
    }(model, loaded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));

    model->setShowConfirmation(true);
    // Checked without an event loop turn in between, so the presenter must create the sheet during
    // setShowConfirmation.
    ASSERT_NE(presenter.sheet(), nullptr);
    presenter.sheet()->findChild<QAbstractButton*>("offlineArtwork.confirmation.cancel")->click();
    EXPECT_FALSE(model->showConfirmation());
    // The model's flag drops within the click, but the sheet may take longer to go, so its end is
    // polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.sheet() == nullptr; }, 10000));
    // Cancel must not start anything; the zero also means that the count of 1 below belongs to the
    // download click.
    EXPECT_EQ(services->prefetchStarts.load(), 0);

    // A second request checks that the presenter can show a sheet again after a cancelled one.
    model->setShowConfirmation(true);
    ASSERT_NE(presenter.sheet(), nullptr);
    presenter.sheet()->findChild<QAbstractButton*>("offlineArtwork.confirmation.download")->click();
    EXPECT_FALSE(model->showConfirmation());
    EXPECT_TRUE(QTest::qWaitFor([&] { return services->prefetchStarts.load() == 1; }, 10000));
    // Lets pool work finish while the services, the model and the host still exist, before the
    // locals are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

TEST(OfflineArtworkSeriesBannerTest, ShowsOnlyWithWorkToOfferAndNeverOffersDownloadWhileRunning)
{
    struct Case {
        const char* name;
        OfflineArtworkSeriesBannerContent content;
        bool shown;
        std::vector<std::string> buttons;
        // Without a value the text goes unchecked; it does not mean that the banner has no text.
        std::optional<QString> line;
    };
    auto job = downloadJob(State::downloading, 10);
    // Twelve of 10 must stay in the text as it is, while the bar is expected at 1.0 and not 1.2.
    job.downloaded = 12;
    // Failures alone bring up the banner, even with nothing missing. A run replaces the download
    // button with the progress one, although 3 of the 5 images are still missing.
    const std::vector<Case> cases{
        {"no summary", {"Base", std::nullopt, std::nullopt, false}, false, {}, std::nullopt},
        {"nothing missing and nothing running",
         {"Base", scopeSummary(5, 5, 5), std::nullopt, false},
         false,
         {},
         std::nullopt},
        {"failures without missing artwork",
         {"Base", scopeSummary(5, 5, 5, 1), std::nullopt, false},
         true,
         {"offlineArtwork.downloadSeries"},
         std::nullopt},
        {"running without a job yet",
         {"Base", scopeSummary(5, 2, 2), std::nullopt, true},
         true,
         {"catalogImageDownload.viewProgress"},
         localizedText("catalog_image_download.preparing")},
        {"counts above the total",
         {"Base", scopeSummary(5, 2, 2), job, true},
         true,
         {"catalogImageDownload.viewProgress"},
         QStringLiteral("12 of 10 images")},
    };
    for (const Case& entry : cases) {
        OfflineArtworkSeriesBanner banner([] {}, [] {});
        banner.setContent(entry.content);
        // The static check and the built widget are tested side by side: content that is not shown
        // must also leave the banner without buttons.
        EXPECT_EQ(OfflineArtworkSeriesBanner::isShown(entry.content), entry.shown) << entry.name;
        EXPECT_EQ(testing::childButtonNames(banner), entry.buttons) << entry.name;
        if (entry.line) {
            EXPECT_TRUE(texts(banner).contains(*entry.line)) << entry.name;
        }
        if (entry.content.downloadJob) {
            EXPECT_EQ(barFractions(banner), std::vector<double>{1.0}) << entry.name;
        }
    }
}

} // namespace
} // namespace tessavane
