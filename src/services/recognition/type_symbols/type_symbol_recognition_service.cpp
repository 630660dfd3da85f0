/*
 * Recognizes a type symbol by scoring its picture against prepared templates. A crop is drawn onto
 * a square canvas of the region's size, measured by TypeSymbolCropAnalysis, scored per type in
 * scoreTypes, then sorted and handed to TypeSymbolRanking. The classify methods enter this path at
 * different stages and meet in classifyAnalyzed, while inspectCrop stops at the sorted scores and
 * adds images. The template set is filled in the constructor and only read afterwards. A canvas or
 * analysis that cannot be made ends the call with none.
 */
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"

#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/type_symbols/type_symbol_crop_canvas.h"
#include "services/recognition/type_symbols/type_symbol_ranking.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace tessavane {
namespace {

using Type = PokemonTypeClassification;

bool recognitionAllowed(Type type, bool includeNonPrinted)
{
    if (includeNonPrinted) {
        return true;
    }
    const auto& printed = TypeSymbolScoring::printedTypes();
    return std::find(printed.begin(), printed.end(), type) != printed.end();
}

// Matches a substring, so a kind made of several words answers to each of them.
bool recognitionKindHas(const std::string& kind, std::string_view part)
{
    return kind.find(part) != std::string::npos;
}

// Measures one template against the crop and blends the four similarities into combined. The parts
// are kept beside it because the ranking copies them into its diagnostics.
TypeSymbolTypeScore recognitionTemplateScore(const TypeSymbolPreparedTemplate& reference,
                                             const TypeSymbolAnalyzedCrop& crop)
{
    TypeSymbolTypeScore score;
    score.type = reference.type;
    score.glyph = TypeSymbolScoring::ncc(crop.glyph, reference.glyph);
    score.edge = TypeSymbolScoring::ncc(crop.edges, reference.edges);
    score.radial = TypeSymbolScoring::cosine(crop.radial, reference.radial);
    score.color = TypeSymbolScoring::colorScore(crop.fill, reference.type);
    // On a saturated body colour leads; otherwise the glyph does. The radial profile gets what is
    // left of 1: 1 - 0.42 - 0.34 - 0.16 = 0.08, or 1 - 0.12 - 0.50 - 0.24 = 0.14. Raising another
    // weight therefore shrinks the radial share.
    const bool colourful = crop.fill.saturation >= 0.28;
    const double colorWeight = colourful ? 0.42 : 0.12;
    const double glyphWeight = colourful ? 0.34 : 0.50;
    const double edgeWeight = colourful ? 0.16 : 0.24;
    const double radialWeight = 1 - colorWeight - glyphWeight - edgeWeight;
    score.combined =
        colorWeight * score.color + glyphWeight * score.glyph + edgeWeight * score.edge + radialWeight * score.radial;
    const double value = crop.fill.value;
    // On a bright body such a template falls from 0.80 to 0.44, which lets another template of the
    // same type win in scoreTypes.
    if (recognitionKindHas(reference.kind, "dark") && value > 0.72) {
        score.combined *= 0.55;
    }
    // Here the kind must equal the word exactly, unlike the substring test above, so other header
    // kinds are not reduced.
    if (reference.type == Type::dark && reference.kind == "header" && value > 0.65 && crop.occupancy <= 0.22) {
        score.combined *= 0.72;
    }
    return score;
}

} // namespace

TypeSymbolRecognitionService::TypeSymbolRecognitionService(std::optional<TemplateImages> templates)
    : m_templates(templates ? TypeSymbolTemplates::custom(*templates) : TypeSymbolTemplates::rendered())
{
}

int TypeSymbolRecognitionService::canvasSize(TypeSymbolRegion region)
{
    return isHeaderSymbol(region) ? TypeSymbolCropCanvas::headerSide : TypeSymbolCropCanvas::centerSide;
}

// Scores each permitted template, keeps the best one per type, then applies the priors. Header
// regions use only the header set; the diagnostic set joins the centre set when non-printed types
// are wanted.
std::vector<TypeSymbolTypeScore> TypeSymbolRecognitionService::scoreTypes(const TypeSymbolAnalyzedCrop& crop,
                                                                          bool includeNonPrinted,
                                                                          TypeSymbolRegion region) const
{
    const bool header = isHeaderSymbol(region);
    std::vector<const TypeSymbolPreparedTemplate*> references;
    // Both branches name members of the same type, so the loop runs over the member itself and not
    // over a temporary copy. The pointers collected here depend on that.
    for (const auto& reference : header ? m_templates.header : m_templates.center) {
        references.push_back(&reference);
    }
    if (!header && includeNonPrinted) {
        for (const auto& reference : m_templates.diagnostic) {
            references.push_back(&reference);
        }
    }
    // A body that was not sampled does not count as dark, whatever its stored colour says.
    const bool darkFill = crop.fillSampled && crop.fill.value < 0.48 && crop.fill.meanR < 0.45;
    std::vector<TypeSymbolTypeScore> scores;
    for (const auto* reference : references) {
        if (!recognitionAllowed(reference->type, includeNonPrinted)) {
            continue;
        }
        // On a light body the dark badge templates look like any dark glyph; only its bare glyph may speak.
        if (header && reference->type == Type::dark && !recognitionKindHas(reference->kind, "glyph") && !darkFill) {
            continue;
        }
        const auto score = recognitionTemplateScore(*reference, crop);
        // A type's score is replaced as a whole, so its parts and combined come from the same
        // template. On a tie the earlier template stays.
        const auto kept = std::find_if(scores.begin(), scores.end(),
                                       [&](const TypeSymbolTypeScore& other) { return other.type == score.type; });
        if (kept == scores.end()) {
            scores.push_back(score);
        } else if (score.combined > kept->combined) {
            *kept = score;
        }
    }
    // The priors run once per type, after its best template is chosen, and so do not influence
    // that choice. The shape prior starts from the clamped result of the fill prior, so swapping
    // them can change scores.
    for (auto& score : scores) {
        TypeSymbolScoring::applyFillPrior(score, crop);
        TypeSymbolScoring::applyShapePrior(score, crop);
    }
    return scores;
}

