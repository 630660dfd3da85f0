/*
 * Turns archetype templates, and optionally one chosen card, into ranked deck recommendations.
 * recommend narrows the cards to a playable pool, indexes it, and passes each template to fit;
 * buildAround makes a template out of a single card and goes through fit as well. Inside fit,
 * placeSlot turns slots into deck lines while a CopyState tracks the copies left and Shortfalls
 * collects what the slots lacked. The deck is then filled, trimmed, counted against the
 * collection, validated and either rejected or described. Scores from rank are applied only after
 * all candidates are built, so one template's result never influences how another is fitted.
 */
#include "services/decks/deck_recommendation_engine.h"

#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/text_folding.h"
#include "models/decks/deck_candidate_provider.h"
#include "models/decks/deck_format_eligibility.h"
#include "services/decks/deck_archetype_library.h"
#include "services/decks/deck_explanation_service.h"
#include "services/decks/deck_rules_engine.h"

#include <algorithm>
#include <chrono>

namespace tessavane::DeckRecommendationEngine {
namespace {

// What the slots of one template fell short by, per importance, for the collection fit.
struct Shortfalls {
    std::int64_t core = 0;
    std::int64_t engine = 0;
    std::int64_t support = 0;
    std::int64_t flex = 0;
    // Passed to overlayCounts as the fallbacks that supply a missing card's cost, so it needs
    // every recorded gap and not just the totals above.
    std::vector<DeckMissingCard> cards;

    // The importance total grows by the number of copies, not by one per card: a gap of 3 copies
    // in a support slot adds 3 to support.
    void add(DeckSlotImportance importance, DeckMissingCard card)
    {
        counter(importance) += card.missing;
        cards.push_back(std::move(card));
    }

    // Returns a reference so add can increment the matching total in place. Attacker slots share
    // the core total and therefore weigh the same in collectionFit.
    std::int64_t& counter(DeckSlotImportance importance)
    {
        switch (importance) {
        case DeckSlotImportance::core:
        case DeckSlotImportance::attacker:
            return core;
        case DeckSlotImportance::engine:
            return engine;
        case DeckSlotImportance::support:
            return support;
        case DeckSlotImportance::flex:
            break;
        }
        return flex;
    }

