/*
 * Orders the type scores of one crop and turns the leader into a classification with a confidence,
 * alternatives, a usage and diagnostics. The scores must be sorted first, because classify reads
 * the first three entries as best, second and third. It lowers the confidence for weak evidence,
 * then lets disambiguatePrintedNeighbors confirm or replace the type from measurements of the
 * crop. Each helper rule returns none when its measurements settle nothing, and the next rule is
 * tried, so the order of the rules is part of the result.
 */
#include "services/recognition/type_symbols/type_symbol_ranking.h"

#include "foundation/sorting/stable_merge_sort.h"

#include <algorithm>
#include <functional>

namespace tessavane::TypeSymbolRanking {
namespace {

using Type = PokemonTypeClassification;

// Matches the two leaders against a pair in either order. Without a second score it is false, so a
// lone candidate is not touched by the pair rules.
bool rankingIsPair(Type best, const std::optional<TypeSymbolTypeScore>& second, Type first, Type other)
{
    return second && ((best == first && second->type == other) || (best == other && second->type == first));
}

// These three types are held to a confidence of 0.68 in classify before the neighbour rules run.
bool rankingIsPale(Type type)
{
    return type == Type::normal || type == Type::dark || type == Type::steel;
}

// A type change is capped at `cap`; keeping the best type keeps the confidence.
TypeSymbolVerdict rankingCapped(Type best, Type result, double confidence, double cap)
{
    // With confidence 0.9 and cap 0.78 a changed type gets 0.78 and a confirmed one keeps 0.9. A
    // confidence already under the cap is not raised.
    return {result, result == best ? confidence : std::min(confidence, cap)};
}

// The glyph's outline decides. Fire needs a hole with a top ratio up to 0.88, or a ratio up to
// 0.72 with enough taper; fighting needs a solid glyph with a ratio from 0.84 and occupancy from
// 0.15. A solid glyph with ratio 0.8 meets neither and stays open.
std::optional<TypeSymbolVerdict> rankingFireOrFighting(Type best, const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const bool holes = crop.holeCount > 0;
    if ((holes && crop.topWidthRatio <= 0.88) || (crop.topWidthRatio <= 0.72 && crop.verticalTaper >= 1.12)) {
        return rankingCapped(best, Type::fire, confidence, 0.78);
    }
    if (!holes && crop.topWidthRatio >= 0.84 && crop.occupancy >= 0.15) {
        return rankingCapped(best, Type::fighting, confidence, 0.78);
    }
    return std::nullopt;
}

std::optional<TypeSymbolVerdict> rankingDarkOrSteel(Type best, const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const double value = crop.fill.value;
    const bool holes = crop.holeCount > 0;
    if (holes && crop.holeOffset >= 0.1 && value < 0.5) {
        return rankingCapped(best, Type::dark, confidence, 0.74);
    }
    if (holes && crop.holeOffset < 0.08 && value >= 0.42 && value <= 0.82) {
        return rankingCapped(best, Type::steel, confidence, 0.74);
    }
    // Steel keeps the lead on such a dark body but loses certainty: 0.68 becomes 0.5. Returning a
    // verdict also keeps the later rules from running.
    if (best == Type::steel && value < 0.42) {
        return TypeSymbolVerdict{Type::steel, std::min(confidence, 0.5)};
    }
    return std::nullopt;
}

// Brightness splits the pair: above 0.82 with little saturation is normal whatever the holes,
// below 0.78 with a hole is steel. Values from 0.78 to 0.82 settle nothing.
std::optional<TypeSymbolVerdict> rankingSteelOrNormal(Type best, const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const double value = crop.fill.value;
    if (value > 0.82 && crop.fill.saturation < 0.18) {
        return rankingCapped(best, Type::normal, confidence, 0.76);
    }
    if (value < 0.78 && crop.holeCount > 0) {
        return rankingCapped(best, Type::steel, confidence, 0.76);
    }
    return std::nullopt;
}

// Not tied to a pair, so it can turn any leader into steel once the earlier rules have left the
// case open.
std::optional<TypeSymbolVerdict> rankingHoledSteel(Type best, const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const double saturation = crop.fill.saturation;
    const double value = crop.fill.value;
    // Two holes in a sparse glyph are enough without a sampled fill; a single hole counts only on
    // a sampled body of middle brightness.
    const bool ringed = crop.holeCount >= 2 && crop.occupancy <= 0.12 && saturation < 0.28;
    const bool holedGrey =
        crop.holeCount >= 1 && crop.fillSampled && saturation < 0.28 && value >= 0.45 && value <= 0.8;
    if (ringed || holedGrey) {
        return rankingCapped(best, Type::steel, confidence, 0.74);
    }
    return std::nullopt;
}

// The last look at a `dark` best when the radial rules left it open.
std::optional<TypeSymbolVerdict> rankingSettleDark(const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const auto& fill = crop.fill;
    const double occupancy = crop.occupancy;
    // With so little glyph, dark stays at no more than 0.6, ahead of the tests below that could
    // turn it into normal.
    if (occupancy < 0.025) {
        return TypeSymbolVerdict{Type::dark, std::min(confidence, 0.6)};
    }
    if (crop.fillSampled && fill.value < 0.5 && fill.meanR >= 0.18 && fill.meanR <= 0.4) {
        return TypeSymbolVerdict{Type::dark, confidence};
    }
    const bool darkFill = crop.fillSampled && fill.value < 0.48 && fill.meanR < 0.45;
    auto radial = crop.radial;
    // The crop is const, so a copy is sorted, largest first, to make the first two entries the two
    // strongest bins. Bins that do not exist count as 0.
    std::sort(radial.begin(), radial.end(), std::greater<>());
    const double topTwo = (radial.size() > 0 ? radial[0] : 0) + (radial.size() > 1 ? radial[1] : 0);
    const bool smallGlyph = occupancy >= 0.028 && occupancy <= 0.055;
    // Without a dark sampled body the answer is normal whatever the glyph looks like. With one, a
    // small glyph still becomes normal if its two strongest bins are weak: 0.25 + 0.20 = 0.45 is
    // under 0.48.
    if (!darkFill || (smallGlyph && topTwo < 0.48)) {
        return TypeSymbolVerdict{Type::normal, std::min(confidence, 0.7)};
    }
    if (smallGlyph && crop.radialPeakCount >= 4) {
        return TypeSymbolVerdict{Type::normal, std::min(confidence, 0.7)};
    }
    if (fill.value > 0.62 && fill.saturation < 0.28) {
        return TypeSymbolVerdict{Type::normal, std::min(confidence, 0.72)};
    }
    return std::nullopt;
}

// Reads the radial profile: many peaks on a bright body point to normal, one dominant bin on a dim
// body to dark. When shape and body disagree, settle decides.
std::optional<TypeSymbolVerdict> rankingDarkOrNormal(Type best, const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const double value = crop.fill.value;
    const double red = crop.fill.meanR;
    // max_element returns the end iterator for an empty profile, which must not be dereferenced,
    // so an empty profile counts as 0.
    const double largestBin = crop.radial.empty() ? 0 : *std::max_element(crop.radial.begin(), crop.radial.end());
    // Only a dark leader gets the last look. A normal leader with dark behind it gets none here
    // and goes on to the saturation rule of the caller.
    const auto settle = [&]() -> std::optional<TypeSymbolVerdict> {
        return best == Type::dark ? rankingSettleDark(crop, confidence) : std::nullopt;
    };
    if (crop.radialPeakCount >= 4) {
        if (value > 0.62 || red > 0.7) {
            return rankingCapped(best, Type::normal, confidence, 0.7);
        }
        return settle();
    }
    if (largestBin >= 0.32) {
        if (value < 0.5) {
            return rankingCapped(best, Type::dark, confidence, 0.7);
        }
        return settle();
    }
    if (largestBin < 0.24 && crop.edgeToArea >= 0.28 && (value > 0.62 || red > 0.7)) {
        return rankingCapped(best, Type::normal, confidence, 0.7);
    }
    return settle();
}

} // namespace

void sortByCombined(std::vector<TypeSymbolTypeScore>& scores)
{
    // The comparison must stay strict: with >= two equal scores would each claim to come first.
    stableMergeSort(scores, [](const TypeSymbolTypeScore& first, const TypeSymbolTypeScore& second) {
        return first.combined > second.combined;
    });
}

// The first verdict wins, and if no rule applies the leader returns with its confidence unchanged.
// The confidence is not clamped here; classify does that for the result.
TypeSymbolVerdict disambiguatePrintedNeighbors(const TypeSymbolTypeScore& best,
                                               const std::optional<TypeSymbolTypeScore>& second,
                                               const std::optional<TypeSymbolTypeScore>& /*third*/,
                                               const TypeSymbolAnalyzedCrop& crop, double confidence)
{
    const Type top = best.type;
    if (rankingIsPair(top, second, Type::fire, Type::fighting)) {
        if (const auto verdict = rankingFireOrFighting(top, crop, confidence)) {
            return *verdict;
        }
    }
    // This rule can only choose fairy. With a hole, more than four peaks or a sparse glyph, the
    // leader of the pair stands unless a later rule changes it.
    if (rankingIsPair(top, second, Type::psychic, Type::fairy) && crop.radialPeakCount <= 4 && crop.holeCount == 0 &&
        crop.occupancy >= 0.07) {
        return rankingCapped(top, Type::fairy, confidence, 0.8);
    }
    if (rankingIsPair(top, second, Type::dark, Type::steel)) {
        if (const auto verdict = rankingDarkOrSteel(top, crop, confidence)) {
            return *verdict;
        }
    }
    if (rankingIsPair(top, second, Type::steel, Type::normal)) {
        if (const auto verdict = rankingSteelOrNormal(top, crop, confidence)) {
            return *verdict;
        }
    }
    if (const auto verdict = rankingHoledSteel(top, crop, confidence)) {
        return *verdict;
    }
    if (top == Type::dark || (top == Type::normal && second && second->type == Type::dark)) {
        if (const auto verdict = rankingDarkOrNormal(top, crop, confidence)) {
            return *verdict;
        }
    }
    const auto& fill = crop.fill;
    // A body this saturated does not fit normal, so the runner-up takes over. With confidence 0.6
    // and a second score of 0.5 it gets max(0.5, 0.552) = 0.552.
    if (top == Type::normal && fill.saturation >= 0.22 && second) {
        return {second->type, std::max(second->combined, 0.92 * confidence)};
    }
    const bool brownNeighbour = top == Type::rock || top == Type::ground || top == Type::fighting;
    // A yellowish hue moves a narrow brown lead to electric. Scores of 0.70 and 0.60 with
    // confidence 0.70 pass the 0.18 limit and give max(0.60, 0.658) = 0.658.
    if (brownNeighbour && fill.saturation >= 0.22 && fill.hue >= 44 && fill.hue <= 62 && second &&
        second->type == Type::electric && best.combined - second->combined < 0.18) {
        return {Type::electric, std::max(second->combined, 0.94 * confidence)};
    }
    return {top, confidence};
}

std::optional<DetectedTypeClassification> classify(const std::vector<TypeSymbolTypeScore>& sorted,
                                                   const TypeSymbolAnalyzedCrop& crop,
                                                   const TypeSymbolRankingContext& context)
{
    const bool header = isHeaderSymbol(context.region);
    if (sorted.empty() || sorted.front().combined < (header ? 0.16 : 0.3)) {
        return std::nullopt;
    }
    const auto& best = sorted.front();
    const auto second = sorted.size() > 1 ? std::optional{sorted[1]} : std::nullopt;
    const auto third = sorted.size() > 2 ? std::optional{sorted[2]} : std::nullopt;
    // A lone candidate is measured against zero, so its gap is its whole score and it escapes the
    // penalty for a narrow lead.
    const double gap = second ? best.combined - second->combined : best.combined;

    double confidence = best.combined;
    // The penalties multiply: a best score of 0.80 with a gap of 0.05 and occupancy 0.03 ends at
    // 0.80 × 0.86 × 0.72, about 0.495. The cap for pale types follows them.
    if (gap < 0.06) {
        confidence *= 0.86;
    }
    if (crop.occupancy < 0.04) {
        confidence *= 0.72;
    }
    if (rankingIsPale(best.type)) {
        confidence = std::min(confidence, 0.68);
    }
    const auto verdict = disambiguatePrintedNeighbors(best, second, third, crop, confidence);

    DetectedTypeClassification result;
    result.type = verdict.type;
    result.confidence = std::clamp(verdict.confidence, 0.0, 1.0);
    result.region = context.region;
    result.method = TypeSymbolMethod::fusedFeatures;
    result.alternatives = {verdict.type};
    // Closeness is judged on the raw scores, so a type change by the neighbour rules does not
    // affect it.
    if (second && gap < 0.1) {
        result.alternatives.push_back(second->type);
    }
    result.sourcePreserved = true;
    // A reducer needs the header row, a single alternative and a confidence of at least 0.7. A
    // normal, dark or steel leader that keeps its type is held to 0.68 and cannot qualify.
    const bool reducer = result.alternatives.size() == 1 && context.region == TypeSymbolRegion::headerRow &&
                         (verdict.confidence >= 0.86 || (verdict.confidence >= 0.7 && gap >= 0.1));
    const auto usage = reducer               ? TypeSymbolUsage::reducer
                       : result.shouldRank() ? TypeSymbolUsage::rankingOnly
                                             : TypeSymbolUsage::ignored;

    // The diagnostics describe the ranking before the neighbour rules, so topType can differ from
    // the result's type. Their confidence is the verdict's, before clamping.
    TypeSymbolClassificationDiagnostics diagnostics;
    diagnostics.cropRegion = context.region;
    diagnostics.topType = best.type;
    diagnostics.topScore = best.combined;
    diagnostics.secondType = second ? std::optional{second->type} : std::nullopt;
    diagnostics.secondScore = second ? second->combined : 0;
    diagnostics.scoreGap = gap;
    diagnostics.confidence = verdict.confidence;
    diagnostics.glyphScore = best.glyph;
    diagnostics.edgeScore = best.edge;
    diagnostics.radialScore = best.radial;
    diagnostics.colorScore = best.color;
    diagnostics.grayscaleScore = best.grayscale;
    diagnostics.occupancy = crop.occupancy;
    diagnostics.usage = usage;
    diagnostics.printedTCGEnergyOnly = context.family == CardFamily::energy && !context.includeNonPrinted;
    diagnostics.cropPreparationMS = 0;
    diagnostics.segmentationMS = context.segmentationMS;
    diagnostics.comparisonMS = context.comparisonMS;
    diagnostics.totalMS = context.segmentationMS + context.comparisonMS;
    diagnostics.holeCount = crop.holeCount;
    diagnostics.foregroundCoverage = crop.foregroundCoverage;
    diagnostics.thirdType = third ? std::optional{third->type} : std::nullopt;
    diagnostics.thirdScore = third ? third->combined : 0;
    diagnostics.usedInteriorMask = crop.usedInteriorMask;
    result.diagnostics = diagnostics;
    return result;
}

} // namespace tessavane::TypeSymbolRanking
