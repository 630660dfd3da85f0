/*
 * Shows the artwork state of the series being browsed, with a button to download it or the
 * progress of a running download. refreshPrefetch() picks the series, replaces the view model and
 * awaits its summary; from then on the model's change signal leads to follow(), which copies the
 * model's state into a content value for the inner banner. That banner rebuilds its widgets only
 * when the value differs. Clicks go the other way, as flags set on the view model.
 */
#include "features/catalog_browser/series_artwork_prefetch_banner.h"

#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "features/catalog_browser/catalog_browser_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

namespace Lines = OfflineArtworkLines;

// The scoped series wins over the series filter. The filter holds only a name, so it is looked up
// by exact match, the first entry counting; a name not in the catalog gives none. The result is a
// copy and doesn't depend on the model's list afterwards.
std::optional<Series> shownSeries(const CatalogBrowserViewModel& model)
{
    if (model.scopedSeries()) {
        return model.scopedSeries();
    }
    const std::string& name = model.controls().filters().seriesName;
    if (name.empty()) {
        return std::nullopt;
    }
    const auto& series = model.catalogSeries();
    const auto found =
        std::find_if(series.begin(), series.end(), [&name](const Series& entry) { return entry.name == name; });
    return found == series.end() ? std::nullopt : std::optional<Series>(*found);
}

} // namespace

