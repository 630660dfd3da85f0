/*
 * Shows the state of an image download job, its controls and the recent history as a column of
 * text rows. New content is compared with what is held, and a difference discards the whole body
 * and builds it again, so no row is ever updated in place. A job picks its rows by state:
 * preparing shows a scan, other states show counts and progress, and an absent or idle job shows a
 * start button if its action is set. Buttons call the actions given to the constructor, and the
 * section changes the job only when `setContent` brings a new one.
 */
#include "features/catalog/catalog_image_download_status_section.h"

#include "features/catalog/offline_artwork_text_lines.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

namespace Lines = OfflineArtworkLines;
using OfflineArtworkLines::resolved;

QString count(std::int64_t value)
{
    return QString::fromStdString(formatLocalizedInteger(value));
}

QString dateText(Timestamp instant)
{
    return QString::fromStdString(DateDisplayFormat::abbreviatedDateShortTime(instant));
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// Ties a control to its text key and to the object name of its button.
struct ControlLook {
    CatalogImageDownloadControl control;
    const char* key;
    const char* identifier;
};

// A control without an entry here gets no button in `addControls`. The last entry uses the same
// object name as the start button of the idle rows, so the download button is found under one name
// in both layouts.
constexpr ControlLook controlLooks[] = {
    {CatalogImageDownloadControl::pause, "catalog_image_download.pause", "catalogImageDownload.pause"},
    {CatalogImageDownloadControl::resume, "catalog_image_download.resume", "catalogImageDownload.resume"},
    {CatalogImageDownloadControl::cancel, "catalog_image_download.cancel", "catalogImageDownload.cancel"},
    {CatalogImageDownloadControl::retryFailed, "catalog_image_download.retry_failed",
     "catalogImageDownload.retryFailed"},
    {CatalogImageDownloadControl::retryRemaining, "catalog_image_download.retry_remaining",
     "catalogImageDownload.retryRemaining"},
    {CatalogImageDownloadControl::downloadMissing, "catalog_image_download.download_missing",
     "catalogImageDownload.start"},
};

} // namespace

