/*
 * Judges from the OCR text of a card's title whether it is an energy card and of which class, with
 * a confidence for the verdict. Both `analyze` overloads sort their input into title and move text
 * and hand it to `energyTitleAssemble`. The title text is broken into words and tried in three
 * ways, strictest first: a "basic" and an "energy" that belong together, an "energy" word as
 * anchor, then the joined text of the top band. The first that fits gives title and class, from
 * which the scores follow. Move text counts when the title holds no energy and no HP was detected.
 */
#include "services/recognition/ocr/energy_title_semantics.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tessavane {
namespace {

constexpr std::string_view energyTitleEnergyWord = "energy";
constexpr std::string_view energyTitleBasicWord = "basic";
// Centres at most this far apart vertically count as one line when words are sorted, paired or
// gathered before an anchor.
constexpr double energyTitleLineTolerance = 0.07;
constexpr double energyTitleTopBand = 0.2;
// A word read less surely than this must hold "energy" letter for letter; from here on one wrong
// letter is forgiven. The word "basic" has no such gate.
constexpr double energyTitleFuzzyConfidence = 0.45;

// One word or line of title text, placed by its centre (y measured down from the card's top edge).
struct EnergyTitleToken {
    std::string text;
    double confidence = 0;
    double x = 0;
    double y = 0;
    double width = 0;
};

// Without `energy`, title and class stay empty and the confidence stays 0, though `basic` and
// `rawTitle` may still be set.
struct EnergyTitleReconstruction {
    bool energy = false;
    bool basic = false;
    std::optional<std::string> normalizedTitle;
    std::optional<std::string> rawTitle;
    double confidence = 0;
    std::optional<CardClass> cardClass;
};

// The title fold: only a-z, 0-9 and single blanks remain.
std::string energyTitleFold(std::string_view text)
{
    return Text::foldedForm(text);
}

bool energyTitleEndsWith(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// A folded word that is the target, ends in it within `longest` letters, or (when tolerant) is one edit away.
bool energyTitleMatchesWord(std::string_view folded, std::string_view target, std::size_t shortest, std::size_t longest,
                            bool tolerant)
{
    if (folded.empty()) {
        return false;
    }
    // The length limit lets a few stray characters stick to the front: "1energy" has 7 characters
    // and passes the limit of 8, while "basicenergy" with 11 does not.
    if (folded == target || (energyTitleEndsWith(folded, target) && folded.size() <= longest)) {
        return true;
    }
    // A distance below 2 allows one wrong, lost or added letter, so "enerqy" and "enrgy" both pass
    // for "energy".
    return tolerant && folded.size() >= shortest && folded.size() <= longest &&
           TextNormalizer::levenshtein(folded, target) < 2;
}

bool energyTitleIsEnergyWord(std::string_view folded, bool tolerant)
{
    // Five letters is "energy" with one lost, eight is "energy" with two glued in front.
    return energyTitleMatchesWord(folded, energyTitleEnergyWord, 5, 8, tolerant);
}

bool energyTitleIsBasicWord(std::string_view folded)
{
    return energyTitleMatchesWord(folded, energyTitleBasicWord, 4, 7, true);
}

std::vector<std::string> energyTitleSplitAtBlanks(std::string_view text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The bound includes the size itself: a last word ending the text sets `start` to one past it,
    // which ends the loop. Runs of blanks give no empty pieces. Other white space does not split,
    // so callers fold or replace it first.
    while (start <= text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string energyTitleJoined(const std::vector<std::string>& words)
{
    std::string joined;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (index > 0) {
            joined += ' ';
        }
        joined += words[index];
    }
    return joined;
}

bool energyTitleIsGeneric(std::string_view text)
{
    return CardClassificationLexicon::genericTitles().contains(energyTitleFold(text));
}

// Splits at white space and "/"; the token's box is shared out in equal slots from left to right.
std::vector<EnergyTitleToken> energyTitleExplode(const EnergyTitleToken& token)
{
    static const RegularExpression separators("[\\s/]+");
    const auto pieces = energyTitleSplitAtBlanks(separators.replacingAll(token.text, " "));
    // A single word keeps its token as it is, box and all; a text of separators alone is also
    // handed back unchanged.
    if (pieces.size() < 2) {
        return {token};
    }
    const double slot = token.width / static_cast<double>(pieces.size());
    std::vector<EnergyTitleToken> words;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // The token's x is its centre, so half the width is taken off to find the left edge. With
        // x 0.5, width 0.4 and two words, the edge is 0.3, a slot is 0.2 and the centres come to
        // 0.4 and 0.6.
        words.push_back({.text = pieces[index],
                         .confidence = token.confidence,
                         .x = (token.x - token.width * 0.5) + slot * (static_cast<double>(index) + 0.5),
                         .y = token.y,
                         .width = slot});
    }
    return words;
}

// Left to right within a line, else top to bottom. The tolerance makes this relation not
// transitive: with y at 0.05, 0.11 and 0.17 each neighbour pair shares a line but the outer two do
// not. That is no strict weak ordering, which `std::sort` requires.
bool energyTitleReadsBefore(const EnergyTitleToken& lhs, const EnergyTitleToken& rhs)
{
    if (std::abs(lhs.y - rhs.y) <= energyTitleLineTolerance) {
        return lhs.x < rhs.x;
    }
    return lhs.y < rhs.y;
}

std::optional<std::string> energyTitleJoinedTopBand(std::vector<EnergyTitleToken> tokens)
{
    stableMergeSort(tokens, energyTitleReadsBefore);
    std::vector<std::string> texts;
    for (const auto& token : tokens) {
        if (token.y < energyTitleTopBand) {
            texts.push_back(token.text);
        }
    }
    auto joined = energyTitleJoined(texts);
    return joined.empty() ? std::nullopt : std::optional<std::string>(std::move(joined));
}

std::optional<std::pair<EnergyTitleToken, EnergyTitleToken>>
energyTitlePairedBasicEnergy(const std::vector<EnergyTitleToken>& basicHits,
                             const std::vector<EnergyTitleToken>& energyHits)
{
    // One hit of each kind is taken as a pair wherever the two stand. With more hits, "basic" must
    // lie on the line of "energy" and end before it starts, give or take 0.01; words exploded from
    // one observation meet edge to edge and so qualify. The first fitting pair in input order
    // wins.
    const bool onlyPair = basicHits.size() == 1 && energyHits.size() == 1;
    for (const auto& basic : basicHits) {
        for (const auto& energy : energyHits) {
            const bool basicEndsFirst = std::abs(basic.y - energy.y) <= energyTitleLineTolerance &&
                                        basic.x + basic.width * 0.5 <= energy.x - energy.width * 0.5 + 0.01;
            if (onlyPair || basicEndsFirst) {
                return std::make_pair(basic, energy);
            }
        }
    }
    return std::nullopt;
}

// The energy hit read most surely, the earliest among equals.
const EnergyTitleToken& energyTitleAnchor(const std::vector<EnergyTitleToken>& energyHits)
{
    // Needs at least one hit, which `energyTitleReconstruct` checks before it comes here. The
    // result points into the caller's vector.
    const EnergyTitleToken* anchor = &energyHits.front();
    for (const auto& hit : energyHits) {
        if (hit.confidence > anchor->confidence) {
            anchor = &hit;
        }
    }
    return *anchor;
}

// The words on the anchor's line or above it that end before it begins, left to right.
std::string energyTitleCleanedAround(const std::vector<EnergyTitleToken>& words, const EnergyTitleToken& anchor)
{
    std::vector<EnergyTitleToken> prefix;
    for (const auto& word : words) {
        // The line tolerance bounds the words downwards alone, so a word far above the anchor
        // still counts when it ends to the left of it.
        if (word.y <= anchor.y + energyTitleLineTolerance &&
            word.x + word.width * 0.5 <= anchor.x - anchor.width * 0.5 + 0.02) {
            prefix.push_back(word);
        }
    }
    stableMergeSort(prefix, [](const auto& lhs, const auto& rhs) { return lhs.x < rhs.x; });
    std::vector<std::string> texts;
    for (const auto& word : prefix) {
        // Words that fold to one character or none, as a symbol read as a letter would, are left
        // out.
        if (energyTitleFold(word.text).size() > 1) {
            texts.push_back(word.text);
        }
    }
    // A clean "Energy" stands in for the anchor's own text, so a misread "Enerqy" does not reach
    // the title.
    texts.emplace_back("Energy");
    return EnergyTitleSemantics::stripGlyphJunk(energyTitleJoined(texts));
}

EnergyTitleReconstruction energyTitleFromAnchor(const std::vector<EnergyTitleToken>& words,
                                                const std::vector<EnergyTitleToken>& energyHits, bool hasBasicHit)
{
    const auto& anchor = energyTitleAnchor(energyHits);
    const auto cleaned = energyTitleCleanedAround(words, anchor);
    EnergyTitleReconstruction result{.energy = true, .confidence = anchor.confidence};
    // A "basic" that found no partner by position still makes the card a basic energy.
    if (hasBasicHit || EnergyTitleSemantics::containsBasicPhrase(cleaned)) {
        result.basic = true;
        result.normalizedTitle = "Basic Energy";
        result.cardClass = CardClass::basicEnergy;
        return result;
    }
    // The cleaned text ends in "Energy", six characters; with a word of two letters before it, it
    // has at least nine. More than seven therefore means that some word besides "Energy" was kept.
    result.normalizedTitle = cleaned.size() > 7 ? cleaned : std::string("Energy");
    result.cardClass = energyTitleIsGeneric(*result.normalizedTitle) ? CardClass::energy : CardClass::specialEnergy;
    return result;
}

EnergyTitleReconstruction energyTitleFromJoinedText(const std::vector<EnergyTitleToken>& words,
                                                    const std::string& joined)
{
    EnergyTitleReconstruction result{.energy = true};
    result.basic = EnergyTitleSemantics::containsBasicPhrase(joined);
    result.normalizedTitle = result.basic ? std::string("Basic Energy") : EnergyTitleSemantics::stripGlyphJunk(joined);
    // No single word stands for the match here, so the surest of all title words gives the
    // confidence, including those below the top band.
    for (const auto& word : words) {
        result.confidence = std::max(result.confidence, word.confidence);
    }
    if (result.basic) {
        result.cardClass = CardClass::basicEnergy;
    } else {
        result.cardClass = energyTitleIsGeneric(joined) ? CardClass::energy : CardClass::specialEnergy;
    }
    return result;
}

EnergyTitleReconstruction energyTitleReconstruct(const std::vector<EnergyTitleToken>& tokens)
{
    // A line read whole, such as "Basic Energy", becomes two words here, so that each can be a hit
    // and the two can pair.
    std::vector<EnergyTitleToken> words;
    for (const auto& token : tokens) {
        const auto exploded = energyTitleExplode(token);
        words.insert(words.end(), exploded.begin(), exploded.end());
    }
    std::vector<std::string> texts;
    std::vector<EnergyTitleToken> energyHits;
    std::vector<EnergyTitleToken> basicHits;
    for (const auto& word : words) {
        texts.push_back(word.text);
        const auto folded = energyTitleFold(word.text);
        if (energyTitleIsEnergyWord(folded, word.confidence >= energyTitleFuzzyConfidence)) {
            energyHits.push_back(word);
        }
        if (energyTitleIsBasicWord(folded)) {
            basicHits.push_back(word);
        }
    }
    // The raw title keeps the order of the observations; only the joined top band is sorted into
    // reading order.
    const auto rawTitle = energyTitleJoined(texts);

    EnergyTitleReconstruction result;
    if (const auto pair = energyTitlePairedBasicEnergy(basicHits, energyHits)) {
        // The pair is only as sure as its weaker word.
        result = {.energy = true,
                  .basic = true,
                  .normalizedTitle = "Basic Energy",
                  .confidence = std::min(pair->first.confidence, pair->second.confidence),
                  .cardClass = CardClass::basicEnergy};
    } else if (!energyHits.empty()) {
        // Reached with an energy hit but no fitting pair: either no "basic" was read, or there
        // were several hits and none lined up.
        result = energyTitleFromAnchor(words, energyHits, !basicHits.empty());
    } else if (const auto joined = energyTitleJoinedTopBand(words);
               joined && EnergyTitleSemantics::containsEnergyPhrase(*joined)) {
        // `containsEnergyPhrase` forgives one letter at any confidence and also looks at the text
        // as a whole, so it can find an "energy" that the word by word test above turned down.
        result = energyTitleFromJoinedText(words, *joined);
    } else {
        // "Basic" alone does not make an energy card, since Pokémon cards print it too; the flag
        // and the raw text are still reported.
        result.basic = !basicHits.empty();
        if (!rawTitle.empty()) {
            result.rawTitle = rawTitle;
        }
        return result;
    }
    result.rawTitle = rawTitle;
    return result;
}

EnergyTitleToken energyTitleToken(const OCRObservation& observation)
{
    // An observation's y is its lower edge measured up from the card's bottom. With y 0.9 and
    // height 0.04 the centre lies at 1 - 0.9 - 0.02 = 0.08 from the top.
    return {.text = observation.text,
            .confidence = observation.confidence,
            .x = observation.x + observation.width * 0.5,
            .y = 1 - observation.y - observation.height * 0.5,
            .width = observation.width};
}

bool energyTitleMovesMentionEnergy(const std::vector<OCRObservation>& moveObservations)
{
    for (const auto& observation : moveObservations) {
        for (const auto& word : energyTitleSplitAtBlanks(energyTitleFold(observation.text))) {
            // No tolerance here: the word must be "energy" or end in it.
            if (energyTitleIsEnergyWord(word, false)) {
                return true;
            }
        }
    }
    return false;
}

// A plain word of letters in the title band that is no card word, such as a Pokémon's name.
bool energyTitleHasNameWord(const std::vector<EnergyTitleToken>& tokens)
{
    // The tokens are whole observations, not single words, so a line that folds to several words
    // fails this pattern at its blanks.
    static const RegularExpression lettersOnly("^[a-z]+$");
    return std::any_of(tokens.begin(), tokens.end(), [](const EnergyTitleToken& token) {
        const auto folded = energyTitleFold(token.text);
        return folded.size() >= 3 && !CardClassificationLexicon::genericTitles().contains(folded) &&
               !energyTitleIsEnergyWord(folded, true) && !energyTitleIsBasicWord(folded) &&
               folded.find("hp") == std::string::npos && lettersOnly.isFound(folded);
    });
}

// The strong grade's confidence; readings below 0.55 count as 0.55.
double energyTitleStrongSupertypeConfidence(double layoutScore, double confidence)
{
    // A special energy without HP read at 0.7 gives 0.68 * 0.18 + 0.78 + 0.15 * 0.2 = 0.9324. A
    // basic one read at 0.88 would reach 1.0188 and is held at 0.98.
    const double floored = std::max(confidence, 0.55);
    return std::min(layoutScore * 0.18 + 0.78 + (floored - 0.55) * 0.2, 0.98);
}

EnergyCategoryEvidence energyTitleAssemble(const std::vector<OCRObservation>& titleObservations,
                                           const std::vector<OCRObservation>& moveObservations, bool hpDetected)
{
    std::vector<EnergyTitleToken> tokens;
    for (const auto& observation : titleObservations) {
        tokens.push_back(energyTitleToken(observation));
    }
    const auto title = energyTitleReconstruct(tokens);

    EnergyCategoryEvidence evidence{.titleContainsEnergy = title.energy,
                                    .titleContainsBasic = title.basic,
                                    .normalizedTitle = title.normalizedTitle,
                                    .rawTitleText = title.rawTitle,
                                    .titleOCRConfidence = title.confidence,
                                    .centerSymbolPresent = false,
                                    .energyTokenFound = title.energy,
                                    .basicTokenFound = title.basic,
                                    .cardClass = title.cardClass};
    if (title.energy) {
        // A detected HP value speaks against an energy card and takes 0.12 off either score.
        const double layout = title.basic ? (hpDetected ? 0.84 : 0.96) : (hpDetected ? 0.56 : 0.68);
        // Both scores without "basic" lie below 0.7, so among those titles the reading confidence
        // decides between medium and strong.
        const bool medium = !title.basic && layout < 0.7 && title.confidence < 0.62;
        evidence.energyLayoutScore = layout;
        evidence.inferredSupertype = CardFamily::energy;
        evidence.strength = medium ? EnergyCategoryStrength::medium : EnergyCategoryStrength::strong;
        // The medium grade comes to 0.716 without HP and 0.692 with it, below what the strong
        // grade gives.
        evidence.supertypeConfidence = medium ? std::min(layout * 0.2 + 0.58, 0.82)
                                              : energyTitleStrongSupertypeConfidence(layout, title.confidence);
        return evidence;
    }
    if (hpDetected) {
        // HP without an energy title points to a Pokémon, but that is reported only when the title
        // also holds a name. Supertype and strength keep their defaults on this path.
        evidence.energyLayoutScore = 0;
        evidence.pokemonHPStructureDetected = energyTitleHasNameWord(tokens);
    } else {
        // An "energy" in the move text lowers the small remaining score from 0.12 to 0.04.
        evidence.energyLayoutScore = energyTitleMovesMentionEnergy(moveObservations) ? 0.12 - 0.08 : 0.12;
    }
    return evidence;
}

} // namespace

bool EnergyTitleSemantics::isEnergyToken(std::string_view text, bool allowFuzzy)
{
    return energyTitleIsEnergyWord(energyTitleFold(text), allowFuzzy);
}

bool EnergyTitleSemantics::containsEnergyPhrase(std::string_view text)
{
    const auto folded = energyTitleFold(text);
    // The whole text is tried before its pieces because a blank counts as one edit: "en ergy"
    // passes as a whole, while neither "en" nor "ergy" would.
    if (isEnergyToken(folded, true)) {
        return true;
    }
    const auto pieces = energyTitleSplitAtBlanks(folded);
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const auto& piece) { return energyTitleIsEnergyWord(energyTitleFold(piece), true); });
}

