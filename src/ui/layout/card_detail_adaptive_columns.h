#pragma once

#include "ui/layout/card_detail_layout.h"
#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace tessavane {

// The artwork and metadata columns of the card details page: stacked when narrow, side by side from 760 points,
// and in compact landscape (from 480 points) the metadata first with a narrow artwork column on the right.
// Children: the artwork then the metadata, or in compact landscape the metadata then the artwork.
class CardDetailAdaptiveColumns : public ItemListLayout {
    Q_OBJECT

public:
    struct Options {
        double spacing = 20;
        // The width assumed when none is proposed.
        double splitBreakpoint = 760;
        double artworkMaxWidth = 280;
        bool isCompactVertical = false;
    };

    explicit CardDetailAdaptiveColumns(Options options, QWidget* parent = nullptr);

    static CardDetailColumnMode mode(double width, bool isCompactVertical);
    static QSizeF sizeThatFits(const Options& options, std::optional<double> proposedWidth, int count,
                               const LayoutMeasurements& measure);
    // One frame per child; children past the second get an empty frame.
    static std::vector<QRectF> frames(const Options& options, const QRectF& bounds, int count,
                                      const LayoutMeasurements& measure);

    const Options& options() const { return m_options; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
};

} // namespace tessavane
