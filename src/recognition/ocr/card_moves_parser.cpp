/*
 * Reads attacks and abilities from the recognised lines of a card. Confident lines of the moves
 * region, joined by fitting footer lines, are put in spatial order and walked once. Each line is
 * tried as an ability, a lone damage value, a name with its damage, and last a bare name. A bare
 * name waits as pending until a later line or the end of the list settles it, so both the order of
 * the lines and the order of the tests shape the result.
 */
#include "recognition/ocr/card_moves_parser.h"

#include "domain/models/catalog/collector_number_parser.h"
#include "domain/models/catalog/stage_parser.h"
#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "recognition/ocr/card_name_rules.h"
#include "recognition/ocr/ocr_spatial_engine.h"

#include <initializer_list>

namespace tessavane {

namespace {

// Recognition below this confidence is too unreliable to name a move.
constexpr double movesMinimumConfidence = 0.12;
// Both bounds are inclusive and counted by Text::characterCount.
constexpr std::size_t movesShortestName = 4;
constexpr std::size_t movesLongestName = 40;

// A move name read on its own line, waiting for the damage value that follows it.
struct MovesPendingName {
    std::string name;
    double confidence;
    double centerX;
    double topDownCenterY;
};

// Compiled once, on the first call. "Thunder 120+" splits into "Thunder" and "120+"; a line that
// doesn't end in one to four digits, with or without a plus, doesn't match.
const RegularExpression& movesInlineDamagePattern()
{
    // The lazy name leaves every digit it can to the damage.
    static const RegularExpression pattern(R"(^(.{3,32}?)\s+(\d{1,4}\+?)$)");
    return pattern;
}

// Finds the words as plain substrings, also inside longer words. Case matters, so callers pass
// lower-cased text and lower-case words.
bool movesContainsAny(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (const auto word : words) {
        if (text.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The label counts at the start of the line or, in its longer form, after a space further in. A
// move text that mentions "ability" in mid-sentence is therefore not taken for one.
bool movesIsAbilityLine(std::string_view trimmedText)
{
    const auto lower = Text::lowercased(trimmedText);
    return lower.starts_with("ability") || lower.find(" pokémon ability") != std::string::npos;
}

// The region's observations recognition read with some confidence.
std::vector<OCRObservation> movesConfidentIn(const std::vector<OCRObservation>& observations, CardOCRRegionKind kind,
                                             const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> kept;
    for (auto& observation : OCRSpatialEngine::inRegion(observations, kind, layout)) {
        if (observation.confidence >= movesMinimumConfidence) {
            kept.push_back(std::move(observation));
        }
    }
    return kept;
}

// The moves region with the footer-stats lines that read like a move name or a damage value (a last attack is often
// printed low enough to fall into the footer band).
std::vector<OCRObservation> movesObservations(const std::vector<OCRObservation>& observations,
                                              const CardOCRRegionLayout& layout)
{
    // Lines of the moves region need only the confidence; the tests for a name or damage apply to
    // the footer lines alone.
    auto moves = movesConfidentIn(observations, CardOCRRegionKind::moves, layout);
    for (auto& observation : movesConfidentIn(observations, CardOCRRegionKind::footerStats, layout)) {
        if (CardMovesParser::isMoveNameCandidate(observation.text) ||
            CardNameRules::isDamageOnly(Text::trimmed(observation.text))) {
            moves.push_back(std::move(observation));
        }
    }
    // The footer lines were appended at the end, so the whole list is ordered again; extractMoves
    // pairs a name with the damage that follows it.
    return OCRSpatialEngine::spatiallyOrdered(std::move(moves));
}

// The move names read so far, which the damage search is told about.
std::vector<std::string> movesAttackNames(const std::vector<ExtractedCardAttack>& attacks)
{
    std::vector<std::string> names;
    names.reserve(attacks.size());
    for (const auto& attack : attacks) {
        names.push_back(attack.name);
    }
    return names;
}

// A pending name becomes an attack with the damage value printed nearest to it, if any.
void movesSettlePending(std::optional<MovesPendingName>& pending, const std::vector<OCRObservation>& ordered,
                        std::vector<ExtractedCardAttack>& attacks)
{
    if (!pending) {
        return;
    }
    // The search covers all ordered lines, also those before the name. The names passed are those
    // of the attacks already stored, so the pending one isn't among them yet.
    const auto nearest = CardNameRules::nearestDamageObservation(pending->centerX, pending->topDownCenterY, ordered,
                                                                 movesAttackNames(attacks));
    attacks.push_back({.name = std::move(pending->name),
                       .damage = nearest ? std::optional(nearest->damage) : std::nullopt,
                       .confidence = pending->confidence});
    // The name has been moved out, so the pending entry must not be used again.
    pending.reset();
}

} // namespace

MovesExtraction CardMovesParser::extractMoves(const std::vector<OCRObservation>& observations,
                                              const CardOCRRegionLayout& layout)
{
    const auto ordered = movesObservations(observations, layout);
    MovesExtraction extraction;
    std::optional<MovesPendingName> pending;
    for (const auto& observation : ordered) {
        const auto text = Text::trimmed(observation.text);
        if (text.empty()) {
            continue;
        }
        // Tested first, because a line such as "Ability Rain Dance" could otherwise pass as a move
        // name.
        if (movesIsAbilityLine(text)) {
            if (auto name = CardNameRules::abilityName(text)) {
                extraction.abilities.push_back({.name = std::move(*name), .confidence = observation.confidence});
            }
            pending.reset();
            continue;
        }
        // "Quick Attack" followed by "30" becomes one attack with the confidence of the name line.
        // A damage value with no name pending is skipped.
        if (CardNameRules::isDamageOnly(text)) {
            if (pending) {
                extraction.attacks.push_back(
                    {.name = std::move(pending->name), .damage = text, .confidence = pending->confidence});
                pending.reset();
            }
            continue;
        }
        if (auto inlineLine = inlineDamage(text)) {
            extraction.attacks.push_back({.name = std::move(inlineLine->name),
                                          .damage = std::move(inlineLine->damage),
                                          .confidence = observation.confidence});
            pending.reset();
            continue;
        }
        // Two names in a row mean that no damage line came between them, so the first is settled
        // by position before the second takes its place.
        if (isMoveNameCandidate(text)) {
            movesSettlePending(pending, ordered, extraction.attacks);
            pending = MovesPendingName{.name = normalizedMoveName(text),
                                       .confidence = observation.confidence,
                                       .centerX = observation.centerX(),
                                       .topDownCenterY = observation.topDownCenterY()};
        }
    }
    // The last name has no later line to settle it.
    movesSettlePending(pending, ordered, extraction.attacks);
    // The limits cut from the end, so the entries that come first in spatial order stay.
    if (extraction.attacks.size() > maximumAttacks) {
        extraction.attacks.resize(maximumAttacks);
    }
    if (extraction.abilities.size() > maximumAbilities) {
        extraction.abilities.resize(maximumAbilities);
    }
    return extraction;
}

std::optional<InlineDamage> CardMovesParser::inlineDamage(std::string_view text)
{
    // The pattern alone is looser than the name rules: "Cut 30" matches it, but "Cut" has three
    // characters where a name needs four, so the result is empty. "Retreat 1" fails on its word.
    const auto match = movesInlineDamagePattern().firstMatch(text);
    if (!match || !isMoveNameCandidate(Text::trimmed((*match)[1]))) {
        return std::nullopt;
    }
    return InlineDamage{.name = normalizedMoveName((*match)[1]), .damage = (*match)[2]};
}

// Rejects what else is printed near the moves: HP, illustrator, stage, collector number, damage
// and the weakness, resistance and retreat lines. Any slash is enough to reject a line.
bool CardMovesParser::isMoveNameCandidate(std::string_view text)
{
    const auto lower = Text::lowercased(text);
    if (movesContainsAny(lower, {"hp", "illus"}) || StageParser::parse(text) ||
        CollectorNumberParser::firstMatch(text) || text.find('/') != std::string_view::npos ||
        CardNameRules::isDamageOnly(text) || movesContainsAny(lower, {"weakness", "resistance", "retreat"})) {
        return false;
    }
    // Counts the text as passed; spaces around it count too unless the caller has trimmed them.
    const auto length = Text::characterCount(text);
    return length >= movesShortestName && length <= movesLongestName;
}

// Both bare and inline names go through here, so the same move is spelled alike whichever way it
// was read.
std::string CardMovesParser::normalizedMoveName(std::string_view text)
{
    return CardNameRules::displayForm(text);
}

} // namespace tessavane
