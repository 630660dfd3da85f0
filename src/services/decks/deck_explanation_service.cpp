/*
 * Builds the explanation of a deck from its lines, its ownership figures and an optional template.
 * Explain gathers the Pokémon lines once and uses them for the bullets as well as for the attacker
 * and backup texts. The other paragraphs are chosen by simple tests on the deck, and nothing is
 * kept between calls.
 */
#include "services/decks/deck_explanation_service.h"

#include "foundation/localization/l10n.h"

#include <algorithm>
#include <numeric>

namespace tessavane::DeckExplanationService {
namespace {

// False for an empty deck, which therefore gets the limited recovery text.
bool anyLine(const BattleDeck& deck, auto predicate)
{
    return std::any_of(deck.cards.begin(), deck.cards.end(), predicate);
}

bool hasRole(const BattleDeckCard& line, BattleCardRole role)
{
    return std::find(line.roles.begin(), line.roles.end(), role) != line.roles.end();
}

// The pointers lead into deck.cards and keep deck order, so they hold only while the deck lives
// and its lines are not added, removed or moved.
std::vector<const BattleDeckCard*> linesOf(const BattleDeck& deck, CardFamily family)
{
    std::vector<const BattleDeckCard*> lines;
    for (const auto& line : deck.cards) {
        if (line.family == family) {
            lines.push_back(&line);
        }
    }
    return lines;
}

// The order of the pushes is the order shown. The result is never empty, since the last branch
// supplies a bullet when no other applied.
std::vector<std::string> bullets(const BattleDeck& deck, const std::optional<DeckArchetypeTemplate>& archetype,
                                 std::int64_t ownedCount, const std::vector<DeckMissingCard>& missing,
                                 double competitiveBoost, const std::vector<const BattleDeckCard*>& pokemon)
{
    std::vector<std::string> result;
    const auto total = deck.totalCards();
    const bool hasLines = !deck.cards.empty();
    // The check for at least one card keeps a deck whose lines all have quantity 0 from claiming
    // that all 0 cards are owned.
    if (hasLines && total >= 1 && ownedCount >= total) {
        result.push_back(L10n::resolved("decks.explain_own_all", "You own all %lld required cards.", {total}));
    } else if (!missing.empty()) {
        // Sums copies, not entries: one card lacking 3 and another lacking 1 read as 4 missing
        // cards.
        const auto lacking =
            std::accumulate(missing.begin(), missing.end(), std::int64_t{0},
                            [](std::int64_t sum, const DeckMissingCard& card) { return sum + card.missing; });
        result.push_back(
            L10n::resolved("decks.explain_missing", "You are missing %lld cards from this list.", {lacking}));
    }
    if (!pokemon.empty()) {
        const auto copies =
            std::accumulate(pokemon.begin(), pokemon.end(), std::int64_t{0},
                            [](std::int64_t sum, const BattleDeckCard* line) { return sum + line->quantity; });
        result.push_back(L10n::resolved("decks.explain_pokemon_count", "The list includes %lld Pokémon.", {copies}));
    }
    if (hasLines) {
        // Either role is enough, and a deck with both still gets a single bullet.
        if (anyLine(deck, [](const BattleDeckCard& line) {
                return hasRole(line, BattleCardRole::draw) || hasRole(line, BattleCardRole::search);
            })) {
            result.push_back(L10n::text("decks.explain_search_draw"));
        }
        if (anyLine(deck, [](const BattleDeckCard& line) { return hasRole(line, BattleCardRole::primaryAttacker); })) {
            result.push_back(L10n::text("decks.explain_attacker"));
        }
        if (anyLine(deck, [](const BattleDeckCard& line) { return line.family == CardFamily::energy; })) {
            result.push_back(L10n::text("decks.explain_energy"));
        }
    }
    if (competitiveBoost > 0) {
        result.push_back(L10n::text("decks.explain_competitive"));
    }
    if (archetype) {
        // A template always adds its strategy, so the starting text is left for a deck without a
        // template about which nothing else could be said.
        result.push_back(L10n::resolved("decks.explain_strategy", "Strategy focus: %@.", {archetype->strategy}));
    } else if (result.empty()) {
        result.push_back(L10n::text("decks.explain_starting"));
    }
    return result;
}

std::string keyTrainers(const std::vector<const BattleDeckCard*>& trainers)
{
    std::string names;
    // Counts lines, not names, so two prints of one trainer fill two of the three places. A deck
    // without trainers yields an empty string.
    for (std::size_t index = 0; index < trainers.size() && index < 3; ++index) {
        names += index == 0 ? "" : ", ";
        names += trainers[index]->name;
    }
    return names;
}

} // namespace

std::string gamePlan(const std::string& name)
{
    return L10n::resolved("decks.game_plan_template",
                          "Play %@ by establishing your core Pokémon and using search to assemble attacks.", {name});
}

DeckExplanation explain(const BattleDeck& deck, const std::optional<DeckArchetypeTemplate>& archetype,
                        std::int64_t ownedCount, const std::vector<DeckMissingCard>& missing, double competitiveBoost)
{
    const auto pokemon = linesOf(deck, CardFamily::pokemon);
    DeckExplanation explanation;
    explanation.bullets = bullets(deck, archetype, ownedCount, missing, competitiveBoost, pokemon);
    // Without a template there is no name to put in the sentence, and the game plan keeps its
    // default value.
    if (archetype) {
        explanation.gamePlan = gamePlan(archetype->name);
    }
    explanation.openingSetup = L10n::text("decks.opening_setup_detail");
    // Goes by position alone: the first Pokémon line is named whatever its roles, so the line
    // order of the deck decides this text and the backup below.
    if (!pokemon.empty()) {
        explanation.primaryAttacker = pokemon.front()->name;
    }
    // The backup is the second Pokémon line, so a deck with just one such line gets no backup
    // plan.
    if (pokemon.size() >= 2) {
        explanation.backupPlan = L10n::resolved(
            "decks.backup_plan_detail", "Use %@ if the primary attacker is prized or knocked out.", {pokemon[1]->name});
    }
    explanation.energyPlan = L10n::text("decks.energy_plan_detail");
    explanation.keyTrainers = keyTrainers(linesOf(deck, CardFamily::trainer));
    explanation.recovery =
        L10n::text(anyLine(deck, [](const BattleDeckCard& line) { return hasRole(line, BattleCardRole::recovery); })
                       ? "decks.recovery_present"
                       : "decks.recovery_limited");
    // Only the missing list matters here; the owned count plays no part in the choice.
    explanation.weaknesses = L10n::text(missing.empty() ? "decks.weakness_denial" : "decks.weakness_missing");
    return explanation;
}

} // namespace tessavane::DeckExplanationService
