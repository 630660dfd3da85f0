/*
 * Provides the similarity measures between a crop and a template, and the priors that correct a
 * blended score by body colour and glyph shape. ncc, cosine and colorScore each return 0 to 1 and
 * are weighted by the caller into combined. applyFillPrior and then applyShapePrior shift that
 * value by fixed amounts and clamp it once at their end. A prior sees one score at a time, so it
 * has to run on the score of each competing type for its gains and losses to be comparable.
 */
#include "services/recognition/type_symbols/type_symbol_scoring.h"

#include "services/recognition/type_symbols/type_symbol_palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tessavane::TypeSymbolScoring {
namespace {

using Type = PokemonTypeClassification;

// `winner` gains `gain`, every other type loses `loss`.
void scoringFavour(TypeSymbolTypeScore& score, Type winner, double gain, double loss)
{
    // The loss is passed as a positive number. With steel favoured by 0.16 and 0.056, steel rises
    // by 0.16 and any other type drops by 0.056.
    score.combined += score.type == winner ? gain : -loss;
}

void scoringAdjust(TypeSymbolTypeScore& score, Type type, double delta)
{
    if (score.type == type) {
        score.combined += delta;
    }
}

void scoringClamp(TypeSymbolTypeScore& score)
{
    score.combined = std::clamp(score.combined, 0.0, 1.0);
}

// Expects the product of both squared lengths, so one root is enough. A root near zero means a
// flat or empty input and gives 0 instead of a division by almost nothing; opposed patterns are
// negative and also end at 0.
double scoringSimilarity(double numerator, double denominatorSquared)
{
    const double root = std::sqrt(denominatorSquared);
    if (root <= 0.0001) {
        return 0;
    }
    return std::clamp(numerator / root, 0.0, 1.0);
}

// Takes the shorter way round the colour circle: 350 and 10 differ by 340, so the distance is
// min(340, 20) = 20. Both hues must lie within 0 to 360.
double scoringHueDistance(double first, double second)
{
    const double difference = std::abs(first - second);
    return std::min(difference, 360 - difference);
}

// The first hue band that holds the fill, with the bonus its type earns on a saturated body.
void scoringApplyHueBand(TypeSymbolTypeScore& score, double hue)
{
    struct ScoringHueBand {
        double low;
        double high;
        Type type;
        double gain;
    };
    // Red wraps through 0 and cannot be written as one low-to-high band, so it is tested apart
    // from the table.
    if (hue <= 16 || hue >= 350) {
        scoringFavour(score, Type::fire, 0.14, 0.049);
        return;
    }
    static constexpr ScoringHueBand bands[] = {
        {46, 60, Type::electric, 0.16},  {100, 145, Type::grass, 0.14},  {198, 230, Type::water, 0.14},
        {270, 325, Type::psychic, 0.14}, {236, 268, Type::dragon, 0.18}, {326, 348, Type::fairy, 0.14},
        {20, 38, Type::fighting, 0.10},
    };
    // The bands leave gaps, and a hue in a gap, such as 80, changes no score. A hue of 50 gives
    // electric 0.16 and costs the others 0.35 × 0.16 = 0.056.
    for (const auto& band : bands) {
        if (hue >= band.low && hue <= band.high) {
            scoringFavour(score, band.type, band.gain, 0.35 * band.gain);
            return;
        }
    }
}

} // namespace

const std::array<PokemonTypeClassification, 11>& printedTypes()
{
    static constexpr std::array<Type, 11> types{Type::normal,   Type::fire,     Type::water,   Type::grass,
                                                Type::electric, Type::fighting, Type::psychic, Type::dragon,
                                                Type::dark,     Type::steel,    Type::fairy};
    return types;
}

// The complement of printedTypes: together the two lists hold the 18 types of the palette, each
// once, so a type added to one must leave the other.
const std::array<PokemonTypeClassification, 7>& nonPrintedTypes()
{
    static constexpr std::array<Type, 7> types{Type::ice, Type::poison, Type::ground, Type::flying,
                                               Type::bug, Type::rock,   Type::ghost};
    return types;
}

