/*
 * Checks how a recommended deck is put together from a pool of candidate cards. CandidateIndex
 * groups the pool, CopyState tracks how many copies of each identity may still be placed, and
 * bestMatch picks a card for a template slot from what is left. fillToSixty then tops the lines
 * up, trim cuts a deck that is too large, and the overlay functions count what the owner lacks.
 * Lines and CopyState are separate, so a test that starts with lines already placed must also take
 * their copies from the state.
 */
#include "foundation/text/text_folding.h"
#include "services/decks/deck_archetype_library.h"
#include "services/decks/deck_engine_pool.h"
#include "services/decks/deck_recommendation_engine.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tessavane {
namespace {

using namespace deckpool;
namespace Engine = DeckRecommendationEngine;

std::int64_t askedCopies(const DeckArchetypeTemplate& archetype)
{
    std::int64_t copies = 0;
    // The groups are visited through pointers because a braced list of the vectors themselves
    // would copy them.
    for (const auto* group : {&archetype.core, &archetype.package, &archetype.energy}) {
        for (const auto& slot : *group) {
            copies += slot.quantity;
        }
    }
    return copies;
}

// The sums stay well below 60: the templates ask for 26 to 34 copies, which leaves 26 to 34 places
// to be filled by other means.
TEST(DeckArchetypeLibraryTest, TemplatesPerFormatAndTheCopiesTheyAskFor)
{
    std::vector<std::string> ids;
    std::vector<std::int64_t> copies;
    for (const auto& archetype : DeckArchetypeLibrary::bundled(BattleFormatID("standard"))) {
        ids.push_back(archetype.id);
        copies.push_back(askedCopies(archetype));
        // The package is the same trainer engine in each Standard template, so its copies are part
        // of all four sums below.
        EXPECT_EQ(archetype.package, DeckArchetypeLibrary::trainerEngine());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"single-prize-basics", "evolution-line", "control-disruption",
                                             "consistency-engine"}));
    EXPECT_EQ(copies, (std::vector<std::int64_t>{28, 26, 28, 34}));
    EXPECT_EQ(DeckArchetypeLibrary::bundled(BattleFormatID("unlimited")), DeckArchetypeLibrary::all());
    // A format no template is written for yields an empty list; it does not fall back to the full
    // library as "unlimited" does.
    EXPECT_TRUE(DeckArchetypeLibrary::bundled(BattleFormatID("expanded")).empty());
    // Parsing is case-sensitive, and an unknown spelling gives an empty result.
    EXPECT_FALSE(deckSlotImportanceFromString("Core"));
    EXPECT_EQ(deckSlotImportanceFromString("core"), DeckSlotImportance::core);
}

TEST(DeckCopyStateTest, CopiesPerPoolAndTheBuildAroundCard)
{
    auto format = standard();
    const CandidateIndex index(
        {card("fire", "Fire Energy", CardFamily::energy), card("double", "Legacy Special Energy", CardFamily::energy),
         card("owned", "Pikachu", CardFamily::pokemon, 2), card("around", "Raichu", CardFamily::pokemon)});

    CopyState catalog(index, catalogRequest(DeckMissingCardLimit::any), format);
    // Basic Energy is limited only by the deck size of 60, while the other energy gets the usual
    // 4, so the family alone does not decide the limit.
    EXPECT_EQ(catalog.remaining.at(GameplayIdentityID("gi.fire")), 60);
    EXPECT_EQ(catalog.remaining.at(GameplayIdentityID("gi.double")), 4);
    // A grant holds the copies given and how many of them are unowned. With 2 owned and a limit of
    // 4, asking for 3 uses both owned copies and one unowned; the next request finds one copy
    // left, also unowned, and the third finds none.
    EXPECT_EQ(catalog.take(GameplayIdentityID("gi.owned"), 3), (CopyState::Grant{3, 1}));
    EXPECT_EQ(catalog.take(GameplayIdentityID("gi.owned"), 3), (CopyState::Grant{1, 1}));
    EXPECT_EQ(catalog.take(GameplayIdentityID("gi.owned"), 3), (CopyState::Grant{0, 0}));
    EXPECT_EQ(catalog.take(GameplayIdentityID("gi.absent"), 2), (CopyState::Grant{0, 0}));
    // Taking an unknown identity grants nothing but leaves zero entries in both maps; at() would
    // throw if they were absent.
    EXPECT_EQ(catalog.remaining.at(GameplayIdentityID("gi.absent")), 0);
    EXPECT_EQ(catalog.owned.at(GameplayIdentityID("gi.absent")), 0);

    auto around = collectionRequest();
    around.buildAroundCardID = CardID("around");
    CopyState collection(index, around, format);
    // Building from the collection limits a card to its owned copies, and Basic Energy is no
    // exception: none owned means none to place.
    EXPECT_EQ(collection.remaining.at(GameplayIdentityID("gi.fire")), 0);
    EXPECT_EQ(collection.remaining.at(GameplayIdentityID("gi.owned")), 2);
    // The build-around card is allowed one copy although none is owned, since the deck is meant to
    // be built on it.
    EXPECT_EQ(collection.remaining.at(GameplayIdentityID("gi.around")), 1);

    format.basicEnergyUnlimited = false;
    // With the format's exemption switched off, Basic Energy falls back to the same limit of 4 as
    // other cards.
    EXPECT_EQ(
        CopyState(index, catalogRequest(DeckMissingCardLimit::any), format).remaining.at(GameplayIdentityID("gi.fire")),
        4);
}

