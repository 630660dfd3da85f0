/*
 * Paints the parts of a full-art card with cairo: the bordered face with its generated artwork,
 * the panel behind the moves, and rimmed text. paintFace works from back to front inside one clip
 * and takes its shapes, colours and stripes from a single generator, so adding or moving a draw
 * changes the artwork that follows it. paintPanel and fillOutlined draw over whatever the context
 * already holds, so they belong after the face.
 */
#include "support/rendered_cards/rendered_card_full_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace tessavane::RenderedCardFullArt {
namespace {

// The same shapes for the same seed.
class FullArtRandom {
public:
    // Setting the lowest bit keeps the state from being zero, which xorshift can never leave.
    // Seeds 6 and 7 therefore give the same sequence.
    explicit FullArtRandom(std::uint64_t seed)
        : m_state(seed | 1)
    {
    }
    double unit()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        // One of 10000 steps from 0 to 0.9999, so 1 itself is never returned.
        return static_cast<double>(m_state % 10000) / 10000.0;
    }

private:
    std::uint64_t m_state;
};

// Moves each channel towards white first, then scales it down. A channel of 0.2 with a white share
// of 0.25 becomes 0.4, and darkening by 0.85 leaves 0.34.
Colour fullArtShade(Colour colour, double whiteShare, double darken)
{
    return {(colour.red + (1 - colour.red) * whiteShare) * darken,
            (colour.green + (1 - colour.green) * whiteShare) * darken,
            (colour.blue + (1 - colour.blue) * whiteShare) * darken};
}

} // namespace

void paintFace(cairo_t* cr, double width, double height, double inset, Colour border, Colour type,
               std::uint64_t artworkSeed)
{
    cairo_set_source_rgb(cr, border.red, border.green, border.blue);
    cairo_paint(cr);
    cairo_save(cr);
    // The clip holds until the restore at the end and protects the border, since the shapes and
    // stripes below run well past the card's edges.
    cairo_rectangle(cr, inset, inset, width - 2 * inset, height - 2 * inset);
    cairo_clip(cr);
    const auto ground = fullArtShade(type, 0.25, 0.85);
    cairo_set_source_rgb(cr, ground.red, ground.green, ground.blue);
    cairo_paint(cr);
    FullArtRandom random(artworkSeed ^ 0xF011A47ULL);
    // Large triangles in the type's shades and a few of other colours, as painted artwork runs edge to edge.
    for (int shape = 0; shape < 22; ++shape) {
        const double x = random.unit() * width;
        const double y = random.unit() * height;
        const double reach = 120 + random.unit() * 420;
        cairo_new_path(cr);
        for (int corner = 0; corner < 3; ++corner) {
            // Each corner lies on a circle of radius `reach` around (x, y), so a triangle can come
            // out as a thin sliver when its angles fall close together.
            const double angle = random.unit() * 2 * std::numbers::pi;
            cairo_line_to(cr, x + std::cos(angle) * reach, y + std::sin(angle) * reach);
        }
        cairo_close_path(cr);
        const bool other = random.unit() < 0.3;
        const Colour colour = other ? Colour{random.unit(), random.unit(), random.unit()}
                                    : fullArtShade(type, random.unit() * 0.7, 0.55 + random.unit() * 0.45);
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, 0.85);
        cairo_fill(cr);
    }
    // The sheen: thin light stripes slanting across the card.
    const double slope = 0.55 + random.unit() * 0.5;
    // Stripes lean right by up to about 1.05 times the height on their way down, so they must
    // start a full height left of the card to cover its lower left corner too.
    for (double start = -height; start < width; start += 48 + random.unit() * 60) {
        cairo_new_path(cr);
        cairo_move_to(cr, start, 0);
        cairo_line_to(cr, start + height * slope, height);
        cairo_set_line_width(cr, 3 + random.unit() * 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12 + random.unit() * 0.2);
        cairo_stroke(cr);
    }
    // The artwork darkens towards the bottom edge, where the identity line is printed over it.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> shade(
        cairo_pattern_create_linear(0, height * 0.8, 0, height), &cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.5, 0.02, 0.02, 0.05, 0.5);
    cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0.02, 0.02, 0.05, 0.6);
    cairo_rectangle(cr, 0, height * 0.8, width, height * 0.2);
    // cairo takes its own reference to the pattern, so the unique_ptr can release this one at the
    // end of the function.
    cairo_set_source(cr, shade.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintPanel(cairo_t* cr, double left, double top, double width, double height)
{
    // Drops any path left on the context, which would otherwise be filled along with the panel.
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, width, height);
    cairo_set_source_rgba(cr, 0.08, 0.09, 0.16, 0.55);
    cairo_fill(cr);
}

void fillOutlined(cairo_t* cr, Colour fill, double rim)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke is centred on the outline, so only half its width falls outside the letters: a rim
    // of 3 needs a line of 6. The fill comes second to cover the inner half.
    cairo_set_line_width(cr, rim * 2);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, fill.red, fill.green, fill.blue);
    cairo_fill(cr);
}

} // namespace tessavane::RenderedCardFullArt
