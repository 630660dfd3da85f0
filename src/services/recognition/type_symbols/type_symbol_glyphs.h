#pragma once

#include "models/catalog/pokemon_type_classification.h"

// Cairo's context, declared as cairo.h does so that this header needs no Cairo include.
typedef struct _cairo cairo_t;

namespace tessavane {

struct TypeSymbolPen;
struct TypeSymbolRect;

// The glyph geometry of every type, drawn into a Cairo context with y growing downwards. Only the canvas uses it.
namespace TypeSymbolGlyphs {

void draw(cairo_t* context, PokemonTypeClassification type, const TypeSymbolRect& rect, TypeSymbolPen& pen);

} // namespace TypeSymbolGlyphs

} // namespace tessavane