TEST(DeckCandidateIndexTest, ALaterCandidateOfOneCardIdWinsAndFamiliesKeepPoolOrder)
{
    const CandidateIndex index({card("a", "Zapdos", CardFamily::pokemon), card("b", "Switch", CardFamily::trainer),
                                card("c", "Abra", CardFamily::pokemon), card("a", "Later", CardFamily::pokemon)});
    // The two lookups treat a repeated id differently: byCardID keeps the last candidate, while
    // byFamily still lists all three Pokémon.
    EXPECT_EQ(index.byCardID.at(CardID("a")).name, "Later");
    ASSERT_EQ(index.byFamily.at(CardFamily::pokemon).size(), 3U);
    EXPECT_EQ(index.byFamily.at(CardFamily::pokemon)[1].name, "Abra");
    // A family without candidates has no entry at all, so callers must look it up with care
    // instead of using at() directly.
    EXPECT_FALSE(index.byFamily.contains(CardFamily::energy));
}

// One row of the matching table. The rows are filled by position, so the order of these fields
// matters; an empty expected value means that no candidate may match.
struct MatchCase {
    const char* label;
    std::vector<DeckEngineCard> pool;
    DeckTemplateSlot slot;
    DeckRecommendationRequest request;
    bool preferOwned;
    std::optional<std::string> expected;
};

// Builds a slot whose keys are folded here, so the rows can use ordinary spelling. No keys means
// any name fits, and no family means any family fits.
DeckTemplateSlot slotOf(std::vector<std::string> keys, std::optional<CardFamily> family)
{
    DeckTemplateSlot slot;
    for (const auto& key : keys) {
        slot.nameKeys.push_back(Text::foldedForm(key));
    }
    slot.quantity = 4;
    slot.importance = DeckSlotImportance::core;
    slot.family = family;
    return slot;
}

DeckRecommendationRequest around(const char* id, std::optional<PokemonTypeClassification> type = std::nullopt)
{
    auto request = catalogRequest(DeckMissingCardLimit::any);
    // A null id leaves the request without a build-around card, which is what most rows want.
    if (id) {
        request.buildAroundCardID = CardID(id);
    }
    request.pokemonType = type;
    return request;
}

TEST(DeckSlotMatchingTest, TheBestCandidateOfASlot)
{
    const auto trainer = CardFamily::trainer;
    const auto pokemon = CardFamily::pokemon;
    const auto water = PokemonTypeClassification::water;
    const auto fire = PokemonTypeClassification::fire;
    // The losing card is usually placed first in the pool, so taking the first fit would fail.
    // Names match in both directions: the key "ultra ball" accepts "Ball", and the key "pikachu"
    // accepts "Pikachu V". The two Pikachu rows differ only in preferOwned, which lets 3 owned
    // copies beat the build-around card's 1. In the last row the trainer carries the requested
    // water type, but that must not lift it above Charmander.
    const std::vector<MatchCase> cases{
        {"a folded key equals the name",
         {card("iono", "Iono", trainer)},
         slotOf({"iono"}, trainer),
         around(nullptr),
         false,
         "iono"},
        {"the apostrophe goes on both sides",
         {card("judge", "Judge", trainer), card("boss", "Boss's Orders", trainer)},
         slotOf({"boss's orders"}, trainer),
         around(nullptr),
         false,
         "boss"},
        {"a key containing the name fits",
         {card("ball", "Ball", trainer)},
         slotOf({"ultra ball"}, trainer),
         around(nullptr),
         false,
         "ball"},
        {"the family keeps an energy key to energies",
         {card("energy-search", "Energy Search", trainer)},
         slotOf({"energy"}, CardFamily::energy),
         around(nullptr),
         false,
         std::nullopt},
        {"owned copies beat the build-around card when preferred",
         {card("around", "Pikachu", pokemon, 1), card("owned", "Pikachu V", pokemon, 3)},
         slotOf({"pikachu"}, pokemon),
         around("around"),
         true,
         "owned"},
        {"the build-around card comes first otherwise",
         {card("around", "Pikachu", pokemon, 1), card("owned", "Pikachu V", pokemon, 3)},
         slotOf({"pikachu"}, pokemon),
         around("around"),
         false,
         "around"},
        {"the requested type precedes the name",
         {card("fire", "Charmander", pokemon, 0, {fire}), card("water", "Froakie", pokemon, 0, {water})},
         slotOf({}, pokemon),
         around(nullptr, water),
         false,
         "water"},
        {"a trainer never has the type",
         {card("trainer", "Fire Crystal", trainer, 0, {water}), card("fire", "Charmander", pokemon, 0, {fire})},
         slotOf({}, std::nullopt),
         around(nullptr, water),
         false,
         "fire"},
    };
    for (const auto& test : cases) {
        const CandidateIndex index(test.pool);
        // A new state for each row keeps copies from carrying over between rows.
        const CopyState state(index, test.request, standard());
        const auto best = Engine::bestMatch(test.slot, index, state.remaining, test.request, test.preferOwned);
        // The result is turned into an optional id first, so a row without a match compares as
        // empty and nothing is dereferenced.
        EXPECT_EQ(best ? std::optional(best->cardID.rawValue()) : std::nullopt, test.expected) << test.label;
    }
}

