#pragma once

#include "features/scanner/desktop_scan_job.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavane {

class DesktopScanImportViewModel;
class DesktopScanPictureCache;

// How the queue shows a job's status: its badge title key and colour, and whether it still works.
namespace DesktopScanStatusPresentation {

const char* titleKey(DesktopScanJob::Status status);
QString title(DesktopScanJob::Status status);
// Read while painting, so an appearance switch repaints with the other scheme's colour.
QColor color(DesktopScanJob::Status status);
// Queued, processing and matching: a spinner beside the badge, and no retry yet.
bool showsSpinner(DesktopScanJob::Status status);

} // namespace DesktopScanStatusPresentation

// The label "desktop.confidence", two spaces and the fraction as a whole percentage, halves away from zero.
QString desktopScanConfidenceText(double confidence);

// What one queue row says, worked out from its job without painting.
struct DesktopScanQueueRowContent {
    enum class Style { caption, caption2 };
    enum class Tint { muted, warning };

    struct Line {
        QString text;
        Style style = Style::caption;
        Tint tint = Tint::muted;
        // 0: no limit.
        int maxLines = 1;
    };

    QString fileName;
    DesktopScanJob::Status status = DesktopScanJob::Status::queued;
    QString statusTitle;
    bool showsSpinner = false;
    // The best candidate (name, set and number, confidence), else the title read, else the failure; or nothing.
    std::vector<Line> detail;

    // The title of a stored scan's draft; none when the draft does not decode or has none.
    using DraftTitleReader = std::function<std::optional<std::string>(const ScanHistoryRecord&)>;

    // Decodes a stored draft unless `draftTitle` reads it.
    static DesktopScanQueueRowContent of(const DesktopScanJob& job, const DraftTitleReader& draftTitle = {});
    // The title read from the card: the result's, else the stored draft's.
    static std::optional<std::string> readTitle(const DesktopScanJob& job, const DraftTitleReader& draftTitle = {});
    // The bytes a row's picture is made from: the preview, else the image.
    static const DesktopScanJob::Bytes& pictureBytes(const DesktopScanJob& job);
};

// Paints the queue rows from the model's jobs: picture (placeholder until its thumbnail arrives), file name, status
// badge with spinner, detail lines, and the selected row's surface and accent bar. Never decodes.
class DesktopScanQueueRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int pictureWidth = 36;
    static constexpr int pictureHeight = 50;

    DesktopScanQueueRowDelegate(const DesktopScanImportViewModel& model, DesktopScanPictureCache& thumbnails,
                                QObject* parent = nullptr);

    // The spinner's phase, advanced by the panel while a working row shows.
    void setSpinnerPhase(int phase) { m_spinnerPhase = phase; }

    // Forgets what the rows said; the panel calls it whenever the jobs change.
    void invalidate();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The hover help of a row is its full file name.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const DesktopScanJob* jobAt(const QModelIndex& index) const;
    const DesktopScanQueueRowContent& contentOf(const DesktopScanJob& job) const;
    std::optional<std::string> draftTitle(const ScanHistoryRecord& record) const;
    void paintSelection(QPainter& painter, const QRectF& row) const;
    void paintPicture(QPainter& painter, const QRectF& frame, const QImage& picture) const;
    void paintPicturePlaceholder(QPainter& painter, const QRectF& frame) const;
    void paintText(QPainter& painter, const QRectF& area, const DesktopScanQueueRowContent& content) const;
    // Returns the badge's right edge.
    double paintBadge(QPainter& painter, const QPointF& topLeft, const DesktopScanQueueRowContent& content) const;

    const DesktopScanImportViewModel& m_model;
    DesktopScanPictureCache& m_thumbnails;
    int m_spinnerPhase = 0;
    // What each row says, worked out once per change of the jobs.
    mutable std::unordered_map<UUID, DesktopScanQueueRowContent> m_contents;
    // The titles of stored drafts by scan identifier, with the length of the text they were read from; kept across
    // changes of the jobs.
    mutable std::unordered_map<std::string, std::pair<std::size_t, std::optional<std::string>>> m_draftTitles;
    DesktopScanQueueRowContent::DraftTitleReader m_draftTitleReader;
};

} // namespace tessavane
