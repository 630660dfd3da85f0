/*
 * Checks that type symbols paint with the renderer installed at start-up, both for a symbol on its
 * own and for the one inside the card page's identity header. Each test paints the symbol alone,
 * compares it pixel for pixel with an image built straight from the Cairo renderer, and looks for
 * the dark glyph. The installed renderer is shared by the whole process, so the fixture installs
 * it before each test and removes it afterwards.
 */
#include "app/tessavane_desktop_app.h"
#include "features/card_details/card_details_identity_header.h"
#include "services/recognition/type_symbols/cairo_pokemon_type_symbol_renderer.h"
#include "support/painted_alone.h"
#include "ui/components/pokemon_type_symbol.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class TypeSymbolInstallationTest : public ::testing::Test {
protected:
    void SetUp() override { TessavaneDesktopApp::installTypeSymbolRenderer(); }
    void TearDown() override { PokemonTypeSymbol::installRenderer(nullptr); }

    // The renderer's own bitmap, fitted into the symbol's frame as any picture is drawn.
    static QImage expectedSymbol(PokemonTypeClassification type, const QSize& size)
    {
        const auto bitmap = CairoPokemonTypeSymbolRenderer().image(type, size.width(), PokemonTypeSymbol::renderScale);
        EXPECT_TRUE(bitmap.has_value());
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // EXPECT_TRUE does not stop the function, so an empty bitmap must be caught before it is
        // dereferenced below.
        if (!bitmap) {
            return image;
        }
        // This QImage uses the bitmap's bytes without copying them, so the bitmap has to outlive
        // it. Four bytes a pixel make a row side * 4 bytes long.
        const QImage badge(bitmap->rgba.data(), bitmap->side, bitmap->side, bitmap->side * 4,
                           QImage::Format_RGBA8888_Premultiplied);
        QPainter painter(&image);
        // The hints affect the blended edge pixels, and the tests compare images exactly.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), badge);
        return image;
    }

    // The fallback disc has one colour; the badge adds its dark glyph.
    static bool showsGlyphInk(const QImage& image)
    {
        for (int row = 0; row < image.height(); ++row) {
            for (int column = 0; column < image.width(); ++column) {
                const QColor colour = image.pixelColor(column, row);
                // Full opacity is required because a transparent pixel also reads as black. Blue
                // is left out: (20, 20, 60) counts as ink, (200, 30, 20) does not.
                if (colour.alpha() == 255 && colour.red() < 40 && colour.green() < 40) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(TypeSymbolInstallationTest, AfterStartUpASymbolPaintsTheRenderersBadge)
{
    PokemonTypeSymbol symbol(PokemonTypeClassification::fire, 48);
    const QImage painted = testing::paintedAlone(symbol);
    EXPECT_EQ(painted, expectedSymbol(PokemonTypeClassification::fire, symbol.size()));
    EXPECT_TRUE(showsGlyphInk(painted));
    // Beside the glyph the badge keeps the type's colour.
    const QColor disc = painted.pixelColor(8, 24);
    const QColor fire = PokemonTypeSymbol::fallbackColor(PokemonTypeClassification::fire);
    EXPECT_NEAR(disc.red(), fire.red(), 1);
    EXPECT_NEAR(disc.green(), fire.green(), 1);
    EXPECT_NEAR(disc.blue(), fire.blue(), 1);
}

TEST_F(TypeSymbolInstallationTest, TheCardPagesIdentityHeaderShowsTheBadge)
{
    CardDetailsSnapshot snapshot;
    snapshot.catalog.card.name = "Pikachu";
    snapshot.catalog.set.name = "Base Set";
    snapshot.catalog.series.name = "Base";
    TCGType lightning;
    // The catalog's name "Lightning" has to be classified as electric.
    lightning.name = "Lightning";
    snapshot.catalog.tcgTypes = {lightning};
    const CardDetailsIdentityHeader header(snapshot, CatalogNavigationClient{});

    auto* symbol = header.findChild<PokemonTypeSymbol*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->type(), PokemonTypeClassification::electric);
    const QImage painted = testing::paintedAlone(*symbol);
    EXPECT_EQ(painted, expectedSymbol(PokemonTypeClassification::electric, symbol->size()));
    EXPECT_TRUE(showsGlyphInk(painted));
}

} // namespace
} // namespace tessavane
