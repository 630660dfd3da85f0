#pragma once

#include <cairo.h>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::RenderedCardMarks {

// A box in pixels of the card, origin at the top-left corner.
struct PixelBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The suffix a card name ends with that today's cards print as a logo ("VMAX" of "Pikachu VMAX"); none otherwise.
std::optional<std::string> suffixLogoOf(std::string_view name);

// A rounded bar in a silver gradient, top to bottom, as today's name bars are printed.
void fillMetalBar(cairo_t* cr, double x, double y, double width, double height);

// Slanted heavy letters with a dark rim and a gold-to-white fill, their middle at `centerY`; the ink box drawn.
PixelBox drawSuffixLogo(cairo_t* cr, const char* fontFamily, std::string_view logo, double left, double centerY,
                        double size);
// How far a logo drawn at `size` reaches.
double suffixLogoAdvance(cairo_t* cr, const char* fontFamily, std::string_view logo, double size);

// A five-pointed star filled in one colour.
void fillStar(cairo_t* cr, double centerX, double centerY, double radius, double red, double green, double blue);

} // namespace tessavane::RenderedCardMarks
