#pragma once

#include "ui/layout/layout_measurements.h"

#include <QLayout>
#include <QSizeF>

#include <vector>

namespace tessavane {

// A layout that holds its items in order and asks them for their sizes; the arrangement is the subclass's.
class ItemListLayout : public QLayout {
    Q_OBJECT

public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize minimumSize() const override;

protected:
    // The item's height at a width: its height for that width where it has one, else its ideal height. Hidden
    // items measure 0.
    double itemHeight(int index, double width) const;
    QSizeF itemIdealSize(int index) const;
    void placeItem(int index, const QRectF& frame) const;
    // The items' sizes as the layout arithmetic asks for them.
    LayoutMeasurements measurements() const;

private:
    std::vector<QLayoutItem*> m_items;
};

} // namespace tessavane
