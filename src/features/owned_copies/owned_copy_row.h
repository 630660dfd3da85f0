#pragma once

#include "models/collection/collection_item_record.h"

#include <QWidget>

#include <functional>
#include <string>

namespace tessavane {

class CatalogImageLoading;

// The texts of one row of the owned copies list.
namespace OwnedCopyRowTexts {
// "Copy 1" for the first (newest) row, counting on across pages.
std::string copyLabel(int index);
// A graded copy: its grade and condition, whichever exist, joined by " · "; an ungraded copy: its condition, else the
// text of "collection.raw".
std::string conditionLine(const CollectionItemRecord& record);
// The copy's storage path, else the text of "collection.storage".
std::string storageLine(const CollectionItemRecord& record);
} // namespace OwnedCopyRowTexts

// One copy of the owned copies list: the card's thumbnail, its number in the list, its condition or grade and where it
// is stored, as one accessibility element. A click or Return opens it. Identifier: "ownedCopies.row".
class OwnedCopyRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureWidth = 44;
    static constexpr int height = 78;

    OwnedCopyRow(const CollectionItemRecord& record, int index, std::function<void(const CollectionItemID&)> open,
                 QWidget* parent = nullptr, std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    CollectionItemID m_itemID;
    std::function<void(const CollectionItemID&)> m_open;
};

} // namespace tessavane
