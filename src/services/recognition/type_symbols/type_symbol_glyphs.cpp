/*
 * Paints one vector symbol per type with cairo. TypeSymbolGlyphs::draw clears the path, wraps the
 * target rectangle in a GlyphFrame and hands over to one shape function, which places its points
 * through the frame, then fills or strokes. Cairo's fill and stroke both empty the path, so the
 * next shape starts fresh, while subpaths gathered before a fill are painted together under one
 * rule. The pen is shared with the caller, and colour, fill rule and line settings stay set on the
 * context afterwards.
 */
#include "services/recognition/type_symbols/type_symbol_glyphs.h"

#include "services/recognition/type_symbols/type_symbol_canvas.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace tessavane {
namespace {

using GlyphPoint = std::pair<double, double>;

double glyphRadians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Fractions of the glyph rectangle, and polar points about its centre in multiples of half its smaller side.
class GlyphFrame {
public:
    explicit GlyphFrame(const TypeSymbolRect& rect)
        : m_rect(rect)
    {
    }

    const TypeSymbolRect& rect() const { return m_rect; }
    // Half the smaller side, so polar shapes stay round in an oblong rectangle: 60 × 40 gives 20.
    // Points from `at` and `fraction` stretch with the rectangle instead.
    double radius() const { return std::min(m_rect.width, m_rect.height) / 2; }
    double centerX() const { return m_rect.x + m_rect.width / 2; }
    double centerY() const { return m_rect.y + m_rect.height / 2; }

    GlyphPoint at(double fx, double fy) const { return {m_rect.x + fx * m_rect.width, m_rect.y + fy * m_rect.height}; }
    // With y growing downwards, angles turn clockwise: 0° is right of the centre, 90° below and
    // −90° above.
    GlyphPoint polar(double r, double degrees) const
    {
        return {centerX() + r * std::cos(glyphRadians(degrees)), centerY() + r * std::sin(glyphRadians(degrees))};
    }
    TypeSymbolRect fraction(double fx, double fy, double fw, double fh) const
    {
        return {m_rect.x + fx * m_rect.width, m_rect.y + fy * m_rect.height, fw * m_rect.width, fh * m_rect.height};
    }

private:
    TypeSymbolRect m_rect;
};

void glyphMoveTo(cairo_t* cr, GlyphPoint point)
{
    cairo_move_to(cr, point.first, point.second);
}

void glyphLineTo(cairo_t* cr, GlyphPoint point)
{
    cairo_line_to(cr, point.first, point.second);
}

void glyphCurveTo(cairo_t* cr, GlyphPoint first, GlyphPoint second, GlyphPoint end)
{
    cairo_curve_to(cr, first.first, first.second, second.first, second.second, end.first, end.second);
}

// Cairo has no quadratic segment; this cubic traces the same curve.
void glyphQuadTo(cairo_t* cr, GlyphPoint control, GlyphPoint end)
{
    double startX = 0;
    double startY = 0;
    cairo_get_current_point(cr, &startX, &startY);
    constexpr double twoThirds = 2.0 / 3.0;
    // Each cubic control point lies two thirds of the way from its end of the curve to the
    // quadratic control: start 0, control 3 and end 6 give 2 and 4.
    glyphCurveTo(
        cr, {startX + twoThirds * (control.first - startX), startY + twoThirds * (control.second - startY)},
        {end.first + twoThirds * (control.first - end.first), end.second + twoThirds * (control.second - end.second)},
        end);
}

void glyphPolygon(cairo_t* cr, std::initializer_list<GlyphPoint> points)
{
    bool first = true;
    for (const auto& point : points) {
        first ? glyphMoveTo(cr, point) : glyphLineTo(cr, point);
        first = false;
    }
    cairo_close_path(cr);
}

// A closed subpath, turning the same way as the polygons drawn top to bottom and then left to right, so that a
// non-zero fill of both covers their union.
void glyphEllipse(cairo_t* cr, const TypeSymbolRect& rect)
{
    // Scaling by zero would put the context into an error state, after which cairo ignores further
    // drawing. The negated test also catches NaN.
    if (!(rect.width > 0 && rect.height > 0)) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, rect.x + rect.width / 2, rect.y + rect.height / 2);
    cairo_scale(cr, rect.width / 2, rect.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 1, 0, -2 * std::numbers::pi);
    cairo_close_path(cr);
    // The path is already stored in device coordinates, so undoing the scale leaves the ellipse
    // intact and keeps a later line width undistorted.
    cairo_restore(cr);
}

