/*
 * Picks the card's name from the lines read near its top, by one of two routes that share a filter
 * at the start and a choice at the end. Both keep the lines of the header band, turn them into
 * names through `CardNameRules`, drop names already seen and add up a score from place, size and
 * confidence. The trainer route first joins fragments lying at one height into rows, as a title
 * may be read in pieces, while the Pokémon route scores lines one by one. The best score wins if
 * it passes its route's floors, otherwise there is no title.
 */
#include "services/recognition/ocr/card_title_extraction.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/hp_parser.h"
#include "models/catalog/stage_parser.h"
#include "models/catalog/text_normalizer.h"
#include "services/recognition/ocr/card_name_rules.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tessavane::CardTitleExtraction {

namespace {

constexpr double titleBandTopDepth = 0.20;
constexpr double titleRowTolerance = 0.028;
constexpr double titlePartGap = 0.14;
constexpr double trainerMinimumScore = 0.28;
constexpr double trainerMinimumConfidence = 0.35;
constexpr double pokemonMinimumScore = 0.35;
constexpr double pokemonMinimumConfidence = 0.4;

// `key` is the depth of the row's first line and stays so as others join. The row is never empty,
// which the mean and the score rely on.
struct TitleRow {
    double key = 0;
    std::vector<OCRObservation> observations;
};

// Used by the trainer route alone, before rows are built, so that a label or a damage figure at
// the name's height is not joined to it.
bool titleIsFilteredOut(const std::string& text)
{
    return CardNameRules::isKnownNonNameLabel(text) || StageParser::parse(text) || HPParser::firstMatch(text) ||
           CardNameRules::isDamageOnly(text) || text.find('/') != std::string::npos;
}

std::vector<TitleRow> titleRows(const std::vector<OCRObservation>& ordered)
{
    std::vector<TitleRow> rows;
    for (const auto& observation : ordered) {
        const double depth = observation.topDownCenterY();
        // Measured from the row's first line, so a slanting run cannot stretch a row: of depths
        // 0.060, 0.080 and 0.095 the second joins (0.020 away), the third opens a new row (0.035
        // away). Only the latest row is compared, so the input must already be ordered by height.
        if (rows.empty() || std::abs(depth - rows.back().key) > titleRowTolerance) {
            rows.push_back({.key = depth, .observations = {}});
        }
        rows.back().observations.push_back(observation);
    }
    return rows;
}

std::string titleWordKey(std::string_view text)
{
    auto key = CardClassificationLexicon::folded(text);
    // One final "s" is dropped so that a singular and its plural count as a repeat. The key covers
    // the whole fragment, not its separate words.
    if (key.ends_with('s')) {
        key.pop_back();
    }
    return key;
}

// The row's fragments left to right, up to a wide gap or a repeated word, joined with single spaces.
std::string titleJoinedParts(std::vector<OCRObservation> row)
{
    std::stable_sort(row.begin(), row.end(), [](const OCRObservation& first, const OCRObservation& second) {
        return first.centerX() < second.centerX();
    });
    std::string joined;
    std::vector<std::string> keys;
    double lastRightEdge = 0;
    for (const auto& observation : row) {
        // The gap runs from the right edge of the last part joined: after one ending at 0.40, a
        // part starting at 0.53 is joined and one at 0.55 ends the title. The first part is
        // exempt, or a title starting beyond 0.14 would be lost.
        if (!keys.empty() && observation.x > lastRightEdge + titlePartGap) {
            break;
        }
        const auto part = Text::trimmed(observation.text);
        if (part.empty()) {
            continue;
        }
        auto key = titleWordKey(part);
        // Looked for from the third part on, so a name made of two equal parts stays whole, while
        // "A", "B", "A" gives "A B".
        if (keys.size() >= 2 && std::find(keys.begin(), keys.end(), key) != keys.end()) {
            break;
        }
        joined += keys.empty() ? part : " " + part;
        keys.push_back(std::move(key));
        lastRightEdge = observation.x + observation.width;
    }
    return joined;
}

double titleMeanCenterX(const std::vector<OCRObservation>& row)
{
    double sum = 0;
    for (const auto& observation : row) {
        sum += observation.centerX();
    }
    return sum / static_cast<double>(row.size());
}

// Confidence and height come from the row's first line in reading order, not its leftmost, as the
// parts are sorted in a copy. The sum may pass 1: confidence 0.9, height 0.05, in the title region
// alone, 0.05 below the classification line, mean x 0.4 and a name of two words give 0.09 + 0.15 +
// 0.42 + 0.28 + 0.1 + 0.08 = 1.12.
double trainerRowScore(const TitleRow& row, const std::string& name,
                       const std::optional<OCRObservation>& classificationObservation,
                       const CardOCRRegionLayout& layout)
{
    const auto& opener = row.observations.front();
    const double meanX = titleMeanCenterX(row.observations);
    const double confidence = opener.confidence;
    double region = 0;
    if (layout.title.contains(meanX, row.key)) {
        region = 0.42;
    } else if (layout.header.contains(meanX, row.key)) {
        region = 0.18;
    }
    // Taken off on top of the region's share, so a row in both title and classification still
    // keeps 0.20.
    if (layout.classification.contains(meanX, row.key)) {
        region -= 0.22;
    }
    double position = 0;
    // A name is expected shortly below the classification line; level with it or above costs 0.2,
    // and too close or too far below gives nothing. Without that line, height on the card stands
    // in, falling from 0.16 at the top edge to 0 at depth 0.14.
    if (classificationObservation) {
        const double below = row.key - classificationObservation->topDownCenterY();
        if (below > 0.012 && below < 0.12) {
            position = 0.28;
        } else if (below <= 0) {
            position = -0.2;
        }
    } else {
        position = std::max(0.0, (1 - std::min(row.key / 0.14, 1.0)) * 0.16);
    }
    double score = confidence * 0.1 + std::min(opener.height * 3, 0.22) + region + position;
    if (meanX < 0.62) {
        score += 0.1;
    } else if (meanX > 0.72) {
        score -= 0.22;
    }
    if (confidence < 0.4) {
        score -= 0.2;
    }
    if (name.find(' ') != std::string::npos) {
        score += 0.08;
    }
    return score;
}

// A Pokémon's name begins at the header's left; past this its hit points are printed.
constexpr double pokemonNameSideEnd = 0.62;

double pokemonFragmentScore(const OCRObservation& observation, const std::string& name,
                            const std::optional<OCRObservation>& hpObservation, const CardOCRRegionLayout& layout)
{
    const double pointX = observation.centerX();
    const double pointY = observation.topDownCenterY();
    const double confidence = observation.confidence;
    const double height = observation.height;
    const bool inNameArea = layout.header.contains(pointX, pointY) || layout.title.contains(pointX, pointY);
    const double region = inNameArea ? 0.34 : 0;
    const double top = std::max(0.0, (1 - std::min(pointY / 0.16, 1.0)) * 0.28);
    double score = confidence * 0.12 + std::min(height * 2.6, 0.2) + region + top;
    if (pointX < pokemonNameSideEnd) {
        score += 0.1;
    } else if (pointX > 0.72) {
        score -= 0.18;
    }
    // With hit points found, a line at their height gains 0.16, and nearness adds up to 0.1,
    // fading out at distance 0.5: at 0.2 it is 0.06.
    if (hpObservation) {
        const double rise = pointY - hpObservation->topDownCenterY();
        const double distance = std::hypot(pointX - hpObservation->centerX(), rise);
        if (std::abs(rise) < 0.045) {
            score += 0.16;
        }
        score += std::max(0.0, (1 - std::min(2 * distance, 1.0)) * 0.1);
    }
    // The header band admits such a line only where this region overlaps a header one; the penalty
    // outweighs the name area's 0.34.
    if (layout.moves.contains(pointX, pointY)) {
        score -= 0.55;
    }
    if (layout.collector.contains(pointX, pointY)) {
        score -= 0.55;
    }
    if (observation.text.find('/') != std::string::npos) {
        score -= 0.45;
    }
    if (confidence < 0.45) {
        score -= 0.25;
    }
    if (height < 0.022) {
        score -= 0.2;
    }
    // The reverse of the trainer score, which favours names with a space: here a single word
    // gains, up to 0.12 from height 0.048 on.
    if (name.find(' ') == std::string::npos) {
        score += std::min(height * 2.5, 0.12);
    }
    return score;
}

// Best first; equal scores keep the order in which the candidates were found.
std::optional<NameExtraction> titleChoice(std::vector<NameCandidate> candidates, double minimumScore,
                                          double minimumConfidence)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const NameCandidate& first, const NameCandidate& second) {
        return first.score > second.score;
    });
    // The floors are put to the best score alone: when its confidence is too low there is no
    // title, even if a runner-up would pass.
    if (candidates.empty() || candidates.front().score < minimumScore ||
        candidates.front().confidence < minimumConfidence) {
        return std::nullopt;
    }
    // Copied rather than moved, as the returned candidates still include the winner with its text.
    auto text = candidates.front().text;
    const double confidence = candidates.front().confidence;
    return NameExtraction{.text = std::move(text), .confidence = confidence, .candidates = std::move(candidates)};
}

} // namespace

