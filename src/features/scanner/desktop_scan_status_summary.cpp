/*
 * Shows the scan counts as a header over five tinted rows and rewrites them whenever the model
 * signals a change. The rows are built once and keep their title key, which later selects the
 * count that belongs to them. Each refresh goes through one function that reads the model afresh,
 * so the signals carry no values that matter here. The header is swapped for a new widget when its
 * accessory text changes, while the rows only get new label text.
 */
#include "features/scanner/desktop_scan_status_summary.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "foundation/localization/l10n.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cstring>

namespace tessavane {
namespace {

constexpr int statusSummaryInset = 8;
constexpr qreal statusSummaryCornerRadius = 12;

// The bar of a row's tint, 3 by 18 points with corners of 2.
class StatusTintBar : public QWidget {
public:
    // Takes the colour as a function and calls it at each paint, so the bar asks for the current
    // colour instead of keeping the one from its construction.
    StatusTintBar(QColor (*tint)(), QWidget* parent)
        : QWidget(parent)
        , m_tint(tint)
    {
        setFixedSize(3, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(path, m_tint());
    }

private:
    QColor (*m_tint)();
};

// Compares the keys by content, not by pointer. A key that matches none of the four tests gets the
// remaining count, so a new row needs its own branch here or it would repeat that number.
std::int64_t statusSummaryCount(const DesktopScanImportViewModel* model, const char* titleKey)
{
    if (!model) {
        return 0;
    }
    if (std::strcmp(titleKey, "desktop.completed") == 0) {
        return model->matchConfirmation().sessionCompletedCount();
    }
    if (std::strcmp(titleKey, "desktop.needs_review") == 0) {
        return model->reviewCount();
    }
    if (std::strcmp(titleKey, "desktop.unidentified") == 0) {
        return model->unidentifiedCount();
    }
    if (std::strcmp(titleKey, "desktop.failed_scans") == 0) {
        return model->failedCount();
    }
    return model->remainingCount();
}

} // namespace

DesktopScanStatusSummary::DesktopScanStatusSummary(DesktopScanImportViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName("scanImport.statusSummary");
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // The header has to exist before the first sync, which reads its accessory text without a null
    // check.
    replaceHeader(std::nullopt);

    m_rows = new QWidget(this);
    m_rows->setObjectName("scanImport.statusSummary.rows");
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(statusSummaryInset, statusSummaryInset, statusSummaryInset, statusSummaryInset);
    rows->setSpacing(6);
    // The order here is the order on screen. The keys are string literals, so the bare pointers
    // kept in the rows stay valid for the life of the program.
    const std::pair<const char*, QColor (*)()> definitions[] = {
        {"desktop.completed", &TessavaneColor::success},    {"desktop.needs_review", &TessavaneColor::highlight},
        {"desktop.unidentified", &TessavaneColor::warning}, {"desktop.failed_scans", &TessavaneColor::error},
        {"desktop.remaining", &TessavaneColor::accent},
    };
    for (const auto& [titleKey, tint] : definitions) {
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("scanImport.status.") + QString::fromUtf8(titleKey));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new StatusTintBar(tint, row));
        line->addWidget(desktopBrandLabel(localizedText(titleKey), TessavaneTypography::caption(),
                                          &TessavaneColor::textSecondary, row));
        line->addStretch(1);
        QLabel* value =
            desktopBrandLabel(QString(), TessavaneTypography::headline(), &TessavaneColor::textPrimary, row);
        value->setWordWrap(false);
        line->addWidget(value);
        rows->addWidget(row);
        m_rowWidgets.push_back({titleKey, row, value});
    }
    m_layout->addWidget(m_rows);

    if (m_model) {
        connect(m_model, &DesktopScanImportViewModel::jobsChanged, this, &DesktopScanStatusSummary::sync);
        // Dropped files count as remaining from the drop on, before each is listed.
        connect(&m_model->photoIntake(), &DesktopScanPhotoIntake::photosBeingKeptChanged, this,
                &DesktopScanStatusSummary::sync);
        connect(&m_model->matchConfirmation(), &DesktopScanMatchConfirmation::sessionCompletedCountChanged, this,
                &DesktopScanStatusSummary::sync);
    }
    // The value labels were created empty; this pass fills them without waiting for a signal, and
    // with a null model it is the one that writes the zeros.
    sync();
}

std::optional<QString> DesktopScanStatusSummary::scanningText(std::int64_t jobCount)
{
    if (jobCount < 1) {
        return std::nullopt;
    }
    return QString::fromStdString(L10n::resolved("desktop.scanning_n", "Scanning %lld Images", {jobCount}));
}

// Parses the label's text rather than asking the model, so it tells what is really displayed. The
// text was written by QString::number without group separators, so 1234 is stored as "1234" and
// reads back as 1234. A key without a row gives -1.
std::int64_t DesktopScanStatusSummary::shownValue(const char* titleKey) const
{
    for (const auto& row : m_rowWidgets) {
        if (std::strcmp(row.titleKey, titleKey) == 0) {
            return row.value->text().toLongLong();
        }
    }
    return -1;
}

void DesktopScanStatusSummary::sync()
{
    // The header speaks of the scans still being worked on, as the Remaining row does.
    const auto accessory = scanningText(m_model ? m_model->remainingCount() : 0);
    // Many changes leave the remaining count as it was, for example a scan that moves between two
    // other rows; comparing first keeps the header widget in place then. Going from 1 remaining to
    // 0 changes the text to none and does replace it.
    if (accessory != m_header->accessoryText()) {
        replaceHeader(accessory);
    }
    for (const auto& row : m_rowWidgets) {
        const auto count = statusSummaryCount(m_model, row.titleKey);
        row.value->setText(QString::number(count));
        // Read as the number followed by the title.
        row.row->setAccessibleName(QString::number(count) + QLatin1Char(' ') + localizedText(row.titleKey));
    }
}

// Builds a new header with the given accessory and puts it where the old one stood, or at the top
// on the first call. The old widget is deleted at once, so a pointer obtained from sectionHeader()
// must not be kept across a change of the count.
void DesktopScanStatusSummary::replaceHeader(std::optional<QString> accessory)
{
    auto* header = TzSectionHeader::withVerbatimAccessory(LocalizableResource{"desktop.scan_status_section"},
                                                          std::move(accessory), this);
    header->setObjectName("scanImport.statusSummary.header");
    if (m_header) {
        m_layout->replaceWidget(m_header, header);
        delete m_header;
    } else {
        m_layout->insertWidget(0, header);
    }
    m_header = header;
}

void DesktopScanStatusSummary::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The rows' geometry is in this widget's coordinates, so the surface covers the rows and their
    // inset but leaves the header on the plain background. A parent paints before its children,
    // which puts it behind the labels.
    path.addRoundedRect(QRectF(m_rows->geometry()), statusSummaryCornerRadius, statusSummaryCornerRadius);
    painter.fillPath(path, TessavaneColor::surface());
}

} // namespace tessavane
