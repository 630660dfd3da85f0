/*
 * Draws the small printed marks of a card with cairo and finds which suffix of a name is printed
 * as a logo. The text found by suffixLogoOf can be measured with suffixLogoAdvance and drawn with
 * drawSuffixLogo; both pick their font through marksLogoFont, so they agree on the letters. The
 * two logo functions restore the context's state, while fillMetalBar and fillStar leave their own
 * source set on it.
 */
#include "support/rendered_cards/rendered_card_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace tessavane::RenderedCardMarks {

namespace {

using MarksPattern = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;

// Logos are wider than the name's letters: a heavier, slanted hand.
constexpr double marksLogoWidening = 1.05;

// Adds four quarter arcs clockwise from the top right corner; cairo joins them with the straight
// sides. The radius must not exceed half the shorter side, or the arcs overlap.
void marksRoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Without this, cairo would draw a line from an earlier current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

void marksLogoFont(cairo_t* cr, const char* fontFamily, double size)
{
    cairo_select_font_face(cr, fontFamily, CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

} // namespace

std::optional<std::string> suffixLogoOf(std::string_view name)
{
    static constexpr std::array<std::string_view, 9> logos{"V-UNION", "VSTAR", "VMAX", "BREAK", "GX",
                                                           "EX",      "ex",    "V",    "LEGEND"};
    for (const auto logo : logos) {
        // The logo has to be the whole last word, with something before the space. "Pikachu VMAX"
        // has 12 characters, more than 4 + 1, and index 12 - 4 - 1 = 7 is the space. The size test
        // runs first so that the index cannot wrap below zero.
        if (name.size() > logo.size() + 1 && name.ends_with(logo) && name[name.size() - logo.size() - 1] == ' ') {
            return std::string(logo);
        }
    }
    return std::nullopt;
}

void fillMetalBar(cairo_t* cr, double x, double y, double width, double height)
{
    // The gradient is placed in card coordinates, so it has to start at the bar's own `y` to run
    // over its full height.
    MarksPattern metal(cairo_pattern_create_linear(0, y, 0, y + height), &cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgb(metal.get(), 0, 0.93, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(metal.get(), 0.45, 0.70, 0.72, 0.76);
    cairo_pattern_add_color_stop_rgb(metal.get(), 0.55, 0.86, 0.87, 0.90);
    cairo_pattern_add_color_stop_rgb(metal.get(), 1, 0.62, 0.64, 0.68);
    marksRoundedRectangle(cr, x, y, width, height, height / 3);
    cairo_set_source(cr, metal.get());
    cairo_fill(cr);
}

double suffixLogoAdvance(cairo_t* cr, const char* fontFamily, std::string_view logo, double size)
{
    cairo_save(cr);
    marksLogoFont(cr, fontFamily, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, std::string(logo).c_str(), &extents);
    cairo_restore(cr);
    // An advance of 200 is reported as 210. The letters are drawn at their plain advance, so the
    // rest is room after them.
    return extents.x_advance * marksLogoWidening;
}

PixelBox drawSuffixLogo(cairo_t* cr, const char* fontFamily, std::string_view logo, double left, double centerY,
                        double size)
{
    cairo_save(cr);
    marksLogoFont(cr, fontFamily, size);
    const std::string owned(logo);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, owned.c_str(), &extents);
    // Centres the ink of letters that stand on the baseline: with a middle of 148 and a height of
    // 40 the baseline is 168 and the ink starts at 128.
    const double baseline = centerY + extents.height / 2;
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, owned.c_str());
    MarksPattern fill(cairo_pattern_create_linear(0, baseline - extents.height, 0, baseline), &cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgb(fill.get(), 0, 1.0, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(fill.get(), 1, 0.85, 0.55, 0.10);
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.10, 0.10);
    // The rim is drawn over the fill, so half of it covers the letters' edge. It is 4 pixels at
    // size 64 and never below 2.
    cairo_set_line_width(cr, std::max(2.0, size / 16));
    cairo_stroke(cr);
    cairo_restore(cr);
    // The vertical bearing is negative for ink above the baseline, so adding it gives the top. The
    // box covers the letters without the outer half of the rim.
    return {left + extents.x_bearing, baseline + extents.y_bearing, extents.width, extents.height};
}

void fillStar(cairo_t* cr, double centerX, double centerY, double radius, double red, double green, double blue)
{
    cairo_new_path(cr);
    for (int point = 0; point < 10; ++point) {
        // Ten points 36 degrees apart, starting straight up; even ones are the tips and odd ones
        // the notches at 0.45 of the radius.
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        const double reach = point % 2 == 0 ? radius : radius * 0.45;
        cairo_line_to(cr, centerX + reach * std::cos(angle), centerY + reach * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_fill(cr);
}

} // namespace tessavane::RenderedCardMarks