bool EnergyTitleSemantics::containsBasicPhrase(std::string_view text)
{
    const auto pieces = energyTitleSplitAtBlanks(energyTitleFold(text));
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const auto& piece) { return energyTitleIsBasicWord(energyTitleFold(piece)); });
}

// Returns the title in clean capitalised words: "x double enerqy 4" loses its single characters
// and becomes "Double Energy". The result is empty when no word of two characters or more is left.
std::string EnergyTitleSemantics::stripGlyphJunk(std::string_view text)
{
    std::vector<std::string> kept;
    for (const auto& word : energyTitleSplitAtBlanks(energyTitleFold(text))) {
        auto folded = energyTitleFold(word);
        if (folded.size() > 1) {
            kept.push_back(std::move(folded));
        }
    }
    const bool hasBasic =
        std::any_of(kept.begin(), kept.end(), [](const auto& w) { return energyTitleIsBasicWord(w); });
    const bool hasEnergy =
        std::any_of(kept.begin(), kept.end(), [](const auto& w) { return energyTitleIsEnergyWord(w, true); });
    // With both words present in any order the title is exactly "Basic Energy", and other words
    // such as a type are dropped.
    if (hasBasic && hasEnergy) {
        return "Basic Energy";
    }
    std::vector<std::string> shown;
    for (const auto& word : kept) {
        if (energyTitleIsEnergyWord(word, true)) {
            shown.emplace_back("Energy");
        } else if (energyTitleIsBasicWord(word)) {
            shown.emplace_back("Basic");
        } else {
            shown.push_back(Text::capitalized(word));
        }
    }
    return energyTitleJoined(shown);
}

