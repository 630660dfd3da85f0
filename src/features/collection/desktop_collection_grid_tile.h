#pragma once

#include "models/collection/collection_item_record.h"
#include "ui/components/tz_card_tile.h"

#include <QWidget>

#include <functional>

namespace tessavane {

// The card tile's content for one owned copy: its large artwork path with the small one as sibling, its flags, and
// no value text, audit, owned or selected marks (the grid tile draws the selection itself).
TzCardTileContent desktopCollectionGridTileContent(const CollectionItemRecord& record);

// One cell of the collection grid: the card tile framed by the page's selection and hover highlight. A click selects,
// a double-click opens (its first click selects as well), a right click asks for the record menu. Hover fills only
// while reduce motion is off.
class DesktopCollectionGridTile : public QWidget {
    Q_OBJECT

public:
    // What the tile shows; the grid leaves a cell alone while its value is unchanged.
    struct Value {
        CollectionItemRecord record;
        bool isSelected = false;

        friend bool operator==(const Value&, const Value&) = default;
    };
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onOpenDetail;
        // A right click on the tile, with the screen position to open the record menu at.
        std::function<void(const QPoint& globalPosition)> onContextMenu;
    };

    static constexpr int padding = 2;
    static constexpr qreal cornerRadius = 12;
    static constexpr qreal borderWidth = 1.25;

    DesktopCollectionGridTile(Value value, Actions actions, QWidget* parent = nullptr);

    const Value& value() const { return m_value; }
    // Returns whether anything changed; an equal value leaves the tile untouched.
    bool setValue(Value value);
    void setActions(Actions actions) { m_actions = std::move(actions); }
    bool isHovered() const { return m_hovered; }
    void setReduceMotion(bool reduceMotion) { m_reduceMotion = reduceMotion; }
    TzCardTile* cardTile() const { return m_card; }

    // The fill under the card: selected, else hovered, else none (transparent).
    QColor fillColor() const;
    // The border inside the rounded outline: the accent at 90 % while selected, else none.
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool insideOutline(const QPointF& position) const;
    void setHovered(bool hovered);

    Value m_value;
    Actions m_actions;
    TzCardTile* m_card;
    bool m_hovered = false;
    bool m_reduceMotion = false;
    bool m_pressed = false;
};

} // namespace tessavane