void glyphSetColor(cairo_t* cr, TypeSymbolColor color)
{
    cairo_set_source_rgb(cr, color.red, color.green, color.blue);
}

void glyphFill(cairo_t* cr, TypeSymbolColor color, cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING)
{
    glyphSetColor(cr, color);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
}

void glyphStroke(cairo_t* cr, const TypeSymbolPen& pen)
{
    glyphSetColor(cr, pen.stroke);
    cairo_set_line_width(cr, pen.lineWidth);
    cairo_set_line_cap(cr, pen.cap == TypeSymbolLineCap::butt ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// 2 × points vertices alternating between the full and 0.42 of the radius, the first straight above the centre.
void glyphStarPath(cairo_t* cr, const GlyphFrame& frame, int points)
{
    const int vertices = points * 2;
    for (int k = 0; k < vertices; ++k) {
        const double r = k % 2 == 0 ? frame.radius() : 0.42 * frame.radius();
        // For 5 points the step is 36°: k = 0 lies at −90° on the full radius, k = 1 at −54° on
        // 0.42 of it.
        const auto vertex = frame.polar(r, k * 180.0 / points - 90);
        k == 0 ? glyphMoveTo(cr, vertex) : glyphLineTo(cr, vertex);
    }
    cairo_close_path(cr);
}

void glyphStar(cairo_t* cr, const GlyphFrame& frame, const TypeSymbolPen& pen)
{
    glyphStarPath(cr, frame, 5);
    glyphFill(cr, pen.fill);
}

void glyphFlame(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphMoveTo(cr, f.at(0.54, 1.00));
    glyphCurveTo(cr, f.at(0.02, 0.92), f.at(0.00, 0.58), f.at(0.12, 0.58));
    glyphCurveTo(cr, f.at(0.22, 0.32), f.at(0.32, 0.10), f.at(0.44, 0.00));
    glyphCurveTo(cr, f.at(0.66, 0.06), f.at(0.92, 0.28), f.at(0.84, 0.50));
    glyphCurveTo(cr, f.at(1.02, 0.50), f.at(0.92, 0.90), f.at(0.54, 1.00));
    cairo_close_path(cr);
    glyphMoveTo(cr, f.at(0.52, 0.86));
    glyphCurveTo(cr, f.at(0.32, 0.78), f.at(0.28, 0.50), f.at(0.42, 0.42));
    glyphCurveTo(cr, f.at(0.50, 0.32), f.at(0.54, 0.24), f.at(0.60, 0.22));
    glyphCurveTo(cr, f.at(0.72, 0.38), f.at(0.66, 0.72), f.at(0.52, 0.86));
    cairo_close_path(cr);
    // Even-odd turns the second, inner outline into a hole whichever way the two outlines turn.
    glyphFill(cr, pen.fill, CAIRO_FILL_RULE_EVEN_ODD);
}

void glyphDrop(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphMoveTo(cr, f.at(0.5, 0));
    glyphQuadTo(cr, f.at(0, 0.28), f.at(0, 0.62));
    glyphQuadTo(cr, f.at(0, 1), f.at(0.5, 1));
    glyphQuadTo(cr, f.at(1, 1), f.at(1, 0.62));
    glyphQuadTo(cr, f.at(1, 0.28), f.at(0.5, 0));
    cairo_close_path(cr);
    glyphFill(cr, pen.fill);
}

void glyphLeaf(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphMoveTo(cr, f.at(0.12, 0.92));
    glyphQuadTo(cr, f.at(1, 1), f.at(0.92, 0.18));
    glyphQuadTo(cr, f.at(0, 0), f.at(0.12, 0.92));
    cairo_close_path(cr);
    glyphFill(cr, pen.fill);
    // The fill has emptied the path, so this stroke draws just the vein, in the pen's stroke
    // colour.
    glyphMoveTo(cr, f.at(0.22, 0.82));
    glyphLineTo(cr, f.at(0.58, 0.50));
    glyphStroke(cr, pen);
}

void glyphBolt(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphPolygon(
        cr, {f.at(0.68, 0), f.at(0.42, 0.46), f.at(0.92, 0.46), f.at(0.32, 1), f.at(0.52, 0.58), f.at(0.08, 0.58)});
    glyphFill(cr, pen.fill);
}

void glyphSnowflake(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    for (int spoke = 0; spoke < 6; ++spoke) {
        // Starting again from the centre keeps the six spokes separate lines; otherwise each tip
        // would be joined to the next.
        glyphMoveTo(cr, {f.centerX(), f.centerY()});
        glyphLineTo(cr, f.polar(f.radius(), spoke * 60.0));
    }
    glyphStroke(cr, pen);
}

void glyphFist(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    const auto palm = f.fraction(0.10, 0.34, 0.80, 0.50);
    cairo_rectangle(cr, palm.x, palm.y, palm.width, palm.height);
    // Filled apart from the ellipses: cairo_rectangle turns the opposite way to glyphEllipse, so a
    // joint non-zero fill would cancel out where they overlap.
    glyphFill(cr, pen.fill);
    for (int knuckle = 0; knuckle < 4; ++knuckle) {
        // The knuckles are 0.17 apart but 0.82 of that wide, which leaves slits of about 0.03 of
        // the width. They reach down to 0.44, past the palm's top edge at 0.34.
        glyphEllipse(cr, f.fraction(0.14 + 0.17 * knuckle, 0.14, 0.17 * 0.82, 0.30));
        glyphFill(cr, pen.fill);
    }
    glyphEllipse(cr, f.fraction(0.02, 0.46, 0.22, 0.28));
    glyphFill(cr, pen.fill);
}

void glyphSkullBlob(cairo_t* cr, const GlyphFrame& f, TypeSymbolPen& pen)
{
    glyphEllipse(cr, f.fraction(0.08, 0.12, 0.84, 0.76));
    glyphFill(cr, pen.fill);
    glyphEllipse(cr, f.fraction(0.28, 0.42, 0.16, 0.16));
    glyphEllipse(cr, f.fraction(0.56, 0.42, 0.16, 0.16));
    glyphFill(cr, {0.64, 0.26, 0.63});
    // Changed after the body is filled, and left changed for the caller. The small ellipses below
    // sit centred in the larger ones: 0.28 + 0.16 / 2 and 0.32 + 0.08 / 2 both give 0.36.
    pen.fill = TypeSymbolColor::grey(0.05);
    glyphEllipse(cr, f.fraction(0.32, 0.46, 0.08, 0.08));
    glyphEllipse(cr, f.fraction(0.60, 0.46, 0.08, 0.08));
    glyphFill(cr, pen.fill);
}

void glyphMound(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphPolygon(cr, {f.at(0, 1), f.at(0.18, 0.42), f.at(0.5, 0.12), f.at(0.88, 0.48), f.at(1, 1)});
    glyphFill(cr, pen.fill);
}

void glyphWing(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphMoveTo(cr, f.at(0, 0.9));
    glyphQuadTo(cr, f.at(0.5, 0), f.at(1, 0.2));
    glyphQuadTo(cr, f.at(0.9, 0.5), f.at(0.2, 0.5));
    glyphQuadTo(cr, f.at(0, 0.5), f.at(0, 0.9));
    cairo_close_path(cr);
    glyphFill(cr, pen.fill);
}

// Two and a third turns outward from near the centre.
void glyphPsychicSpiral(cairo_t* cr, const GlyphFrame& f, TypeSymbolPen& pen)
{
    // At least 2.4: a width of 64 gives 7.04, while a width of 20 gives 2.4 instead of 2.2.
    pen.lineWidth = std::max(0.11 * f.rect().width, 2.4);
    pen.cap = TypeSymbolLineCap::round;
    constexpr int steps = 84;
    glyphMoveTo(cr, f.polar(0.06 * f.radius(), -90));
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // Radius and angle grow together: each of the 84 steps turns about 10° (846° / 84), and t
        // = 1 ends on the full radius at 756°, which is 36° after two whole turns.
        glyphLineTo(cr, f.polar(f.radius() * (0.06 + 0.94 * t), t * 360 * 2.35 - 90));
    }
    glyphStroke(cr, pen);
}

void glyphBug(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphEllipse(cr, f.fraction(0.08, 0.22, 0.38, 0.56));
    glyphEllipse(cr, f.fraction(0.52, 0.18, 0.42, 0.64));
    glyphFill(cr, pen.fill);
}

void glyphRocks(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphPolygon(cr,
                 {f.at(0.08, 0.82), f.at(0.32, 0.22), f.at(0.58, 0.28), f.at(0.88, 0.12), f.at(1, 0.78), f.at(0.5, 1)});
    glyphFill(cr, pen.fill);
}

void glyphGhost(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    glyphEllipse(cr, f.fraction(0.12, 0, 0.76, 0.70));
    // The skirt overlaps the head from 0.5 to 0.70 of the height. Both outlines turn the same way,
    // so their windings add up there; a reversed point order would leave a hole.
    glyphPolygon(cr, {f.at(0.12, 0.5), f.at(0.12, 1), f.at(0.32, 0.88), f.at(0.5, 1), f.at(0.68, 0.88), f.at(0.88, 1),
                      f.at(0.88, 0.5)});
    glyphFill(cr, pen.fill);
}

void glyphDragonMark(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    const double r = f.radius();
    const double cx = f.centerX();
    const double cy = f.centerY();
    cairo_new_sub_path(cr);
    // The right half of a small circle, from 0.68 r above the centre down to the centre itself.
    // The next arc adds the left half of the full circle, and cairo joins the two by a straight
    // line down to the bottom.
    cairo_arc(cr, cx, cy - 0.34 * r, 0.34 * r, glyphRadians(270), glyphRadians(90));
    cairo_arc(cr, cx, cy, r, glyphRadians(90), glyphRadians(270));
    cairo_close_path(cr);
    glyphEllipse(cr, {cx - 0.13 * r, cy - 0.5 * r, 0.26 * r, 0.26 * r});
    glyphFill(cr, pen.fill, CAIRO_FILL_RULE_EVEN_ODD);
    // Its left half falls on the body already painted, so it shows as a bump on the straight right
    // edge. It needs its own fill, as even-odd in the same path would cut that left half out.
    glyphEllipse(cr, {cx - 0.16 * r, cy + 0.16 * r, 0.32 * r, 0.32 * r});
    glyphFill(cr, pen.fill);
}

void glyphCrescent(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    const auto& rect = f.rect();
    glyphEllipse(cr, rect);
    const TypeSymbolRect shifted{rect.x + 0.22 * rect.width, rect.y - 0.06 * rect.height, rect.width, rect.height};
    glyphEllipse(cr, shifted.insetBy(0.02 * rect.width, 0.02 * rect.height));
    // Even-odd paints what exactly one of the two ellipses covers and leaves their overlap open.
    glyphFill(cr, pen.fill, CAIRO_FILL_RULE_EVEN_ODD);
}

void glyphHex(cairo_t* cr, const GlyphFrame& f, TypeSymbolPen& pen)
{
    // Both hexagons turn the same way, so the even-odd fill below is what opens the inner one; a
    // non-zero fill would paint it solid.
    for (const double r : {f.radius(), 0.4 * f.radius()}) {
        glyphPolygon(
            cr, {f.polar(r, -30), f.polar(r, 30), f.polar(r, 90), f.polar(r, 150), f.polar(r, 210), f.polar(r, 270)});
    }
    glyphFill(cr, pen.fill, CAIRO_FILL_RULE_EVEN_ODD);
    pen.lineWidth = std::max(0.07 * f.rect().width, 1.2);
    // Flat ends keep the spokes inside the outline: a side lies 0.866 r from the centre and a
    // spoke ends at 0.82 r. In a 64 × 64 rectangle that leaves 1.47, while round caps at line
    // width 4.48 would add 2.24.
    pen.cap = TypeSymbolLineCap::butt;
    for (const double a : {0.0, 60.0, 120.0}) {
        glyphMoveTo(cr, f.polar(0.82 * f.radius(), a));
        glyphLineTo(cr, f.polar(0.82 * f.radius(), a + 180));
    }
    glyphStroke(cr, pen);
}

void glyphSparkle(cairo_t* cr, const GlyphFrame& f, const TypeSymbolPen& pen)
{
    const auto& rect = f.rect();
    glyphStarPath(cr, GlyphFrame(rect.insetBy(0.06 * rect.width, 0.06 * rect.height)), 4);
    glyphFill(cr, pen.fill);
    glyphEllipse(cr, f.fraction(0, 0.10, 0.16, 0.16));
    glyphEllipse(cr, f.fraction(0.82, 0.70, 0.14, 0.14));
    glyphEllipse(cr, f.fraction(0.78, 0.08, 0.10, 0.10));
    glyphFill(cr, pen.fill);
}

} // namespace