std::vector<OCRObservation> headerBandObservations(const std::vector<OCRObservation>& observations,
                                                   const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> band;
    for (const auto& observation : observations) {
        const double pointX = observation.centerX();
        const double pointY = observation.topDownCenterY();
        const auto inAny = [&](std::initializer_list<const NormalizedRect*> rects) {
            return std::any_of(rects.begin(), rects.end(),
                               [&](const NormalizedRect* rect) { return rect->contains(pointX, pointY); });
        };
        const bool inHeader = inAny({&layout.classification, &layout.title, &layout.header});
        // Lets in a line above depth 0.20 that the layout's header regions miss, unless it lies in
        // the moves, stats or collector region. Input order is kept.
        const bool nearTop =
            !inAny({&layout.collector, &layout.footerStats, &layout.moves}) && pointY < titleBandTopDepth;
        if (inHeader || nearTop) {
            band.push_back(observation);
        }
    }
    return band;
}

std::optional<NameExtraction> extractTrainerFamilyTitle(const std::vector<OCRObservation>& observations,
                                                        const std::optional<OCRObservation>& classificationObservation,
                                                        const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> kept;
    for (auto& observation : OCRSpatialEngine::spatiallyOrdered(headerBandObservations(observations, layout))) {
        if (!titleIsFilteredOut(observation.text)) {
            kept.push_back(std::move(observation));
        }
    }
    std::vector<NameCandidate> candidates;
    std::unordered_set<std::string> seenKeys;
    for (const auto& row : titleRows(kept)) {
        const auto name = CardNameRules::candidateName(
            CardNameRules::collapseRepeatedHeaderName(titleJoinedParts(row.observations)), true);
        // The first row to give a name keeps it, even if a later repeat would score higher. The
        // empty name is tested first, so the key is never taken from none.
        if (!name || !seenKeys.insert(TextNormalizer::folded(*name)).second) {
            continue;
        }
        candidates.push_back({.text = *name,
                              .score = trainerRowScore(row, *name, classificationObservation, layout),
                              .confidence = row.observations.front().confidence});
    }
    return titleChoice(std::move(candidates), trainerMinimumScore, trainerMinimumConfidence);
}

std::optional<NameExtraction> extractPokemonTitle(const std::vector<OCRObservation>& observations,
                                                  const std::optional<OCRObservation>& hpObservation,
                                                  const CardOCRRegionLayout& layout)
{
    std::vector<NameCandidate> candidates;
    std::unordered_set<std::string> seenKeys;
    for (const auto& observation : headerBandObservations(observations, layout)) {
        // The hit points read on the header's right hold no name, whatever their label was misread as ("het 50@").
        if (hpObservation && observation == *hpObservation && observation.centerX() > pokemonNameSideEnd) {
            // The whole observation must match and lie on the right: a line further left may hold
            // name and hit points together, and is still tried.
            continue;
        }
        const auto name = CardNameRules::candidateName(observation.text, true);
        if (!name || !seenKeys.insert(TextNormalizer::folded(*name)).second) {
            continue;
        }
        candidates.push_back({.text = *name,
                              .score = pokemonFragmentScore(observation, *name, hpObservation, layout),
                              .confidence = observation.confidence});
    }
    return titleChoice(std::move(candidates), pokemonMinimumScore, pokemonMinimumConfidence);
}

} // namespace tessavane::CardTitleExtraction
