#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "services/recognition/type_symbols/pokemon_type_symbol_renderer.h"
#include "services/recognition/type_symbols/type_symbol_palette.h"

#include <memory>
#include <optional>

namespace tessavane {

// A rectangle in canvas pixels, origin top-left, y growing downwards.
struct TypeSymbolRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    TypeSymbolRect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

    friend bool operator==(const TypeSymbolRect&, const TypeSymbolRect&) = default;
};

enum class TypeSymbolLineCap { round, butt };

// What a glyph is drawn with; joins are always round. Some glyphs change it as they draw (the psychic spiral's and
// the steel bars' widths, the steel bars' cap, the poison skull's fill), and the change stays for what follows.
struct TypeSymbolPen {
    TypeSymbolColor fill = TypeSymbolPalette::glyphStroke;
    TypeSymbolColor stroke = TypeSymbolPalette::glyphStroke;
    double lineWidth = 1;
    TypeSymbolLineCap cap = TypeSymbolLineCap::round;

    friend bool operator==(const TypeSymbolPen&, const TypeSymbolPen&) = default;
};

// A square, antialiased drawing surface for type symbols, transparent when made. The renderer draws its bitmaps on
// it and the classifier its templates, so both share one geometry.
class TypeSymbolCanvas {
public:
    // The largest side a canvas is made with.
    static constexpr int maximumSide = 4096;

    // None when `side` is not 1 … maximumSide or the surface cannot be made.
    static std::optional<TypeSymbolCanvas> make(int side);

    TypeSymbolCanvas(TypeSymbolCanvas&&) noexcept;
    TypeSymbolCanvas& operator=(TypeSymbolCanvas&&) noexcept;
    ~TypeSymbolCanvas();

    int side() const;
    TypeSymbolRect bounds() const;

    // Covers the whole canvas.
    void fill(TypeSymbolColor color);
    // The type's disc filling the ellipse inscribed in `rect`, with its glyph in the rectangle inset by 18 %.
    void drawBadge(PokemonTypeClassification type, const TypeSymbolRect& rect);
    // The glyph alone in `rect`, drawn with `pen`, which keeps the glyph's own changes.
    void drawGlyph(PokemonTypeClassification type, const TypeSymbolRect& rect, TypeSymbolPen& pen);

    // Premultiplied RGBA, rows from the top.
    TypeSymbolBitmap bitmap() const;

private:
    struct Surface;
    explicit TypeSymbolCanvas(std::unique_ptr<Surface> surface);

    std::unique_ptr<Surface> m_surface;
};

} // namespace tessavane
