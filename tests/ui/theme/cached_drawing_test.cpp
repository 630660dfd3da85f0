#include "support/image_difference.h"
#include "ui/theme/cached_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An outlined rounded shape: what antialiasing changes most.
void outlined(QPainter& painter, const QRectF& area)
{
    QPainterPath shape;
    shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(shape, QColor(250, 200, 40, 200));
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    painter.drawPath(shape);
}

QImage canvas()
{
    QImage image(90, 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 90, 160));
    return image;
}

TEST(CachedDrawingTest, AKeptLookShowsWhatPaintingItDirectlyShowsWithThePaintersHintsAndPlace)
{
    const QRect place(7, 5, 60, 48);
    for (const bool antialiased : {true, false}) {
        QImage direct = canvas();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing, antialiased);
            painter.translate(place.topLeft());
            outlined(painter, QRectF(QPointF(0, 0), QSizeF(place.size())));
        }
        // The first drawing keeps the look, the second is drawn from it; the painter is moved by whole pixels.
        for (int drawing = 0; drawing < 2; ++drawing) {
            QImage kept = canvas();
            {
                QPainter painter(&kept);
                painter.setRenderHint(QPainter::Antialiasing, antialiased);
                painter.translate(2, 1);
                drawCachedLook(painter, place.translated(-2, -1), QStringLiteral("tessavane.test.outlined"), outlined);
            }
            EXPECT_LE(tessavane::testing::largestChannelDifference(kept, direct), 2)
                << "antialiased " << antialiased << " drawing " << drawing;
        }
    }
}

// A rounded fill of any width shows what filling its path directly shows: wide ones from their kept ends and a plain
// fill between them, narrow ones from a kept drawing of the whole, in opaque and translucent colours.
TEST(CachedDrawingTest, ARoundedFillShowsWhatFillingItsPathDirectlyShows)
{
    struct Case {
        const char* what;
        QRect place;
        qreal radius;
        QColor colour;
    };
    for (const Case& fill : {
             Case{"wide", QRect(3, 4, 300, 62), 12, QColor(230, 60, 90)},
             Case{"wide, translucent", QRect(5, 2, 250, 40), 12, QColor(20, 200, 120, 140)},
             Case{"wide, a fractional radius", QRect(1, 1, 120, 30), 9.5, QColor(250, 250, 250)},
             Case{"narrow", QRect(6, 6, 26, 50), 12, QColor(230, 60, 90)},
         }) {
        const auto paper = [] {
            QImage image(320, 70, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 90, 160));
            return image;
        };
        QImage direct = paper();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(fill.place), fill.radius, fill.radius);
            painter.fillPath(shape, fill.colour);
        }
        for (int drawing = 0; drawing < 2; ++drawing) {
            QImage kept = paper();
            {
                QPainter painter(&kept);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(1, 2);
                fillCachedRoundedRect(painter, fill.place.translated(-1, -2), fill.radius, fill.colour);
            }
            EXPECT_LE(tessavane::testing::largestChannelDifference(kept, direct), 2)
                << fill.what << ", drawing " << drawing;
        }
    }
}

} // namespace
} // namespace tessavane
