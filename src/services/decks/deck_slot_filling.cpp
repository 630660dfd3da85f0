/*
 * Chooses cards for template slots, fills a deck up to the format's size, cuts it back to a size,
 * and counts the copies a collection does not cover. The slot choice and the filling draw on the
 * same candidate index and on the copies that remain per gameplay identity. While filling,
 * overlayMissing is asked again for each card with copies left, when missing copies are allowed,
 * so that the lines built so far use up the request's allowance. overlayCounts does the similar
 * sum for a whole deck, with a list of the shortages.
 */
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "services/decks/deck_recommendation_engine.h"

#include <algorithm>

namespace tessavane::DeckRecommendationEngine {
namespace {

std::int64_t countIn(const std::unordered_map<GameplayIdentityID, std::int64_t>& map,
                     const GameplayIdentityID& identity)
{
    const auto found = map.find(identity);
    return found == map.end() ? 0 : found->second;
}

// Matches in both directions, so the key "candy" fits the name "rare candy" and the reverse. The
// text is compared as given, which is why bestMatch passes the folded name. A slot without keys
// takes any name.
bool fitsKeys(const std::string& name, const std::vector<std::string>& keys)
{
    if (keys.empty()) {
        return true;
    }
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return name.find(key) != std::string::npos || key.find(name) != std::string::npos;
    });
}

bool hasType(const DeckEngineCard& card, PokemonTypeClassification type)
{
    return card.family == CardFamily::pokemon &&
           std::find(card.types.begin(), card.types.end(), type) != card.types.end();
}

// Whether `a` goes before `b` in a slot; names compare by code point, as UTF-8 bytes do.
bool matchesBefore(const DeckEngineCard& a, const DeckEngineCard& b, const DeckRecommendationRequest& request,
                   bool preferOwned)
{
    // The first criterion in which the cards differ decides and the later ones are not reached.
    // With preferOwned, a card owned twice goes before the build-around card owned once; the
    // build-around card wins only at equal counts.
    if (preferOwned && a.owned != b.owned) {
        return a.owned > b.owned;
    }
    if (request.buildAroundCardID) {
        const bool aAround = a.cardID == *request.buildAroundCardID;
        if (aAround != (b.cardID == *request.buildAroundCardID)) {
            return aAround;
        }
    }
    if (request.pokemonType) {
        const bool aTyped = hasType(a, *request.pokemonType);
        if (aTyped != hasType(b, *request.pokemonType)) {
            return aTyped;
        }
    }
    return a.name < b.name;
}

// Sorts its own copy of the pointers, so the caller's list keeps its order and can be ranked again
// in a later pass. Cards with equal keys stay in index order.
std::vector<const DeckEngineCard*> ranked(std::vector<const DeckEngineCard*> cards, bool preferOwned)
{
    std::stable_sort(cards.begin(), cards.end(), [&](const DeckEngineCard* a, const DeckEngineCard* b) {
        if (preferOwned && a->owned != b->owned) {
            return a->owned > b->owned;
        }
        return a->name < b->name;
    });
    return cards;
}

const std::vector<DeckEngineCard>& familyOf(const CandidateIndex& index, CardFamily family)
{
    // Static, because the function returns a reference: a local empty vector would be gone by the
    // time the caller reads it.
    static const std::vector<DeckEngineCard> none;
    const auto found = index.byFamily.find(family);
    return found == index.byFamily.end() ? none : found->second;
}

// A missing or empty stage counts as Basic, and "baby" may stand anywhere in the stage.
bool isBasicOrBaby(const DeckEngineCard& card)
{
    const auto stage = Text::foldedForm(card.stage.value_or("basic"));
    return stage.empty() || stage == "basic" || stage.find("baby") != std::string::npos;
}

// Trainers and unknown families become utility lines. As trim spares only trainers with the
// primary attacker role, trainer lines added while filling can be cut again.
BattleCardRole fillingRole(CardFamily family)
{
    switch (family) {
    case CardFamily::pokemon:
        return BattleCardRole::primaryAttacker;
    case CardFamily::energy:
        return BattleCardRole::basicEnergy;
    case CardFamily::trainer:
    case CardFamily::unknown:
        break;
    }
    return BattleCardRole::utility;
}

std::int64_t totalOf(const std::vector<BattleDeckCard>& lines)
{
    std::int64_t total = 0;
    for (const auto& line : lines) {
        total += line.quantity;
    }
    return total;
}

bool hasRole(const BattleDeckCard& line, BattleCardRole role)
{
    return std::find(line.roles.begin(), line.roles.end(), role) != line.roles.end();
}

} // namespace

