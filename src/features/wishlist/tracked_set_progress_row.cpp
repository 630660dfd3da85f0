#include "features/wishlist/tracked_set_progress_row.h"

#include "domain/models/tracked_sets/tracked_set_progress.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/dashboard/tracked_set_progress_tile.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QLabel* line(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

TrackedSetProgressRow::TrackedSetProgressRow(const TrackedSetProgress& row,
                                             std::shared_ptr<const CatalogImageLoading> loading, QWidget* parent)
    : QWidget(parent)
    , m_row(std::make_unique<const TrackedSetProgress>(row))
{
    setObjectName(QStringLiteral("wishlist.trackedRow"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignTop);

    m_logo = new CatalogLogoArtwork(this, std::move(loading));
    CatalogLogoArtworkConfiguration logo;
    logo.remoteURL = row.logoRemoteURL;
    logo.relativePath = row.artworkRelativePath;
    logo.kind = ImageKind::setLogo;
    logo.allowsRemoteFetch = row.allowsProviderLogoRemoteFetch;
    logo.reloadToken = row.reloadToken;
    logo.decorative = true;
    logo.showsChrome = true;
    logo.accessibilityLabel = "accessibility.set_logo";
    m_logo->setConfiguration(std::move(logo));
    m_logo->setFixedSize(110, 56);
    layout->addWidget(m_logo, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(
        line(QString::fromStdString(row.name), TessavaneTypography::headline(), TessavaneColor::textPrimary(), this));
    if (!row.seriesName.empty()) {
        auto* series = line(QString::fromStdString(row.seriesName), TessavaneTypography::caption(),
                            TessavaneColor::textSecondary(), this);
        series->setObjectName(QStringLiteral("wishlist.trackedRow.series"));
        names->addWidget(series);
    }
    titleRow->addLayout(names, 1);
    auto* counts = line(QString::fromStdString(TrackedSetProgressTile::countsText(row)),
                        TessavaneTypography::headline(), TessavaneColor::textSecondary(), this);
    counts->setObjectName(QStringLiteral("wishlist.trackedRow.counts"));
    titleRow->addWidget(counts, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    const double progress = TrackedSetProgressTile::barProgress(row.owned, row.total);
    m_bar = new TzProgressBar(progress, progress >= 1, 8, std::string("collection.completion"), this);
    column->addWidget(m_bar);
    auto* percent = line(QString::fromStdString(TrackedSetProgressTile::percentageText(row)),
                         TessavaneTypography::caption(), TessavaneColor::accent(), this);
    percent->setObjectName(QStringLiteral("wishlist.trackedRow.percent"));
    column->addWidget(percent);
    layout->addLayout(column, 1);

    setAccessibleName(QString::fromStdString(row.name));
    setAccessibleDescription(QString::fromStdString(HomeTrackedSetAccessibility::value(row)));
    setToolTip(localizedText("sets.result_type_set"));
}

TrackedSetProgressRow::~TrackedSetProgressRow() = default;

void TrackedSetProgressRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, TessavaneColor::surface());
}

void TrackedSetProgressRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
    }
}

} // namespace tessavane
