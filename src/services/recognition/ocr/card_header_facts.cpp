/*
 * Finds the HP, class, stage, name and collector number of a card among its recognised text lines.
 * The extractors share no state and can be called in any order. Those that work on observations
 * use position as well as text, and pass on the line's own confidence or one derived from it; the
 * two name extractors get bare strings and report a fixed confidence. Where there are several ways
 * to find a fact, the surer one runs over its candidates first, and the first hit ends the search.
 */
#include "services/recognition/ocr/card_header_facts.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/hp_parser.h"
#include "models/catalog/stage_parser.h"
#include "services/recognition/ocr/card_name_rules.h"
#include "services/recognition/ocr/collector_number_spatial_gate.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tessavane::CardHeaderFacts {

namespace {

constexpr double headerFactsTopDepth = 0.2;
constexpr double headerFactsRowTolerance = 0.028;
constexpr double headerFactsLabelReachY = 0.05;
constexpr double headerFactsLabelReachX = 0.28;
constexpr int headerFactsMinimumHP = 30;
constexpr int headerFactsMaximumHP = 400;
constexpr double headerFactsClassDepth = 0.07;
constexpr double headerFactsRightSide = 0.58;
constexpr std::size_t headerFactsFallbackLines = 10;
constexpr double headerFactsFallbackConfidence = 0.45;
// A figure read with its label garbled is the HP less surely than one read with it.
constexpr double headerFactsUnlabelledHPShare = 0.7;
constexpr std::size_t headerFactsMostGarbledSigns = 2;

bool headerFactsIsHeaderRegion(CardOCRRegionKind region)
{
    return region == CardOCRRegionKind::classification || region == CardOCRRegionKind::title ||
           region == CardOCRRegionKind::header;
}

// Same line (closer than the tolerance): right-most first; otherwise top first. Not transitive near the tolerance.
bool headerFactsHPReadsBefore(const OCRObservation& first, const OCRObservation& second)
{
    // With heights 0.05, 0.07 and 0.09, the first two share a line and so do the last two, yet the
    // first and third do not.
    if (std::abs(first.topDownCenterY() - second.topDownCenterY()) < headerFactsRowTolerance) {
        return first.centerX() > second.centerX();
    }
    return first.topDownCenterY() < second.topDownCenterY();
}

// Keeps the union of the header regions and the top fifth, so a line that falls just outside its
// region is still considered. The order set here decides which hit the later passes return.
std::vector<OCRObservation> headerFactsHPCandidates(const std::vector<OCRObservation>& observations,
                                                    const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> candidates;
    for (const auto& observation : observations) {
        if (headerFactsIsHeaderRegion(observation.region(layout)) ||
            observation.topDownCenterY() < headerFactsTopDepth) {
            candidates.push_back(observation);
        }
    }
    // std::stable_sort requires a consistent ordering, which this comparison does not give. For
    // lines near the tolerance the result depends on the sort's own sequence of comparisons, so
    // another algorithm could change which HP is found.
    stableMergeSort(candidates, headerFactsHPReadsBefore);
    return candidates;
}

// Accepts text that is a number from end to end: "120" passes, "120 HP", empty text and
// overflowing figures do not. std::from_chars takes a minus but no plus, hence the plus is removed
// by hand, and "+-70" is refused because it would otherwise be read as -70.
std::optional<long long> headerFactsWholeInteger(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Handles a label and figure recognised as two separate lines. "HP" at (0.80, 0.05) and "120" at
// (0.90, 0.06) lie 0.10 and 0.01 apart, within reach, and give 120. The first fitting neighbour in
// candidate order wins, not the nearest one. The pair is as sure as its less sure half.
std::optional<HPExtraction> headerFactsSplitLabelHP(const std::vector<OCRObservation>& candidates)
{
    for (const auto& label : candidates) {
        if (Text::uppercased(Text::trimmedView(label.text)) != "HP") {
            continue;
        }
        for (const auto& neighbour : candidates) {
            const bool near = std::abs(neighbour.topDownCenterY() - label.topDownCenterY()) < headerFactsLabelReachY &&
                              std::abs(neighbour.centerX() - label.centerX()) < headerFactsLabelReachX;
            if (!near) {
                continue;
            }
            const auto value = headerFactsWholeInteger(Text::trimmedView(neighbour.text));
            if (value && *value >= headerFactsMinimumHP && *value <= headerFactsMaximumHP) {
                return HPExtraction{.value = static_cast<int>(*value),
                                    .confidence = std::min(label.confidence, neighbour.confidence),
                                    .observation = neighbour};
            }
        }
    }
    return std::nullopt;
}

// Counts UTF-8 characters by skipping continuation bytes, so a curly quote of three bytes is one
// sign and not three.
std::size_t headerFactsCharacters(std::string_view text)
{
    return static_cast<std::size_t>(std::ranges::count_if(text, [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// The figure of a word that is two or three digits, alone or with a sign or two before or after it ("#70", "e110", a
// quote after "310"): the small "HP" beside the big figure, printed before it or after it, blurs first, into a sign or
// a letter or nothing.
std::optional<int> headerFactsFigureBesideGarble(std::string_view word)
{
    const auto digits = word.find_first_of("0123456789");
    if (digits == std::string_view::npos) {
        return std::nullopt;
    }
    // The search gives npos when the digits run to the end of the word; the minimum turns that
    // into the word's length.
    const auto end = std::min(word.find_first_not_of("0123456789", digits), word.size());
    const auto after = word.substr(end);
    // "e110" passes with one sign before 110, while "12/99" fails for its second run of digits and
    // "1999" for its length. A single digit gets through here and is dropped later by the minimum
    // of 30.
    if (after.find_first_of("0123456789") != std::string_view::npos || end - digits > 3 ||
        headerFactsCharacters(word.substr(0, digits)) > headerFactsMostGarbledSigns ||
        headerFactsCharacters(after) > headerFactsMostGarbledSigns) {
        return std::nullopt;
    }
    const auto value = headerFactsWholeInteger(word.substr(digits, end - digits));
    return value ? std::optional(static_cast<int>(*value)) : std::nullopt;
}

// Every card prints its HP as a multiple of ten at the header's right, the only figure there: such a figure read
// with its label garbled or lost is the HP, less surely than one read with it.
std::optional<HPExtraction> headerFactsUnlabelledHP(const std::vector<OCRObservation>& candidates)
{
    for (const auto& candidate : candidates) {
        if (candidate.centerX() <= headerFactsRightSide) {
            continue;
        }
        std::optional<int> found;
        int figures = 0;
        for (const auto& word : Text::whitespaceSeparatedWords(candidate.text)) {
            // The count includes words whose figure was refused, so a line such as "120 12/99" has
            // two and is passed over. The unsigned parameter matters: std::isdigit is undefined
            // for the negative values a plain char may hold in non-ASCII text.
            if (std::ranges::any_of(word, [](unsigned char c) { return std::isdigit(c) != 0; })) {
                ++figures;
                found = headerFactsFigureBesideGarble(word);
            }
        }
        // Exactly one figure means `found` belongs to that word and was not overwritten by a later
        // one. "#70" read with confidence 0.9 becomes 70 with 0.63; 75 fails for not being a
        // multiple of ten, and 20 for being under 30.
        if (figures == 1 && found && *found % 10 == 0 && *found >= headerFactsMinimumHP &&
            *found <= headerFactsMaximumHP) {
            return HPExtraction{.value = *found,
                                .confidence = candidate.confidence * headerFactsUnlabelledHPShare,
                                .observation = candidate};
        }
    }
    return std::nullopt;
}

bool headerFactsIsBroadClass(CardClass cardClass)
{
    return cardClass == CardClass::trainer || cardClass == CardClass::energy || cardClass == CardClass::pokemon;
}

} // namespace

// Three passes, each over the whole candidate list: figure and label in one line, label and figure
// in separate lines, then a figure without a readable label. Merging them into one loop would let
// an unlabelled figure higher up beat a labelled one below it.
std::optional<HPExtraction> extractHP(const std::vector<OCRObservation>& observations,
                                      const CardOCRRegionLayout& layout)
{
    const auto candidates = headerFactsHPCandidates(observations, layout);
    for (const auto& candidate : candidates) {
        if (const auto value = HPParser::firstMatch(candidate.text)) {
            return HPExtraction{.value = *value, .confidence = candidate.confidence, .observation = candidate};
        }
    }
    if (auto split = headerFactsSplitLabelHP(candidates)) {
        return split;
    }
    return headerFactsUnlabelledHP(candidates);
}

// Returns the first line in reading order that names a class. Right of 0.58 the three broad
// classes do not count, but a more specific class found there does.
std::optional<ClassificationExtraction> extractClassification(const std::vector<OCRObservation>& observations,
                                                              const CardOCRRegionLayout& layout)
{
    const auto band = CardTitleExtraction::headerBandObservations(observations, layout);
    // The class line's observations are listed twice: the copies pull their reading row's running mean toward it.
    std::vector<OCRObservation> candidates;
    for (const auto& observation : band) {
        if (layout.classification.contains(observation.centerX(), observation.topDownCenterY()) ||
            observation.topDownCenterY() < headerFactsClassDepth) {
            candidates.push_back(observation);
        }
    }
    // The whole band follows the class line's copies, so a class printed elsewhere in the header
    // can still be found.
    candidates.insert(candidates.end(), band.begin(), band.end());
    for (const auto& candidate : OCRSpatialEngine::spatiallyOrdered(std::move(candidates))) {
        const bool rightSide = candidate.centerX() > headerFactsRightSide;
        const auto key = CardClassificationLexicon::folded(candidate.text);
        if (rightSide && (key == "trainer" || key == "energy" || key == "pokemon")) {
            continue;
        }
        const auto cardClass = CardClassificationLexicon::classification(candidate.text);
        // The test above drops the bare words; this one also drops other right-hand text that the
        // lexicon maps to a broad class.
        if (!cardClass || (rightSide && headerFactsIsBroadClass(*cardClass))) {
            continue;
        }
        return ClassificationExtraction{
            .value = *cardClass, .confidence = candidate.confidence, .observation = candidate};
    }
    return std::nullopt;
}

std::optional<StageExtraction> extractStage(const std::vector<OCRObservation>& observations,
                                            const CardOCRRegionLayout& layout)
{
    auto band = CardTitleExtraction::headerBandObservations(observations, layout);
    // Compares plain heights without a tolerance, which is a consistent ordering, so the standard
    // sort will do here. Lines at equal height keep the band's order.
    std::stable_sort(band.begin(), band.end(), [](const OCRObservation& first, const OCRObservation& second) {
        return first.topDownCenterY() < second.topDownCenterY();
    });
    for (const auto& observation : band) {
        // A line that names a class is passed over before the stage parser sees it, so its words
        // cannot be taken for a stage.
        if (CardClassificationLexicon::classification(observation.text)) {
            continue;
        }
        if (auto stage = StageParser::parse(observation.text)) {
            return StageExtraction{.stage = std::move(*stage), .confidence = observation.confidence};
        }
    }
    return std::nullopt;
}

// Takes the first acceptable name among the first ten lines, so the lines should come in reading
// order. Several words are allowed unless the family is pokemon.
std::optional<NameExtraction> extractNameFallback(const std::vector<std::string>& lines, CardFamily family)
{
    const bool allowMultiWord = family != CardFamily::pokemon;
    const auto count = std::min(lines.size(), headerFactsFallbackLines);
    for (std::size_t index = 0; index < count; ++index) {
        if (auto name = CardNameRules::candidateName(lines[index], allowMultiWord)) {
            return NameExtraction{
                .text = std::move(*name), .confidence = headerFactsFallbackConfidence, .candidates = {}};
        }
    }
    return std::nullopt;
}

// Uses the first line with an HP as the end of the header. With the HP in the fourth line, the
// three before it are tried, with several words allowed whatever the family. If the HP comes
// first, is missing or has no name before it, the search starts again from the top under the
// family's own rule.
std::optional<NameExtraction> extractTextTitle(const std::vector<std::string>& lines, CardFamily family)
{
    const auto hitPoints =
        std::ranges::find_if(lines, [](const std::string& line) { return HPParser::firstMatch(line).has_value(); });
    if (hitPoints != lines.end()) {
        // An HP found far down, say in the fifteenth line, still leaves ten lines to try, as in
        // the fallback.
        const auto headerLines =
            std::min(static_cast<std::size_t>(hitPoints - lines.begin()), headerFactsFallbackLines);
        for (std::size_t index = 0; index < headerLines; ++index) {
            if (auto name = CardNameRules::candidateName(lines[index], true)) {
                return NameExtraction{
                    .text = std::move(*name), .confidence = headerFactsFallbackConfidence, .candidates = {}};
            }
        }
    }
    return extractNameFallback(lines, family);
}

// A candidate the gate rejects is still returned, with confidence 0, so callers must look at the
// confidence and not just at whether there is a result.
std::optional<CollectorExtraction> extractCollector(const std::vector<OCRObservation>& observations,
                                                    const CardOCRRegionLayout& layout)
{
    auto candidate = CollectorNumberSpatialGate::select(observations, layout);
    if (!candidate) {
        return std::nullopt;
    }
    double confidence = 0;
    if (candidate->eligibility != CollectorSpatialEligibility::rejected) {
        // Position can take away at most 45 % of the confidence. Syntax 0.9, recognition 0.8 and
        // position 0.5 give 0.72 × 0.775 = 0.558; with position 0 it would be 0.396.
        confidence = std::clamp(
            candidate->syntaxScore * candidate->ocrConfidence * (0.55 + 0.45 * candidate->spatialScore), 0.0, 1.0);
    }
    return CollectorExtraction{
        .number = std::move(candidate->number), .total = std::move(candidate->total), .confidence = confidence};
}

} // namespace tessavane::CardHeaderFacts
