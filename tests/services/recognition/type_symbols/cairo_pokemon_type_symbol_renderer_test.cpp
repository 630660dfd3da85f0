/*
 * Checks the pixels of rendered type badges and of the canvas that draws their glyphs. The badge
 * tests render at scale 2, so a size of 48 gives a side of 96, and then read single pixels back to
 * compare alpha, disc colour and ink with fractions of 255. The canvas tests skip the renderer and
 * draw glyphs straight onto a canvas with a pen of their own, which shows what a glyph does to
 * that pen and that the canvas adds no disc.
 */
#include "services/recognition/type_symbols/cairo_pokemon_type_symbol_renderer.h"
#include "services/recognition/type_symbols/type_symbol_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

// Channels are held as int, so thresholds and tolerances are worked out in plain signed
// arithmetic.
struct SymbolRendererPixel {
    int red;
    int green;
    int blue;
    int alpha;
};

SymbolRendererPixel symbolRendererPixelAt(const TypeSymbolBitmap& bitmap, int column, int row)
{
    // Rows are packed without padding, four bytes to a pixel, red first. At side 96, column 10 of
    // row 48 starts at (48 * 96 + 10) * 4 = 18472. Column and row must lie within 0 to side - 1,
    // as nothing here checks them.
    const auto offset =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.side) + static_cast<std::size_t>(column)) * 4;
    return {bitmap.rgba[offset], bitmap.rgba[offset + 1], bitmap.rgba[offset + 2], bitmap.rgba[offset + 3]};
}

TypeSymbolBitmap symbolRendererBadge(PokemonTypeClassification type, double size = 48)
{
    // The fixed scale of 2 turns the default size of 48 into the 96-pixel side on which the
    // coordinates in the tests below rest.
    const auto bitmap = CairoPokemonTypeSymbolRenderer().image(type, size, 2);
    EXPECT_TRUE(bitmap.has_value());
    return bitmap.value_or(TypeSymbolBitmap{});
}

TEST(CairoPokemonTypeSymbolRendererTest, SidesAreRoundedRaisedToSixteenAndBounded)
{
    const CairoPokemonTypeSymbolRenderer renderer;
    struct SideCase {
        double size;
        double scale;
        int side;
    };
    // The side is size times scale, rounded and then raised to 16: 4 * 2 = 8 becomes 16, 10.3 * 2
    // = 20.6 becomes 21, and a zero size still gives 16.
    for (const auto& entry : {SideCase{4, 2, 16}, SideCase{48, 2, 96}, SideCase{10.3, 2, 21}, SideCase{0, 2, 16}}) {
        const auto bitmap = renderer.image(PokemonTypeClassification::water, entry.size, entry.scale);
        ASSERT_TRUE(bitmap.has_value()) << entry.size;
        EXPECT_EQ(bitmap->side, entry.side) << entry.size;
        EXPECT_EQ(bitmap->rgba.size(), static_cast<std::size_t>(entry.side * entry.side * 4)) << entry.size;
    }
    // Sizes that are not finite, or that ask for a side of 2,000,000 pixels, give no bitmap at all
    // and are not clamped to a limit.
    EXPECT_FALSE(renderer.image(PokemonTypeClassification::water, std::numeric_limits<double>::infinity(), 2));
    EXPECT_FALSE(renderer.image(PokemonTypeClassification::water, std::nan(""), 2));
    EXPECT_FALSE(renderer.image(PokemonTypeClassification::water, 1e6, 2));
}

TEST(CairoPokemonTypeSymbolRendererTest, TheDiscSpansFourPercentInFromEachEdge)
{
    // At side 96 the disc runs from 3.84 to 92.16 pixels: pixels 3 and 92 are covered a sixth, 2 and 93 not at all.
    const auto bitmap = symbolRendererBadge(PokemonTypeClassification::fire);
    ASSERT_EQ(bitmap.side, 96);
    // Walks the middle row and then the middle column, so a disc that is shifted or stretched
    // along one axis fails.
    for (const bool across : {true, false}) {
        const auto alphaAt = [&](int position) {
            return across ? symbolRendererPixelAt(bitmap, position, 48).alpha
                          : symbolRendererPixelAt(bitmap, 48, position).alpha;
        };
        EXPECT_EQ(alphaAt(2), 0);
        // 0.16 * 255 is about 41; the wide tolerance leaves room for the curve of the edge and for
        // the rasterizer's rounding.
        EXPECT_NEAR(alphaAt(3), 0.16 * 255, 20);
        EXPECT_EQ(alphaAt(4), 255);
        EXPECT_EQ(alphaAt(91), 255);
        EXPECT_NEAR(alphaAt(92), 0.16 * 255, 20);
        EXPECT_EQ(alphaAt(93), 0);
    }
    EXPECT_EQ(symbolRendererPixelAt(bitmap, 0, 0).alpha, 0);
    // Column 10 lies inside the disc but left of the glyph, which begins near 19.74, so this pixel
    // shows the bare disc colour, about (237, 56, 41).
    const auto disc = symbolRendererPixelAt(bitmap, 10, 48);
    EXPECT_NEAR(disc.red, 0.93 * 255, 1);
    EXPECT_NEAR(disc.green, 0.22 * 255, 1);
    EXPECT_NEAR(disc.blue, 0.16 * 255, 1);
}

