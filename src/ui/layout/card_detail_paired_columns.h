#pragma once

#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace tessavane {

// Two sections side by side in a 60 : 40 split from 520 points, else stacked.
class CardDetailPairedColumns : public ItemListLayout {
    Q_OBJECT

public:
    static constexpr double sideBySideWidth = 520;

    struct Options {
        double spacing = 14;
        // The width assumed when none is proposed.
        double splitBreakpoint = 520;
    };

    explicit CardDetailPairedColumns(Options options, QWidget* parent = nullptr);

    // Two columns share the width less the spacing 60 : 40 (the first a whole number); other counts share it
    // equally.
    static std::vector<double> splitWidths(double spacing, double total, int count);
    static QSizeF sizeThatFits(const Options& options, std::optional<double> proposedWidth, int count,
                               const LayoutMeasurements& measure);
    // Side by side, the third and later children cover the whole bounds.
    static std::vector<QRectF> frames(const Options& options, const QRectF& bounds, int count,
                                      const LayoutMeasurements& measure);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
};

} // namespace tessavane
