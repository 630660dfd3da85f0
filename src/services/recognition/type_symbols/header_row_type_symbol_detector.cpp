/*
 * Looks for the type symbol in a card's header and reports what it found as evidence, with a
 * status, a confidence and timings. detect() derives a search region, collects candidate marks in
 * it and tries up to three of them; the first that classifies is returned. When none does, a fixed
 * box for the layout is classified as a whole. Accepted readings from both paths go through
 * finishClassification(), which weighs the confidence and may still withhold the type as
 * ambiguous. The start time is handed down so that each result carries the total time.
 */
#include "services/recognition/type_symbols/header_row_type_symbol_detector.h"

#include "foundation/time/elapsed_milliseconds.h"
#include "services/recognition/type_symbols/header_symbol_search_region.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"
#include "services/recognition/type_symbols/type_symbol_crop_canvas.h"

#include <algorithm>
#include <cmath>

namespace tessavane::HeaderRowTypeSymbolDetector {
namespace {

using Type = PokemonTypeClassification;

double detectorSince(Clock::time_point start)
{
    return durationMilliseconds(Clock::now() - start);
}

// A square around the candidate with a margin that keeps the whole badge.
NormalizedRect detectorCropRect(const HeaderSymbolCandidate& candidate)
{
    const auto& rect = candidate.normalized;
    const double side = std::min(rect.width, rect.height);
    // Weakly coloured marks get the wider margin, as the mark may be only the glyph inside a
    // larger badge. For a shorter side of 0.04 the margin is 0.008 when colourful and 0.0144 when
    // pale.
    const double pad =
        candidate.saturation >= 0.18 ? std::max(0.2 * side, 0.006) : std::clamp(0.36 * side, 0.01, 0.028);
    const double grownWidth = rect.width + 2 * pad;
    const double grownHeight = rect.height + 2 * pad;
    // The longer side wins, so neither direction loses its margin. The square is one in fractions
    // of the image, so in pixels it has the image's proportions.
    const double square = std::max(grownWidth, grownHeight);
    const double centerX = rect.x + rect.width / 2;
    const double centerY = rect.y + rect.height / 2;
    return NormalizedRect{centerX - square / 2, centerY - square / 2, square, square}.clampedToUnit();
}

// Counts partly covered pixels as whole ones. On an image 500 wide, x from 0.101 to 0.1175 spans
// pixels 50 to 59, which makes 9 and is enough.
bool detectorPixelRectLargeEnough(const ImageBitmap& image, const NormalizedRect& rect)
{
    const double width = std::ceil(rect.maxX() * image.width()) - std::floor(rect.x * image.width());
    const double height = std::ceil(rect.maxY() * image.height()) - std::floor(rect.y * image.height());
    return width >= 8 && height >= 8;
}

// Evidence without a detected type. The region may be absent, as for trainer cards, and the layout
// confidence is then 0.
CardTypeSymbolEvidence detectorUnclassified(HeaderTypeSymbolStatus status,
                                            const std::optional<HeaderTypeSymbolRegion>& region, double extractionMS,
                                            Clock::time_point started)
{
    CardTypeSymbolEvidence evidence;
    evidence.source = CardTypeSymbolSource::headerRowSymbol;
    evidence.status = status;
    evidence.region = region;
    evidence.layoutConfidence = region ? region->layoutConfidence : 0;
    evidence.extractionMS = extractionMS;
    evidence.totalMS = detectorSince(started);
    return evidence;
}

bool detectorGreyMark(const HeaderSymbolCandidate& candidate)
{
    return candidate.saturation < 0.14 && candidate.circularity < 0.85;
}

// A grey mark that is no disc, on a pale field: a glyph whose badge has the header's colour, as the colourless
// star on a pale header, where only the star stands out.
bool detectorBareGlyph(const HeaderSymbolCandidate& candidate, const ImageBitmap& canvas)
{
    if (!detectorGreyMark(candidate)) {
        return false;
    }
    // The field is judged by the canvas's border, and when no border colour can be had the mark
    // does not count as a bare glyph.
    const auto field = TypeSymbolCropAnalysis::borderColor(canvas, TypeSymbolCropCanvas::headerSide);
    return field && field->value > 0.78 && field->saturation < 0.16;
}

// An empty result means that this candidate led nowhere and detect() should go on to the next one.
// That covers a crop too small or impossible to cut, a canvas that could not be drawn, and a
// reading that is missing or implausible.
std::optional<CardTypeSymbolEvidence> detectorTryCandidate(const ImageBitmap& image, CardFamily family,
                                                           const HeaderSymbolCandidate& candidate,
                                                           const HeaderTypeSymbolRegion& region, double extractionMS,
                                                           Clock::time_point started,
                                                           const TypeSymbolRecognitionService& classifier)
{
    const auto cropRect = detectorCropRect(candidate);
    if (!detectorPixelRectLargeEnough(image, cropRect)) {
        return std::nullopt;
    }
    const auto cut = TypeSymbolRecognitionService::crop(image, cropRect);
    if (!cut) {
        return std::nullopt;
    }
    // Started after the cut, so the classification time includes drawing the canvas but not
    // cropping.
    const auto classificationStart = Clock::now();
    constexpr int side = TypeSymbolCropCanvas::headerSide;
    const auto canvas = TypeSymbolCropCanvas::draw(*cut, side);
    if (!canvas) {
        return std::nullopt;
    }
    auto classified = classifier.classifyPrepared(*canvas, TypeSymbolRegion::headerRow, family, false, side);
    if (detectorBareGlyph(candidate, *canvas)) {
        // Only the colourless symbol prints its badge in a pale header's colour; any other reading keeps the
        // ordinary one.
        auto bare = classifier.classifyBareGlyph(*canvas, TypeSymbolRegion::headerRow, family, side);
        // This also rescues a mark whose ordinary reading failed: `classified` may be empty here
        // and is then filled by the bare reading.
        if (bare && bare->type == Type::normal) {
            classified = std::move(bare);
        }
    }
    if (!classified) {
        return std::nullopt;
    }
    // A colourful mark called colourless is a misreading, not a normal symbol.
    if (candidate.saturation >= 0.22 && classified->type == Type::normal) {
        // Cannot reject a reading taken over from the bare glyph, since such a mark has a
        // saturation below 0.14.
        return std::nullopt;
    }
    return finishClassification(*classified, cropRect, candidate, region, extractionMS,
                                detectorSince(classificationStart), started);
}

// Candidates in the order they are tried. When no mark was colourful the blob of the whole cut leads; a grey mark
// that may be a bare glyph goes before it, since the blob around a bare glyph holds the glyph's grey rim as its body.
std::vector<HeaderSymbolCandidate> detectorTryOrder(const std::vector<HeaderSymbolCandidate>& candidates)
{
    auto ordered = candidates;
    if (ordered.empty() || !HeaderSymbolCandidates::isCentroidBlob(ordered.front())) {
        return ordered;
    }
    // The partition is stable, so both groups keep their incoming order. Grey marks below 0.28 are
    // not moved forward, because detect() skips them anyway.
    std::ranges::stable_partition(ordered, [](const HeaderSymbolCandidate& candidate) {
        return candidate.quality >= 0.28 && detectorGreyMark(candidate);
    });
    return ordered;
}

NormalizedRect detectorProfileTightRect(HeaderTypeSymbolLayoutProfile profile)
{
    switch (profile) {
    case HeaderTypeSymbolLayoutProfile::pokemonStandardHP:
        return {0.70, 0.012, 0.28, 0.15};
    case HeaderTypeSymbolLayoutProfile::energyHeader:
        return {0.62, 0.004, 0.36, 0.18};
    case HeaderTypeSymbolLayoutProfile::unknownCautious:
        break;
    }
    return {0.76, 0.022, 0.18, 0.11};
}

NormalizedRect detectorTightRect(const HeaderTypeSymbolRegion& region)
{
    const auto box = detectorProfileTightRect(region.layoutProfile);
    // The box is narrowed only when the HP ends strictly inside it; otherwise the width could
    // become zero or negative, or the box could grow to the left. With the standard box and an HP
    // ending at 0.85, the result starts at 0.85 and is 0.13 wide.
    if (!region.hpBounds || region.hpBounds->maxX() <= box.x || region.hpBounds->maxX() >= box.maxX()) {
        return box;
    }
    // Right of the HP: its digits are no symbol.
    const double left = region.hpBounds->maxX();
    return {left, box.y, box.maxX() - left, box.height};
}

// The last resort once no candidate gave a result: it classifies the tight box without locating a
// mark in it. It always returns evidence, if need be without a type.
CardTypeSymbolEvidence detectorTightFallback(const ImageBitmap& image, CardFamily family,
                                             const HeaderTypeSymbolRegion& region, double extractionMS,
                                             Clock::time_point started, const TypeSymbolRecognitionService& classifier)
{
    const auto tight = detectorTightRect(region);
    const auto cut = TypeSymbolRecognitionService::crop(image, tight);
    if (!cut) {
        const auto status = family == CardFamily::unknown ? HeaderTypeSymbolStatus::layoutUnsupported
                                                          : HeaderTypeSymbolStatus::typeSymbolUnavailable;
        return detectorUnclassified(status, region, extractionMS, started);
    }
    const auto classificationStart = Clock::now();
    const auto classified = classifier.classifyCrop(*cut, TypeSymbolRegion::headerRow, family);
    // Nothing located a mark here, so the reading must show that the box holds one: without
    // diagnostics, or with too little of the crop occupied, it is refused however confident it is.
    if (classified && classified->diagnostics && classified->diagnostics->occupancy >= 0.025 &&
        classified->confidence >= 0.18) {
        // finishClassification() needs a candidate to weigh the reading with. Of these fixed
        // values only the quality affects the result.
        const HeaderSymbolCandidate substitute{tight, 0.52, 0.7, 0};
        return finishClassification(*classified, tight, substitute, region, extractionMS,
                                    detectorSince(classificationStart), started);
    }
    // Here the crop did work, so an unknown family alone is not enough to blame the layout; the
    // region must be doubtful as well.
    const bool unsupported = family == CardFamily::unknown && region.layoutConfidence < 0.45;
    return detectorUnclassified(unsupported ? HeaderTypeSymbolStatus::layoutUnsupported
                                            : HeaderTypeSymbolStatus::typeSymbolUnavailable,
                                region, extractionMS, started);
}

} // namespace

double calibratedCropQuality(const HeaderSymbolCandidate& candidate, const DetectedTypeClassification& classified)
{
    double quality = candidate.quality;
    if (const auto& diagnostics = classified.diagnostics) {
        if (diagnostics->occupancy < 0.03) {
            quality *= 0.62;
        } else if (diagnostics->occupancy < 0.42) {
            quality = std::min(quality + 0.06, 1.0);
        }
        if (diagnostics->usedInteriorMask) {
            quality = std::min(quality + 0.04, 1.0);
        }
    }
    return std::clamp(quality, 0.2, 1.0);
}

CardTypeSymbolEvidence finishClassification(const DetectedTypeClassification& classified,
                                            const NormalizedRect& cropRect, const HeaderSymbolCandidate& candidate,
                                            const HeaderTypeSymbolRegion& region, double extractionMS,
                                            double classificationMS, Clock::time_point started)
{
    const auto& diagnostics = classified.diagnostics;
    // Without diagnostics there is no runner-up to compare with, so a gap of 1 keeps the reading
    // from being called ambiguous or marked down.
    const double gap = diagnostics ? diagnostics->scoreGap : 1;
    const double cropQuality = calibratedCropQuality(candidate, classified);
    // Crop quality can only lower the confidence: a reading of 0.8 with quality 0.5 becomes 0.8 *
    // 0.81 = 0.648. A doubtful layout then brings that down to about 0.356.
    double confidence = classified.confidence * (0.62 + 0.38 * cropQuality);
    if (region.layoutConfidence < 0.55) {
        confidence *= 0.55;
    }
    const bool pale =
        classified.type == Type::normal || classified.type == Type::dark || classified.type == Type::steel;
    const bool weakColour = diagnostics && diagnostics->colorScore < 0.45;
    const bool holedSteel = classified.type == Type::steel && diagnostics && diagnostics->holeCount >= 1;
    // A narrow gap alone is not ambiguous: the colour must be weak too, or the type one of the
    // pale ones. Steel with a hole found in its glyph is exempt, since the shape speaks for it.
    const bool ambiguous = gap < 0.06 && (weakColour || pale) && !holedSteel;

    CardTypeSymbolEvidence evidence;
    evidence.cropQuality = cropQuality;
    evidence.x = cropRect.x;
    evidence.y = cropRect.y;
    evidence.width = cropRect.width;
    evidence.height = cropRect.height;
    evidence.source = CardTypeSymbolSource::headerRowSymbol;
    evidence.region = region;
    evidence.layoutConfidence = region.layoutConfidence;
    evidence.extractionMS = extractionMS;
    evidence.classificationMS = classificationMS;
    evidence.segmentationMS = diagnostics ? diagnostics->segmentationMS : 0;
    // A copy, because the region and confidence are rewritten below while the caller's
    // classification stays as it was.
    auto kept = classified;
    kept.region = TypeSymbolRegion::headerRow;
    if (ambiguous) {
        // Takes the classifier's own confidence, not the weighted one, and caps it at 0.44. The
        // detected type stays unset although the stored classification still names one, so callers
        // must go by the status.
        evidence.confidence = std::min(classified.confidence, 0.44);
        evidence.status = HeaderTypeSymbolStatus::typeSymbolUnavailable;
        if (diagnostics) {
            evidence.topCandidates.push_back({diagnostics->topType, diagnostics->topScore});
            if (diagnostics->secondType) {
                evidence.topCandidates.push_back({*diagnostics->secondType, diagnostics->secondScore});
            }
        }
    } else {
        // Gaps below 0.06 also get here, for strongly coloured types that are not pale and for
        // holed steel. The 0.648 from above would drop to about 0.544.
        if (gap < 0.1) {
            confidence *= 0.84;
        }
        evidence.confidence = std::clamp(confidence, 0.0, 1.0);
        evidence.detectedType = classified.type;
        evidence.status = HeaderTypeSymbolStatus::detected;
        if (diagnostics) {
            evidence.topCandidates.push_back({diagnostics->topType, diagnostics->topScore});
            if (diagnostics->secondType) {
                evidence.topCandidates.push_back({*diagnostics->secondType, diagnostics->secondScore});
            }
            if (diagnostics->thirdType) {
                evidence.topCandidates.push_back({*diagnostics->thirdType, diagnostics->thirdScore});
            }
        } else {
            // Keeps the list from being empty when the classifier gave no scores.
            evidence.topCandidates.push_back({classified.type, evidence.confidence});
        }
    }
    // Set after both branches so that the classification and the evidence carry the same
    // confidence.
    kept.confidence = evidence.confidence;
    evidence.classification = kept;
    evidence.totalMS = detectorSince(started);
    return evidence;
}

CardTypeSymbolEvidence detect(const ImageBitmap& image, CardFamily family,
                              const std::vector<OCRObservation>& observations, const CardOCRRegionLayout& layout,
                              const TypeSymbolRecognitionService& classifier)
{
    const auto started = Clock::now();
    // Trainer cards are answered before any search, so their evidence has no region and an
    // extraction time of 0.
    if (family == CardFamily::trainer) {
        return detectorUnclassified(HeaderTypeSymbolStatus::typeSymbolUnavailable, std::nullopt, 0, started);
    }
    const auto extractionStart = Clock::now();
    const auto region = HeaderSymbolSearchRegion::make(family, observations, layout);
    const auto candidates = HeaderSymbolCandidates::find(image, region);
    const double extractionMS = detectorSince(extractionStart);

    // Several type marks of similar size leave no single answer, so nothing is classified. The
    // evidence carries the first mark's box and quality; front() needs a list that is not empty.
    if (HeaderSymbolCandidates::similarSizedTypeMarks(candidates)) {
        auto evidence = detectorUnclassified(HeaderTypeSymbolStatus::multipleSymbols, region, extractionMS, started);
        const auto& first = candidates.front();
        evidence.cropQuality = first.quality;
        evidence.x = first.normalized.x;
        evidence.y = first.normalized.y;
        evidence.width = first.normalized.width;
        evidence.height = first.normalized.height;
        return evidence;
    }
    int tried = 0;
    for (const auto& candidate : detectorTryOrder(candidates)) {
        // Weak candidates are passed over without using up a try, and the loop goes on because a
        // better one may follow. With qualities 0.5, 0.2, 0.4, 0.3 and 0.6 the first, third and
        // fourth are tried and the fifth is not.
        if (candidate.quality < 0.28 || tried == 3) {
            continue;
        }
        ++tried;
        if (auto evidence = detectorTryCandidate(image, family, candidate, region, extractionMS, started, classifier)) {
            return *evidence;
        }
    }
    return detectorTightFallback(image, family, region, extractionMS, started, classifier);
}

} // namespace tessavane::HeaderRowTypeSymbolDetector