EnergyCategoryEvidence EnergyTitleSemantics::analyze(const std::vector<OCRObservation>& observations,
                                                     const CardOCRRegionLayout& layout, bool hpDetected)
{
    std::vector<OCRObservation> titleObservations;
    std::vector<OCRObservation> moveObservations;
    for (const auto& observation : observations) {
        const double centerX = observation.x + observation.width * 0.5;
        const double centerY = 1 - observation.y - observation.height * 0.5;
        const auto inside = [&](const NormalizedRect& rect) { return rect.contains(centerX, centerY); };
        const bool inTitleBand = inside(layout.classification) || inside(layout.title) || inside(layout.header);
        const bool inLowerBand = inside(layout.collector) || inside(layout.footerStats) || inside(layout.moves);
        // Regions are judged by the observation's centre. Text outside every region listed here
        // still counts as title in the top fifth of the card.
        if (inTitleBand || (!inLowerBand && centerY < energyTitleTopBand)) {
            titleObservations.push_back(observation);
        }
        const bool onlyInMoves =
            inside(layout.moves) && !inTitleBand && !inside(layout.collector) && !inside(layout.footerStats);
        // The band from 0.45 to 0.82 applies whatever the region, so an observation can land in
        // both lists, or in neither.
        if (onlyInMoves || (centerY >= 0.45 && centerY < 0.82)) {
            moveObservations.push_back(observation);
        }
    }
    return energyTitleAssemble(titleObservations, moveObservations, hpDetected);
}