TEST(CairoPokemonTypeSymbolRendererTest, GlyphInkIsLighterOnlyOnThePaleFilledBadges)
{
    // The darkest pixel of each badge is its glyph's ink. The ice glyph is stroked only, and strokes are always 0.05.
    for (const auto type : allPokemonTypeClassifications()) {
        using enum PokemonTypeClassification;
        const double grey = (type == normal || type == electric) ? 0.12 : 0.05;
        const auto bitmap = symbolRendererBadge(type);
        SymbolRendererPixel darkest{255, 255, 255, 255};
        for (int row = 0; row < bitmap.side; ++row) {
            for (int column = 0; column < bitmap.side; ++column) {
                const auto pixel = symbolRendererPixelAt(bitmap, column, row);
                // Only fully opaque pixels count, which keeps the blended rim of the disc out. Red
                // alone picks the darkest pixel; the checks on green and blue afterwards prove
                // that the ink is a neutral grey, about 31 for normal and electric and 13 for the
                // rest.
                if (pixel.alpha == 255 && pixel.red < darkest.red) {
                    darkest = pixel;
                }
            }
        }
        EXPECT_NEAR(darkest.red, grey * 255, 1.01) << toString(type);
        EXPECT_NEAR(darkest.green, grey * 255, 1.01) << toString(type);
        EXPECT_NEAR(darkest.blue, grey * 255, 1.01) << toString(type);
    }
}

TEST(CairoPokemonTypeSymbolRendererTest, TheStarPointsUpwards)
{
    // Glyph rectangle at side 96: 19.74 to 76.26; the top point reaches 19.74 and the bottom notch rises to 59.9.
    const auto bitmap = symbolRendererBadge(PokemonTypeClassification::normal);
    // The star's ink is about 31, so 40 separates it from the disc. Columns 47 and 48 lie on
    // either side of the centre line; a star turned upside down would leave them clear at row 22
    // and inked at row 66.
    const auto ink = [&](int column, int row) { return symbolRendererPixelAt(bitmap, column, row).red < 40; };
    EXPECT_TRUE(ink(47, 22));
    EXPECT_TRUE(ink(48, 22));
    EXPECT_FALSE(ink(47, 66));
    EXPECT_FALSE(ink(48, 66));
    EXPECT_FALSE(ink(30, 22));
}

TEST(TypeSymbolCanvasTest, SomeGlyphsChangeThePenTheyAreDrawnWith)
{
    auto canvas = TypeSymbolCanvas::make(64);
    ASSERT_TRUE(canvas.has_value());
    const TypeSymbolRect rect{10, 10, 40, 40};
    const TypeSymbolPen start{.fill = TypeSymbolColor::grey(0.5), .lineWidth = 1};
    struct PenCase {
        PokemonTypeClassification type;
        TypeSymbolPen after;
    };
    // The pen is changed in the caller's hands: with a rectangle 40 wide, psychic leaves a width
    // of 4.4 (0.11 of it) and steel 2.8 (0.07 of it). Fire stands for the glyphs that leave the
    // pen as it was.
    const PenCase cases[] = {
        {PokemonTypeClassification::psychic, {.fill = TypeSymbolColor::grey(0.5), .lineWidth = 4.4}},
        {PokemonTypeClassification::steel,
         {.fill = TypeSymbolColor::grey(0.5), .lineWidth = 2.8, .cap = TypeSymbolLineCap::butt}},
        {PokemonTypeClassification::poison, {.fill = TypeSymbolColor::grey(0.05), .lineWidth = 1}},
        {PokemonTypeClassification::fire, start},
    };
    for (const auto& entry : cases) {
        // Each case starts from a fresh copy, or the width left by psychic would carry over into
        // steel.
        TypeSymbolPen pen = start;
        canvas->drawGlyph(entry.type, rect, pen);
        EXPECT_EQ(pen.fill, entry.after.fill) << toString(entry.type);
        EXPECT_NEAR(pen.lineWidth, entry.after.lineWidth, 1e-9) << toString(entry.type);
        EXPECT_EQ(pen.cap, entry.after.cap) << toString(entry.type);
    }
    // The psychic spiral's width has a floor of 2.4 pixels.
    TypeSymbolPen small = start;
    canvas->drawGlyph(PokemonTypeClassification::psychic, {0, 0, 10, 10}, small);
    EXPECT_DOUBLE_EQ(small.lineWidth, 2.4);
}

TEST(TypeSymbolCanvasTest, AGlyphAloneUsesThePensColoursOnTheFilledCanvas)
{
    auto canvas = TypeSymbolCanvas::make(64);
    ASSERT_TRUE(canvas.has_value());
    canvas->fill(TypeSymbolPalette::creamField);
    TypeSymbolPen pen{.fill = TypeSymbolColor::grey(0.05), .stroke = TypeSymbolColor::grey(0.05), .lineWidth = 2};
    // The inset of 11.52 is 0.18 of the side of 64, so the glyph gets a square of 40.96 and pixel
    // (1, 1) keeps the plain fill, opaque where a badge's corner would be transparent.
    canvas->drawGlyph(PokemonTypeClassification::water, canvas->bounds().insetBy(11.52, 11.52), pen);
    const auto bitmap = canvas->bitmap();
    const auto corner = symbolRendererPixelAt(bitmap, 1, 1);
    EXPECT_NEAR(corner.red, 0.96 * 255, 1);
    EXPECT_NEAR(corner.green, 0.94 * 255, 1);
    EXPECT_NEAR(corner.blue, 0.86 * 255, 1);
    EXPECT_EQ(corner.alpha, 255);
    EXPECT_NEAR(symbolRendererPixelAt(bitmap, 32, 40).red, 0.05 * 255, 1);
    EXPECT_FALSE(TypeSymbolCanvas::make(0));
    EXPECT_FALSE(TypeSymbolCanvas::make(TypeSymbolCanvas::maximumSide + 1));
}

} // namespace
} // namespace tessavane