CatalogImageDownloadStatusSection::CatalogImageDownloadStatusSection(CatalogImageDownloadStatusActions actions,
                                                                     QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("catalogImageDownload.block"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds the idle rows at once, so the section is not blank before the first `setContent`. The
    // outer layout must exist by now, because `rebuild` adds the body to it, and `m_actions` is
    // already set for the start button.
    rebuild();
}

// Equal content returns early, which keeps the existing widgets, and with them focus or a press in
// progress, when the same job is reported again.
void CatalogImageDownloadStatusSection::setContent(std::optional<CatalogImageDownloadJob> job,
                                                   std::vector<CatalogImageDownloadHistoryEntry> history)
{
    if (m_job == job && m_history == history) {
        return;
    }
    m_job = std::move(job);
    m_history = std::move(history);
    rebuild();
}

// Replaces the body and everything in it. Pointers to row widgets do not survive this call, and
// `m_rows` always belongs to the current `m_body`, so the two are set together before any row is
// added.
void CatalogImageDownloadStatusSection::rebuild()
{
    // The old body has to be given up before `m_body` is overwritten, as this is the pointer
    // through which it is reached.
    Lines::discard(m_body);
    m_body = new QWidget(this);
    m_rows = new QVBoxLayout(m_body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    layout()->addWidget(m_body);

    auto* heading = Lines::text(localizedText("catalog_image_download.section_title"),
                                semibold(TessavaneTypography::body()), nullptr, m_body);
    heading->setObjectName(QStringLiteral("catalogImageDownload.section"));
    heading->setAccessibleName(heading->text());
    m_rows->addWidget(heading);
    // A job in the idle state is treated like no job at all: its counts and controls are not
    // shown.
    if (m_job && m_job->state != CatalogImageDownloadState::idle) {
        addJobRows(*m_job);
    } else {
        addIdleRows();
    }
    addHistory();
}

// `color` is a function, not a colour, and is handed on uncalled; null leaves the choice to the
// text helper.
void CatalogImageDownloadStatusSection::addLine(const QString& text, const QFont& font, QColor (*color)())
{
    m_rows->addWidget(Lines::text(text, font, color, m_body));
}

void CatalogImageDownloadStatusSection::addRow(const QString& label, const QString& value, const char* valueName)
{
    QWidget* row = Lines::labeledRow(label, value, m_body, valueName);
    m_rows->addWidget(row);
}

// The rows without a running or finished job. The start button appears only if a download action
// was given, so a section without one shows just the status.
void CatalogImageDownloadStatusSection::addIdleRows()
{
    QWidget* row = Lines::labeledRow(localizedText("catalog_image_download.status"),
                                     localizedText("catalog_image_download.status_no_active"), m_body);
    row->setObjectName(QStringLiteral("catalogImageDownload.status"));
    m_rows->addWidget(row);
    if (m_actions.onDownloadMissing) {
        auto* start = new TzPrimaryButton(localizedText("catalog_image_download.download_missing"), std::nullopt, false,
                                          std::nullopt, m_body);
        start->setObjectName(QStringLiteral("catalogImageDownload.start"));
        // The button keeps its own copy of the action, which was tested as non-empty above.
        connect(start, &QPushButton::clicked, this, [action = m_actions.onDownloadMissing] { action(); });
        m_rows->addWidget(start, 0, Qt::AlignLeft);
    }
}

// The status, scope, timestamps and controls appear for each non-idle state; just the middle part
// depends on whether the job is still preparing.
void CatalogImageDownloadStatusSection::addJobRows(const CatalogImageDownloadJob& job)
{
    QWidget* status =
        Lines::labeledRow(localizedText("catalog_image_download.status"),
                          QString::fromStdString(L10n::CatalogImageDownload::statusLabel(job.state).resolve()), m_body);
    status->setObjectName(QStringLiteral("catalogImageDownload.status"));
    m_rows->addWidget(status);
    addLine(localizedText("catalog_image_download.downloading_title"), semibold(TessavaneTypography::body()));
    addLine(QString::fromStdString(job.scope.displayTitle()), Lines::footnote(), &TessavaneColor::textSecondary);
    if (job.state == CatalogImageDownloadState::preparing) {
        addPreparingBlock(job);
    } else {
        addJobLines(job);
    }
    addTimestamps(job);
    addControls(job);
}

void CatalogImageDownloadStatusSection::addPreparingBlock(const CatalogImageDownloadJob& job)
{
    addLine(localizedText("catalog_image_download.preparing"), Lines::footnote());
    addLine(localizedText("catalog_image_download.status_scanning"), Lines::footnote(), &TessavaneColor::textSecondary);
    // During the scan the bar has no end value, and the download counts and the statistics are
    // left out.
    m_rows->addWidget(Lines::indeterminate(m_body));
    // A count of zero is left out, so the line appears once the first card has been inspected.
    if (job.totalCardsExamined >= 1) {
        addLine(resolved("catalog_image_download.inspected", "Tracked cards inspected: %lld", {job.totalCardsExamined}),
                Lines::footnote());
    }
}

void CatalogImageDownloadStatusSection::addJobLines(const CatalogImageDownloadJob& job)
{
    if (job.totalCardsExamined >= 1) {
        addLine(resolved("catalog_image_download.inspected", "Tracked cards inspected: %lld", {job.totalCardsExamined}),
                Lines::footnote());
    }
    // Zero missing is worth showing once something is known to be cached: 40 cached and 0 required
    // gives "Missing: 0", while 0 and 0 gives no line.
    if (job.alreadyCached > 0 || job.totalImagesRequired > 0) {
        addLine(resolved("catalog_image_download.missing", "Missing: %lld", {job.totalImagesRequired}),
                Lines::footnote());
    }
    if (job.state == CatalogImageDownloadState::downloading && job.totalImagesRequired > 0) {
        addLine(resolved("catalog_image_download.downloading_count", "Downloading %lld missing images\u2026",
                         {job.totalImagesRequired}),
                Lines::footnote());
    }
    addProgress(job);
    addStats(job);
    // The two summaries below are tied to different end states. A job that completed with errors
    // names its failures here, while its unavailable images appear only in the statistics row.
    if (job.state == CatalogImageDownloadState::completed && job.unavailable > 0) {
        addLine(resolved("catalog_image_download.unavailable_from_provider", "%lld images unavailable from provider",
                         {job.unavailable}),
                Lines::footnote(), &TessavaneColor::textSecondary);
    }
    if (job.state == CatalogImageDownloadState::completedWithErrors && job.failed > 0) {
        addLine(resolved("catalog_image_download.downloads_failed", "%lld downloads failed", {job.failed}),
                Lines::footnote(), &TessavaneColor::warning);
    }
    // The current card is shown in these three states only, so a name left in a finished job does
    // not appear as if it were still being fetched. `addCurrentItem` relies on the name test that
    // follows.
    const bool fetching = job.state == CatalogImageDownloadState::downloading ||
                          job.state == CatalogImageDownloadState::paused ||
                          job.state == CatalogImageDownloadState::waitingForApp;
    if (fetching && job.currentCardName && !job.currentCardName->empty()) {
        addCurrentItem(job);
    }
}

// With a known fraction this shows a bar and a line of counts, with the percentage at the right
// when there is one. Without a fraction, a job that is downloading, paused or waiting gets an
// indeterminate bar, and other states get none. Both bars carry the same object name.
void CatalogImageDownloadStatusSection::addProgress(const CatalogImageDownloadJob& job)
{
    if (const auto fraction = job.progressFraction()) {
        QProgressBar* bar = Lines::bar(*fraction, m_body);
        bar->setObjectName(QStringLiteral("catalogImageDownload.progress"));
        m_rows->addWidget(bar);
        auto* row = new QWidget(m_body);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Lines::text(Lines::processedOfTotal(job), Lines::footnote(), nullptr, row));
        layout->addStretch(1);
        if (const auto percent = job.progressPercent()) {
            // The doubled percent sign in the format stands for a literal one, so 42 reads "42%".
            layout->addWidget(Lines::text(resolved("catalog_image_download.percent", "%lld%%", {*percent}),
                                          Lines::footnote(), nullptr, row));
        }
        m_rows->addWidget(row);
        return;
    }
    const bool fetching = job.state == CatalogImageDownloadState::downloading ||
                          job.state == CatalogImageDownloadState::paused ||
                          job.state == CatalogImageDownloadState::waitingForApp;
    if (fetching) {
        QProgressBar* indicator = Lines::indeterminate(m_body);
        indicator->setObjectName(QStringLiteral("catalogImageDownload.progress"));
        m_rows->addWidget(indicator);
    }
}

// The first four rows appear for every job that is past preparing, zeros included, so a finished
// job still shows its full result. The rest describe work in progress and are left out once the
// job is no longer active.
void CatalogImageDownloadStatusSection::addStats(const CatalogImageDownloadJob& job)
{
    addRow(localizedText("catalog_image_download.downloaded"), count(job.downloaded));
    // Images found cached before the download and those found during it are one figure to the
    // user: 120 and 5 show as 125.
    addRow(localizedText("catalog_image_download.already_cached"),
           count(job.alreadyCached + job.cacheHitsDuringDownload));
    addRow(localizedText("catalog_image_download.unavailable"), count(job.unavailable));
    addRow(localizedText("catalog_image_download.failed"), count(job.failed));
    if (!isActive(job.state)) {
        return;
    }
    addRow(localizedText("catalog_image_download.remaining"), count(job.remaining));
    // Unlike the remaining and active rows, the queued row is hidden at zero.
    if (job.queued >= 1) {
        addRow(localizedText("catalog_image_download.queued"), count(job.queued));
    }
    addRow(localizedText("catalog_image_download.active"), count(job.activeCount));
}

// Needs `currentCardName` to be set, since it is dereferenced without a test; `addJobLines` checks
// that first. A missing collector number becomes empty text, so the dash stays with nothing after
// it. The set name gets its own line only if it is present and not empty.
void CatalogImageDownloadStatusSection::addCurrentItem(const CatalogImageDownloadJob& job)
{
    auto* block = new QWidget(m_body);
    block->setObjectName(QStringLiteral("catalogImageDownload.current"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Lines::text(localizedText("catalog_image_download.current"), Lines::footnote(),
                                  &TessavaneColor::textSecondary, block));
    layout->addWidget(Lines::text(resolved("catalog_image_download.current_item", "%@ \u2014 %@",
                                           {*job.currentCardName, job.currentCollectorNumber.value_or("")}),
                                  Lines::footnote(), nullptr, block));
    if (job.currentSetName && !job.currentSetName->empty()) {
        layout->addWidget(Lines::text(QString::fromStdString(*job.currentSetName), Lines::footnote(),
                                      &TessavaneColor::textSecondary, block));
    }
    m_rows->addWidget(block);
}

void CatalogImageDownloadStatusSection::addTimestamps(const CatalogImageDownloadJob& job)
{
    addRow(localizedText("catalog_image_download.started"), dateText(job.startedAt));
    if (!isActive(job.state)) {
        // Shown for every job that is not active, whatever way it ended. Without a completion time
        // the last update stands in for it.
        addLine(resolved("catalog_image_download.last_completed", "Completed %@",
                         {DateDisplayFormat::abbreviatedDateShortTime(job.completedAt.value_or(job.updatedAt))}),
                Lines::footnote(), &TessavaneColor::textSecondary);
    }
}

// Returns a pointer into `m_actions`, so nothing is copied and the result is valid as long as the
// section. The pointer is non-null even if the action itself is empty, which is why `addControls`
// tests both.
const std::function<void()>* CatalogImageDownloadStatusSection::handler(CatalogImageDownloadControl control) const
{
    switch (control) {
    case CatalogImageDownloadControl::pause:
        return &m_actions.onPause;
    case CatalogImageDownloadControl::resume:
        return &m_actions.onResume;
    case CatalogImageDownloadControl::cancel:
        return &m_actions.onCancel;
    case CatalogImageDownloadControl::retryFailed:
        return &m_actions.onRetryFailed;
    case CatalogImageDownloadControl::retryRemaining:
        return &m_actions.onRetryRemaining;
    case CatalogImageDownloadControl::downloadMissing:
        return &m_actions.onDownloadMissing;
    }
    return nullptr;
}

// The job decides which controls are visible and in what order; this adds a button for each one
// that also has an action and an entry in the look table. A job that offers pause in a section
// without `onPause` therefore shows no pause button.
void CatalogImageDownloadStatusSection::addControls(const CatalogImageDownloadJob& job)
{
    const auto controls = job.visibleControls();
    if (controls.empty()) {
        return;
    }
    auto* row = new QWidget(m_body);
    row->setObjectName(QStringLiteral("catalogImageDownload.controls"));
    auto* stack = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::leading}, row);
    for (const CatalogImageDownloadControl control : controls) {
        const auto* action = handler(control);
        const auto look = std::find_if(std::begin(controlLooks), std::end(controlLooks),
                                       [control](const ControlLook& entry) { return entry.control == control; });
        // The order of the tests matters: the pointer is checked before the function behind it,
        // and `look` is dereferenced only after the end test.
        if (!action || !*action || look == std::end(controlLooks)) {
            continue;
        }
        Lines::button(row, stack, look->key, look->identifier, *action);
    }
    m_rows->addWidget(row);
}

