/*
 * Builds the reference templates that a crop's features are compared with. Each takes the same
 * path: an image is drawn or handed in, brought to the wanted side length, measured by the crop
 * analysis and appended to a list of the set. A failure on the way travels on as a null image or
 * an empty optional and costs just that template, so the callers need no error handling.
 */
#include "services/recognition/type_symbols/type_symbol_templates.h"

#include "services/recognition/type_symbols/type_symbol_canvas.h"
#include "services/recognition/type_symbols/type_symbol_crop_canvas.h"
#include "services/recognition/type_symbols/type_symbol_palette.h"
#include "services/recognition/type_symbols/type_symbol_scoring.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tessavane::TypeSymbolTemplates {
namespace {

using Type = PokemonTypeClassification;

// What lies under a template's badge; a glyph-only template is drawn on white.
enum class TemplateBackground { transparent, cream, dark, white };

// Shares of the side, so drawings keep their proportions: the badge inset is 3.84 pixels at 96 and
// 2.56 at 64.
constexpr double templateBadgeInset = 0.04;
constexpr double templateGlyphInset = 0.18;

SharedImageBitmap templateImage(const TypeSymbolBitmap& bitmap)
{
    return std::make_shared<const ImageBitmap>(bitmap.side, bitmap.side, BitmapAlpha::premultiplied, bitmap.rgba);
}

SharedImageBitmap templateDrawBadge(Type type, int side, TemplateBackground background)
{
    auto canvas = TypeSymbolCanvas::make(side);
    if (!canvas) {
        return nullptr;
    }
    // The field is laid before the badge, which it would otherwise cover. With transparent nothing
    // is filled.
    if (background == TemplateBackground::cream) {
        canvas->fill(TypeSymbolPalette::creamField);
    } else if (background == TemplateBackground::dark) {
        canvas->fill(TypeSymbolPalette::darkField);
    }
    canvas->drawBadge(type, canvas->bounds().insetBy(templateBadgeInset * side, templateBadgeInset * side));
    return templateImage(canvas->bitmap());
}

SharedImageBitmap templateDrawGlyph(Type type, int side)
{
    auto canvas = TypeSymbolCanvas::make(side);
    if (!canvas) {
        return nullptr;
    }
    canvas->fill(TypeSymbolColor::grey(1));
    const auto glyphRect = canvas->bounds().insetBy(templateGlyphInset * side, templateGlyphInset * side);
    TypeSymbolPen pen;
    pen.fill = TypeSymbolColor::grey(0.05);
    pen.stroke = TypeSymbolColor::grey(0.05);
    // The line scales with the glyph: 60 pixels of width give a line of 2.7. Below about 22 pixels
    // the floor of 1 takes over.
    pen.lineWidth = std::max(0.045 * glyphRect.width, 1.0);
    pen.cap = TypeSymbolLineCap::round;
    canvas->drawGlyph(type, glyphRect, pen);
    return templateImage(canvas->bitmap());
}

std::optional<TypeSymbolPreparedTemplate> templatePrepare(Type type, std::string kind, const SharedImageBitmap& image,
                                                          int side)
{
    if (!image) {
        return std::nullopt;
    }
    // An image already of this size is measured as it is; another is redrawn first, so templates
    // of one list are all measured at the same side.
    const auto canvas =
        image->width() == side && image->height() == side ? image : TypeSymbolCropCanvas::draw(*image, side);
    if (!canvas) {
        return std::nullopt;
    }
    auto analysis = TypeSymbolCropAnalysis::analyze(*canvas, side);
    if (!analysis) {
        return std::nullopt;
    }
    return TypeSymbolPreparedTemplate{type,
                                      std::move(kind),
                                      std::move(analysis->luminance),
                                      std::move(analysis->glyph),
                                      std::move(analysis->edges),
                                      std::move(analysis->radial)};
}

void templateAppend(std::vector<TypeSymbolPreparedTemplate>& list, std::optional<TypeSymbolPreparedTemplate> prepared)
{
    // An empty result is dropped, so a position in a list does not tell the type; the template's
    // own type does.
    if (prepared) {
        list.push_back(std::move(*prepared));
    }
}

bool templateHasDarkVariant(Type type)
{
    return type == Type::normal || type == Type::dark || type == Type::steel;
}

} // namespace

TypeSymbolTemplateSet rendered()
{
    constexpr int header = 96;
    constexpr int center = 64;
    TypeSymbolTemplateSet set;
    for (const auto type : TypeSymbolScoring::printedTypes()) {
        const auto headerImage = templateDrawBadge(type, header, TemplateBackground::cream);
        // Kept for callers before it is measured, so the image stays in the set even if its
        // analysis fails.
        if (headerImage) {
            set.images[type] = headerImage;
        }
        templateAppend(set.header, templatePrepare(type, "header", headerImage, header));
        templateAppend(set.header, templatePrepare(type, "header-glyph", templateDrawGlyph(type, header), header));
        if (templateHasDarkVariant(type)) {
            templateAppend(set.header,
                           templatePrepare(type, "header-dark",
                                           templateDrawBadge(type, header, TemplateBackground::dark), header));
        }
    }
    for (const auto type : TypeSymbolScoring::printedTypes()) {
        templateAppend(
            set.center,
            templatePrepare(type, "badge", templateDrawBadge(type, center, TemplateBackground::transparent), center));
        templateAppend(set.center, templatePrepare(type, "cream",
                                                   templateDrawBadge(type, center, TemplateBackground::cream), center));
        templateAppend(set.center, templatePrepare(type, "glyph", templateDrawGlyph(type, center), center));
        if (templateHasDarkVariant(type)) {
            templateAppend(
                set.center,
                templatePrepare(type, "dark", templateDrawBadge(type, center, TemplateBackground::dark), center));
        }
    }
    // These types go to the diagnostic list alone: 7 types in 2 drawings give at most 14
    // templates. Their kept image is the transparent 64-pixel badge, not a cream 96-pixel one.
    for (const auto type : TypeSymbolScoring::nonPrintedTypes()) {
        const auto badge = templateDrawBadge(type, center, TemplateBackground::transparent);
        if (badge) {
            set.images[type] = badge;
        }
        templateAppend(set.diagnostic, templatePrepare(type, "badge", badge, center));
        templateAppend(
            set.diagnostic,
            templatePrepare(type, "cream", templateDrawBadge(type, center, TemplateBackground::cream), center));
    }
    return set;
}

TypeSymbolTemplateSet custom(const std::map<PokemonTypeClassification, SharedImageBitmap>& images)
{
    TypeSymbolTemplateSet set;
    // Copies the map but shares the bitmaps. A null image stays in the map and yields no template.
    set.images = images;
    for (const auto& [type, image] : images) {
        // A 96 by 96 picture is measured directly here and redrawn only for the center list.
        templateAppend(set.header, templatePrepare(type, "custom-header", image, 96));
        templateAppend(set.center, templatePrepare(type, "custom-center", image, 64));
    }
    return set;
}

} // namespace tessavane::TypeSymbolTemplates
