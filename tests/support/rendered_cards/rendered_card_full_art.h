#pragma once

#include <cairo.h>
#include <cstdint>

// The parts of a full-art face: its artwork runs under everything printed on it, so its text is lit from behind by
// whatever colour lies there.
namespace tessavane::RenderedCardFullArt {

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// A thin border of `border`, then the seeded artwork of overlapping shapes in shades of `type` across the whole
// card inside it, diagonal stripes of holographic sheen over all of it, and the artwork darkening towards the bottom
// edge under the identity line.
void paintFace(cairo_t* cr, double width, double height, double inset, Colour border, Colour type,
               std::uint64_t artworkSeed);

// A dark, see-through panel behind the moves.
void paintPanel(cairo_t* cr, double left, double top, double width, double height);

// Fills the current path (set text) in `fill` over a dark rim of `rim` pixels, as full-art text is printed.
void fillOutlined(cairo_t* cr, Colour fill, double rim);

} // namespace tessavane::RenderedCardFullArt
