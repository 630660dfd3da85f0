/*
 * Turns a scan job into the words of a queue row, then measures and paints that row. The words are
 * cached by job id until invalidate() drops them, and sizeHint() and paint() read the same cached
 * content. Selection, spinner phase and picture are looked up at each paint, so they can change
 * without touching that cache. Titles decoded from stored drafts sit in a second cache that
 * outlives invalidate(). sizeHint() and paintText() add up the same heights and gaps separately,
 * so a change to one must be made in the other.
 */
#include "features/scanner/desktop_scan_queue_row.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_picture_cache.h"
#include "foundation/localization/l10n.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace tessavane {

namespace {

using QueueStatus = DesktopScanJob::Status;

// This inset and queueRowSpacing together make the 10 px kept free above and below a row's
// content.
constexpr int queueRowVerticalInset = 2;
constexpr int queueRowHorizontalInset = 8;
constexpr int queueRowSpacing = 8;
constexpr int queueRowTextSpacing = 2;
constexpr int queueBadgeSpinnerSpacing = 6;
constexpr int queueBadgeHorizontalInset = 6;
constexpr int queueBadgeVerticalInset = 2;
constexpr int queueSpinnerSide = 12;

QFont queueRowFont(DesktopScanQueueRowContent::Style style)
{
    return style == DesktopScanQueueRowContent::Style::caption ? TessavaneTypography::caption()
                                                               : TessavaneTypography::caption2();
}

QColor queueRowTint(DesktopScanQueueRowContent::Tint tint)
{
    return tint == DesktopScanQueueRowContent::Tint::warning ? TessavaneColor::warning() : TessavaneColor::textMuted();
}

// A record without metadata, a draft that does not decode and a draft without a title all give
// nullopt.
std::optional<std::string> queueRowDecodedDraftTitle(const ScanHistoryRecord& record)
{
    const auto draft =
        record.parsedMetadataJSON ? PersistedScanDraft::decode(*record.parsedMetadataJSON) : std::nullopt;
    return draft ? draft->scanned.title : std::nullopt;
}

// Room is reserved for the full limit, so a two-line message takes two lines even when its text
// fits on one. A line without a limit is counted as one.
int queueRowLineHeight(const DesktopScanQueueRowContent::Line& line)
{
    const QFontMetrics metrics(queueRowFont(line.style));
    return metrics.height() * (line.maxLines > 0 ? line.maxLines : 1);
}

// Depends on the font alone, so sizeHint() can count the badge without knowing its text.
int queueBadgeHeight()
{
    return QFontMetrics(TessavaneTypography::caption2()).height() + 2 * queueBadgeVerticalInset;
}

// An indeterminate spinner: a three-quarter arc turned by the phase.
void paintQueueSpinner(QPainter& painter, const QRectF& area, int phase)
{
    painter.save();
    QPen pen(TessavaneColor::textSecondary(), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // QPainter counts angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the arc clockwise. Phase 3 starts at -90 degrees, that is -1440, and phase 12 is back at 0.
    const int start = -(phase % 12) * 30 * 16;
    // The 1 px margin keeps the outer half of the 1.5 px pen inside the area.
    painter.drawArc(area.adjusted(1, 1, -1, -1), start, 270 * 16);
    painter.restore();
}

} // namespace

const char* DesktopScanStatusPresentation::titleKey(DesktopScanJob::Status status)
{
    // There is no default case, so compilers can warn about a status added later without a title.
    // The return after the switch only serves values outside the enumeration.
    switch (status) {
    case QueueStatus::queued:
    case QueueStatus::processing:
        return "scanner.identifying";
    case QueueStatus::matching:
        return "scanner.searching_catalog";
    case QueueStatus::recognized:
        return "desktop.recognized";
    case QueueStatus::review:
    case QueueStatus::pendingEnrichment:
        return "desktop.needs_review";
    case QueueStatus::unidentified:
        return "desktop.unidentified";
    case QueueStatus::failed:
        return "scanner.failed";
    case QueueStatus::confirmed:
        return "desktop.completed";
    }
    return "desktop.unidentified";
}

QString DesktopScanStatusPresentation::title(DesktopScanJob::Status status)
{
    return localizedText(titleKey(status));
}

// The colours are coarser than the titles: recognized jobs and those needing review differ only in
// their words.
QColor DesktopScanStatusPresentation::color(DesktopScanJob::Status status)
{
    switch (status) {
    case QueueStatus::queued:
    case QueueStatus::processing:
    case QueueStatus::matching:
        return TessavaneColor::accent();
    case QueueStatus::recognized:
    case QueueStatus::review:
    case QueueStatus::pendingEnrichment:
        return TessavaneColor::highlight();
    case QueueStatus::unidentified:
        return TessavaneColor::warning();
    case QueueStatus::failed:
        return TessavaneColor::error();
    case QueueStatus::confirmed:
        return TessavaneColor::success();
    }
    return TessavaneColor::textMuted();
}

// The panel enables retry by the same isRemaining() test, so a row with a spinner is one that
// cannot be retried yet.
bool DesktopScanStatusPresentation::showsSpinner(DesktopScanJob::Status status)
{
    return DesktopScanJob::isRemaining(status);
}

// A confidence of 0.125 gives 12.5 and shows as 13%. Values above 1 are not capped: 1.5 shows as
// 150%.
QString desktopScanConfidenceText(double confidence)
{
    QString text = localizedText("desktop.confidence") + QStringLiteral("  ");
    const double percent = confidence * 100;
    // A value that is no fraction shows the label alone.
    if (!std::isfinite(percent) || std::abs(percent) >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return text.trimmed();
    }
    // llround() has no defined result for values beyond the range of long long, which the check
    // above keeps out.
    return text + QString::number(std::llround(percent)) + QStringLiteral("%");
}

DesktopScanQueueRowContent DesktopScanQueueRowContent::of(const DesktopScanJob& job, const DraftTitleReader& draftTitle)
{
    DesktopScanQueueRowContent content;
    content.fileName = QString::fromStdString(job.url.filename().string());
    content.status = job.status;
    content.statusTitle = DesktopScanStatusPresentation::title(job.status);
    content.showsSpinner = DesktopScanStatusPresentation::showsSpinner(job.status);
    // A result without candidates falls through to the title and then to the error message.
    if (job.result && !job.result->candidates.empty()) {
        // The first candidate counts as the best without comparing confidences, so the order of
        // the list decides.
        const auto& best = job.result->candidates.front();
        content.detail.push_back({QString::fromStdString(best.cardName), Style::caption, Tint::muted, 1});
        const auto setLine = best.setName + " · " + best.collectorNumber.value_or("");
        content.detail.push_back({QString::fromStdString(setLine), Style::caption2, Tint::muted, 1});
        content.detail.push_back({desktopScanConfidenceText(best.confidence), Style::caption2, Tint::muted, 0});
    } else if (const auto title = readTitle(job, draftTitle)) {
        content.detail.push_back(
            {QString::fromStdString(ScanMetadataNormalizer::normalizeTitle(*title)), Style::caption, Tint::muted, 1});
    } else if (job.errorMessage) {
        // Reached only when no title was read; a failed job with a title shows that title, and its
        // badge alone tells of the failure.
        content.detail.push_back({QString::fromStdString(*job.errorMessage), Style::caption2, Tint::warning, 2});
    }
    return content;
}

std::optional<std::string> DesktopScanQueueRowContent::readTitle(const DesktopScanJob& job,
                                                                 const DraftTitleReader& draftTitle)
{
    if (job.result && job.result->scannedMetadata.title) {
        return job.result->scannedMetadata.title;
    }
    // The delegate's reader dereferences the metadata without a check of its own, so records
    // without it must be stopped here.
    if (!job.scanRecord || !job.scanRecord->parsedMetadataJSON) {
        return std::nullopt;
    }
    return draftTitle ? draftTitle(*job.scanRecord) : queueRowDecodedDraftTitle(*job.scanRecord);
}

// Returns a reference into the job, valid no longer than the job itself. It can be empty when both
// sources are, which paint() checks for.
const DesktopScanJob::Bytes& DesktopScanQueueRowContent::pictureBytes(const DesktopScanJob& job)
{
    return job.previewJPEG.empty() ? job.imageData : job.previewJPEG;
}

// The reader is built once and captures this, so content made through the delegate takes its draft
// titles from the delegate's cache.
DesktopScanQueueRowDelegate::DesktopScanQueueRowDelegate(const DesktopScanImportViewModel& model,
                                                         DesktopScanPictureCache& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_thumbnails(thumbnails)
    , m_draftTitleReader([this](const ScanHistoryRecord& record) { return draftTitle(record); })
{
}

std::optional<std::string> DesktopScanQueueRowDelegate::draftTitle(const ScanHistoryRecord& record) const
{
    // A stored draft only changes with its text, and a new text has a new length often enough; decoding it again on
    // every change of the jobs would stall a long restored queue.
    const auto length = record.parsedMetadataJSON->size();
    auto found = m_draftTitles.find(record.id.rawValue());
    if (found == m_draftTitles.end() || found->second.first != length) {
        // Serves a new record and a changed length alike. A missing title is stored too, so a
        // draft that fails to decode is not tried again until its length changes.
        found =
            m_draftTitles.insert_or_assign(record.id.rawValue(), std::pair{length, queueRowDecodedDraftTitle(record)})
                .first;
    }
    return found->second.second;
}

// Must run before changed jobs are measured or painted, since contentOf() returns the stored words
// for an id it already knows. References obtained from contentOf() end here.
void DesktopScanQueueRowDelegate::invalidate()
{
    m_contents.clear();
}

// The pointer leads into the model's own list, so it must not be kept beyond the current call. An
// index past the end, possible while list and jobs are out of step, gives null.
const DesktopScanJob* DesktopScanQueueRowDelegate::jobAt(const QModelIndex& index) const
{
    const auto& jobs = m_model.jobs();
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= jobs.size()) {
        return nullptr;
    }
    return &jobs[static_cast<std::size_t>(index.row())];
}

// Filled on first use, by measuring or painting. Adding other rows leaves the returned reference
// valid, because an unordered_map does not move its elements.
const DesktopScanQueueRowContent& DesktopScanQueueRowDelegate::contentOf(const DesktopScanJob& job) const
{
    auto found = m_contents.find(job.id);
    if (found == m_contents.end()) {
        found = m_contents.emplace(job.id, DesktopScanQueueRowContent::of(job, m_draftTitleReader)).first;
    }
    return found->second;
}

QSize DesktopScanQueueRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* job = jobAt(index);
    if (!job) {
        return {option.rect.width(), 0};
    }
    const auto& content = contentOf(*job);
    // File name, gap and badge are present in every row; the detail lines come on top.
    int textHeight = QFontMetrics(TessavaneTypography::callout()).height() + queueRowTextSpacing + queueBadgeHeight();
    for (const auto& line : content.detail) {
        textHeight += queueRowTextSpacing + queueRowLineHeight(line);
    }
    // Text 40 px high yields to the 50 px picture, so the row is 50 + 4 + 16 = 70 px; text 64 px
    // high gives 84.
    const int height = std::max(textHeight, pictureHeight) + 2 * queueRowVerticalInset + 2 * queueRowSpacing;
    return {option.rect.width(), height};
}

void DesktopScanQueueRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const auto* job = jobAt(index);
    if (!job) {
        return;
    }
    const auto& content = contentOf(*job);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = option.rect;
    // Asks the review flow and not the option's state, so a click the review flow refuses is not
    // painted as selected.
    if (m_model.review().selectedID() == job->id) {
        paintSelection(*painter, row);
    }

    double x = row.left() + queueRowHorizontalInset;
    const auto& bytes = DesktopScanQueueRowContent::pictureBytes(*job);
    if (!bytes.empty()) {
        // Centred in the row: at 70 px the picture starts 10 px below the top, level with the
        // text.
        const QRectF frame(x, row.center().y() - pictureHeight / 2.0, pictureWidth, pictureHeight);
        const QImage picture = m_thumbnails.picture(job->id, bytes);
        // With a picture or placeholder the text starts 8 + 36 + 8 = 52 px from the row's left
        // edge. When the cache has settled on no picture, x stays put and the text takes that
        // space.
        if (!picture.isNull()) {
            paintPicture(*painter, frame, picture);
            x = frame.right() + queueRowSpacing;
        } else if (!m_thumbnails.isSettled(job->id, bytes)) {
            // Takes the same room as the picture, so the text does not jump when the thumbnail
            // arrives.
            paintPicturePlaceholder(*painter, frame);
            x = frame.right() + queueRowSpacing;
        }
    }
    paintText(*painter,
              QRectF(x, row.top() + queueRowSpacing + queueRowVerticalInset, row.right() - queueRowHorizontalInset - x,
                     row.height() - 2 * (queueRowSpacing + queueRowVerticalInset)),
              content);
    painter->restore();
}