BattleDeckCard candidateLine(const DeckEngineCard& card, std::int64_t quantity, std::vector<BattleCardRole> roles,
                             std::size_t position)
{
    BattleDeckCard line;
    // A fresh random id for each call, so two lines made from the same card are still distinct.
    line.id = BattleDeckCardID(UUID::random().lowercasedString());
    line.cardID = card.cardID;
    line.gameplayIdentityID = card.identity;
    line.quantity = quantity;
    line.roles = std::move(roles);
    line.displayOrder = static_cast<std::int64_t>(position);
    line.name = card.name;
    line.family = card.family;
    line.stage = card.stage;
    line.regulationMark = card.regulationMark;
    line.setStandardLegal = card.setStandardLegal;
    line.setExpandedLegal = card.setExpandedLegal;
    line.energyKind = card.energyKind;
    line.rarity = card.rarity;
    line.setName = card.setName;
    line.collectorNumber = card.collectorNumber;
    return line;
}

std::int64_t missingAllowance(DeckMissingCardLimit limit, const BattleFormat& format)
{
    // Apart from `any`, the enumerator's own value is the number of copies that may be missing, so
    // a new enumerator must be given its count as value. `any` allows a whole deck.
    return limit == DeckMissingCardLimit::any ? format.deckSize : static_cast<std::int64_t>(limit);
}

