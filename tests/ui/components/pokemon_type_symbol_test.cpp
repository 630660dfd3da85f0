/*
 * Checks the symbol widget for a Pokémon type in its two ways of drawing: a filled circle in the
 * type's own colour, or a bitmap from an installed renderer. The renderer is shared by all
 * symbols, so the test that installs one also removes it again. The widgets are painted into
 * images whose pixels are then compared.
 */
#include "services/recognition/type_symbols/pokemon_type_symbol_renderer.h"
#include "support/painted_alone.h"
#include "ui/components/pokemon_type_symbol.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PokemonTypeSymbolTest, EveryTypeHasItsColourAndALabel)
{
    struct Case {
        PokemonTypeClassification type;
        double red;
        double green;
        double blue;
    };
    using enum PokemonTypeClassification;
    const Case cases[] = {
        {normal, 0.93, 0.93, 0.88},   {fire, 0.93, 0.22, 0.16},     {water, 0.22, 0.52, 0.93},
        {grass, 0.27, 0.70, 0.28},    {electric, 0.97, 0.82, 0.12}, {ice, 0.58, 0.86, 0.86},
        {fighting, 0.68, 0.38, 0.16}, {poison, 0.52, 0.22, 0.68},   {ground, 0.89, 0.75, 0.40},
        {flying, 0.62, 0.72, 0.92},   {psychic, 0.70, 0.20, 0.76},  {bug, 0.65, 0.73, 0.12},
        {rock, 0.72, 0.63, 0.31},     {ghost, 0.45, 0.34, 0.59},    {dragon, 0.30, 0.24, 0.78},
        {dark, 0.28, 0.24, 0.22},     {steel, 0.55, 0.60, 0.70},    {fairy, 0.95, 0.58, 0.74},
    };
    // Stops the test when a type is listed without a row here; the loop alone would pass it over.
    ASSERT_EQ(std::size(cases), allPokemonTypeClassifications().size());
    for (const auto& entry : cases) {
        const QColor colour = PokemonTypeSymbol::fallbackColor(entry.type);
        // The tolerance is finer than an 8-bit channel: 0.93 stored as 237 / 255 is 0.9294, about
        // 0.0006 off, and would fail.
        EXPECT_NEAR(colour.redF(), entry.red, 1e-4) << toString(entry.type);
        EXPECT_NEAR(colour.greenF(), entry.green, 1e-4) << toString(entry.type);
        EXPECT_NEAR(colour.blueF(), entry.blue, 1e-4) << toString(entry.type);
        EXPECT_EQ(colour.alphaF(), 1.0F);

        const PokemonTypeSymbol symbol(entry.type, 20);
        EXPECT_EQ(symbol.accessibleName().toStdString(), pokemonTypeAccessibilityLabel(entry.type));
        // A label lookup that falls back to returning its key would be caught here.
        EXPECT_NE(symbol.accessibleName().toStdString(), pokemonTypeAccessibilityLabelKey(entry.type));
    }
}

TEST(PokemonTypeSymbolTest, WithoutABitmapACircleOfTheTypesColour)
{
    PokemonTypeSymbol symbol(PokemonTypeClassification::fire, 24);
    symbol.setObjectName(QStringLiteral("card.type.fire"));
    EXPECT_EQ(symbol.size(), QSize(24, 24));
    const QImage image = testing::paintedAlone(symbol);
    // Fire's fractions times 255, rounded: 0.93 gives 237, 0.22 gives 56 and 0.16 gives 41.
    EXPECT_EQ(image.pixelColor(12, 12).rgb(), QColor(237, 56, 41).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // round, not square
}

// Answers with an opaque blue square, a colour that differs from water's own, so the pixels tell
// which way of drawing was used.
class SolidRenderer : public PokemonTypeSymbolRenderer {
public:
    std::optional<TypeSymbolBitmap> image(PokemonTypeClassification, double size, double scale) const override
    {
        requests.emplace_back(size, scale);
        TypeSymbolBitmap bitmap;
        bitmap.side = std::max(16, static_cast<int>(std::lround(size * scale)));
        for (int pixel = 0; pixel < bitmap.side * bitmap.side; ++pixel) {
            // Four bytes a pixel in the order red, green, blue, alpha; a side of 16 makes 1024
            // bytes.
            bitmap.rgba.insert(bitmap.rgba.end(), {0, 0, 255, 255});
        }
        return bitmap;
    }

    // Mutable because image() is const and still has to log the size and scale it was asked for.
    mutable std::vector<std::pair<double, double>> requests;
};

TEST(PokemonTypeSymbolTest, TheRenderersBitmapIsFittedIntoTheFrame)
{
    auto renderer = std::make_shared<SolidRenderer>();
    PokemonTypeSymbol::installRenderer(renderer);
    PokemonTypeSymbol symbol(PokemonTypeClassification::water, 5);
    const QImage image = testing::paintedAlone(symbol);
    // Removed before the checks, since a failing ASSERT leaves the test at once and would keep
    // this renderer for later tests.
    PokemonTypeSymbol::installRenderer(nullptr);

    // Asked at scale 2 (10 pixels, which the renderer raises to 16) and still drawn within 5 × 5.
    ASSERT_FALSE(renderer->requests.empty());
    EXPECT_EQ(renderer->requests.front(), std::make_pair(5.0, 2.0));
    EXPECT_EQ(image.size(), QSize(5, 5));
    // The corner is blue too: a bitmap fills the square frame, where the circle would leave the
    // corner clear.
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(0, 0, 255).rgb());
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), QColor(0, 0, 255).rgb());
}

} // namespace
} // namespace tessavane
