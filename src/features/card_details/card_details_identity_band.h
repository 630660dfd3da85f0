#pragma once

#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace tessavane {

// The identity band: the energy types (leading) and the release artwork (trailing) in one row when they fit, else
// the leading child above the trailing one, which stays flush right. Only the first two children take part.
class CardDetailsIdentityBand : public ItemListLayout {
    Q_OBJECT

public:
    explicit CardDetailsIdentityBand(double spacing = 12, QWidget* parent = nullptr);

    // The band's size for a proposed width (unspecified, infinite, or 1 or less: the one-row width).
    static QSizeF sizeThatFits(double spacing, std::optional<double> proposedWidth, int count,
                               const LayoutMeasurements& measure);
    // The frame of each child; a child that is not positioned gets an empty frame.
    static std::vector<std::optional<QRectF>> frames(double spacing, const QRectF& bounds, int count,
                                                     const LayoutMeasurements& measure);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    double m_spacing;
};

} // namespace tessavane