TEST(DeckSlotMatchingTest, NoCandidateWithoutCopiesLeftNotEvenTheBuildAroundCard)
{
    const CandidateIndex index({card("around", "Pikachu", CardFamily::pokemon)});
    const auto request = around("around");
    CopyState state(index, request, standard());
    // Taking all 4 allowed copies leaves none, and even the build-around card is then passed over.
    state.take(GameplayIdentityID("gi.around"), 4);
    EXPECT_FALSE(Engine::bestMatch(slotOf({"pikachu"}, CardFamily::pokemon), index, state.remaining, request, false));
    // An identity missing from the map counts as having no copies left; it is neither unlimited
    // nor an error.
    EXPECT_FALSE(Engine::bestMatch(slotOf({"pikachu"}, CardFamily::pokemon), index, {}, request, false));
}

// Turns a pool card into a deck line. The line id is the card id, so two lines of one card share
// it, and the stage is not carried over.
BattleDeckCard lineOf(const DeckEngineCard& card, std::int64_t quantity, std::vector<BattleCardRole> roles = {})
{
    BattleDeckCard line;
    line.id = BattleDeckCardID(card.cardID.rawValue());
    line.cardID = card.cardID;
    line.gameplayIdentityID = card.identity;
    line.name = card.name;
    line.family = card.family;
    line.quantity = quantity;
    line.roles = std::move(roles);
    return line;
}

std::int64_t total(const std::vector<BattleDeckCard>& lines)
{
    // The starting value is a 64-bit zero because accumulate sums in the type of that value.
    return std::accumulate(lines.begin(), lines.end(), std::int64_t{0},
                           [](std::int64_t sum, const BattleDeckCard& line) { return sum + line.quantity; });
}

TEST(DeckFillingTest, OwnedBasicsFirstThenOwnedCardsThenUnownedWithinTheAllowance)
{
    const std::vector<DeckEngineCard> pool{
        card("stage1", "Raichu", CardFamily::pokemon, 4),
        card("pikachu", "Pikachu", CardFamily::pokemon, 4),
        card("baby", "Pichu", CardFamily::pokemon),
        card("research", "Professor's Research", CardFamily::trainer, 4),
        card("fire", "Fire Energy", CardFamily::energy, 50),
    };
    auto withStage = pool;
    withStage[0].stage = "Stage 1";
    // A baby Pokémon is placed in the same early pass as Basics, whereas the Stage 1 Raichu has to
    // wait.
    withStage[2].stage = "Baby";
    const CandidateIndex index(withStage);
    const auto request = catalogRequest(DeckMissingCardLimit::two, true);
    CopyState state(index, request, standard());
    std::vector<BattleDeckCard> lines{lineOf(withStage[3], 4)};
    // The four Research copies are already in the deck; without this call the state would still
    // offer them and the line could grow past its limit.
    state.take(withStage[3].identity, 4);

    Engine::fillToSixty(lines, state, index, standard(), request, true);

    std::vector<std::pair<std::string, std::int64_t>> placed;
    for (const auto& line : lines) {
        placed.emplace_back(line.cardID->rawValue(), line.quantity);
    }
    // Pikachu (owned Basic), Pichu (unowned baby, two allowed), then owned cards by owned copies: Fire Energy fills
    // the deck before the owned Raichu is reached.
    EXPECT_EQ(placed, (std::vector<std::pair<std::string, std::int64_t>>{
                          {"research", 4}, {"pikachu", 4}, {"baby", 2}, {"fire", 50}}));
    EXPECT_EQ(total(lines), 60);
}

