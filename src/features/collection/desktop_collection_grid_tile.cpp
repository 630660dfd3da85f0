/*
 * Draws one collection record as a card with a selection and hover highlight, and reports clicks,
 * double-clicks and menu requests through callbacks. The tile holds a copy of its record and
 * selection state; setValue replaces both, and painting, accessibility and the embedded card
 * follow from that copy. A click does not change the highlight itself: it calls onSelect, and the
 * tile changes once its owner passes a new value. Mouse input counts only inside the rounded
 * outline, so the cut-off corners do not react.
 */
#include "features/collection/desktop_collection_grid_tile.h"

#include "models/artwork/catalog_artwork_path.h"
#include "services/images/image_cache_manager.h"
#include "ui/theme/tessavane_color.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// A button to accessibility, marked selected while its row belongs to the selection.
class GridTileAccessible : public QAccessibleWidget {
public:
    explicit GridTileAccessible(DesktopCollectionGridTile* tile)
        : QAccessibleWidget(tile, QAccessible::Button)
    {
    }

    // Reads the tile's value at each query, so nothing has to be kept in step. The cast holds
    // because the constructor accepts only a grid tile.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const DesktopCollectionGridTile*>(widget())->value().isSelected;
        return state;
    }
};

QAccessibleInterface* gridTileAccessible(const QString& /*className*/, QObject* object)
{
    auto* tile = qobject_cast<DesktopCollectionGridTile*>(object);
    // Qt offers objects of other classes to this factory too; null lets it go on to its other
    // factories.
    return tile != nullptr ? new GridTileAccessible(tile) : nullptr;
}

QPainterPath outlinePath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, DesktopCollectionGridTile::cornerRadius, DesktopCollectionGridTile::cornerRadius);
    return path;
}

} // namespace

TzCardTileContent desktopCollectionGridTileContent(const CollectionItemRecord& record)
{
    TzCardTileContent content;
    content.name = record.cardName;
    content.collectorNumber = record.collectorNumber;
    content.quantity = record.item.quantity;
    content.imageURL = record.smallImageURL;
    content.imagePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardLarge);
    content.siblingImagePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardSmall);
    const auto parsed = CatalogArtworkPath::parse(content.imagePath);
    // Taken from the path just built, so kind and path agree; a path that does not parse falls
    // back to the small kind.
    content.imageKind = parsed ? parsed->kind : ImageKind::cardSmall;
    content.setName = record.setName;
    content.favorite = record.ownedCardFavorite;
    content.graded = record.item.isGraded;
    content.forTrade = record.item.isForTrade;
    content.forSale = record.item.isForSale;
    content.missingArtworkPlaceholder =
        MissingCatalogArtworkPlaceholder::resolved(record.supertype, record.cardName, {}, record.primaryTypeCode);
    return content;
}

// The card is built from m_value, since the parameter has already been moved from. Members are
// initialised in declaration order, so m_value must stay declared before m_card.
DesktopCollectionGridTile::DesktopCollectionGridTile(Value value, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_actions(std::move(actions))
    , m_card(new TzCardTile(desktopCollectionGridTileContent(m_value.record), this))
{
    // Before anything that announces the tile: a screen reader bridge caches the first interface it is given.
    static const bool accessible = [] {
        QAccessible::installFactory(gridTileAccessible);
        return true;
    }();
    (void)accessible;
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_card, 0, Qt::AlignTop);
    // Clicks belong to the tile.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool DesktopCollectionGridTile::setValue(Value value)
{
    if (value == m_value) {
        return false;
    }
    // Compared before the move overwrites the old record. A change of selection alone skips
    // rebuilding the card's content and only repaints the highlight.
    const bool recordChanged = !(value.record == m_value.record);
    m_value = std::move(value);
    if (recordChanged) {
        m_card->setContent(desktopCollectionGridTileContent(m_value.record));
    }
    QAccessible::State changed;
    // Names the state that may have changed, not its new value. Listeners read that from state(),
    // so m_value must already be updated when the event goes out.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
    return true;
}

QColor DesktopCollectionGridTile::fillColor() const
{
    if (m_value.isSelected) {
        return TessavaneColor::selectedSurface();
    }
    if (m_hovered) {
        return TessavaneColor::hoverSurface();
    }
    return Qt::transparent;
}

QColor DesktopCollectionGridTile::borderColor() const
{
    if (!m_value.isSelected) {
        return Qt::transparent;
    }
    QColor accent = TessavaneColor::accent();
    // Scales the accent's own alpha instead of setting 0.9, so an accent that is already
    // translucent keeps its share.
    accent.setAlphaF(accent.alphaF() * 0.9f);
    return accent;
}

void DesktopCollectionGridTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half of its 1.25 width, 0.625, would fall outside the
    // widget and be clipped without this inset.
    const QRectF area = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    const auto outline = outlinePath(area);
    if (const auto fill = fillColor(); fill.alpha() > 0) {
        painter.fillPath(outline, fill);
    }
    if (const auto border = borderColor(); border.alpha() > 0) {
        painter.setPen(QPen(border, borderWidth));
        painter.drawPath(outline);
    }
}

// Tests the full rectangle rather than the inset one used for painting. With radius 12, the point
// (1, 1) lies about 15.6 from the corner's centre at (12, 12) and so counts as outside.
bool DesktopCollectionGridTile::insideOutline(const QPointF& position) const
{
    return outlinePath(QRectF(rect())).contains(position);
}

void DesktopCollectionGridTile::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton && insideOutline(event->position());
    event->setAccepted(m_pressed);
}

void DesktopCollectionGridTile::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && insideOutline(event->position());
    // Cleared before the callback, so no member is touched after onSelect returns. A
    // double-click's second release finds it false, because the double-click handler does not set
    // it, and so selects only once.
    m_pressed = false;
    if (click && m_actions.onSelect) {
        m_actions.onSelect();
    }
}

void DesktopCollectionGridTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && insideOutline(event->position()) && m_actions.onOpenDetail) {
        m_actions.onOpenDetail();
    }
}

void DesktopCollectionGridTile::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored event passes on to the parent widgets.
    if (!insideOutline(event->pos()) || !m_actions.onContextMenu) {
        event->ignore();
        return;
    }
    event->accept();
    // A copy, called last: a reload while the menu is open destroys this tile.
    const auto showMenu = m_actions.onContextMenu;
    showMenu(event->globalPos());
}

void DesktopCollectionGridTile::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void DesktopCollectionGridTile::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void DesktopCollectionGridTile::setHovered(bool hovered)
{
    if (m_reduceMotion || m_hovered == hovered) {
        return;
    }
    m_hovered = hovered;
    update();
}

} // namespace tessavane
