/*
 * Mirrors the model's batch progress in a small card. Each batchProgressChanged signal runs
 * refresh, which hides the banner when there is no batch and otherwise updates bar, title and
 * cancel button. Cancelling only passes the request to the selection actions; the banner itself
 * changes with the next progress signal. The card behind the child widgets is drawn by paintEvent
 * in the colours of the current scheme.
 */
#include "features/collection/desktop_collection_batch_banner.h"

#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessavane {
namespace {

// The progress bar counts in these steps so that large batches still move smoothly.
constexpr int progressSteps = 1000;
// The gap between the widget's edge and the painted card. The layout margins add 12 to it, so the
// content starts 28 from the edge and 12 inside the card; paintEvent and the constructor must use
// the same value.
constexpr int inset = 16;
constexpr qreal desktopCollectionBatchBannerCornerRadius = 12;

} // namespace

DesktopCollectionBatchBanner::DesktopCollectionBatchBanner(DesktopCollectionViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("collection.batchBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset + 12, inset + 12, inset + 12, inset + 12);
    row->setSpacing(12);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("collection.batchBanner.progress"));
    m_progress->setRange(0, progressSteps);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("collection.batchBanner.title"));
    m_title->setFont(TessavaneTypography::callout());
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_cancel = new QPushButton(localizedText("desktop.cancel_batch"), this);
    m_cancel->setObjectName(QStringLiteral("collection.batchBanner.cancel"));
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The QPointer turns null when the model is destroyed, so a late click does nothing.
        if (m_model) {
            m_model->selectionActions().cancelBatch();
        }
    });
    connect(&model.selectionActions(), &DesktopCollectionSelectionActions::batchProgressChanged, this,
            &DesktopCollectionBatchBanner::refresh);
    // Picks up a batch that was already running when the banner was created, and hides the banner
    // if there is none.
    refresh();
}

std::string DesktopCollectionBatchBanner::title(const DesktopBatchProgress& progress)
{
    return progress.kind == DesktopBatchProgress::Kind::move ? L10n::Desktop::movingN(progress.total)
                                                             : L10n::Desktop::updatingN(progress.total);
}

double DesktopCollectionBatchBanner::fraction(const DesktopBatchProgress& progress)
{
    if (progress.total < 1) {
        return 0;
    }
    // Divided as doubles, so 3 of 4 gives 0.75. The result isn't limited: 5 of 4 gives 1.25, which
    // refresh clamps to 1.
    return static_cast<double>(progress.completed) / static_cast<double>(progress.total);
}

void DesktopCollectionBatchBanner::refresh()
{
    const std::optional<DesktopBatchProgress> progress =
        m_model ? m_model->selectionActions().batchProgress() : std::optional<DesktopBatchProgress>();
    setVisible(progress.has_value());
    if (!progress) {
        return;
    }
    const double share = std::clamp(fraction(*progress), 0.0, 1.0);
    // Rounded to the nearest step: 2 of 3 gives 0.6667 and so step 667 of 1000.
    m_progress->setValue(static_cast<int>(std::lround(share * progressSteps)));
    m_title->setText(QString::fromStdString(title(*progress)));
    m_cancel->setVisible(progress->cancellable);
}

void DesktopCollectionBatchBanner::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const bool dark = ThemeController::instance().effectiveScheme() == ColorScheme::dark;
    QPainterPath shape;
    shape.addRoundedRect(card, desktopCollectionBatchBannerCornerRadius, desktopCollectionBatchBannerCornerRadius);
    painter.fillPath(shape, dark ? TessavaneColor::surfaceElevated() : palette().color(QPalette::Window));
    if (dark) {
        QPainterPath inner;
        // A pen of width 1 is centred on its path. Moving the path in by half a unit keeps the
        // whole stroke inside the card, and the radius shrinks by the same half, from 12 to 11.5,
        // so the corners stay parallel.
        inner.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), desktopCollectionBatchBannerCornerRadius - 0.5,
                             desktopCollectionBatchBannerCornerRadius - 0.5);
        painter.strokePath(inner, QPen(TessavaneColor::border(), 1));
    }
}

} // namespace tessavane