std::optional<DetectedTypeClassification>
TypeSymbolRecognitionService::classifyCrop(const ImageBitmap& crop, TypeSymbolRegion region, CardFamily family) const
{
    // The same side must size the canvas and reach the analysis, since classifyPrepared expects a
    // canvas of exactly that size.
    const int side = canvasSize(region);
    const auto canvas = TypeSymbolCropCanvas::draw(crop, side);
    if (!canvas) {
        return std::nullopt;
    }
    return classifyPrepared(*canvas, region, family, false, side);
}

std::optional<DetectedTypeClassification>
TypeSymbolRecognitionService::classifyPrepared(const ImageBitmap& canvas, TypeSymbolRegion region, CardFamily family,
                                               bool includeNonPrinted, int canvasSize) const
{
    const auto segmentationStart = std::chrono::steady_clock::now();
    const auto analysis = TypeSymbolCropAnalysis::analyze(canvas, canvasSize);
    const double segmentationMS = durationMilliseconds(std::chrono::steady_clock::now() - segmentationStart);
    if (!analysis) {
        return std::nullopt;
    }
    return classifyAnalyzed(*analysis, region, family, includeNonPrinted, segmentationMS);
}

std::optional<DetectedTypeClassification> TypeSymbolRecognitionService::classifyBareGlyph(const ImageBitmap& canvas,
                                                                                          TypeSymbolRegion region,
                                                                                          CardFamily family,
                                                                                          int canvasSize) const
{
    const auto segmentationStart = std::chrono::steady_clock::now();
    auto analysis = TypeSymbolCropAnalysis::analyze(canvas, canvasSize);
    // The border colour is read from the same canvas and counted in the segmentation time. Without
    // it there is no body colour to put in place, so the call gives none.
    const auto field = TypeSymbolCropAnalysis::borderColor(canvas, canvasSize);
    const double segmentationMS = durationMilliseconds(std::chrono::steady_clock::now() - segmentationStart);
    if (!analysis || !field) {
        return std::nullopt;
    }
    // Only the colour is replaced; the glyph measurements stay. This must happen before scoring,
    // because the colour score, both priors and the neighbour rules read the fill. Setting
    // fillSampled matters as well, since several dark and steel tests ignore a fill without it.
    analysis->fill = *field;
    analysis->fillSampled = true;
    return classifyAnalyzed(*analysis, region, family, false, segmentationMS);
}

std::optional<DetectedTypeClassification>
TypeSymbolRecognitionService::classifyAnalyzed(const TypeSymbolAnalyzedCrop& analysis, TypeSymbolRegion region,
                                               CardFamily family, bool includeNonPrinted, double segmentationMS) const
{
    const auto comparisonStart = std::chrono::steady_clock::now();
    // scoreTypes follows template order, not rank, so sorting has to come before classify, which
    // takes the front entry as the best. The comparison time covers scoring and sorting but not
    // the ranking rules.
    auto scores = scoreTypes(analysis, includeNonPrinted, region);
    TypeSymbolRanking::sortByCombined(scores);
    const double comparisonMS = durationMilliseconds(std::chrono::steady_clock::now() - comparisonStart);
    return TypeSymbolRanking::classify(scores, analysis,
                                       {region, family, includeNonPrinted, segmentationMS, comparisonMS});
}

SharedImageBitmap TypeSymbolRecognitionService::crop(const ImageBitmap& image, const NormalizedRect& rect)
{
    return CardRegionExtractor::crop(image, rect);
}

// Neither the region's score floor nor the neighbour rules apply here, so the first of topScores
// can be a type that classifyCrop would reject or replace.
std::optional<TypeSymbolInspectionFrame>
TypeSymbolRecognitionService::inspectCrop(const ImageBitmap& crop, TypeSymbolRegion region, CardFamily) const
{
    const int side = canvasSize(region);
    const auto canvas = TypeSymbolCropCanvas::draw(crop, side);
    if (!canvas) {
        return std::nullopt;
    }
    const auto analysis = TypeSymbolCropAnalysis::analyze(*canvas, side);
    if (!analysis) {
        return std::nullopt;
    }
    auto scores = scoreTypes(*analysis, false, region);
    TypeSymbolRanking::sortByCombined(scores);
    // The minimum keeps resize from padding a shorter list with default scores, which would look
    // like real candidates.
    scores.resize(std::min<std::size_t>(scores.size(), 3));

    TypeSymbolInspectionFrame frame;
    frame.region = region;
    frame.cropJPEG = PlatformImageCodec::jpegData(*canvas, TypeSymbolInspection::jpegQuality);
    frame.maskJPEG = TypeSymbolInspection::grayJPEG(analysis->glyph, side);
    frame.edgeJPEG = TypeSymbolInspection::grayJPEG(analysis->edges, side);
    frame.holeCount = analysis->holeCount;
    frame.occupancy = analysis->occupancy;
    frame.foregroundCoverage = analysis->foregroundCoverage;
    frame.usedInteriorMask = analysis->usedInteriorMask;
    frame.topScores = std::move(scores);
    return frame;
}

} // namespace tessavane
