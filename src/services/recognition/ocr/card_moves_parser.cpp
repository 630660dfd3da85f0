#include "services/recognition/ocr/card_moves_parser.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/stage_parser.h"
#include "services/recognition/ocr/card_name_rules.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include <algorithm>
#include <initializer_list>

namespace tessavane {

namespace {

// Recognition below this confidence is too unreliable to name a move.
constexpr double movesMinimumConfidence = 0.12;
constexpr std::size_t movesShortestName = 4;
constexpr std::size_t movesLongestName = 40;

// Recognition reads an energy symbol as a round letter or digit or as a sign ("O", "0", "Q", "©", "@", "®"); a
// quotation mark may open a move's name.
bool movesIsCostSymbolScalar(char32_t scalar)
{
    return std::u32string_view(U"Oo0Qe").find(scalar) != std::u32string_view::npos ||
           (!UnicodeScalars::isAlphanumeric(scalar) &&
            std::u32string_view(U"'\"‘“").find(scalar) == std::u32string_view::npos);
}

// The line without the energy symbols printed before a move's name: the leading words read from them ("©00", "OO")
// and signs stuck to the name's first letter ("©Body Slam").
std::string movesWithoutCostSymbols(std::string_view text)
{
    const auto scalars = UnicodeScalars::decode(text);
    if (!scalars) {
        return std::string(text);
    }
    std::u32string_view rest(*scalars);
    for (;;) {
        const auto start = rest.find_first_not_of(U" \t");
        if (start == std::u32string_view::npos) {
            return {};
        }
        rest.remove_prefix(start);
        const auto end = std::min(rest.find_first_of(U" \t"), rest.size());
        const auto word = rest.substr(0, end);
        if (!std::all_of(word.begin(), word.end(), movesIsCostSymbolScalar)) {
            break;
        }
        rest.remove_prefix(end);
    }
    while (!rest.empty() && !UnicodeScalars::isAlphanumeric(rest.front()) && movesIsCostSymbolScalar(rest.front())) {
        rest.remove_prefix(1);
    }
    return UnicodeScalars::encode(rest);
}

// A word read from a symbol and what follows it: "OOO", "O-30", "OC}", but neither "Off" nor "e-Boost".
bool movesIsSymbolWord(std::u32string_view word)
{
    if (word.empty() || !movesIsCostSymbolScalar(word.front())) {
        return false;
    }
    return std::all_of(word.begin(), word.end(), movesIsCostSymbolScalar) ||
           std::any_of(word.begin(), word.end(), [](char32_t scalar) {
               return UnicodeScalars::isNumber(scalar) ||
                      (!UnicodeScalars::isAlphanumeric(scalar) &&
                       std::u32string_view(U"-'\u2019").find(scalar) == std::u32string_view::npos);
           });
}

// Whether the text ends in a symbol: the weakness, resistance and retreat line prints its symbols after the label
// ("retreat OOO", "resistance O-30"), a move its energy symbols before the name.
bool movesEndsInCostSymbols(std::string_view text)
{
    const auto scalars = UnicodeScalars::decode(text);
    if (!scalars) {
        return false;
    }
    const auto words = UnicodeScalars::words(*scalars);
    return words.size() > 1 && movesIsSymbolWord(words.back());
}

// A move name read on its own line, waiting for the damage value that follows it.
struct MovesPendingName {
    std::string name;
    double confidence;
    double centerX;
    double topDownCenterY;
};

const RegularExpression& movesInlineDamagePattern()
{
    // The lazy name leaves every digit it can to the damage.
    static const RegularExpression pattern(R"(^(.{3,32}?)\s+(\d{1,4}\+?)$)");
    return pattern;
}

bool movesContainsAny(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (const auto word : words) {
        if (text.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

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
    auto moves = movesConfidentIn(observations, CardOCRRegionKind::moves, layout);
    for (auto& observation : movesConfidentIn(observations, CardOCRRegionKind::footerStats, layout)) {
        if (CardMovesParser::isMoveNameCandidate(observation.text) ||
            CardNameRules::isDamageOnly(Text::trimmed(observation.text))) {
            moves.push_back(std::move(observation));
        }
    }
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
    const auto nearest = CardNameRules::nearestDamageObservation(pending->centerX, pending->topDownCenterY, ordered,
                                                                 movesAttackNames(attacks));
    attacks.push_back({.name = std::move(pending->name),
                       .damage = nearest ? std::optional(nearest->damage) : std::nullopt,
                       .confidence = pending->confidence});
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
        if (movesIsAbilityLine(text)) {
            if (auto name = CardNameRules::abilityName(text)) {
                extraction.abilities.push_back({.name = std::move(*name), .confidence = observation.confidence});
            }
            pending.reset();
            continue;
        }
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
        if (isMoveNameCandidate(text)) {
            movesSettlePending(pending, ordered, extraction.attacks);
            pending = MovesPendingName{.name = normalizedMoveName(text),
                                       .confidence = observation.confidence,
                                       .centerX = observation.centerX(),
                                       .topDownCenterY = observation.topDownCenterY()};
        }
    }
    movesSettlePending(pending, ordered, extraction.attacks);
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
    const auto match = movesInlineDamagePattern().firstMatch(text);
    if (!match || !isMoveNameCandidate(Text::trimmed((*match)[1]))) {
        return std::nullopt;
    }
    return InlineDamage{.name = normalizedMoveName((*match)[1]), .damage = (*match)[2]};
}

bool CardMovesParser::isMoveNameCandidate(std::string_view text)
{
    const auto lower = Text::lowercased(text);
    if (movesContainsAny(lower, {"hp", "illus"}) || StageParser::parse(text) ||
        CollectorNumberParser::firstMatch(text) || text.find('/') != std::string_view::npos ||
        CardNameRules::isDamageOnly(text) || movesContainsAny(lower, {"weakness", "resistance", "retreat"})) {
        return false;
    }
    const auto length = Text::characterCount(text);
    if (length < movesShortestName || length > movesLongestName || movesEndsInCostSymbols(text)) {
        return false;
    }
    // A sentence is an effect's text, never a name.
    const auto name = normalizedMoveName(text);
    return !name.empty() && !name.ends_with('.');
}

std::string CardMovesParser::normalizedMoveName(std::string_view text)
{
    return CardNameRules::displayForm(movesWithoutCostSymbols(text));
}

} // namespace tessavane
