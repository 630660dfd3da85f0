#pragma once

#include "features/artwork/catalog_image_view_configuration.h"
#include "models/collection/collection_item_record.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace tessavane {

class CatalogImageView;

// One recently added card on the home page: its picture, 72 × 101 points, outlined in the accent colour while it
// is the card the quick look shows; without a picture, its placeholder carries the card's name. A click previews the
// card, a double click (or "Open Card Details" in its menu) opens it, and "Card Details" in its menu shows the catalog
// card.
class HomeRecentTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 72;
    static constexpr int tileHeight = 101;

    struct Actions {
        std::function<void()> preview;
        std::function<void()> open;
        std::function<void()> showCatalogCard;
    };

    // `first`: the first tile of its grid, which names the home page to the artwork diagnostics.
    HomeRecentTile(const CollectionItemRecord& record, bool first, bool selected, Actions actions,
                   QWidget* parent = nullptr);
    ~HomeRecentTile() override;

    // The picture's configuration: the large picture with the small one as its other size, at interactive
    // priority and a 360-pixel preview.
    static CatalogImageViewConfiguration imageConfiguration(const CollectionItemRecord& record, bool first);

    const CollectionItemID& itemID() const { return m_itemID; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    CatalogImageView* imageView() const { return m_image; }
    // The card's name over the placeholder; hidden while the picture shows or loads.
    QWidget* nameCaption() const { return m_name; }

    // How long a click waits for a second one before it counts as a single click.
    void setSingleClickDelay(int milliseconds) { m_singleClick.setInterval(milliseconds); }

    QSize sizeHint() const override { return {tileWidth, tileHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void syncNameCaption();

    CollectionItemID m_itemID;
    bool m_selected;
    Actions m_actions;
    CatalogImageView* m_image;
    QWidget* m_name;
    QTimer m_singleClick;
    bool m_doubleClicked = false;
};

} // namespace tessavane
