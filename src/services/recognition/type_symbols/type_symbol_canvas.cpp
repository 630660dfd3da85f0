/*
 * Draws type symbols on a Cairo image surface and copies the result out as RGBA bytes. make is the
 * one way to get a new canvas; afterwards fill, drawBadge and drawGlyph paint over what is already
 * there, so their order decides what is visible. All drawing goes through one shared Cairo
 * context, whose state is saved and restored around temporary changes. bitmap reads the pixels
 * without ending the canvas, so drawing may go on afterwards.
 */
#include "services/recognition/type_symbols/type_symbol_canvas.h"

#include "services/recognition/type_symbols/type_symbol_glyphs.h"

#include <algorithm>
#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace tessavane {

// Owns both Cairo handles. The destructor copes with a half-built object, which lets make return
// early after any failed step.
struct TypeSymbolCanvas::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
    int side = 0;

    ~Surface()
    {
        // The context goes first because it draws on the surface.
        if (context) {
            cairo_destroy(context);
        }
        if (surface) {
            cairo_surface_destroy(surface);
        }
    }
};

std::optional<TypeSymbolCanvas> TypeSymbolCanvas::make(int side)
{
    if (side < 1 || side > maximumSide) {
        return std::nullopt;
    }
    auto surface = std::make_unique<Surface>();
    surface->side = side;
    surface->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    // Cairo reports failure through an error object rather than a null pointer, so the status has
    // to be asked for.
    if (cairo_surface_status(surface->surface) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    surface->context = cairo_create(surface->surface);
    if (cairo_status(surface->context) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    // Cairo's user space already has y growing downwards, as every canvas of the symbols does.
    cairo_set_antialias(surface->context, CAIRO_ANTIALIAS_GRAY);
    return TypeSymbolCanvas(std::move(surface));
}

TypeSymbolCanvas::TypeSymbolCanvas(std::unique_ptr<Surface> surface)
    : m_surface(std::move(surface))
{
}

// Defaulted here, where Surface is a complete type; unique_ptr needs that to delete it. A
// moved-from canvas has no surface left and must not be drawn on or queried.
TypeSymbolCanvas::TypeSymbolCanvas(TypeSymbolCanvas&&) noexcept = default;
TypeSymbolCanvas& TypeSymbolCanvas::operator=(TypeSymbolCanvas&&) noexcept = default;
TypeSymbolCanvas::~TypeSymbolCanvas() = default;

int TypeSymbolCanvas::side() const
{
    return m_surface->side;
}

TypeSymbolRect TypeSymbolCanvas::bounds() const
{
    const auto side = static_cast<double>(m_surface->side);
    return {0, 0, side, side};
}

void TypeSymbolCanvas::fill(TypeSymbolColor color)
{
    cairo_t* cr = m_surface->context;
    cairo_save(cr);
    cairo_set_source_rgb(cr, color.red, color.green, color.blue);
    // SOURCE replaces the pixels, alpha included, instead of blending with them. The restore
    // brings back the previous operator for later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

void TypeSymbolCanvas::drawBadge(PokemonTypeClassification type, const TypeSymbolRect& rect)
{
    // Written as a negation so that NaN sizes are refused too. A zero scale would put the context
    // into a lasting error state.
    if (!(rect.width > 0 && rect.height > 0)) {
        return;
    }
    cairo_t* cr = m_surface->context;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, rect.x + rect.width / 2, rect.y + rect.height / 2);
    cairo_scale(cr, rect.width / 2, rect.height / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The path survives the restore because it is not part of the saved state. The unit circle
    // thus stays an ellipse in canvas pixels while the scaling is gone again.
    cairo_restore(cr);
    const auto badge = TypeSymbolPalette::badge(type);
    cairo_set_source_rgb(cr, badge.red, badge.green, badge.blue);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);

    // The pen is local, so changes a glyph makes to it end with this badge. The line is 4.5 % of
    // the width but at least one pixel: 2.88 for a width of 64, and 1 instead of 0.9 for a width
    // of 20.
    TypeSymbolPen pen{
        .fill = TypeSymbolPalette::glyphFill(type),
        .stroke = TypeSymbolPalette::glyphStroke,
        .lineWidth = std::max(0.045 * rect.width, 1.0),
        .cap = TypeSymbolLineCap::round,
    };
    drawGlyph(type, rect.insetBy(0.18 * rect.width, 0.18 * rect.height), pen);
}

void TypeSymbolCanvas::drawGlyph(PokemonTypeClassification type, const TypeSymbolRect& rect, TypeSymbolPen& pen)
{
    if (!(rect.width > 0 && rect.height > 0)) {
        return;
    }
    cairo_t* cr = m_surface->context;
    // Protects the context's state from the glyph routine; the pen is outside that protection.
    cairo_save(cr);
    TypeSymbolGlyphs::draw(cr, type, rect, pen);
    cairo_restore(cr);
}

TypeSymbolBitmap TypeSymbolCanvas::bitmap() const
{
    cairo_surface_t* surface = m_surface->surface;
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const int side = m_surface->side;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    TypeSymbolBitmap bitmap;
    bitmap.side = side;
    bitmap.rgba.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    auto* out = bitmap.rgba.data();
    for (int row = 0; row < side; ++row) {
        // Rows are stepped by stride, which may be larger than side × 4; the output has no such
        // padding.
        const unsigned char* line = data + static_cast<std::ptrdiff_t>(row) * stride;
        for (int column = 0; column < side; ++column) {
            // Cairo keeps each pixel as one native-endian word: alpha, red, green, blue from the high byte down.
            std::uint32_t argb = 0;
            // Copying the word and shifting it gives the same order on any byte order: 0x80402010
            // is written as 40, 20, 10, 80 in hexadecimal.
            std::memcpy(&argb, line + static_cast<std::ptrdiff_t>(column) * 4, sizeof argb);
            *out++ = static_cast<std::uint8_t>(argb >> 16);
            *out++ = static_cast<std::uint8_t>(argb >> 8);
            *out++ = static_cast<std::uint8_t>(argb);
            *out++ = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return bitmap;
}

} // namespace tessavane