// glyphSkullBlob, glyphPsychicSpiral and glyphHex write to `pen`, so a caller reusing it for a
// second symbol must set it up again.
void TypeSymbolGlyphs::draw(cairo_t* cr, PokemonTypeClassification type, const TypeSymbolRect& rect, TypeSymbolPen& pen)
{
    const GlyphFrame frame(rect);
    // Drops any path the caller left behind, which the first fill or stroke would otherwise paint
    // as well.
    cairo_new_path(cr);
    // There is no default case: a value outside those listed paints nothing.
    switch (type) {
    case PokemonTypeClassification::normal:
        return glyphStar(cr, frame, pen);
    case PokemonTypeClassification::fire:
        return glyphFlame(cr, frame, pen);
    case PokemonTypeClassification::water:
        return glyphDrop(cr, frame, pen);
    case PokemonTypeClassification::grass:
        return glyphLeaf(cr, frame, pen);
    case PokemonTypeClassification::electric:
        return glyphBolt(cr, frame, pen);
    case PokemonTypeClassification::ice:
        return glyphSnowflake(cr, frame, pen);
    case PokemonTypeClassification::fighting:
        return glyphFist(cr, frame, pen);
    case PokemonTypeClassification::poison:
        return glyphSkullBlob(cr, frame, pen);
    case PokemonTypeClassification::ground:
        return glyphMound(cr, frame, pen);
    case PokemonTypeClassification::flying:
        return glyphWing(cr, frame, pen);
    case PokemonTypeClassification::psychic:
        return glyphPsychicSpiral(cr, frame, pen);
    case PokemonTypeClassification::bug:
        return glyphBug(cr, frame, pen);
    case PokemonTypeClassification::rock:
        return glyphRocks(cr, frame, pen);
    case PokemonTypeClassification::ghost:
        return glyphGhost(cr, frame, pen);
    case PokemonTypeClassification::dragon:
        return glyphDragonMark(cr, frame, pen);
    case PokemonTypeClassification::dark:
        return glyphCrescent(cr, frame, pen);
    case PokemonTypeClassification::steel:
        return glyphHex(cr, frame, pen);
    case PokemonTypeClassification::fairy:
        return glyphSparkle(cr, frame, pen);
    }
}

} // namespace tessavane