// History is hidden while a job is active and returns when it ends, even if the list itself is
// unchanged, because a changed job rebuilds the body.
void CatalogImageDownloadStatusSection::addHistory()
{
    const bool jobActive = m_job && isActive(m_job->state);
    if (m_history.empty() || jobActive) {
        return;
    }
    m_rows->addSpacing(4);
    addLine(localizedText("catalog_image_download.recent"), semibold(Lines::footnote()));
    // At most three entries, taken from the front in the order given and not sorted here: five
    // entries show the first three, two show both. The explicit type lets `std::min` compare the
    // size with a plain integer.
    const std::size_t shown = std::min<std::size_t>(m_history.size(), 3);
    for (std::size_t index = 0; index < shown; ++index) {
        const CatalogImageDownloadHistoryEntry& entry = m_history[index];
        auto* row = new QWidget(m_body);
        row->setObjectName(QStringLiteral("catalogImageDownload.history"));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(Lines::text(dateText(entry.finishedAt), Lines::footnote(), nullptr, row));
        layout->addWidget(Lines::text(QString::fromStdString(entry.scopeTitle), Lines::footnote(),
                                      &TessavaneColor::textSecondary, row));
        layout->addWidget(Lines::text(
            resolved("catalog_image_download.complete_detail", "%lld images downloaded.", {entry.downloaded}),
            Lines::footnote(), nullptr, row));
        // The failure line is added only from one failure up, so an entry without failures has
        // three lines.
        if (entry.failed >= 1) {
            layout->addWidget(Lines::text(resolved("offline_artwork.failure_count", "%lld failed", {entry.failed}),
                                          Lines::footnote(), &TessavaneColor::warning, row));
        }
        m_rows->addWidget(row);
    }
}

// Collects the text of every label below the body, nested rows included. Progress bars are not
// labels and add nothing; before a body exists the list is empty.
QStringList CatalogImageDownloadStatusSection::lineTexts() const
{
    QStringList lines;
    if (!m_body) {
        return lines;
    }
    for (const QLabel* label : m_body->findChildren<QLabel*>()) {
        lines << label->text();
    }
    return lines;
}

} // namespace tessavane