// Subtracting the means makes the result independent of overall brightness and contrast: {0, 1}
// and {0.2, 0.6} score 1. Different sizes or empty input give 0.
double ncc(const std::vector<double>& first, const std::vector<double>& second)
{
    if (first.size() != second.size() || first.empty()) {
        return 0;
    }
    double firstMean = 0;
    double secondMean = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        firstMean += first[index];
        secondMean += second[index];
    }
    firstMean /= static_cast<double>(first.size());
    secondMean /= static_cast<double>(second.size());
    double product = 0;
    double firstSquares = 0;
    double secondSquares = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        const double a = first[index] - firstMean;
        const double b = second[index] - secondMean;
        product += a * b;
        firstSquares += a * a;
        secondSquares += b * b;
    }
    return scoringSimilarity(product, firstSquares * secondSquares);
}

// No mean is subtracted here, so the level of the bins counts as well as their pattern. Two empty
// profiles have zero length and come out as 0.
double cosine(const std::vector<double>& first, const std::vector<double>& second)
{
    if (first.size() != second.size()) {
        return 0;
    }
    double product = 0;
    double firstSquares = 0;
    double secondSquares = 0;
    for (std::size_t index = 0; index < first.size(); ++index) {
        product += first[index] * second[index];
        firstSquares += first[index] * first[index];
        secondSquares += second[index] * second[index];
    }
    return scoringSimilarity(product, firstSquares * secondSquares);
}

double colorScore(const TypeSymbolSampleColor& fill, PokemonTypeClassification type)
{
    const auto badge = TypeSymbolPalette::badge(type);
    const double distance = std::sqrt(std::pow(fill.meanR - badge.red, 2) + std::pow(fill.meanG - badge.green, 2) +
                                      std::pow(fill.meanB - badge.blue, 2));
    // A distance of 0.23 gives 1 - 0.2 = 0.8, and from 1.15 upwards closeness is 0.
    const double closeness = std::max(0.0, 1 - distance / 1.15);
    const double saturation = fill.saturation;
    const double value = fill.value;
    // Steel, dark and normal are judged by brightness and saturation instead of hue. A fitting
    // body lifts the score to a fixed minimum, while any other body scales closeness down.
    switch (type) {
    case Type::steel:
        // Brightness is tested first, so a very bright body cannot reach the 0.8 minimum below
        // even when it lies near the steel badge colour.
        if (value > 0.84) {
            return 0.2 * closeness;
        }
        if (distance < 0.38) {
            return std::max(closeness, 0.8);
        }
        if (value > 0.42 && value < 0.78 && saturation < 0.22) {
            return std::max(closeness, 0.76);
        }
        return 0.45 * closeness;
    case Type::dark:
        return value < 0.38 && saturation < 0.35 ? std::max(closeness, 0.78) : 0.5 * closeness;
    case Type::normal:
        return saturation < 0.16 && value > 0.78 ? std::max(closeness, 0.82) : 0.55 * closeness;
    default:
        break;
    }
    double hueTerm = 0;
    // Below this saturation hue is ignored and the score cannot exceed 0.45. Otherwise the nearest
    // recognition hue counts: 19 degrees away gives 1 - 19 / 38 = 0.5 and adds 0.275.
    if (saturation >= 0.16) {
        double best = 0;
        for (const double hue : pokemonTypeRecognitionHues(type)) {
            best = std::max(best, std::max(0.0, 1 - scoringHueDistance(fill.hue, hue) / 38));
        }
        hueTerm = 0.55 * best;
    }
    return std::min(0.45 * closeness + hueTerm, 1.0);
}

