/*
 * Estimates how well a deck opens by reducing each line to four flags, laying out one pointer per
 * copy and shuffling that pile once per trial. A trial records whether the opening hand holds a
 * Basic and on which turn an attacker, an energy and an evolution piece first show up; the report
 * turns these tallies into shares of the trials. A separate pass over the deck lines adds the
 * figures that need no shuffling. One generator runs through the whole loop, so the same deck,
 * attacker, trial count and seed give the same report.
 */
#include "services/decks/deck_setup_simulator.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <vector>

namespace tessavane {
namespace {

// What the simulation asks of one copy, worked out once per line.
struct SimulatedCard {
    bool basic = false;
    bool attacker = false;
    bool energy = false;
    bool evolution = false;
};

bool simulatedLineHasRole(const BattleDeckCard& line, BattleCardRole role)
{
    return std::find(line.roles.begin(), line.roles.end(), role) != line.roles.end();
}

bool foldedContains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// The fallback replaces only a missing stage; a stage that is present but empty stays empty.
std::string foldedStage(const BattleDeckCard& line, const char* absent)
{
    return Text::foldedForm(line.stage.value_or(absent));
}

SimulatedCard simulated(const BattleDeckCard& line, const std::optional<GameplayIdentityID>& attacker)
{
    SimulatedCard card;
    const auto basicStage = foldedStage(line, "basic");
    // A Pokémon counts as Basic when its stage is missing or empty as well as when it says so.
    card.basic = line.family == CardFamily::pokemon && (basicStage.empty() || basicStage == "basic");
    // An absent attacker identity matches no card: only the role names the attacker then.
    card.attacker = (attacker && line.gameplayIdentityID == attacker) ||
                    simulatedLineHasRole(line, BattleCardRole::primaryAttacker);
    card.energy = line.family == CardFamily::energy;
    const auto stage = foldedStage(line, "");
    // Rare Candy is found by name, whatever the line's family or stage. A stage 1 card leaves this
    // flag unset.
    card.evolution = foldedContains(stage, "stage 2") || foldedContains(stage, "stage2") ||
                     foldedContains(Text::foldedForm(line.name), "rare candy");
    return card;
}

void shuffle(std::vector<const SimulatedCard*>& cards, SeededGenerator& rng)
{
    const auto count = cards.size();
    if (count < 2) {
        return;
    }
    // Each position takes a card from those not yet placed, itself included, so an offset of 0
    // leaves it where it is. The last position has no choice left: 60 cards take 59 draws.
    for (std::size_t index = 0; index + 1 < count; ++index) {
        const auto offset = rng.below(count - index);
        std::swap(cards[index], cards[index + offset]);
    }
}

// The pile comes by value, so each trial shuffles its own copy of the pointers and starts from the
// same deck order.
DeckSetupTrial trialOf(std::vector<const SimulatedCard*> cards, SeededGenerator& rng)
{
    shuffle(cards, rng);
    DeckSetupTrial result;
    // A pile of fewer than seven cards is all in hand, which also keeps the iterator range below
    // within bounds.
    std::size_t handSize = std::min<std::size_t>(7, cards.size());
    // Rescans the whole hand each turn, but a target already seen keeps its first turn. The tests
    // ask whether a turn is set, not whether it is nonzero, so turn 0 counts as seen.
    const auto consider = [&](int turn) {
        for (std::size_t index = 0; index < handSize; ++index) {
            const auto& card = *cards[index];
            if (!result.attackerTurn && card.attacker) {
                result.attackerTurn = turn;
            }
            if (!result.energyTurn && card.energy) {
                result.energyTurn = turn;
            }
            if (!result.evolutionTurn && card.evolution) {
                result.evolutionTurn = turn;
            }
        }
    };
    result.openedWithBasic = std::any_of(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(handSize),
                                         [](const SimulatedCard* card) { return card->basic; });
    consider(0);
    for (int turn = 1; turn <= 2; ++turn) {
        // Drawing just widens the window over the shuffled pile: 7 cards at turn 0, 8 at turn 1, 9
        // at turn 2. A pile of 8 stays at 8.
        if (handSize < cards.size()) {
            ++handSize;
        }
        consider(turn);
    }
    return result;
}

std::vector<SimulatedCard> simulatedLines(const BattleDeck& deck, const std::optional<GameplayIdentityID>& attacker)
{
    std::vector<SimulatedCard> lines;
    lines.reserve(deck.cards.size());
    for (const auto& line : deck.cards) {
        lines.push_back(simulated(line, attacker));
    }
    return lines;
}

// The pointers lead into `lines`, which must outlive the result and not be resized. Both
// containers are read by the same index, so `lines` needs one entry per deck line in deck order.
std::vector<const SimulatedCard*> laidOut(const BattleDeck& deck, const std::vector<SimulatedCard>& lines)
{
    std::vector<const SimulatedCard*> cards;
    for (std::size_t index = 0; index < deck.cards.size(); ++index) {
        for (std::int64_t copy = 0; copy < deck.cards[index].quantity; ++copy) {
            cards.push_back(&lines[index]);
        }
    }
    return cards;
}

} // namespace

std::uint64_t SeededGenerator::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    auto z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SeededGenerator::below(std::uint64_t bound)
{
    // The upper 64 bits of the 128-bit product are the result, already below the bound; the lower
    // 64 decide whether the draw is kept.
    auto product = static_cast<unsigned __int128>(next()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        // Unsigned wrap makes this 2^64 mod bound. For a bound of 60 it is 16, so a low half under
        // 16 is drawn again; for a power of two it is 0 and nothing is. As the threshold is below
        // the bound, the outer test spares most draws the division.
        const auto threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

DeckConsistencyReport
DeckSetupSimulator::simulate(const BattleDeck& deck,
                             const std::optional<GameplayIdentityID>& primaryAttackerIdentity) const
{
    const auto lines = simulatedLines(deck, primaryAttackerIdentity);
    const auto cards = laidOut(deck, lines);
    SeededGenerator rng(seed);
    // At least one trial runs, so the shares never divide by zero.
    const int count = std::max(trials, 1);
    int basic = 0;
    int attacker = 0;
    int evolution = 0;
    int energy = 0;
    for (int index = 0; index < count; ++index) {
        const auto outcome = trialOf(cards, rng);
        basic += outcome.openedWithBasic ? 1 : 0;
        attacker += outcome.attackerTurn ? 1 : 0;
        evolution += outcome.evolutionTurn ? 1 : 0;
        energy += outcome.energyTurn ? 1 : 0;
    }

    std::int64_t basics = 0;
    std::int64_t searchOrDraw = 0;
    std::int64_t energyCopies = 0;
    std::int64_t total = 0;
    std::int64_t attackerLines = 0;
    for (const auto& line : deck.cards) {
        total += line.quantity;
        basics += line.family == CardFamily::pokemon && foldedStage(line, "basic") == "basic" ? line.quantity : 0;
        searchOrDraw +=
            simulatedLineHasRole(line, BattleCardRole::search) || simulatedLineHasRole(line, BattleCardRole::draw)
                ? line.quantity
                : 0;
        energyCopies += line.family == CardFamily::energy ? line.quantity : 0;
        // Counts lines, not copies: four copies of one attacker add 1, and a backup attack needs a
        // second attacking line.
        attackerLines += simulatedLineHasRole(line, BattleCardRole::primaryAttacker) ||
                                 simulatedLineHasRole(line, BattleCardRole::secondaryAttacker)
                             ? 1
                             : 0;
    }

    DeckConsistencyReport report;
    const auto share = [&](int seen) { return static_cast<double>(seen) / count; };
    report.openingBasic = share(basic);
    report.primaryAttackerByTurn2 = share(attacker);
    report.evolutionByTurn2 = share(evolution);
    report.energyByTurn2 = share(energy);
    // Both figures start from the same sum and differ in the divisor: 9 copies give 0.75 for
    // search and 0.9 for draw.
    report.searchAccess = std::min(static_cast<double>(searchOrDraw) / 12.0, 1.0);
    report.drawAccess = std::min(static_cast<double>(searchOrDraw) / 10.0, 1.0);
    report.energyReliability = std::min(static_cast<double>(energyCopies) / 12.0, 1.0);
    // An empty deck divides by 1. With 60 cards, 12 Basics and 18 search or draw copies, the
    // density is 1 - 30/60 = 0.5. The floor of 0 is needed because a Basic with a search role is
    // counted in both sums.
    const double divisor = total < 2 ? 1.0 : static_cast<double>(total);
    report.deadCardDensity = std::max(0.0, 1.0 - static_cast<double>(basics + searchOrDraw) / divisor);
    report.hasBackupAttack = attackerLines > 1;
    return report;
}

} // namespace tessavane