std::optional<DeckEngineCard> bestMatch(const DeckTemplateSlot& slot, const CandidateIndex& index,
                                        const std::unordered_map<GameplayIdentityID, std::int64_t>& remaining,
                                        const DeckRecommendationRequest& request, bool preferOwned)
{
    // A slot without a family searches the whole pool.
    const auto& candidates = slot.family ? familyOf(index, *slot.family) : index.pool;
    const DeckEngineCard* best = nullptr;
    for (const auto& card : candidates) {
        // Ownership is not required here: preferOwned only changes the ranking, and a card nobody
        // owns can still win the slot while copies of its identity remain.
        if (countIn(remaining, card.identity) <= 0 || !fitsKeys(index.foldedName(card), slot.nameKeys)) {
            continue;
        }
        // The first of equals wins, as a stable sort would put it first.
        if (!best || matchesBefore(card, *best, request, preferOwned)) {
            best = &card;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return *best;
}

void fillToSixty(std::vector<BattleDeckCard>& lines, CopyState& state, const CandidateIndex& index,
                 const BattleFormat& format, const DeckRecommendationRequest& request, bool preferOwned)
{
    auto total = totalOf(lines);
    const auto size = format.deckSize;
    if (total >= size) {
        return;
    }
    const auto allowance = missingAllowance(request.maximumMissingCards, format);
    const bool catalog = request.candidatePool == DeckCandidatePool::eligibleCatalog;

    // These point into the index, which must stay unchanged until the passes are done.
    std::vector<const DeckEngineCard*> basics;
    std::vector<const DeckEngineCard*> everything;
    for (const auto family : {CardFamily::pokemon, CardFamily::trainer, CardFamily::energy}) {
        for (const auto& card : familyOf(index, family)) {
            everything.push_back(&card);
            if (family == CardFamily::pokemon && isBasicOrBaby(card)) {
                basics.push_back(&card);
            }
        }
    }

    // Walks one ranked list and adds copies until the deck is full. Without the allowance a card
    // gives no more than its owned count; with it, missing copies may be added too.
    const auto pass = [&](const std::vector<const DeckEngineCard*>& list, bool withAllowance) {
        for (const auto* card : ranked(list, preferOwned)) {
            if (total >= size) {
                return;
            }
            // Read anew for each card, as several cards can share one identity and its remaining
            // copies.
            const auto left = countIn(state.remaining, card->identity);
            if (left < 1) {
                continue;
            }
            const auto owned = countIn(state.owned, card->identity);
            const auto room = size - total;
            // With 1 owned, an allowance of 4, 2 copies already missing, room for 10 and 4 left,
            // the allowance pass wants min(1 + 2, 10, 4) = 3, the other pass 1. A spent allowance
            // counts as 0 and does not cut into the owned copies.
            const auto wanted =
                withAllowance ? std::min({owned + std::max<std::int64_t>(allowance - overlayMissing(lines, index), 0),
                                          room, left})
                              : std::min({room, left, owned});
            if (wanted < 1) {
                continue;
            }
            // The line and the total grow by what was granted, not by what was wanted.
            const auto granted = state.take(card->identity, wanted).quantity;
            // An identity already in the deck grows its existing line, which keeps its card and
            // roles; only a new line gets the filling role.
            const auto same = std::find_if(lines.begin(), lines.end(), [&](const BattleDeckCard& line) {
                return line.gameplayIdentityID == card->identity;
            });
            if (same != lines.end()) {
                same->quantity += granted;
            } else {
                lines.push_back(candidateLine(*card, granted, {fillingRole(card->family)}, lines.size()));
            }
            total += granted;
        }
    };
    // Order matters because a full deck takes nothing more: Basics go first when the format
    // requires one, and in each group owned copies are used before missing ones are allowed.
    if (format.requireBasicPokemon) {
        pass(basics, false);
        if (catalog) {
            pass(basics, true);
        }
    }
    pass(everything, false);
    if (catalog) {
        pass(everything, true);
    }
}

void trim(BattleDeck& deck, std::int64_t size)
{
    // Takes one copy per round from the last trainer line that is not a primary attacker. At 62
    // cards for a size of 60, a last trainer line of 1 is erased and a 4 before it becomes 3. When
    // no such line is left it stops, so the deck can stay above the size.
    while (deck.totalCards() > size) {
        const auto last = std::find_if(deck.cards.rbegin(), deck.cards.rend(), [](const BattleDeckCard& line) {
            return line.family == CardFamily::trainer && !hasRole(line, BattleCardRole::primaryAttacker);
        });
        if (last == deck.cards.rend()) {
            return;
        }
        if (last->quantity < 2) {
            // A reverse iterator's base is one past its element, so it is advanced first to erase
            // the line it refers to.
            deck.cards.erase(std::next(last).base());
        } else {
            --last->quantity;
        }
    }
}

std::int64_t overlayMissing(const std::vector<BattleDeckCard>& lines, const CandidateIndex& index)
{
    std::unordered_map<GameplayIdentityID, std::int64_t> used;
    std::int64_t missing = 0;
    for (const auto& line : lines) {
        // Without an identity nothing can be matched to the collection, so the whole line counts
        // as missing.
        if (!line.gameplayIdentityID) {
            missing += line.quantity;
            continue;
        }
        const auto identity = DeckOwnershipSnapshot::ownershipIdentity(*line.gameplayIdentityID, line.name);
        // Lines with the same ownership identity share one running count: with 3 owned, two lines
        // of 2 are covered by 2 and 1, leaving 1 missing.
        auto& spent = used[identity];
        const auto left = countIn(index.ownership.quantityByIdentity, identity) - spent;
        // std::clamp needs its upper bound not below the lower, hence the floor of 0 on what is
        // left.
        const auto covered = std::clamp<std::int64_t>(line.quantity, 0, std::max<std::int64_t>(left, 0));
        spent += covered;
        missing += line.quantity - covered;
    }
    return missing;
}

OverlayCounts overlayCounts(const BattleDeck& deck, const DeckOwnershipSnapshot& snapshot,
                            const std::vector<DeckMissingCard>& fallbackNames)
{
    // A working copy, lowered line by line so that later lines see only what earlier ones left;
    // the snapshot stays as it was.
    auto byIdentity = snapshot.quantityByIdentity;
    OverlayCounts counts;
    for (const auto& line : deck.cards) {
        std::int64_t available = 0;
        const auto key =
            line.gameplayIdentityID
                ? std::optional(DeckOwnershipSnapshot::ownershipIdentity(*line.gameplayIdentityID, line.name))
                : std::nullopt;
        const auto identity = key ? byIdentity.find(*key) : byIdentity.end();
        if (identity != byIdentity.end()) {
            available = identity->second;
        } else if (line.cardID) {
            if (const auto card = snapshot.quantityByCardID.find(*line.cardID);
                card != snapshot.quantityByCardID.end()) {
                available = card->second;
            }
        }
        // With 3 available, a line of 4 uses 3 and is short by 1. A line of 2 uses 2 and gives -1,
        // which adds nothing to the missing count and no entry to the list.
        const auto used = std::min(available, line.quantity);
        const auto shortBy = line.quantity - available;
        if (key) {
            // Also for an identity first met by its card's count, so a later line of it shares what is left.
            byIdentity[*key] = std::max<std::int64_t>(available - used, 0);
        }
        counts.ownedCount += used;
        counts.missingCount += std::max<std::int64_t>(shortBy, 0);
        if (shortBy < 1) {
            continue;
        }
        DeckMissingCard missing;
        missing.cardID = line.cardID;
        missing.identityID = line.gameplayIdentityID;
        missing.name = line.name;
        missing.missing = shortBy;
        // Only the estimated cost is taken over from the given list, from its first entry with the
        // same identity.
        const auto fallback =
            std::find_if(fallbackNames.begin(), fallbackNames.end(),
                         [&](const DeckMissingCard& entry) { return entry.identityID == line.gameplayIdentityID; });
        if (fallback != fallbackNames.end()) {
            missing.estimatedCost = fallback->estimatedCost;
        }
        counts.missingCards.push_back(std::move(missing));
    }
    return counts;
}

} // namespace tessavane::DeckRecommendationEngine