TEST(DeckFillingTest, AnExistingLineOfTheIdentityGrowsAndTheCollectionNeverAddsUnownedCopies)
{
    const std::vector<DeckEngineCard> pool{card("pikachu", "Pikachu", CardFamily::pokemon, 3),
                                           card("fire", "Fire Energy", CardFamily::energy, 10),
                                           card("unowned", "Abra", CardFamily::pokemon)};
    const CandidateIndex index(pool);
    // The limit on missing cards is "any", yet Abra must stay out: the collection rule outweighs
    // it.
    const auto request = collectionRequest(DeckMissingCardLimit::any);
    CopyState state(index, request, standard());
    std::vector<BattleDeckCard> lines{lineOf(pool[0], 1)};
    state.take(pool[0].identity, 1);

    Engine::fillToSixty(lines, state, index, standard(), request, true);

    ASSERT_EQ(lines.size(), 2U);
    // One of the 3 owned copies was placed beforehand, so the existing line grows by the 2 that
    // are left and no second Pikachu line appears.
    EXPECT_EQ(lines[0].quantity, 3);
    EXPECT_EQ(lines[1].cardID, CardID("fire"));
    EXPECT_EQ(lines[1].roles, std::vector<BattleCardRole>{BattleCardRole::basicEnergy});
    // 3 Pikachu and 10 Energy make 13; when the owned cards run out, filling stops short of 60.
    EXPECT_EQ(total(lines), 13);
}

TEST(DeckFillingTest, TrimTakesTrainerCopiesFromTheEndOnly)
{
    const auto trainer = card("switch", "Switch", CardFamily::trainer);
    const auto attacker = card("tool", "Attacking Tool", CardFamily::trainer);
    BattleDeck deck;
    deck.cards = {lineOf(attacker, 2, {BattleCardRole::primaryAttacker}), lineOf(trainer, 2),
                  lineOf(card("pikachu", "Pikachu", CardFamily::pokemon), 48),
                  lineOf(card("fire", "Fire Energy", CardFamily::energy), 10)};

    // The deck starts at 2 + 2 + 48 + 10 = 62 cards, so this call removes one Switch and the next
    // removes the other together with its emptied line.
    Engine::trim(deck, 61);
    EXPECT_EQ(deck.cards[1].quantity, 1);
    Engine::trim(deck, 60);
    EXPECT_EQ(deck.cards.size(), 3U);
    Engine::trim(deck, 50);
    // Nothing is left that may be cut, because the tool is the primary attacker and the rest are
    // Pokémon and Energy. The deck stays at 60 although 50 was asked for, so callers cannot rely
    // on reaching the target.
    EXPECT_EQ(deck.totalCards(), 60);
}

TEST(DeckOverlayTest, OwnedCopiesOfAnIdentityAreUsedUpLineByLine)
{
    auto pikachu = card("pikachu", "Pikachu", CardFamily::pokemon, 3);
    pikachu.price = Decimal::fromString("1.50");
    BattleDeck deck;
    deck.cards = {lineOf(pikachu, 2), lineOf(pikachu, 2)};
    const auto snapshot = CandidateIndex({pikachu}).ownership;
    // lineOf copies no price, so the fallback entry carries the identity together with its cost.
    DeckMissingCard fallback;
    fallback.identityID = pikachu.identity;
    fallback.estimatedCost = pikachu.price;

    const auto counts = Engine::overlayCounts(deck, snapshot, {fallback});
    // The first line uses 2 of the 3 owned copies and the second gets the last one, which leaves 1
    // missing. Checking each line against all 3 would find none missing.
    EXPECT_EQ(counts.ownedCount, 3);
    EXPECT_EQ(counts.missingCount, 1);
    ASSERT_EQ(counts.missingCards.size(), 1U);
    EXPECT_EQ(counts.missingCards[0].missing, 1);
    EXPECT_EQ(counts.missingCards[0].estimatedCost, pikachu.price);
    EXPECT_EQ(Engine::overlayMissing(deck.cards, CandidateIndex({pikachu})), 1);
    EXPECT_EQ(Engine::overlayMissing({}, CandidateIndex({pikachu})), 0);
}

} // namespace
} // namespace tessavane
