#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/detected_type_classification.h"
#include "models/recognition/card_ocr_region.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"
#include "services/recognition/type_symbols/type_symbol_inspection.h"
#include "services/recognition/type_symbols/type_symbol_scoring.h"
#include "services/recognition/type_symbols/type_symbol_templates.h"

#include <map>
#include <optional>
#include <vector>

namespace tessavane {

// Decides which energy type a small image of a type symbol shows, by comparing its glyph, edges, radial profile and
// body colour with rendered templates and settling look-alike types by rule. Built once (templates are drawn and
// measured in the constructor), then read-only: safe from any thread at once.
class TypeSymbolRecognitionService {
public:
    using TemplateImages = std::map<PokemonTypeClassification, SharedImageBitmap>;

    // Without images the templates are rendered (25 header, 36 centre and 14 diagnostic ones).
    explicit TypeSymbolRecognitionService(std::optional<TemplateImages> templates = std::nullopt);

    // 96 for header-like regions, 64 for the others.
    static int canvasSize(TypeSymbolRegion region);

    // The crop stretched onto the region's canvas, then `classifyPrepared` without the non-printed types.
    std::optional<DetectedTypeClassification> classifyCrop(const ImageBitmap& crop, TypeSymbolRegion region,
                                                           CardFamily family) const;
    // `canvas` is already canvasSize × canvasSize. None when its best score stays under the region's floor.
    std::optional<DetectedTypeClassification> classifyPrepared(const ImageBitmap& canvas, TypeSymbolRegion region,
                                                               CardFamily family, bool includeNonPrinted,
                                                               int canvasSize) const;

    // `classifyPrepared` for a dark glyph whose badge has the colour of the field around it (a colourless symbol
    // on a pale header shows only its star): the field is the symbol's body, not the glyph's blurred rim, which
    // would otherwise be sampled as a grey or dark body.
    std::optional<DetectedTypeClassification> classifyBareGlyph(const ImageBitmap& canvas, TypeSymbolRegion region,
                                                                CardFamily family, int canvasSize) const;

    // `rect` (fractions of the image, origin top-left) cut out; none under 8 × 8 pixels.
    static SharedImageBitmap crop(const ImageBitmap& image, const NormalizedRect& rect);
    // The raw ranking of a crop with its canvas, mask and edge images; the family changes nothing.
    std::optional<TypeSymbolInspectionFrame> inspectCrop(const ImageBitmap& crop, TypeSymbolRegion region,
                                                         CardFamily family) const;

    // One score per allowed type (its best template, then the fill and shape priors), in no defined order.
    std::vector<TypeSymbolTypeScore> scoreTypes(const TypeSymbolAnalyzedCrop& crop, bool includeNonPrinted,
                                                TypeSymbolRegion region) const;

    const TemplateImages& templates() const { return m_templates.images; }
    const std::vector<TypeSymbolPreparedTemplate>& headerTemplates() const { return m_templates.header; }
    const std::vector<TypeSymbolPreparedTemplate>& centerTemplates() const { return m_templates.center; }
    const std::vector<TypeSymbolPreparedTemplate>& diagnosticTemplates() const { return m_templates.diagnostic; }

private:
    std::optional<DetectedTypeClassification> classifyAnalyzed(const TypeSymbolAnalyzedCrop& analysis,
                                                               TypeSymbolRegion region, CardFamily family,
                                                               bool includeNonPrinted, double segmentationMS) const;

    TypeSymbolTemplateSet m_templates;
};

} // namespace tessavane