// The bar is filled second so that it lies on top of the surface.
void DesktopScanQueueRowDelegate::paintSelection(QPainter& painter, const QRectF& row) const
{
    QPainterPath surface;
    surface.addRoundedRect(row.adjusted(2, 1, -2, -1), 8, 8);
    painter.fillPath(surface, TessavaneColor::selectedSurface());
    QPainterPath bar;
    bar.addRoundedRect(QRectF(row.left() + 2, row.top() + 4, 3, row.height() - 8), 2, 2);
    painter.fillPath(bar, TessavaneColor::accent());
}

// The image is drawn at its own size and not scaled to the frame, so it relies on the panel giving
// the cache the same picture size and corner radius. Rounding to a whole point keeps it from being
// smeared between pixels.
void DesktopScanQueueRowDelegate::paintPicture(QPainter& painter, const QRectF& frame, const QImage& picture) const
{
    // Filled, cut and rounded on the worker: one copy here.
    painter.drawImage(frame.topLeft().toPoint(), picture);
}

void DesktopScanQueueRowDelegate::paintPicturePlaceholder(QPainter& painter, const QRectF& frame) const
{
    QPainterPath shape;
    shape.addRoundedRect(frame, pictureCornerRadius, pictureCornerRadius);
    painter.fillPath(shape, TessavaneColor::surfaceElevated());
}

