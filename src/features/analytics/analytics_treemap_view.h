#pragma once

#include "features/analytics/analytics_treemap_layout.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace tessavane {

// The owned sets banded by series: a tinted band per series with its name as a clickable header, and a row of
// tiles per band, one per set of positive weight, coloured by the set's completion. A click on a header reports
// the series, one on a tile the set; neither reports the other.
class AnalyticsTreemapView : public QWidget {
    Q_OBJECT

public:
    using Pick = std::function<void(const std::string& id)>;

    AnalyticsTreemapView(std::vector<AnalyticsTreemapSeries> series, Pick onSeries, Pick onSet,
                         QWidget* parent = nullptr);

    bool showsEmptyState() const { return m_series.empty(); }
    // The bands at the current width.
    std::vector<AnalyticsTreemapLayout::Band> bands() const;
    static double headerHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Hit {
        enum class Kind { none, series, set } kind = Kind::none;
        std::string id;
    };
    // What a paint draws, worked out once per width: the texts' fits are the costly part of a paint.
    struct PaintedTile {
        QRectF frame;
        QColor fill;
        QRectF textFrame;
        QStaticText name;
        // Index into the layout's fonts; none when the tile has no room for text.
        std::optional<std::size_t> font;
        // The name runs past its frame and is cut there.
        bool clipsName = false;
    };
    struct PaintedBand {
        QRectF frame;
        QRectF headerText;
        QColor tint;
        QStaticText header;
        QPointF headerOrigin;
        // The header runs past its line and is cut there.
        bool clipsHeader = false;
        std::vector<PaintedTile> tiles;
    };
    struct PaintLayout {
        int width = -1;
        QFont headerFont;
        std::vector<QFont> fonts;
        std::vector<PaintedBand> bands;
    };

    static void paintTint(QPainter& painter, const PaintedBand& band);
    Hit hitAt(const QPointF& point) const;
    int contentHeight() const;
    const PaintLayout& paintLayout() const;

    std::vector<AnalyticsTreemapSeries> m_series;
    Pick m_onSeries;
    Pick m_onSet;
    Hit m_pressed;
    mutable PaintLayout m_paintLayout;
};

} // namespace tessavane
