/*
 * Checks how a themed surface is painted, first through the free painting function on a
 * transparent image and then through the widget that uses it. The pixel tests read single pixels
 * at known distances from the surface's edge, so the border, glow and fill can be told apart. The
 * fixture keeps a theme controller alive in the dark scheme, because the colour lookups called
 * without a scheme follow it. The last test covers selection changing in the middle of a hide.
 */
#include "foundation/preferences/preference_store.h"
#include "support/image_difference.h"
#include "support/test_environment.h"
#include "ui/theme/system_color_scheme.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/theme_controller.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Must stay wider than both the glow's 8 pt reach and the farthest probe, margin - 10, which lands
// on column 2.
constexpr int margin = 12;
const QColor tessavaneSurfaceFill(18, 18, 20);

QImage renderSurface(bool selected)
{
    QImage image(100 + 2 * margin, 60 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintTessavaneSurface(painter, QRectF(margin, margin, 100, 60), tessavaneSurfaceFill, 12, selected);
    return image;
}

class TessavaneSurfaceTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the controller already exists and picks up the dark
    // choice from the store's change.
    void SetUp() override { defaults.setText("tessavane.appearance", "dark"); }

    tessavane::testing::TemporaryDirectory folder;
    // Declaration order matters: the folder must exist before the store in it, and the controller,
    // which uses the store, is destroyed first.
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(TessavaneSurfaceTest, BorderLiesInsideAndGlowOnlyWhenSelected)
{
    const int midY = margin + 30;
    const QImage plain = renderSurface(false);
    const QImage selected = renderSurface(true);

    // The fill reaches the centre; the border sits on the first column inside the edge, never outside
    // it.
    EXPECT_EQ(plain.pixelColor(margin + 50, midY).rgb(), tessavaneSurfaceFill.rgb());
    const QColor plainEdge = plain.pixelColor(margin, midY);
    // White at 0.12 over 18 gives 18 + 0.12 * 237, about 46, which lies between the fill's 18 and
    // the bound of 60.
    EXPECT_GT(plainEdge.red(), tessavaneSurfaceFill.red()); // white at 0.12 over the fill
    EXPECT_LT(plainEdge.red(), 60);
    EXPECT_EQ(plain.pixelColor(margin - 1, midY).alpha(), 0);
    EXPECT_EQ(plain.pixelColor(margin - 4, midY).alpha(), 0);

    // Selected: an accent border and a glow fading outwards within 8 pt.
    const QColor accent = TessavaneColor::accent();
    const QColor selectedEdge = selected.pixelColor(margin, midY);
    EXPECT_NEAR(selectedEdge.red(), accent.red(), 8);
    EXPECT_NEAR(selectedEdge.green(), accent.green(), 8);
    const int nearGlow = selected.pixelColor(margin - 1, midY).alpha();
    const int farGlow = selected.pixelColor(margin - 6, midY).alpha();
    // The probes sit on columns 11 and 6, both within the glow's reach, and alpha has to fall from
    // the nearer to the farther.
    EXPECT_GT(nearGlow, farGlow);
    EXPECT_GT(farGlow, 0);
    EXPECT_LT(nearGlow, 0.28 * 255);
    EXPECT_EQ(selected.pixelColor(margin - 10, midY).alpha(), 0);
    // Toggling changes nothing inside.
    EXPECT_EQ(selected.pixelColor(margin + 50, midY), plain.pixelColor(margin + 50, midY));
}

TEST_F(TessavaneSurfaceTest, SquareCornersWithRadiusZero)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With a radius of 12 the pixel at (0, 0) would lie outside the corner arc and stay
    // transparent; radius 0 must cover it fully.
    paintTessavaneSurface(painter, QRectF(0, 0, 40, 40), tessavaneSurfaceFill, 0, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
}

TEST_F(TessavaneSurfaceTest, TheWidgetShowsWhatPaintingTheSurfaceAfreshShows)
{
    // A tile's size, drawn from a kept look, and a panel's, too large to keep.
    for (const QSize size : {QSize(153, 265), QSize(900, 600)}) {
        QImage direct(size, QImage::Format_ARGB32_Premultiplied);
        direct.fill(QColor(40, 90, 160));
        // Copied before anything is painted, so it keeps the bare ground for the widgets to draw
        // on.
        QImage shown = direct;
        QPainter painter(&direct);
        paintTessavaneSurface(painter, QRectF(QPointF(0, 0), QSizeF(size)), TessavaneColor::surface(), 12, false);
        painter.end();
        // Two widgets of one look: the second is drawn from what the first kept.
        for (int widget = 0; widget < 2; ++widget) {
            TessavaneSurface surface(&TessavaneColor::surface, 12);
            surface.resize(size);
            // A fresh copy each round, otherwise the second widget would blend its edges over the
            // first one's.
            QImage rendered = shown;
            // Empty render flags leave out the window background, which would otherwise cover the
            // ground that shows at the rounded corners.
            surface.render(&rendered, QPoint(), QRegion(), QWidget::RenderFlags());
            EXPECT_LE(tessavane::testing::largestChannelDifference(rendered, direct), 2)
                << size.width() << " widget " << widget;
        }
    }
}

TEST_F(TessavaneSurfaceTest, WidgetPaintsTheFillOfTheCurrentScheme)
{
    TessavaneSurface surface(&TessavaneColor::surfaceElevated, 12);
    surface.resize(80, 50);
    EXPECT_EQ(surface.grab().toImage().pixelColor(40, 25).rgb(), QColor(26, 26, 31).rgb());
    controller.setAppearance(AppAppearance::light);
    // The same widget is grabbed again without being rebuilt, so its fill must be looked up
    // through the function it was given, not fixed at construction.
    EXPECT_EQ(surface.grab().toImage().pixelColor(40, 25).rgb(),
              TessavaneColor::surfaceElevated(ColorScheme::light).rgb());

    surface.setSelected(true);
    ASSERT_NE(surface.graphicsEffect(), nullptr);
    EXPECT_TRUE(surface.graphicsEffect()->isEnabled());
    surface.setSelected(false);
    // Either outcome is accepted: the effect removed, or kept but disabled.
    EXPECT_TRUE(!surface.graphicsEffect() || !surface.graphicsEffect()->isEnabled());
}

// Hover ends while Qt hides a page, between two of the surface's children: the glow must still be there for the rest
// of that walk.
TEST_F(TessavaneSurfaceTest, DeselectingWhileItsChildrenAreHiddenKeepsTheHideSafe)
{
    QWidget page;
    auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 12, false, &page);
    auto* label = new QLabel(QStringLiteral("Binder A"), surface);
    surface->setSelected(true);
    // The page has to be visible first, or hiding it would send the label no hide event and the
    // filter would never run.
    page.show();
    struct DeselectOnHide : QObject {
        TessavaneSurface* surface;
        explicit DeselectOnHide(TessavaneSurface* target)
            : surface(target)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide) {
                surface->setSelected(false);
            }
            // Returning false lets the label still handle its own hide event.
            return false;
        }
    } deselect(surface);
    label->installEventFilter(&deselect);

    page.hide();
    EXPECT_FALSE(surface->isSelected());
    surface->setSelected(true);
    EXPECT_TRUE(surface->isSelected());
}

} // namespace
} // namespace tessavane