// y moves down by the steps sizeHint() counted: name, gap, badge, then a gap and a height for each
// detail line.
void DesktopScanQueueRowDelegate::paintText(QPainter& painter, const QRectF& area,
                                            const DesktopScanQueueRowContent& content) const
{
    double y = area.top();
    const QFont nameFont = TessavaneTypography::callout();
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(TessavaneColor::textPrimary());
    // Cutting in the middle keeps both the start of the name and its extension readable.
    painter.drawText(QRectF(area.left(), y, area.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(content.fileName, Qt::ElideMiddle, static_cast<int>(area.width())));
    y += nameMetrics.height() + queueRowTextSpacing;

    const double badgeRight = paintBadge(painter, QPointF(area.left(), y), content);
    // The spinner sits beside the badge, centred on its height, and adds nothing to y; sizeHint()
    // can therefore ignore it.
    if (content.showsSpinner) {
        const double middle = y + queueBadgeHeight() / 2.0;
        paintQueueSpinner(painter,
                          QRectF(badgeRight + queueBadgeSpinnerSpacing, middle - queueSpinnerSide / 2.0,
                                 queueSpinnerSide, queueSpinnerSide),
                          m_spinnerPhase);
    }
    y += queueBadgeHeight();

    for (const auto& line : content.detail) {
        y += queueRowTextSpacing;
        const QFont font = queueRowFont(line.style);
        const QFontMetrics metrics(font);
        const int height = queueRowLineHeight(line);
        painter.setFont(font);
        painter.setPen(queueRowTint(line.tint));
        const QRectF lineArea(area.left(), y, area.width(), height);
        // Only a limit of exactly one line is shortened with an ellipsis; the others are wrapped
        // within the reserved height.
        if (line.maxLines == 1) {
            painter.drawText(lineArea, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(line.text, Qt::ElideRight, static_cast<int>(area.width())));
        } else {
            painter.drawText(lineArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line.text);
        }
        y += height;
    }
}

double DesktopScanQueueRowDelegate::paintBadge(QPainter& painter, const QPointF& topLeft,
                                               const DesktopScanQueueRowContent& content) const
{
    const QFont font = TessavaneTypography::caption2();
    const QFontMetrics metrics(font);
    const QColor color = DesktopScanStatusPresentation::color(content.status);
    // The width follows the text: a title 50 px wide makes a badge of 62 px.
    const QRectF badge(topLeft.x(), topLeft.y(),
                       metrics.horizontalAdvance(content.statusTitle) + 2 * queueBadgeHorizontalInset,
                       queueBadgeHeight());
    QPainterPath capsule;
    // A radius of half the height turns the short sides into half circles.
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, TessavaneColor::badgeFill(color));
    painter.setFont(font);
    painter.setPen(TessavaneColor::badgeText(color));
    painter.drawText(badge, Qt::AlignCenter, content.statusTitle);
    return badge.right();
}

bool DesktopScanQueueRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                            const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* job = jobAt(index);
    // Other kinds of help, and rows without a job, are left to the base class.
    if (!job || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), QString::fromStdString(job->url.filename().string()), view);
    // True tells the view that the event has been handled.
    return true;
}

} // namespace tessavane
