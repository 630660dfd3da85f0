/*
 * Draws the offline artwork card by discarding its whole body and building a new one whenever the
 * content differs from the last. setContent stores the content and calls rebuild, which makes the
 * body and its row layout first; the add functions then append to that layout, so their call order
 * is the order on screen. Title and coverage come first, followed by at most one block: the
 * download job's activity, the prefetch run's activity, or the action buttons. Clicks go to the
 * callbacks given at construction, and the card changes its look only when new content arrives.
 */
#include "features/catalog/offline_artwork_status_card.h"

#include "features/catalog/offline_artwork_text_lines.h"
#include "foundation/localization/l10n.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

namespace Lines = OfflineArtworkLines;
using OfflineArtworkLines::resolved;

// Both callers rule out a total below 1 first, since dividing by zero here would give infinity or
// NaN. Only the upper end is capped: 5 of 10 gives 0.5 and 12 of 10 gives 1.0, while a negative
// count passes through and is clamped by Lines::bar.
double cappedFraction(std::int64_t completed, std::int64_t total)
{
    return std::min(static_cast<double>(completed) / static_cast<double>(total), 1.0);
}

} // namespace

OfflineArtworkStatusCard::OfflineArtworkStatusCard(OfflineArtworkStatusActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("offlineArtwork.card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until the first setContent shows it, so no empty card takes up room before
    // there is a summary.
    hide();
}

bool OfflineArtworkStatusCard::isReady(const ArtworkPrefetchScopeSummary& summary)
{
    // Without the cardCount test an empty scope would pass, as 0 equals 0 twice. With 10 cards, 10
    // pictures and 9 features it is still not ready.
    return summary.cardCount > 0 && summary.artworkCached == summary.cardCount &&
           summary.featuresReady == summary.cardCount;
}

void OfflineArtworkStatusCard::setContent(const OfflineArtworkStatusContent& content)
{
    // m_content is empty at first, so the first call gets through. Later equal content keeps the
    // present widgets, and with them the keyboard focus and a press in progress, which a rebuild
    // would lose.
    if (m_content == content) {
        return;
    }
    m_content = content;
    rebuild();
    show();
}

void OfflineArtworkStatusCard::rebuild()
{
    // On the first build m_body is null, which discard accepts. Later, losing its parent also
    // takes the old body out of the card's layout, so the new one does not end up beside it.
    Lines::discard(m_body);
    auto* column = new QWidget;
    m_rows = new QVBoxLayout(column);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    // Must be set before the add functions run: they create their widgets under m_body, and adding
    // those to m_rows then moves them into the column that holds the layout.
    m_body = new CardChrome(column, 16, this);
    layout()->addWidget(m_body);
    const OfflineArtworkStatusContent& content = *m_content;

    auto* title = Lines::text(localizedText("offline_artwork.title"), TessavaneTypography::headline(),
                              &TessavaneColor::textSecondary, column);
    title->setObjectName(QStringLiteral("offlineArtwork.title"));
    m_rows->addWidget(title);
    addCoverage(content);

    // The content may still carry a settled job, so its state decides, not its presence.
    const bool activeJob = content.downloadJob && isActive(content.downloadJob->state);
    // When a job and a prefetch record are both there, the active job wins, so two sets of bars
    // and controls do not compete. The button block needs something to act on: a scope with all
    // its artwork but an unfinished visual index gets no buttons unless a download failed.
    if (content.isRunning && activeJob) {
        addDownloadProgress(*content.downloadJob);
    } else if (content.isRunning && content.progress) {
        addPrefetchProgress(*content.progress);
    } else if (!isReady(content.summary) &&
               (content.summary.missingArtwork >= 1 || content.summary.downloadFailures >= 1)) {
        addActionButtons(content.summary);
    }
}

void OfflineArtworkStatusCard::addCoverage(const OfflineArtworkStatusContent& content)
{
    const ArtworkPrefetchScopeSummary& summary = content.summary;
    // One line replaces both count rows here. The early return also skips the failure line, which
    // matches rebuild offering no retry for a ready scope.
    if (isReady(summary)) {
        auto* ready = Lines::text(QStringLiteral("\u2714 ") + localizedText("offline_artwork.ready"),
                                  TessavaneTypography::caption(), &TessavaneColor::highlight, m_body);
        ready->setObjectName(QStringLiteral("offlineArtwork.ready"));
        m_rows->addWidget(ready);
        return;
    }
    // The scope's own coverage out of its own cards: a progress record counts what one job dealt with (cached
    // pictures left out), against another total, and is shown by the activity rows instead.
    addStatusRow(localizedText("offline_artwork.artwork_label"), summary.artworkCached, summary.cardCount);
    addStatusRow(localizedText("offline_artwork.visual_index_label"), summary.featuresReady, summary.cardCount);
    if (summary.downloadFailures >= 1) {
        m_rows->addWidget(
            Lines::text(resolved("offline_artwork.failure_count", "%lld failed", {summary.downloadFailures}),
                        TessavaneTypography::caption(), &TessavaneColor::warning, m_body));
    }
}

void OfflineArtworkStatusCard::addStatusRow(const QString& title, std::int64_t completed, std::int64_t total)
{
    // The format serves as its own key, so without another text for that key 3 of 10 reads "3 /
    // 10". The counts go in uncapped.
    m_rows->addWidget(Lines::labeledRow(title, resolved("%lld / %lld", "%lld / %lld", {completed, total}), m_body));
}

void OfflineArtworkStatusCard::addLabelledBar(double fraction, const QString& label)
{
    QProgressBar* bar = Lines::bar(fraction, m_body);
    // The bar draws no text of its own, so the label is given twice: to assistive technology here
    // and as the visible line below.
    bar->setAccessibleName(label);
    m_rows->addWidget(bar);
    m_rows->addWidget(Lines::text(label, TessavaneTypography::caption(), nullptr, m_body));
}

void OfflineArtworkStatusCard::addPrefetchProgress(const ArtworkPrefetchProgress& progress)
{
    const QString phase = progress.phase == ArtworkPrefetchProgress::Phase::preparing
                              ? localizedText("catalog_image_download.preparing")
                              : resolved("offline_artwork.preparing", "Preparing %@\u2026", {progress.scopeTitle});
    m_rows->addWidget(Lines::text(phase, TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_body));
    // A total below 1 gives no fraction to show, so a busy indicator stands in, which also keeps
    // zero out of the division in cappedFraction.
    if (progress.artworkTotal < 1) {
        m_rows->addWidget(Lines::indeterminate(m_body));
        m_rows->addWidget(Lines::text(localizedText("catalog_image_download.status_scanning"),
                                      TessavaneTypography::caption(), nullptr, m_body));
    } else {
        addLabelledBar(cappedFraction(progress.artworkCompleted, progress.artworkTotal),
                       resolved("offline_artwork.artwork_progress", "Artwork %lld of %lld",
                                {progress.artworkCompleted, progress.artworkTotal}));
    }
    // Unlike artwork, features without a total count as done: 0 of 0 shows a full bar, and 2 of 8
    // a quarter one.
    addLabelledBar(progress.featuresTotal < 1 ? 1.0
                                              : cappedFraction(progress.featuresCompleted, progress.featuresTotal),
                   resolved("offline_artwork.features_progress", "Visual index %lld of %lld",
                            {progress.featuresCompleted, progress.featuresTotal}));
    addControlButtons(progress.isPaused);
}

void OfflineArtworkStatusCard::addDownloadProgress(const CatalogImageDownloadJob& job)
{
    const QString line = job.state == CatalogImageDownloadState::preparing
                             ? localizedText("catalog_image_download.preparing")
                             : localizedText("catalog_image_download.downloading_title");
    m_rows->addWidget(Lines::text(line, TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_body));
    // The job works out its own fraction; when it has none, the scanning line and a busy indicator
    // take the place of the count.
    if (const auto fraction = job.progressFraction()) {
        QProgressBar* bar = Lines::bar(*fraction, m_body);
        bar->setObjectName(QStringLiteral("catalogImageDownload.progress"));
        m_rows->addWidget(bar);
        m_rows->addWidget(Lines::text(Lines::processedOfTotal(job), TessavaneTypography::caption(), nullptr, m_body));
    } else {
        m_rows->addWidget(Lines::indeterminate(m_body));
        m_rows->addWidget(Lines::text(localizedText("catalog_image_download.status_scanning"),
                                      TessavaneTypography::caption(), nullptr, m_body));
    }
    // A job waiting for the app is treated like a paused one, so the row offers resume instead of
    // pause.
    addControlButtons(job.state == CatalogImageDownloadState::paused ||
                      job.state == CatalogImageDownloadState::waitingForApp);
}

void OfflineArtworkStatusCard::addControlButtons(bool paused)
{
    auto* row = new QWidget(m_body);
    row->setObjectName(QStringLiteral("offlineArtwork.controls"));
    auto* stack = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::leading}, row);
    // Lines::button takes the action by value, so each button keeps its own copy and its click
    // does not reach back into m_actions.
    const auto add = [row, stack](const char* key, const char* name, const std::function<void()>& action) {
        Lines::button(row, stack, key, name, action);
    };
    if (paused) {
        add("offline_artwork.resume", "offlineArtwork.resume", m_actions.onResume);
    } else {
        add("offline_artwork.pause", "offlineArtwork.pause", m_actions.onPause);
    }
    add("offline_artwork.cancel", "offlineArtwork.cancel", m_actions.onCancel);
    if (m_actions.onViewProgress) {
        add("catalog_image_download.view_progress", "catalogImageDownload.viewProgress", m_actions.onViewProgress);
    }
    m_rows->addWidget(row);
}

// rebuild calls this only when at least one of the two counts is 1 or more, so the row never ends
// up empty. With 3 missing and 2 failed both buttons appear, download first.
void OfflineArtworkStatusCard::addActionButtons(const ArtworkPrefetchScopeSummary& summary)
{
    auto* row = new QWidget(m_body);
    row->setObjectName(QStringLiteral("offlineArtwork.actions"));
    auto* stack = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::leading}, row);
    const auto add = [row, stack](const char* key, const char* name, const std::function<void()>& action) {
        Lines::button(row, stack, key, name, action);
    };
    if (summary.missingArtwork >= 1) {
        add("offline_artwork.download_missing", "offlineArtwork.download", m_actions.onDownload);
    }
    if (summary.downloadFailures >= 1) {
        add("offline_artwork.retry_failed", "offlineArtwork.retryFailed", m_actions.onRetryFailed);
    }
    m_rows->addWidget(row);
}

} // namespace tessavane