OfflineArtworkSeriesBanner::OfflineArtworkSeriesBanner(std::function<void()> onDownload,
                                                       std::function<void()> onViewProgress, QWidget* parent)
    : QWidget(parent)
    , m_onDownload(std::move(onDownload))
    , m_onViewProgress(std::move(onViewProgress))
{
    setObjectName(QStringLiteral("offlineArtwork.seriesBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    hide();
}

// Without a summary nothing is shown, even during a download. With one, a running download keeps
// the banner up when nothing is missing and nothing failed; once it stops, those same zeros hide
// it.
bool OfflineArtworkSeriesBanner::isShown(const OfflineArtworkSeriesBannerContent& content)
{
    return content.summary &&
           (content.summary->missingArtwork >= 1 || content.summary->downloadFailures >= 1 || content.isRunning);
}

void OfflineArtworkSeriesBanner::setContent(const OfflineArtworkSeriesBannerContent& content)
{
    // follow() comes here on every change of the view model, so equal content must leave the
    // widgets alone instead of building them again.
    if (m_content == content) {
        return;
    }
    m_content = content;
    rebuild();
}

void OfflineArtworkSeriesBanner::rebuild()
{
    Lines::discard(m_body);
    // Cleared before the early return below, or the next rebuild would discard the same body
    // again.
    m_body = nullptr;
    if (!m_content || !isShown(*m_content)) {
        hide();
        return;
    }
    const OfflineArtworkSeriesBannerContent& content = *m_content;
    const ArtworkPrefetchScopeSummary& summary = *content.summary;
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(
        Lines::text(QString::fromStdString(L10n::resolved("offline_artwork.series_title", "%@", {content.seriesName})),
                    TessavaneTypography::headline(), nullptr, column));
    if (summary.setCount) {
        rows->addWidget(Lines::text(
            QString::fromStdString(L10n::resolved("offline_artwork.series_sets", "%lld Sets", {*summary.setCount})),
            Lines::footnote(), &TessavaneColor::textSecondary, column));
    }
    rows->addWidget(Lines::labeledRow(localizedText("offline_artwork.card_count"),
                                      QString::fromStdString(formatLocalizedInteger(summary.cardCount)), column));
    rows->addWidget(Lines::labeledRow(localizedText("offline_artwork.missing_artwork"),
                                      QString::fromStdString(formatLocalizedInteger(summary.missingArtwork)), column));
    auto* buttons = new QWidget(column);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    if (!content.isRunning) {
        Lines::button(buttons, buttonRow, "offline_artwork.download_series", "offlineArtwork.downloadSeries",
                      m_onDownload);
    } else {
        // No fraction comes out both when there is no job yet and when the job can't tell its
        // progress; either way the preparing text and an indeterminate bar stand in. A fraction
        // therefore implies a job, which the progress text below relies on.
        const auto fraction = content.downloadJob ? content.downloadJob->progressFraction() : std::nullopt;
        if (fraction) {
            QProgressBar* bar = Lines::bar(*fraction, column);
            bar->setObjectName(QStringLiteral("catalogImageDownload.progress"));
            rows->addWidget(bar);
            rows->addWidget(
                Lines::text(Lines::processedOfTotal(*content.downloadJob), Lines::footnote(), nullptr, column));
        } else {
            rows->addWidget(
                Lines::text(localizedText("catalog_image_download.preparing"), Lines::footnote(), nullptr, column));
            rows->addWidget(Lines::indeterminate(column));
        }
        // Without a callback the button is left out rather than shown without effect.
        if (m_onViewProgress) {
            Lines::button(buttons, buttonRow, "catalog_image_download.view_progress",
                          "catalogImageDownload.viewProgress", m_onViewProgress);
        }
    }
    buttonRow->addStretch(1);
    rows->addWidget(buttons);
    m_body = new CardChrome(column, 12, this);
    layout()->addWidget(m_body);
    // The constructor and the branch for nothing to show both hide the banner, so each built body
    // has to show it again.
    show();
}

SeriesArtworkPrefetchBanner::SeriesArtworkPrefetchBanner(std::shared_ptr<OfflineArtworkServices> services,
                                                         std::function<void()> openDownloadStatus, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_openDownloadStatus(std::move(openDownloadStatus))
{
    setObjectName(QStringLiteral("catalogBrowser.prefetchBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::function<void()> viewProgress;
    // Left empty when the owner can't open the download status, which makes the inner banner omit
    // its progress button.
    if (m_openDownloadStatus) {
        viewProgress = [this] {
            if (m_model) {
                m_model->setShowDownloadStatus(true);
            }
        };
    }
    m_banner = new OfflineArtworkSeriesBanner(
        [this] {
            // Read at the time of the click, since refreshPrefetch() replaces the model while this
            // callback stays; without a series there is no model and the click does nothing.
            if (m_model) {
                m_model->setShowConfirmation(true);
            }
        },
        std::move(viewProgress), this);
    layout->addWidget(m_banner);
    hide();
}

SeriesArtworkPrefetchBanner::~SeriesArtworkPrefetchBanner() = default;

// Reads the browser only before the first suspension, so the browser needn't outlive the wait. A
// null browser or missing services count as no series, which clears and hides the banner.
QCoro::Task<void> SeriesArtworkPrefetchBanner::refreshPrefetch(const CatalogBrowserViewModel* browser)
{
    const std::optional<Series> series = browser && m_services ? shownSeries(*browser) : std::nullopt;
    // The presenter was built on the model, so it goes first and never holds a deleted one.
    delete m_confirmation;
    m_confirmation = nullptr;
    delete m_model.data();
    if (!series) {
        m_seriesName.clear();
        m_banner->setContent({});
        hide();
        co_return;
    }
    m_seriesName = series->name;
    auto* model =
        new OfflineArtworkPrefetchViewModel(m_services, ArtworkPrefetchScope::series(series->id, series->name), this);
    m_model = model;
    m_confirmation = new OfflineArtworkConfirmationPresenter(model, this);
    // Connected before loading starts, so changes signalled during the load are shown too.
    connect(model, &OfflineArtworkPrefetchViewModel::changed, this, &SeriesArtworkPrefetchBanner::follow);
    // During the wait another refresh can delete this model, or the banner can be destroyed along
    // with it as its parent. The local guard turns null in both cases; checking m_model instead
    // would read a member of a banner that may be gone, or find the newer model.
    const QPointer<OfflineArtworkPrefetchViewModel> guard(model);
    auto loading = model->loadSummary();
    co_await loading;
    if (guard) {
        follow();
    }
}

void SeriesArtworkPrefetchBanner::follow()
{
    if (!m_model) {
        return;
    }
    m_model->takeDownloadStatusRequest(m_openDownloadStatus);
    OfflineArtworkSeriesBannerContent content{m_seriesName, m_model->summary(), m_model->downloadJob(),
                                              m_model->isRunning()};
    // Uses the same test as the inner banner, so this outer widget hides along with it and leaves
    // no empty space in the layout around it.
    setVisible(OfflineArtworkSeriesBanner::isShown(content));
    m_banner->setContent(content);
}

} // namespace tessavane
