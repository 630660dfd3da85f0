#pragma once

#include "ui/layout/item_list_layout.h"

namespace tessavane {

// Two items side by side, each an equal share of the width, when both fit at their ideal widths with the spacing
// between them; otherwise the first above the second. Items past the second are not placed.
class ConditionFittingPairLayout : public ItemListLayout {
    Q_OBJECT

public:
    explicit ConditionFittingPairLayout(double spacing, QWidget* parent = nullptr);

    // Whether the pair sits side by side at this width.
    bool fitsSideBySide(double width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    double m_spacing;
};

} // namespace tessavane
