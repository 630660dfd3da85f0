#pragma once

#include "models/collection/collection_item_record.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tessavane {

class HomeRowGridLayout;

// The recently added cards in the given order, in rows of tiles at their own size from the leading edge: as many
// per row as fit in the measured width, up to eight before the first measurement. Automation identifier
// "home.recent.grid".
class HomeRecentCardGrid : public QWidget {
    Q_OBJECT

public:
    using TileFactory = std::function<QWidget*(const CollectionItemRecord& record, QWidget* parent)>;

    HomeRecentCardGrid(std::vector<CollectionItemRecord> records, const TileFactory& tile, QWidget* parent = nullptr);

    const std::vector<CollectionItemRecord>& records() const { return m_records; }
    const std::vector<QWidget*>& tiles() const { return m_tiles; }
    int columnCount() const;

private:
    std::vector<CollectionItemRecord> m_records;
    std::vector<QWidget*> m_tiles;
    HomeRowGridLayout* m_layout;
};

// What the recent block shows without recent cards: its heading over a card saying there are none.
class HomeRecentEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit HomeRecentEmptyState(QWidget* parent = nullptr);
};

} // namespace tessavane