// Plain lines carry no positions, so boxes are made up for them: the first four lines become
// title, the next eight move text, and later ones are ignored.
EnergyCategoryEvidence EnergyTitleSemantics::analyze(const std::vector<std::string>& lines, bool hpDetected)
{
    std::vector<OCRObservation> titleObservations;
    std::vector<OCRObservation> moveObservations;
    for (std::size_t index = 0; index < lines.size() && index < 12; ++index) {
        if (index < 4) {
            // The four centres run from 0.045 to 0.15, all inside the top band. The fixed
            // confidence of 0.88 allows fuzzy matching and puts any energy title in the strong
            // grade.
            const double offset = static_cast<double>(index) * 0.035 + 0.03;
            titleObservations.push_back({.text = lines[index],
                                         .confidence = 0.88,
                                         .x = 0.08,
                                         .y = 1 - offset - 0.03,
                                         .width = 0.7,
                                         .height = 0.03});
        } else {
            const double offset = static_cast<double>(index - 4) * 0.04 + 0.52;
            moveObservations.push_back({.text = lines[index],
                                        .confidence = 0.8,
                                        .x = 0.08,
                                        .y = 1 - offset - 0.03,
                                        .width = 0.8,
                                        .height = 0.03});
        }
    }
    return energyTitleAssemble(titleObservations, moveObservations, hpDetected);
}

} // namespace tessavane