void applyFillPrior(TypeSymbolTypeScore& score, const TypeSymbolAnalyzedCrop& crop)
{
    const auto& fill = crop.fill;
    const double saturation = fill.saturation;
    const double value = fill.value;
    // At most one branch of this chain applies. The dark test comes first, so a dark sampled body
    // favours dark even when it is saturated enough for a hue band.
    if (crop.fillSampled && fill.meanR < 0.4 && fill.meanG < 0.36 && fill.meanB < 0.36 && value < 0.42) {
        scoringFavour(score, Type::dark, 0.24, 0.084);
    } else if (saturation >= 0.28) {
        scoringApplyHueBand(score, fill.hue);
    } else if (value > 0.78) {
        scoringFavour(score, Type::normal, 0.24, 0.084);
        scoringAdjust(score, Type::dark, -0.22);
    } else if (saturation < 0.22 && value > 0.45 && value < 0.76 && crop.fillSampled) {
        scoringFavour(score, Type::steel, 0.16, 0.056);
        if (value > 0.58) {
            scoringAdjust(score, Type::dark, -0.12);
        }
    }
    // This adds to the chain above: at saturation 0.1 and value 0.8, dark has already lost 0.084
    // and 0.22, and now reaches 0.484 in total.
    if (saturation < 0.22 && value > 0.68) {
        scoringAdjust(score, Type::dark, -0.18);
    }
    // The two steel bonuses can add up: a sparse grey glyph with two holes and an interior mask
    // earns steel 0.38 and costs the others 0.18.
    if (crop.holeCount > 0) {
        if (crop.usedInteriorMask && saturation < 0.28 && crop.occupancy <= 0.12 && value > 0.4 && value < 0.84) {
            scoringFavour(score, Type::steel, 0.18, 0.08);
        }
        if (crop.holeCount > 1 && saturation < 0.36 && crop.occupancy <= 0.12) {
            scoringFavour(score, Type::steel, 0.2, 0.1);
        }
    } else if (saturation < 0.28 && crop.radialPeakCount > 3 && value > 0.62) {
        scoringAdjust(score, Type::normal, 0.22);
        scoringAdjust(score, Type::dark, -0.3);
    }
    scoringClamp(score);
}

void applyShapePrior(TypeSymbolTypeScore& score, const TypeSymbolAnalyzedCrop& crop)
{
    const auto& fill = crop.fill;
    const double saturation = fill.saturation;
    const double value = fill.value;
    const double occupancy = crop.occupancy;
    const bool holes = crop.holeCount > 0;
    // The limits for the top width do not overlap, so a glyph is nudged towards fire or towards
    // fighting, not both.
    if (crop.topWidthRatio <= 0.72 && occupancy <= 0.16 && crop.verticalTaper >= 1.15) {
        scoringAdjust(score, Type::fire, 0.06);
    }
    if (crop.topWidthRatio >= 0.82 && occupancy >= 0.13) {
        scoringAdjust(score, Type::fighting, 0.06);
    }
    if (holes) {
        if (occupancy >= 0.05 && occupancy <= 0.3 && saturation < 0.32 && value > 0.4 && value < 0.78 &&
            crop.fillSampled) {
            scoringFavour(score, Type::steel, 0.12, 0.04);
        }
        // Both hole tests can hold at once. On a sampled grey body of value 0.44 with occupancy
        // 0.1, steel gains 0.12 while dark loses 0.04 and gains 0.12.
        if (value < 0.46 || (occupancy > 0.14 && fill.meanR < 0.42)) {
            scoringAdjust(score, Type::dark, 0.12);
            scoringAdjust(score, Type::fighting, -0.05);
        }
    }
    bool paleNormal = false;
    if (saturation < 0.16) {
        if (value > 0.8) {
            scoringAdjust(score, Type::steel, -0.08);
            scoringAdjust(score, Type::normal, 0.14);
            scoringAdjust(score, Type::dark, -0.16);
        } else if (value > 0.75 && !holes && occupancy >= 0.04 && occupancy <= 0.22) {
            scoringFavour(score, Type::normal, 0.12, 0.03);
            scoringAdjust(score, Type::dark, -0.12);
            paleNormal = true;
        }
    }
    if (!paleNormal && saturation < 0.28 && holes && crop.usedInteriorMask && occupancy <= 0.12 && value > 0.4 &&
        value < 0.84) {
        scoringFavour(score, Type::steel, 0.16, 0.06);
    }
    // Counts multiple holes again after applyFillPrior: at saturation 0.3 and occupancy 0.1, steel
    // gained 0.2 there and gains 0.22 here, with a clamp in between.
    if (crop.holeCount > 1 && saturation < 0.36 && occupancy <= 0.12) {
        scoringFavour(score, Type::steel, 0.22, 0.12);
    }
    // Clamping only at the end lets gains and losses offset each other before the limits of 0 and
    // 1 cut anything off.
    scoringClamp(score);
}

} // namespace tessavane::TypeSymbolScoring
