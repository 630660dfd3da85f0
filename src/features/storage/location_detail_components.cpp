/*
 * Builds the widgets that make up a location's page: head card, badge, metric tiles and their
 * grid, titled section, action card and empty row. The cards with a coloured background place a
 * zero-margin outer layout around a TessavaneSurface and lay out their labels inside it, while the
 * badge and the action card paint themselves. Texts, spoken summaries and the column rule come
 * from the presentation helpers, so the code here decides fonts, colours and geometry. The grid
 * alone keeps changing layout state: metrics and usable width arrive separately, and both lead to
 * the same relayout step.
 */
#include "features/storage/location_detail_components.h"

#include "features/catalog_browser/catalog_result_type_badge.h"
#include "features/storage/storage_location_presentation.h"
#include "foundation/text/text_folding.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessavane {
namespace {

namespace Presentation = StorageLocationPresentation;

// The colour is handed on as a function, not as a finished QColor. Wrapping is off by default,
// which suits short values and captions; names and notes turn it on so that a long text can break
// instead of widening the card.
QLabel* locationDetailLine(const QString& text, const char* name, const QFont& font, QColor (*color)(), QWidget* parent,
                           bool wraps = false)
{
    QLabel* label = desktopBrandLabel(text, font, color, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(wraps);
    return label;
}

// The pixmap is drawn at size and centred in a fixed square of side frame, so a 24 symbol in a 36
// frame has 6 free on every side. The fixed frame keeps the texts beside it from shifting with the
// symbol's shape.
QLabel* locationDetailSymbol(const std::string& name, int size, int frame, const QColor& color, QWidget* parent)
{
    auto* symbol = new QLabel(parent);
    symbol->setObjectName(QStringLiteral("location.symbol"));
    symbol->setAccessibleName(QString::fromStdString(name));
    symbol->setPixmap(symbolPixmap(name, size, color));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFixedSize(frame, frame);
    return symbol;
}

TessavaneSurface::FillRole locationDetailFill(bool plain)
{
    // Both branches are cast to FillRole so that the conditional expression has one type.
    return plain ? static_cast<TessavaneSurface::FillRole>(&TessavaneColor::surface)
                 : static_cast<TessavaneSurface::FillRole>(&TessavaneColor::surfaceElevated);
}

} // namespace

LocationDetailSummaryCard::LocationDetailSummaryCard(const CollectionLocation& location, std::int64_t quantity,
                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("location.summary"));
    setAccessibleName(QString::fromStdString(LocationDetailPresentation::summaryAccessibility(location, quantity)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // An unassigned location gets the plain fill and a primary one the selected look; other
    // locations get the elevated fill without selection. The flag passed here is what
    // isDrawnSelected() later reads back from the surface.
    m_surface = new TessavaneSurface(locationDetailFill(Presentation::isUnassigned(location)), 12,
                                     Presentation::isPrimary(location), this);
    outer->addWidget(m_surface);
    auto* row = new QHBoxLayout(m_surface);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(12);
    // Top alignment keeps the symbol beside the name when wrapped notes make the text column tall.
    row->addWidget(locationDetailSymbol(Presentation::symbolName(location), 24, 36, Presentation::symbolColor(location),
                                        m_surface),
                   0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    const QFont nameFont =
        Presentation::isPrimary(location) ? TessavaneTypography::title2() : TessavaneTypography::headline();
    title->addWidget(locationDetailLine(QString::fromStdString(location.name), "location.summary.name", nameFont,
                                        &TessavaneColor::textPrimary, m_surface, true));
    // At most one badge is shown, and primary is tested first. summaryAccessibility() tests in the
    // same order, so the spoken mark matches the drawn badge; change both together.
    if (Presentation::isPrimary(location)) {
        title->addWidget(new CatalogResultTypeBadge("collection.primary_location", m_surface));
    } else if (Presentation::isUnassigned(location)) {
        title->addWidget(new LocationDetailNeutralBadge("collection.unassigned", m_surface));
    }
    // The stretch takes the spare width, which keeps the badge next to the name instead of at the
    // far edge.
    title->addStretch(1);
    lines->addLayout(title);
    // Kind and path are optional: without a value no label is added, so the column has no empty
    // line or doubled spacing.
    if (const auto kind = Presentation::kindLine(location)) {
        lines->addWidget(locationDetailLine(QString::fromStdString(*kind), "location.summary.kind",
                                            TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_surface));
    }
    if (const auto path = Presentation::pathLine(location)) {
        lines->addWidget(locationDetailLine(QString::fromStdString(*path), "location.summary.path",
                                            TessavaneTypography::caption2(), &TessavaneColor::textMuted, m_surface));
    }
    // Notes of nothing but blanks count as absent. Others are shown trimmed, so blank lines at
    // either end add no height.
    if (location.notes && !Text::isBlank(*location.notes)) {
        lines->addWidget(locationDetailLine(QString::fromStdString(Text::trimmed(*location.notes)),
                                            "location.summary.notes", TessavaneTypography::callout(),
                                            &TessavaneColor::textSecondary, m_surface, true));
    }
    row->addLayout(lines, 1);
}

bool LocationDetailSummaryCard::isDrawnSelected() const
{
    return m_surface->isSelected();
}

// The font is stored on the widget because sizeHint() measures with it and paintEvent() draws with
// it; setting a different one in either place would clip the title or leave it off balance. The
// fixed size policy stops layouts from stretching the capsule.
LocationDetailNeutralBadge::LocationDetailNeutralBadge(const std::string& titleKey, QWidget* parent)
    : QWidget(parent)
    , m_title(localizedText(titleKey))
{
    setObjectName(QStringLiteral("location.neutralBadge"));
    QFont font = TessavaneTypography::caption2();
    font.setWeight(QFont::DemiBold);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LocationDetailNeutralBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The title gets 6 on the left and right and 2 above and below: a text 50 wide and 14 high
    // gives a badge of 62 by 18.
    return QSize(metrics.horizontalAdvance(m_title) + 12, metrics.height() + 4);
}

void LocationDetailNeutralBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A corner radius of half the height turns both ends into half circles, for example 9 for a
    // badge 18 high.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, TessavaneColor::surfaceInteractive());
    painter.setPen(TessavaneColor::textSecondary());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}

LocationDetailMetricCard::LocationDetailMetricCard(const LocationDetailMetric& metric, QWidget* parent)
    : QWidget(parent)
{
    // The metric's id becomes part of the object name, such as "location.metric.audit", so tiles
    // of one grid can be told apart as long as their ids are unique.
    setObjectName(QString::fromStdString("location.metric." + metric.id));
    setAccessibleName(QString::fromStdString(metric.accessibilityText));
    setMaximumWidth(280);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 8, false, this);
    outer->addWidget(surface);
    auto* stack = new QVBoxLayout(surface);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setSpacing(2);
    stack->addWidget(locationDetailLine(QString::fromStdString(metric.value), "location.metric.value",
                                        TessavaneTypography::title2(), &TessavaneColor::textPrimary, surface));
    stack->addWidget(locationDetailLine(QString::fromStdString(metric.label.resolve()), "location.metric.label",
                                        TessavaneTypography::caption(), &TessavaneColor::textMuted, surface));
}

LocationDetailMetricGrid::LocationDetailMetricGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("location.metrics"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    // Top left alignment keeps the cells together at the start of the widget when it is larger
    // than they need.
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

// Replaces the tiles if the metrics differ from those shown. Equal input returns early and keeps
// the existing widgets. An empty list on a new grid also returns early, leaving no cards and one
// column.
void LocationDetailMetricGrid::setMetrics(std::vector<LocationDetailMetric> metrics)
{
    if (metrics == m_metrics && m_cards.size() == metrics.size()) {
        return;
    }
    m_metrics = std::move(metrics);
    // Old cards are deleted at once, not deferred, so no stale tile remains when the new ones are
    // placed. m_cards must be cleared before it is refilled, as its pointers are dangling after
    // this loop.
    for (QWidget* card : m_cards) {
        m_grid->removeWidget(card);
        delete card;
    }
    m_cards.clear();
    for (const auto& metric : m_metrics) {
        m_cards.push_back(new LocationDetailMetricCard(metric, this));
    }
    relayout();
}

// The width is stored even when the column count stays the same, because a later setMetrics() lays
// out with it. Cards move only when the count changes: with four metrics, going from 500 to 700
// keeps two columns and does nothing more.
void LocationDetailMetricGrid::setUsableWidth(double usableWidth)
{
    m_usableWidth = usableWidth;
    if (LocationDetailPresentation::metricGridColumns(usableWidth, m_metrics.size()) != m_columns) {
        relayout();
    }
}

// Reads the positions back from the layout instead of computing them, so it reports where the
// cards really are. Four cards in three columns give (0,0), (0,1), (0,2) and (1,0).
std::vector<std::pair<int, int>> LocationDetailMetricGrid::cellPositions() const
{
    std::vector<std::pair<int, int>> positions;
    for (QWidget* card : m_cards) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        m_grid->getItemPosition(m_grid->indexOf(card), &row, &column, &rowSpan, &columnSpan);
        positions.emplace_back(row, column);
    }
    return positions;
}

void LocationDetailMetricGrid::relayout()
{
    // metricGridColumns() returns at least 1 even without metrics, which the division and
    // remainder below depend on.
    m_columns = LocationDetailPresentation::metricGridColumns(m_usableWidth, m_metrics.size());
    for (QWidget* card : m_cards) {
        m_grid->removeWidget(card);
    }
    for (std::size_t index = 0; index < m_cards.size(); ++index) {
        const int position = static_cast<int>(index);
        // Cards fill row by row: with two columns, index 3 lands in row 1, column 1. The alignment
        // makes a card keep its preferred size inside the cell instead of being stretched to fill
        // it.
        m_grid->addWidget(m_cards[index], position / m_columns, position % m_columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // QGridLayout remembers minimum width and stretch for columns that have become empty, so
    // unused ones are reset to 0; otherwise going from three columns to one would still reserve
    // 168 for each. The bound of 3 is the largest count metricGridColumns() returns and has to
    // grow with it.
    for (int column = 0; column < 3; ++column) {
        m_grid->setColumnMinimumWidth(column, column < m_columns ? 168 : 0);
        m_grid->setColumnStretch(column, column < m_columns ? 1 : 0);
    }
}

LocationDetailSection::LocationDetailSection(const std::string& titleKey, std::optional<QString> accessory,
                                             QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(TzSectionHeader::withVerbatimAccessory({titleKey}, accessory, this));
    // The section becomes the parent of the content, which callers may therefore create without
    // one. The pointer is dereferenced here and must not be null.
    content->setParent(this);
    stack->addWidget(content);
}

LocationDetailActionCard::LocationDetailActionCard(const std::string& titleKey, const std::string& systemImage,
                                                   StorageActionRank rank, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_rank(rank)
{
    // The title is kept as the button's text, which paintEvent() draws and the accessible name
    // repeats.
    setText(localizedText(titleKey));
    setAccessibleName(text());
    setFont(TessavaneTypography::headline());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(52);
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A prominent card looks selected at all times, so hovering changes nothing on it; other ranks
// show the look while the pointer is inside.
bool LocationDetailActionCard::isDrawnSelected() const
{
    return m_rank == StorageActionRank::prominent || m_hovering;
}

QColor LocationDetailActionCard::iconColor() const
{
    switch (m_rank) {
    case StorageActionRank::primary:
    case StorageActionRank::prominent:
        return TessavaneColor::accent();
    case StorageActionRank::secondary:
        return TessavaneColor::textSecondary();
    case StorageActionRank::warning:
        // Warning leaves the switch and shares the final return, so the function yields a colour
        // on every path.
        break;
    }
    return TessavaneColor::warning();
}

QSize LocationDetailActionCard::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The height is 14 of padding above and below the taller of symbol and text line: 56 while a
    // line is at most 28 high, 60 for a line of 32.
    return QSize(maximumWidth, std::max(52, 14 + std::max(28, metrics.height()) + 14));
}

// The flag is what isDrawnSelected() reads while painting, so each change of it needs an update()
// to become visible.
void LocationDetailActionCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void LocationDetailActionCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void LocationDetailActionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow reaches beyond the card; the border stays inside it.
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), 12, isDrawnSelected());
    const QRect symbol(12, (height() - 28) / 2, 28, 28);
    // Insetting the 28 square by 5 on each side leaves 18, the size the pixmap is requested at, so
    // it is not scaled.
    painter.drawPixmap(symbol.adjusted(5, 5, -5, -5), symbolPixmap(m_systemImage, 18, iconColor()));
    const QRect chevron(width() - 12 - 12, (height() - 12) / 2, 12, 12);
    painter.drawPixmap(chevron, symbolPixmap("chevron.right", 12, TessavaneColor::textMuted()));
    painter.setPen(TessavaneColor::textPrimary());
    painter.setFont(font());
    // QRect::right() is the last pixel inside, here 39, so adding 13 starts the text at 52, 12
    // after the symbol. On a card 420 wide the chevron starts at 396 and the text gets 396 - 39 -
    // 25 = 332, ending 12 before it.
    painter.drawText(QRect(symbol.right() + 13, 14, chevron.left() - symbol.right() - 25, height() - 28),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

LocationDetailEmptyState::LocationDetailEmptyState(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("location.empty"));
    // The widget itself carries the same text as its label, so the row can be identified as a
    // whole.
    setAccessibleName(localizedText("collection.location_empty"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new TessavaneSurface(&TessavaneColor::surface, 8, false, this);
    outer->addWidget(surface);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(locationDetailSymbol("rectangle.stack", 20, 24, TessavaneColor::textMuted(), surface));
    row->addWidget(locationDetailLine(localizedText("collection.location_empty"), "location.empty.text",
                                      TessavaneTypography::callout(), &TessavaneColor::textSecondary, surface, true),
                   1);
}

} // namespace tessavane
