/*
 * Draws the stored locations as a grid of tiles or a list of rows, with the same actions in both.
 * StorageLocationCollection keeps the locations and builds a StorageLocationItem for an index when
 * its virtual grid asks for one. The item wraps either a tile or a row, floats the overflow button
 * above it and turns mouse input into signals. The collection sends those signals on with the
 * location attached. Hovering goes the other way, from the item down to the tile or row it wraps.
 */
#include "features/storage/storage_location_views.h"

#include "features/catalog_browser/catalog_result_type_badge.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/storage/storage_location_presentation.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessavane {
namespace {

namespace Presentation = StorageLocationPresentation;

constexpr int storageTileHeight = 148;
constexpr int storageRowHeight = 52;
// Side of the square overflow button. The button is in no layout, so tiles, rows and the table
// header each leave this width free at the right, and placeMenu positions the button there.
constexpr int storageMenuSide = 28;

// The colour is passed as a function and not as a value, so callers hand over a palette entry such
// as TessavaneColor::textPrimary without calling it. The object name is read as Latin-1.
QLabel* storageViewsLine(const std::string& text, const char* name, QFont font, QColor (*color)(), QWidget* parent,
                         bool wraps = false)
{
    QLabel* label = desktopBrandLabel(QString::fromStdString(text), font, color, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(wraps);
    return label;
}

QLabel* storageViewsSymbol(const CollectionLocation& location, int pointSize, int frame, QWidget* parent)
{
    auto* symbol = new QLabel(parent);
    symbol->setObjectName(QStringLiteral("storage.location.symbol"));
    // The pixmap has no text of its own, so the symbol's name is exposed as the accessible name.
    symbol->setAccessibleName(QString::fromStdString(Presentation::symbolName(location)));
    symbol->setPixmap(symbolPixmap(Presentation::symbolName(location), pointSize, Presentation::symbolColor(location)));
    symbol->setAlignment(Qt::AlignCenter);
    // The frame is fixed apart from the point size, so symbols of different widths take the same
    // space and the names beside them line up.
    symbol->setFixedSize(frame, frame);
    return symbol;
}

QFont storageViewsWeighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// Digits only, without group separators: 12345 stays "12345". The tile uses the worded text from
// tileCountText instead.
QString storageViewsCountNumber(std::int64_t count)
{
    return QString::number(count);
}

} // namespace

// Stacks the symbol and name, the count and then the optional kind and path lines inside one
// rounded surface. The layout belongs to m_surface, not to the tile, so the content sits on the
// drawn background. The stretch at the end keeps the lines at the top when the tile is taller than
// they need.
StorageLocationTile::StorageLocationTile(const CollectionLocation& location, bool emphasized, QWidget* parent)
    : QWidget(parent)
    , m_location(location)
{
    setObjectName(QStringLiteral("storage.location.tile"));
    setMinimumHeight(minimumHeight);
    setAccessibleName(QString::fromStdString(Presentation::accessibilityLabel(location)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The unassigned location gets the plain surface and the others the elevated one. Both arms
    // are cast to FillRole so that the conditional has a single type.
    const TessavaneSurface::FillRole fill =
        Presentation::isUnassigned(location)
            ? static_cast<TessavaneSurface::FillRole>(&TessavaneColor::surface)
            : static_cast<TessavaneSurface::FillRole>(&TessavaneColor::surfaceElevated);
    m_surface = new TessavaneSurface(fill, 12, false, this);
    outer->addWidget(m_surface);

    auto* stack = new QVBoxLayout(m_surface);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(storageViewsSymbol(location, 20, 28, m_surface), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    const QFont nameFont = Presentation::isPrimary(location)
                               ? storageViewsWeighted(TessavaneTypography::headline(), QFont::Bold)
                               : TessavaneTypography::headline();
    QLabel* name = storageViewsLine(location.name, "storage.location.name", nameFont, &TessavaneColor::textPrimary,
                                    m_surface, true);
    // QLabel otherwise detects rich text by itself; plain text shows a name that contains markup
    // exactly as it was typed.
    name->setTextFormat(Qt::PlainText);
    names->addWidget(name);
    if (Presentation::isPrimary(location)) {
        names->addWidget(new CatalogResultTypeBadge("collection.primary_location", m_surface), 0, Qt::AlignLeft);
    }
    top->addLayout(names, 1);
    // Keeps the name clear of the overflow button. With the margin of 12, the name ends at least
    // 40 pixels from the right edge, while the button reaches from 8 to 36 pixels from it.
    top->addSpacing(storageMenuSide);
    stack->addLayout(top);
    stack->addWidget(storageViewsLine(Presentation::tileCountText(location), "storage.location.count",
                                      TessavaneTypography::title2(), &TessavaneColor::textPrimary, m_surface));
    if (const auto kind = Presentation::kindLine(location)) {
        stack->addWidget(storageViewsLine(*kind, "storage.location.kind", TessavaneTypography::caption(),
                                          &TessavaneColor::textSecondary, m_surface));
    }
    if (const auto path = Presentation::pathLine(location)) {
        stack->addWidget(storageViewsLine(*path, "storage.location.path", TessavaneTypography::caption2(),
                                          &TessavaneColor::textMuted, m_surface));
    }
    stack->addStretch(1);
    // Comes after m_surface is created, because it writes to it. It also gives the primary
    // location its selected look when emphasized is false.
    setEmphasized(emphasized);
}

void StorageLocationTile::setEmphasized(bool emphasized)
{
    // The primary location stays drawn as selected whatever the hover state, so the end of a hover
    // does not clear its mark. For other locations the look follows the argument.
    m_surface->setSelected(emphasized || Presentation::isPrimary(m_location));
}

bool StorageLocationTile::isDrawnSelected() const
{
    return m_surface->isSelected();
}

// Lays out the symbol, the name with its optional path, the count and the kind in one line. The
// name column has the only stretch, so it takes the spare width while the count and kind keep
// their bounds. The background and divider are not child widgets; paintEvent draws them from the
// two flags.
StorageLocationRow::StorageLocationRow(const CollectionLocation& location, bool emphasized, QWidget* parent)
    : QWidget(parent)
    , m_location(location)
    , m_emphasized(emphasized)
{
    setObjectName(QStringLiteral("storage.location.row"));
    setAccessibleName(QString::fromStdString(Presentation::accessibilityLabel(location)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(12);
    row->addWidget(storageViewsSymbol(location, 15, 22, this), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    const QFont nameFont = Presentation::isPrimary(location)
                               ? storageViewsWeighted(TessavaneTypography::headline(), QFont::DemiBold)
                               : TessavaneTypography::headline();
    nameLine->addWidget(
        storageViewsLine(location.name, "storage.location.name", nameFont, &TessavaneColor::textPrimary, this));
    if (Presentation::isPrimary(location)) {
        nameLine->addWidget(new CatalogResultTypeBadge("collection.primary_location", this));
    }
    nameLine->addStretch(1);
    names->addLayout(nameLine);
    if (const auto path = Presentation::pathLine(location)) {
        names->addWidget(storageViewsLine(*path, "storage.location.path", TessavaneTypography::caption2(),
                                          &TessavaneColor::textMuted, this));
    }
    row->addLayout(names, 1);

    QLabel* count =
        storageViewsLine(storageViewsCountNumber(location.cardCount).toStdString(), "storage.location.count",
                         TessavaneTypography::headline(), &TessavaneColor::textPrimary, this);
    // The widths here and on the kind label are repeated in StorageLocationTableHeader. Change
    // them in both places, or the titles move away from their columns.
    count->setFixedWidth(88);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(count);
    // typeLabel() reads m_location, which the initialiser list has already set.
    QLabel* kind = storageViewsLine(typeLabel().toStdString(), "storage.location.kind", TessavaneTypography::caption(),
                                    &TessavaneColor::textSecondary, this);
    kind->setMinimumWidth(88);
    kind->setMaximumWidth(140);
    row->addWidget(kind);
    // Free space for the overflow button. With the right margin of 4 it leaves 32 pixels, and the
    // button covers the last 28.
    row->addSpacing(storageMenuSide);
}

void StorageLocationRow::setEmphasized(bool emphasized)
{
    // Repaints only on a real change, since the flag has no effect until paintEvent runs again.
    if (m_emphasized != emphasized) {
        m_emphasized = emphasized;
        update();
    }
}

void StorageLocationRow::setShowsDivider(bool shows)
{
    if (m_showsDivider != shows) {
        m_showsDivider = shows;
        update();
    }
}

QString StorageLocationRow::typeLabel() const
{
    return QString::fromStdString(Presentation::rowKindText(m_location));
}

void StorageLocationRow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_emphasized) {
        QPainterPath shape;
        // With a divider the highlight ends one pixel earlier, so the two do not overlap. In a row
        // 52 high it fills down to 51 and the line takes the last pixel.
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, m_showsDivider ? -1 : 0), 8, 8);
        painter.fillPath(shape, TessavaneColor::surfaceElevated());
    }
    if (m_showsDivider) {
        painter.setPen(QPen(TessavaneColor::separator(), 1));
        // The half pixel puts the centre of the one-pixel pen inside the last pixel row. At height
        // 52 the line is centred on 51.5 and covers 51 to 52; on a whole coordinate, antialiasing
        // would spread it over two rows.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

// Repeats the row's column order, spacing and widths without a symbol column. The space of
// storageMenuSide at the end stands in for the overflow button, which the header does not have;
// without it the titles would sit too far to the right.
StorageLocationTableHeader::StorageLocationTableHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storage.table.header"));
    setAccessibleName(localizedText("collection.storage_locations"));
    const QFont font = storageViewsWeighted(TessavaneTypography::caption(), QFont::DemiBold);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(storageViewsLine(localizedText("collection.location_name").toStdString(), "storage.table.name", font,
                                    &TessavaneColor::textMuted, this),
                   1);
    QLabel* cards = storageViewsLine(localizedText("collection.cards_column").toStdString(), "storage.table.cards",
                                     font, &TessavaneColor::textMuted, this);
    cards->setFixedWidth(88);
    cards->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(cards);
    QLabel* kind = storageViewsLine(localizedText("collection.location_kind").toStdString(), "storage.table.kind", font,
                                    &TessavaneColor::textMuted, this);
    kind->setMinimumWidth(88);
    kind->setMaximumWidth(140);
    row->addWidget(kind);
    row->addSpacing(storageMenuSide);
}

// A tool button that opens its menu on press and reports the choice through editRequested and
// deleteRequested. It does not know its location; StorageLocationItem, which creates it, passes
// the signals on.
StorageLocationOverflowMenu::StorageLocationOverflowMenu(bool offersDelete, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("storage.location.menu"));
    setAccessibleName(localizedText("collection.location_actions"));
    setToolTip(localizedText("collection.location_actions"));
    setIcon(symbolIcon("ellipsis"));
    setIconSize(QSize(13, 13));
    setAutoRaise(true);
    setFixedSize(storageMenuSide, storageMenuSide);
    setPopupMode(QToolButton::InstantPopup);
    // An instant-popup button draws a small arrow beside its icon; this hides it so that only the
    // ellipsis shows in the 28-pixel square.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("storage.location.menu.entries"));
    QAction* edit = menu->addAction(localizedText("collection.edit_location"));
    edit->setObjectName(QStringLiteral("storage.location.edit"));
    connect(edit, &QAction::triggered, this, &StorageLocationOverflowMenu::editRequested);
    if (offersDelete) {
        QAction* remove = menu->addAction(localizedText("collection.delete_location"));
        remove->setObjectName(QStringLiteral("storage.location.delete"));
        connect(remove, &QAction::triggered, this, &StorageLocationOverflowMenu::deleteRequested);
    }
    setMenu(menu);
}

// Creates the tile or the row according to the style, so one of m_tile and m_row is set here and
// later code tests each pointer before using it. The overflow button and the context menu offer
// the same actions and end in the same two signals.
StorageLocationItem::StorageLocationItem(const CollectionLocation& location, CollectionViewStyle style, QWidget* parent)
    : QWidget(parent)
    , m_location(location)
    , m_style(style)
{
    setObjectName(QStringLiteral("storage.location.item"));
    setAccessibleDescription(localizedText("collection.open_location"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (style == CollectionViewStyle::grid) {
        m_tile = new StorageLocationTile(location, false, this);
        layout->addWidget(m_tile);
    } else {
        m_row = new StorageLocationRow(location, false, this);
        layout->addWidget(m_row);
    }
    // Decides for both menus, so a fixed location offers no delete action in either of them.
    const bool offersDelete = !CollectionLocation::isFixedLocation(location.id);
    m_menu = new StorageLocationOverflowMenu(offersDelete, this);
    connect(m_menu, &StorageLocationOverflowMenu::editRequested, this, &StorageLocationItem::editRequested);
    connect(m_menu, &StorageLocationOverflowMenu::deleteRequested, this, &StorageLocationItem::deleteRequested);

    // The context actions are children of the item and are kept in m_contextActions, ready for the
    // menus that contextMenuEvent builds. Edit comes first, and delete follows where it is
    // offered.
    auto* edit = new QAction(localizedText("collection.edit_location"), this);
    edit->setObjectName(QStringLiteral("storage.location.context.edit"));
    connect(edit, &QAction::triggered, this, &StorageLocationItem::editRequested);
    m_contextActions.push_back(edit);
    if (offersDelete) {
        auto* remove = new QAction(localizedText("collection.delete_location"), this);
        remove->setObjectName(QStringLiteral("storage.location.context.delete"));
        connect(remove, &QAction::triggered, this, &StorageLocationItem::deleteRequested);
        m_contextActions.push_back(remove);
    }
    // Gives the button a position at once; resizeEvent corrects it when the layout sets the real
    // size.
    placeMenu();
}

void StorageLocationItem::setHovering(bool hovering)
{
    // A repeated call with the same state stops here, so the tile's surface is not set again.
    if (m_hovering == hovering) {
        return;
    }
    m_hovering = hovering;
    if (m_tile) {
        m_tile->setEmphasized(hovering);
    }
    if (m_row) {
        m_row->setEmphasized(hovering);
    }
}

void StorageLocationItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void StorageLocationItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Moving the pointer onto a child, such as the overflow button, does not send the item a leave
    // event, so the highlight stays while the button is pointed at.
    setHovering(false);
}

void StorageLocationItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens on release, and only inside the item, so dragging off before letting go cancels the
    // click. The overflow button accepts its own left clicks, so using it does not also open the
    // location.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit openRequested();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void StorageLocationItem::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu lives only for this call. QMenu does not take ownership of actions added this way,
    // so they remain for the next time.
    QMenu menu(this);
    for (QAction* action : m_contextActions) {
        menu.addAction(action);
    }
    menu.exec(event->globalPos());
}

void StorageLocationItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMenu();
}

// Puts the button at the top right of a tile, or at the right edge and vertical centre of a row. A
// tile 300 wide gives x = 300 - 8 - 28 = 264 and y = 8; a row 52 high gives y = (52 - 28) / 2 =
// 12.
void StorageLocationItem::placeMenu()
{
    const int inset = m_style == CollectionViewStyle::grid ? 8 : 0;
    const int top = m_style == CollectionViewStyle::grid ? inset : (height() - storageMenuSide) / 2;
    // An item lower than the button would give a negative top, as 20 does with (20 - 28) / 2 = -4;
    // the button then starts at 0 instead of above the item.
    m_menu->move(width() - inset - storageMenuSide, std::max(0, top));
    // The button overlaps the tile or row, which is its sibling, and has to be above it to be seen
    // and pressed.
    m_menu->raise();
}

StorageLocationCollection::StorageLocationCollection(CollectionViewStyle style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    setObjectName(style == CollectionViewStyle::grid ? QStringLiteral("storage.grid") : QStringLiteral("storage.list"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    CatalogVirtualGrid::Options options;
    // The list's table header gets the same inset of 20 on both sides, so it starts and ends with
    // the cells below it.
    options.horizontalPadding = 20;
    if (style == CollectionViewStyle::grid) {
        options.maximumColumnWidth = 400;
        options.columnSpacing = 12;
        options.rowSpacing = 12;
        // The grid is the page's width less its two insets; the rule reads the page's width.
        options.columnRule = [](int width) { return Presentation::gridColumnCount(width); };
        options.cellHeight = [](int) { return storageTileHeight; };
    } else {
        auto* header = new StorageLocationTableHeader(this);
        header->setContentsMargins(20, 0, 20, 0);
        stack->addWidget(header);
        // Rows touch each other; the divider each row paints separates them in place of a gap.
        options.rowSpacing = 0;
        // The height ignores the column width, so each row gets the same 52 pixels with or without
        // a path line.
        options.cellHeight = [](int) { return storageRowHeight; };
    }
    m_cells = new CatalogVirtualGrid(options, this);
    m_cells->setObjectName(QStringLiteral("storage.cells"));
    stack->addWidget(m_cells);
}

void StorageLocationCollection::setLocations(std::vector<CollectionLocation> locations)
{
    // Replaced before setCells, because makeCell looks up its index in m_locations and has to find
    // the new list there.
    m_locations = std::move(locations);
    m_cells->setCells(static_cast<int>(m_locations.size()), [this](int index) { return makeCell(index); });
    // The number of cells affects the size the collection needs, so the surrounding layout is told
    // to ask again.
    updateGeometry();
}

// Searches only the cells the grid has made so far. Null can therefore mean that the location is
// in the list but has no widget yet, not just that it is unknown.
StorageLocationItem* StorageLocationCollection::item(const LocationID& id) const
{
    for (const int index : m_cells->madeIndices()) {
        if (auto* made = qobject_cast<StorageLocationItem*>(m_cells->cellAt(index));
            made && made->location().id == id) {
            return made;
        }
    }
    return nullptr;
}

// Builds the widget for one index, which has to be within m_locations. The signals of the item
// carry no data, so the lambdas here add the location.
QWidget* StorageLocationCollection::makeCell(int index)
{
    const CollectionLocation& location = m_locations[static_cast<std::size_t>(index)];
    auto* made = new StorageLocationItem(location, m_style, m_cells);
    if (made->row()) {
        // The last row has no divider, and neither does a single one. Grid items have no row,
        // hence the check.
        made->row()->setShowsDivider(location.id != m_locations.back().id);
    }
    // Capturing the reference by value copies the whole location into each lambda. A cell can so
    // report its own location even after setLocations has replaced the vector the reference
    // pointed into.
    connect(made, &StorageLocationItem::openRequested, this, [this, location] { emit openRequested(location); });
    connect(made, &StorageLocationItem::editRequested, this, [this, location] { emit editRequested(location); });
    connect(made, &StorageLocationItem::deleteRequested, this, [this, location] { emit deleteRequested(location); });
    return made;
}

} // namespace tessavane