    // Starts at a perfect 1.0 and subtracts a weight per missing copy. One core copy and two
    // engine copies short give 1 - (0.35 + 0.4) = 0.25. Three core copies short would give -0.05,
    // which the clamp raises to 0, so rank can rely on a value between 0 and 1.
    double collectionFit() const
    {
        const double fit = 1.0 - (0.35 * static_cast<double>(core) + 0.2 * static_cast<double>(engine) +
                                  0.1 * static_cast<double>(support) + 0.03 * static_cast<double>(flex));
        return std::clamp(fit, 0.0, 1.0);
    }
};

// Shared by matching, filling and ranking, so that all three agree on whether owned cards come
// first. The collection pool implies it even when the request does not ask for the preference.
bool ownedFocus(const DeckRecommendationRequest& request)
{
    return request.candidatePool == DeckCandidatePool::collection || request.preferOwnedCards;
}

// The cost is the card's price as it stands; it is not multiplied by the missing copies.
DeckMissingCard shortfallOf(const DeckEngineCard& card, std::int64_t missing)
{
    DeckMissingCard shortfall;
    shortfall.cardID = card.cardID;
    shortfall.identityID = card.identity;
    shortfall.name = card.name;
    shortfall.missing = missing;
    shortfall.estimatedCost = card.price;
    return shortfall;
}

// Places one slot's copies, or records what it fell short by.
void placeSlot(const DeckTemplateSlot& slot, const DeckRecommendationRequest& request, const BattleFormat& format,
               const CandidateIndex& index, CopyState& state, std::vector<BattleDeckCard>& lines,
               Shortfalls& shortfalls)
{
    const auto wanted = slot.quantity;
    const auto candidate = bestMatch(slot, index, state.remaining, request, ownedFocus(request));
    // Without a candidate there is no card to refer to, so the gap carries only the slot's first
    // name key, or an empty name if the slot has none. An unmatched flex slot is dropped silently
    // and does not lower the collection fit.
    if (!candidate) {
        if (slot.importance != DeckSlotImportance::flex) {
            DeckMissingCard unnamed;
            unnamed.name = slot.nameKeys.empty() ? std::string() : slot.nameKeys.front();
            unnamed.missing = wanted;
            shortfalls.add(slot.importance, std::move(unnamed));
        }
        return;
    }
    // How many unowned copies this slot may still add. The limit covers the whole deck, so
    // whatever earlier lines already lack is subtracted first: with a limit of 5 and 3 copies
    // already missing, 2 remain. The floor at 0 keeps an exhausted limit from cutting into owned
    // copies in the sum below.
    const auto allowance =
        request.maximumMissingCards == DeckMissingCardLimit::any
            ? format.deckSize
            : std::max<std::int64_t>(
                  missingAllowance(request.maximumMissingCards, format) - overlayMissing(lines, index), 0);
    const auto owned = state.owned.contains(candidate->identity) ? state.owned.at(candidate->identity) : 0;
    // The request is capped at the slot's quantity, and take may grant less. With 1 owned, an
    // allowance of 2 and 4 wanted, at most min(1 + 2, 4) = 3 copies are asked for.
    const auto granted = state.take(candidate->identity, std::min(owned + allowance, wanted)).quantity;
    const bool isAround = request.buildAroundCardID == candidate->cardID;
    // Partial grants produce both a line and a shortfall: 3 granted of 4 wanted adds a line of 3
    // and a gap of 1. Here even a flex slot records its gap, because a concrete card was chosen
    // for it.
    if (request.candidatePool == DeckCandidatePool::eligibleCatalog || isAround || granted > 0) {
        if (granted >= 1) {
            lines.push_back(candidateLine(*candidate, granted, slot.roles, lines.size()));
        }
        if (wanted - granted >= 1) {
            shortfalls.add(slot.importance, shortfallOf(*candidate, wanted - granted));
        }
    } else if (slot.importance != DeckSlotImportance::flex) {
        // Reached when the pool is not the whole catalog, the card is not the build-around card
        // and no copy was granted. The entire slot quantity is then the gap.
        shortfalls.add(slot.importance, shortfallOf(*candidate, wanted));
    }
}

// True only if a type was requested and no line's card has it, so a deck without lines also lacks
// it. Types are looked up in the index because the check goes by card ID, and a line whose card is
// not indexed cannot satisfy the request.
bool lacksRequestedType(const BattleDeck& deck, const DeckRecommendationRequest& request, const CandidateIndex& index)
{
    if (!request.pokemonType) {
        return false;
    }
    return std::none_of(deck.cards.begin(), deck.cards.end(), [&](const BattleDeckCard& line) {
        const auto found = index.byCardID.find(line.cardID.value_or(CardID("")));
        return found != index.byCardID.end() && std::find(found->second.types.begin(), found->second.types.end(),
                                                          *request.pokemonType) != found->second.types.end();
    });
}

// The last gate before a recommendation is built. It takes the status from the validation without
// a collection, so that ownership is judged here by the request's own limits. An incomplete deck
// passes and is shown as incomplete.
bool rejected(const BattleDeck& deck, const OverlayCounts& counts, const DeckRecommendationRequest& request,
              const BattleFormat& format, const CandidateIndex& index, BattleDeckStatus formatStatus)
{
    // A deck from the collection may not lack anything except copies of the build-around card,
    // which the user asked for whether owned or not. Those copies still count towards the general
    // limit below.
    if (request.candidatePool == DeckCandidatePool::collection) {
        std::int64_t lacking = 0;
        for (const auto& card : counts.missingCards) {
            lacking += card.cardID != request.buildAroundCardID ? card.missing : 0;
        }
        if (lacking > 0) {
            return true;
        }
    }
    if (request.maximumMissingCards != DeckMissingCardLimit::any &&
        counts.missingCount > missingAllowance(request.maximumMissingCards, format)) {
        return true;
    }
    if (lacksRequestedType(deck, request, index)) {
        return true;
    }
    return formatStatus == BattleDeckStatus::rotated || formatStatus == BattleDeckStatus::illegal;
}

// Each call creates a new random deck ID, so the same template gets a different deck ID on every
// run; the stable key is the recommendation's ID.
BattleDeck deckFrom(const DeckArchetypeTemplate& archetype, const DeckRecommendationRequest& request,
                    std::vector<BattleDeckCard> lines)
{
    BattleDeck deck;
    deck.id = BattleDeckID(UUID::random().lowercasedString());
    deck.name = archetype.name;
    deck.formatID = request.formatID;
    deck.strategy = archetype.strategy;
    deck.source = BattleDeckSource::recommendation;
    deck.archetypeID = CompetitiveArchetypeID(archetype.id);
    deck.createdAt = std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
    deck.updatedAt = deck.createdAt;
    deck.cards = std::move(lines);
    // Lines are created before the deck exists, so they can only receive its ID here.
    for (auto& line : deck.cards) {
        line.deckID = deck.id;
    }
    return deck;
}

// Deck order decides which Pokémon supplies the artwork. The result is empty if the deck has no
// Pokémon, or if the first one has no card ID.
std::optional<CardID> firstPokemonCard(const BattleDeck& deck)
{
    const auto found = std::find_if(deck.cards.begin(), deck.cards.end(),
                                    [](const BattleDeckCard& line) { return line.family == CardFamily::pokemon; });
    return found == deck.cards.end() ? std::nullopt : found->cardID;
}

} // namespace

std::vector<DeckRecommendation> recommend(const DeckRecommendationRequest& request, const BattleFormat& format,
                                          const std::vector<DeckEngineCard>& cards,
                                          const std::vector<DeckArchetypeTemplate>& templates,
                                          const CompetitiveBoosts& competitiveBoosts,
                                          const CancellationToken& cancellation)
{
    std::vector<DeckEngineCard> playable;
    for (const auto& card : cards) {
        // The build-around card stays in the pool even if the format does not admit it; otherwise
        // buildAround could not find it. The finished deck must still pass the format check in
        // fit.
        if (DeckFormatEligibility::admits(card, format) || request.buildAroundCardID == card.cardID) {
            playable.push_back(card);
        }
    }
    auto collapsed = DeckCandidateProvider::collapsed(playable);
    if (collapsed.empty()) {
        return {};
    }
    const CandidateIndex index(std::move(collapsed));
    const auto& archetypes = templates.empty() ? DeckArchetypeLibrary::bundled(request.formatID) : templates;

    std::vector<DeckRecommendation> results;
    // Runs first so that its result precedes the templates in the list, which matters when scores
    // tie. The templates below are still fitted, with the same build-around card in the request.
    if (request.buildAroundCardID) {
        cancellation.throwIfCancelled();
        if (auto around = buildAround(*request.buildAroundCardID, request, format, index)) {
            results.push_back(std::move(*around));
        }
    }
    for (const auto& archetype : archetypes) {
        cancellation.throwIfCancelled();
        const auto boost = competitiveBoosts.find(archetype.id);
        if (auto result =
                fit(archetype, request, format, index, boost == competitiveBoosts.end() ? 0 : boost->second)) {
            results.push_back(std::move(*result));
        }
    }
    // Sorting positions instead of recommendations means each score is computed once and each deck
    // is moved once. All scores must be taken before the moves below, which empty the entries of
    // results. The stable sort keeps equal scores in build order.
    std::vector<double> scores;
    std::vector<std::size_t> order(results.size());
    for (std::size_t position = 0; position < results.size(); ++position) {
        scores.push_back(rank(results[position], request));
        order[position] = position;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    std::vector<DeckRecommendation> sorted;
    sorted.reserve(results.size());
    for (const auto position : order) {
        sorted.push_back(std::move(results[position]));
    }
    return sorted;
}

std::optional<DeckRecommendation> fit(const DeckArchetypeTemplate& archetype, const DeckRecommendationRequest& request,
                                      const BattleFormat& format, const CandidateIndex& index, double competitiveBoost)
{
    // Bookkeeping is new for each template, because copies used by one recommended deck remain
    // available to the next.
    CopyState state(index, request, format);
    std::vector<BattleDeckCard> lines;
    Shortfalls shortfalls;
    // Group order is priority: core slots claim copies and missing-card allowance first, and
    // energy gets what is left.
    for (const auto* group : {&archetype.core, &archetype.package, &archetype.energy}) {
        for (const auto& slot : *group) {
            placeSlot(slot, request, format, index, state, lines, shortfalls);
        }
    }
    fillToSixty(lines, state, index, format, request, ownedFocus(request));
    auto deck = deckFrom(archetype, request, std::move(lines));
    // Trimming comes before counting and validation so both see the final deck. If it cannot
    // remove enough, the remaining excess makes the format status illegal and the deck is
    // rejected.
    if (deck.totalCards() > format.deckSize) {
        trim(deck, format.deckSize);
    }
    const auto counts = overlayCounts(deck, index.ownership, shortfalls.cards);
    const DeckRulesEngine rules;
    const auto formatStatus = rules.validate(deck, format).status;
    if (rejected(deck, counts, request, format, index, formatStatus)) {
        return std::nullopt;
    }
    // The second validation adds the collection findings. They are kept out of the first so that a
    // shortage does not get mixed into the rejection decision.
    const auto collectionStatus = rules.validate(deck, format, index.ownership).status;
    const auto explanation =
        DeckExplanationService::explain(deck, archetype, counts.ownedCount, counts.missingCards, competitiveBoost);

    DeckRecommendation recommendation;
    recommendation.id = archetype.id;
    recommendation.name = archetype.name;
    recommendation.formatID = request.formatID;
    recommendation.goal = request.goal;
    // Incomplete takes precedence, since a deck below its size is unfinished no matter what the
    // collection holds.
    recommendation.status =
        formatStatus == BattleDeckStatus::incomplete ? BattleDeckStatus::incomplete : collectionStatus;
    recommendation.ownedCount = counts.ownedCount;
    recommendation.missingCount = counts.missingCount;
    // Measures gaps against the template, whereas missingCount measures copies in the deck that
    // the collection does not cover. A slot fully granted with unowned copies raises missingCount
    // but leaves the fit unchanged.
    recommendation.collectionFit = shortfalls.collectionFit();
    recommendation.consistencyLabel = consistencyLabel(archetype, deck);
    if (competitiveBoost > 0) {
        recommendation.competitiveLabel = L10n::text("decks.competitive_recent");
    }
    recommendation.summary = explanation.bullets.empty() ? archetype.strategy : explanation.bullets.front();
    recommendation.reasons = explanation.bullets;
    recommendation.keyArtworkCardID = firstPokemonCard(deck);
    recommendation.missingCards = counts.missingCards;
    recommendation.candidatePool = request.candidatePool;
    // Must stay after the calls that read the deck, such as consistencyLabel and firstPokemonCard,
    // because the move empties it.
    recommendation.deck = std::move(deck);
    return recommendation;
}

std::optional<DeckRecommendation> buildAround(const CardID& cardID, const DeckRecommendationRequest& request,
                                              const BattleFormat& format, const CandidateIndex& index)
{
    const auto found = index.byCardID.find(cardID);
    if (found == index.byCardID.end()) {
        return std::nullopt;
    }
    const auto& card = found->second;
    // Uses the owned copies if there are any, otherwise the full copy limit. With a limit of 4,
    // owning 2 gives 2, owning 0 gives 4 and owning 6 gives 4. The upper bound is raised to at
    // least 1 because std::clamp requires that it not be below the lower bound.
    const auto copies = std::clamp<std::int64_t>(card.owned >= 1 ? card.owned : format.copyLimit, 1,
                                                 std::max<std::int64_t>(format.copyLimit, 1));

    DeckArchetypeTemplate around;
    around.id = "around." + cardID.rawValue();
    around.name = DeckExplanationService::gamePlan(card.name);
    around.formatID = request.formatID;
    around.strategy = "custom";
    around.identityNames = {card.name};
    DeckTemplateSlot core;
    // The slot names the card by its folded name, so it is matched through bestMatch like any
    // template slot.
    core.nameKeys = {index.foldedName(card)};
    core.quantity = copies;
    core.importance = DeckSlotImportance::core;
    core.roles = {BattleCardRole::primaryAttacker};
    core.family = card.family;
    around.core = {core};
    // The supporting cards and energy come from the first library template, whatever the card's
    // type. With an empty library the deck consists of the core slot and whatever fillToSixty
    // adds.
    if (const auto& library = DeckArchetypeLibrary::all(); !library.empty()) {
        around.package = library.front().package;
        around.energy = library.front().energy;
    }
    around.tags = card.tags;

    // The caller's request may name another card or none. placeSlot and rejected read this field
    // to grant the card its exceptions, so it must match cardID.
    auto aroundRequest = request;
    aroundRequest.buildAroundCardID = cardID;
    return fit(around, aroundRequest, format, index, 0);
}

// Counts copies, not lines, and a line with both roles counts once. Two draw lines of 4 reach 8
// and give high; 5 copies give medium. A template tagged draw never falls below medium.
std::string consistencyLabel(const DeckArchetypeTemplate& archetype, const BattleDeck& deck)
{
    std::int64_t access = 0;
    for (const auto& line : deck.cards) {
        const bool drawOrSearch = std::any_of(line.roles.begin(), line.roles.end(), [](BattleCardRole role) {
            return role == BattleCardRole::draw || role == BattleCardRole::search;
        });
        access += drawOrSearch ? line.quantity : 0;
    }
    if (access >= 8) {
        return L10n::text("decks.consistency_high");
    }
    if (access >= 4 || archetype.tags.contains(BattleTag::draw)) {
        return L10n::text("decks.consistency_medium");
    }
    return L10n::text("decks.consistency_low");
}

// With owned focus, the collection dominates: fit 0.8, 50 owned and 10 missing give 32 + 10 - 20 =
// 22. Without it, the same deck gets 6.4 - 2.5 = 3.9, so status and goal bonuses weigh more.
double rank(const DeckRecommendation& recommendation, const DeckRecommendationRequest& request)
{
    const bool focus = ownedFocus(request);
    const auto owned = static_cast<double>(recommendation.ownedCount);
    const auto missing = static_cast<double>(recommendation.missingCount);
    double score = focus ? 40 * recommendation.collectionFit + 0.2 * owned - 2 * missing
                         : 8 * recommendation.collectionFit - 0.25 * missing;
    switch (recommendation.status) {
    case BattleDeckStatus::legal:
    case BattleDeckStatus::collectionShortage:
        score += 20;
        break;
    case BattleDeckStatus::illegal:
        score -= 100;
        break;
    case BattleDeckStatus::incomplete:
    case BattleDeckStatus::rotated:
    case BattleDeckStatus::unknown:
        break;
    }
    switch (recommendation.goal) {
    case DeckRecommendationGoal::bestBuildableNow:
        // The 80-point gap between complete and incomplete collections usually decides this goal.
        // For the legal deck with focus from the example above, 22 + 20 - 50 + 7.5 gives -0.5.
        score += recommendation.missingCount == 0 ? 30 : -50;
        score += focus ? 0.15 * owned : 0;
        break;
    case DeckRecommendationGoal::bestCompetitive:
    case DeckRecommendationGoal::closestCompetitive:
        score += recommendation.competitiveLabel ? 15 : 0;
        score -= focus ? missing : 0;
        break;
    case DeckRecommendationGoal::mostConsistent:
    case DeckRecommendationGoal::beginnerFriendly:
        // Compares localized wording, so the label must have been produced in the same language
        // that is active now.
        score += recommendation.consistencyLabel == L10n::text("decks.consistency_high") ? 20 : 5;
        break;
    case DeckRecommendationGoal::aggressive:
        score += recommendation.deck.strategy == "aggressive" ? 20 : 0;
        break;
    case DeckRecommendationGoal::controlDisruption:
        score += recommendation.deck.strategy == "control" ? 20 : 0;
        break;
    case DeckRecommendationGoal::prizeEfficient:
        // A constant bonus: it shifts every deck of the request equally and leaves their order
        // unchanged. The same holds for the build-around goal below.
        score += 5;
        break;
    case DeckRecommendationGoal::buildAroundCard:
        score += 10;
        break;
    }
    return score;
}

} // namespace tessavane::DeckRecommendationEngine
