/*
 * Runs the deck recommendation engine over small card pools and checks which decks come back, how
 * they rank and how many copies they hold, then checks the texts that explain a deck. An engine
 * test passes a request, a format, a pool, archetype templates and scores keyed by archetype id,
 * then picks a result by its id and counts the copies in it. The request and the format are
 * separate arguments, so a test that changes format may have to change both. The label, rank and
 * explanation tests skip the search and hand their functions values built in place. Expected texts
 * are taken from the localization lookup, so they follow its wording.
 */
#include "foundation/localization/l10n.h"
#include "services/decks/deck_archetype_library.h"
#include "services/decks/deck_engine_pool.h"
#include "services/decks/deck_explanation_service.h"
#include "services/decks/deck_recommendation_engine.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace deckpool;
namespace Engine = DeckRecommendationEngine;

// Returns a copy of the first match, so the result stays valid when the vector passed in is a
// temporary, as it is in several calls below. An id that is not among the results gives nullopt,
// which lets a test assert absence too.
std::optional<DeckRecommendation> withID(const std::vector<DeckRecommendation>& results, const std::string& id)
{
    for (const auto& result : results) {
        if (result.id == id) {
            return result;
        }
    }
    return std::nullopt;
}

std::int64_t copiesOf(const BattleDeck& deck, const std::string& cardID)
{
    std::int64_t copies = 0;
    for (const auto& line : deck.cards) {
        // Adds up lines instead of stopping at the first match, so a card split over two lines
        // counts in full; a card not in the deck gives 0.
        copies += line.cardID == CardID(cardID) ? line.quantity : 0;
    }
    return copies;
}

TEST(DeckRecommendationEngineTest, AFullyOwnedArchetypeRanksFirstAsALegalDeckOfTheCollection)
{
    // The 0.5 is keyed by archetype id, and the checks below expect a competitive label on that
    // one result and on no other.
    const auto results = Engine::recommend(collectionRequest(), standard(), singlePrizeCollection(4), {},
                                           {{"single-prize-basics", 0.5}});

    ASSERT_FALSE(results.empty());
    const auto& best = results.front();
    EXPECT_EQ(best.id, "single-prize-basics");
    EXPECT_EQ(best.status, BattleDeckStatus::legal);
    EXPECT_EQ(best.deck.totalCards(), 60);
    EXPECT_EQ(best.ownedCount, 60);
    EXPECT_EQ(best.missingCount, 0);
    EXPECT_DOUBLE_EQ(best.collectionFit, 1);
    EXPECT_EQ(best.deck.source, BattleDeckSource::recommendation);
    EXPECT_EQ(best.deck.archetypeID, CompetitiveArchetypeID("single-prize-basics"));
    EXPECT_EQ(best.keyArtworkCardID, CardID("pikachu"));
    EXPECT_EQ(best.competitiveLabel, L10n::text("decks.competitive_recent"));
    // The summary repeats the first reason, so reordering the reasons changes the summary as well.
    EXPECT_EQ(best.summary, best.reasons.front());
    for (const auto& line : best.deck.cards) {
        // Each line must point back to the deck that holds it.
        EXPECT_EQ(line.deckID, best.deck.id);
    }
    for (const auto& other : results) {
        EXPECT_LE(other.deck.totalCards(), 60) << other.id;
        EXPECT_FALSE(other.id != "single-prize-basics" && other.competitiveLabel) << other.id;
        // Ranks are recomputed here with the same request, so the check ties the order of the
        // results to the public rank function. Ties are allowed.
        EXPECT_LE(Engine::rank(other, collectionRequest()), Engine::rank(best, collectionRequest()));
    }
}

TEST(DeckRecommendationEngineTest, TheFormatFilterAndTheBuildAroundCard)
{
    auto pool = singlePrizeCollection(4);
    // The same pool serves three formats below. This card differs from the others by its mark "D",
    // which Standard turns down and a format that ignores rotation accepts.
    auto rotated = card("rotated", "Pikachu ex", CardFamily::pokemon, 0, {PokemonTypeClassification::electric});
    rotated.regulationMark = "D";
    pool.push_back(rotated);

    auto plain = catalogRequest(DeckMissingCardLimit::any);
    for (const auto& result : Engine::recommend(plain, standard(), pool, {}, {})) {
        EXPECT_EQ(copiesOf(result.deck, "rotated"), 0) << result.id;
    }

    auto aroundIt = plain;
    aroundIt.buildAroundCardID = CardID("rotated");
    // Its deck keeps the rotated card, so validation rejects it; the card itself passed the filter.
    EXPECT_FALSE(withID(Engine::recommend(aroundIt, standard(), pool, {}, {}), "around.rotated"));
    // Both the format's id and the request's formatID change, which keeps the two arguments in
    // agreement. With rotation ignored, the deck refused above comes back with four copies of the
    // card.
    auto unlimited = standard();
    unlimited.id = BattleFormatID("unlimited");
    unlimited.ignoreRotation = true;
    aroundIt.formatID = unlimited.id;
    const auto results = Engine::recommend(aroundIt, unlimited, pool, {}, {});
    ASSERT_TRUE(withID(results, "around.rotated"));
    EXPECT_EQ(copiesOf(withID(results, "around.rotated")->deck, "rotated"), 4);
    EXPECT_EQ(withID(results, "around.rotated")->name, DeckExplanationService::gamePlan("Pikachu ex"));

    // Starts from the Standard rules again and changes the id, so ignoreRotation has its Standard
    // value here. Under this id the deck around the requested card is the single result; no
    // archetype deck stands beside it.
    auto expanded = standard();
    expanded.id = BattleFormatID("expanded");
    auto expandedRequest = aroundIt;
    expandedRequest.formatID = expanded.id;
    expandedRequest.buildAroundCardID = CardID("pikachu");
    const auto onlyAround = Engine::recommend(expandedRequest, expanded, pool, {}, {});
    ASSERT_EQ(onlyAround.size(), 1U);
    EXPECT_EQ(onlyAround.front().id, "around.pikachu");

    // Without a mark and without a legal set, a card has nothing that admits it to Standard, so no
    // deck can be built. The same cards still give results under the custom format when the
    // library's archetypes are supplied.
    auto unmarked = pool;
    for (auto& candidate : unmarked) {
        candidate.regulationMark.reset();
        candidate.setStandardLegal = false;
    }
    EXPECT_TRUE(Engine::recommend(plain, standard(), unmarked, {}, {}).empty());
    auto custom = standard();
    custom.id = BattleFormatID("custom");
    EXPECT_FALSE(Engine::recommend(plain, custom, unmarked, DeckArchetypeLibrary::all(), {}).empty());
}

TEST(DeckRecommendationEngineTest, AnUnownedBuildAroundCardOfTheCollectionWithinTheMissingLimit)
{
    auto pool = singlePrizeCollection(4);
    pool.push_back(card("raichu", "Raichu", CardFamily::pokemon, 0, {PokemonTypeClassification::electric}));

    struct Case {
        DeckMissingCardLimit limit;
        std::int64_t placed;
        std::int64_t missing;
        // Three or four copies short in the core slot.
        double fit;
    };
    // With a limit of one, a single unowned copy is placed and counted as missing. With a limit of
    // none, the deck is still offered under the card's id but holds no copy of it, so nothing is
    // missing. The fit is 0 both times.
    for (const auto& test : {Case{DeckMissingCardLimit::one, 1, 1, 0}, Case{DeckMissingCardLimit::none, 0, 0, 0}}) {
        auto request = collectionRequest(test.limit);
        request.buildAroundCardID = CardID("raichu");
        const auto results = Engine::recommend(request, standard(), pool, {}, {});
        const auto around = withID(results, "around.raichu");
        ASSERT_TRUE(around) << static_cast<int>(test.limit);
        EXPECT_EQ(copiesOf(around->deck, "raichu"), test.placed);
        EXPECT_EQ(around->missingCount, test.missing);
        EXPECT_NEAR(around->collectionFit, test.fit, 1e-9);
    }
}

TEST(DeckRecommendationEngineTest, TheMissingLimitCapsUnownedCopiesAndTheRequestedTypeMustAppear)
{
    auto pool = singlePrizeCollection(0);
    // Runs the engine anew at each call, so the checks below share no state and differ only in the
    // limit passed.
    const auto deck = [&](DeckMissingCardLimit limit) {
        return withID(Engine::recommend(catalogRequest(limit, true), standard(), pool, {}, {}), "single-prize-basics");
    };
    ASSERT_TRUE(deck(DeckMissingCardLimit::two));
    // None of the four wanted copies is owned. A limit of two places two and reports two missing;
    // without a limit the missing count rises to four.
    EXPECT_EQ(copiesOf(deck(DeckMissingCardLimit::two)->deck, "pikachu"), 2);
    EXPECT_EQ(deck(DeckMissingCardLimit::two)->missingCount, 2);
    EXPECT_EQ(deck(DeckMissingCardLimit::any)->missingCount, 4);

    // The limit is lifted here, so a shortage of copies cannot explain the empty result: it comes
    // from the requested type, which the pool cannot supply.
    auto fire = catalogRequest(DeckMissingCardLimit::any);
    fire.pokemonType = PokemonTypeClassification::fire;
    EXPECT_TRUE(Engine::recommend(fire, standard(), pool, {}, {}).empty());
}

TEST(DeckRecommendationEngineTest, ConsistencyLabelsByDrawAndSearchCopies)
{
    DeckArchetypeTemplate drawing;
    drawing.tags = {BattleTag::draw};
    const DeckArchetypeTemplate plain;
    // A deck of one line in the search role, so the copy count is the one thing that varies
    // between the labels.
    const auto deckWith = [](std::int64_t copies) {
        BattleDeck deck;
        BattleDeckCard line;
        line.quantity = copies;
        line.roles = {BattleCardRole::search};
        deck.cards = {line};
        return deck;
    };
    // Eight copies reach the high label and seven fall to medium. Three copies are low for a plain
    // template, but the draw tag lifts the same deck to medium.
    EXPECT_EQ(Engine::consistencyLabel(plain, deckWith(8)), L10n::text("decks.consistency_high"));
    EXPECT_EQ(Engine::consistencyLabel(plain, deckWith(7)), L10n::text("decks.consistency_medium"));
    EXPECT_EQ(Engine::consistencyLabel(drawing, deckWith(3)), L10n::text("decks.consistency_medium"));
    EXPECT_EQ(Engine::consistencyLabel(plain, deckWith(3)), L10n::text("decks.consistency_low"));
}

TEST(DeckRecommendationEngineTest, RankScoresByFocusStatusAndGoal)
{
    DeckRecommendation owned;
    owned.collectionFit = 1;
    owned.ownedCount = 60;
    owned.status = BattleDeckStatus::legal;
    owned.goal = DeckRecommendationGoal::bestBuildableNow;
    EXPECT_DOUBLE_EQ(Engine::rank(owned, collectionRequest()), 111);

    // Copied from the owned deck, so it keeps collectionFit at 1 while the counts, status and goal
    // change. The strategy has to be set along with the goal for the two to agree.
    auto lacking = owned;
    lacking.missingCount = 4;
    lacking.ownedCount = 56;
    lacking.status = BattleDeckStatus::illegal;
    lacking.goal = DeckRecommendationGoal::aggressive;
    lacking.deck.strategy = "aggressive";
    // Without owned focus: 8 - 1 - 100 + 20.
    EXPECT_DOUBLE_EQ(Engine::rank(lacking, catalogRequest(DeckMissingCardLimit::any)), -73);
}

// Roles default to none, which gives a line that counts by family and quantity but fills no part
// in the game plan.
BattleDeckCard explained(std::string name, CardFamily family, std::int64_t quantity,
                         std::vector<BattleCardRole> roles = {})
{
    BattleDeckCard line;
    line.name = std::move(name);
    line.family = family;
    line.quantity = quantity;
    line.roles = std::move(roles);
    return line;
}

DeckMissingCard lacking(std::int64_t copies)
{
    DeckMissingCard card;
    card.name = "Card";
    card.missing = copies;
    return card;
}

TEST(DeckExplanationServiceTest, AnEmptyDeckIsAStartingPoint)
{
    // With no cards, the single bullet replaces the usual list. The plan and attackers are absent
    // optionals, while the key trainers are an empty string, so a caller has to test the two
    // differently.
    const auto explanation = DeckExplanationService::explain(BattleDeck{}, std::nullopt, 0, {}, 0);
    EXPECT_EQ(explanation.bullets, std::vector<std::string>{L10n::text("decks.explain_starting")});
    EXPECT_FALSE(explanation.gamePlan);
    EXPECT_FALSE(explanation.primaryAttacker);
    EXPECT_FALSE(explanation.backupPlan);
    EXPECT_EQ(explanation.keyTrainers, "");
    EXPECT_EQ(explanation.weaknesses, L10n::text("decks.weakness_denial"));
    EXPECT_EQ(explanation.recovery, L10n::text("decks.recovery_limited"));
}

TEST(DeckExplanationServiceTest, BulletsAndParagraphsOfAFullDeck)
{
    // The quantities add up to 60: 4 + 4 + 2 + 2 + 4 + 44. This matches the owned count passed
    // first, so the deck counts as fully owned.
    BattleDeck deck;
    deck.cards = {explained("Pikachu", CardFamily::pokemon, 4, {BattleCardRole::primaryAttacker}),
                  explained("Iono", CardFamily::trainer, 4, {BattleCardRole::draw}),
                  explained("Switch", CardFamily::trainer, 2),
                  explained("Super Rod", CardFamily::trainer, 2, {BattleCardRole::recovery}),
                  explained("Nest Ball", CardFamily::trainer, 4),
                  explained("Lightning Energy", CardFamily::energy, 44)};
    DeckArchetypeTemplate archetype;
    archetype.name = "Sparks";
    archetype.strategy = "aggressive";

    // The owned count and the missing list disagree on purpose of coverage: the first bullet
    // follows the 60 owned cards, while the weakness text follows the non-empty missing list.
    const auto owningAll = DeckExplanationService::explain(deck, archetype, 60, {lacking(3)}, 0.25);
    EXPECT_EQ(owningAll.bullets,
              (std::vector<std::string>{
                  L10n::resolved("decks.explain_own_all", "You own all %lld required cards.", {std::int64_t{60}}),
                  L10n::resolved("decks.explain_pokemon_count", "The list includes %lld Pokémon.", {std::int64_t{4}}),
                  L10n::text("decks.explain_search_draw"), L10n::text("decks.explain_attacker"),
                  L10n::text("decks.explain_energy"), L10n::text("decks.explain_competitive"),
                  L10n::resolved("decks.explain_strategy", "Strategy focus: %@.", {std::string("aggressive")})}));
    // Both sides of the comparison above use the same formatting call, so they would agree even if
    // the placeholder stayed unfilled. Looking for the digits proves that the number was inserted.
    EXPECT_NE(owningAll.bullets.front().find("60"), std::string::npos);
    EXPECT_EQ(owningAll.gamePlan, DeckExplanationService::gamePlan("Sparks"));
    EXPECT_EQ(owningAll.primaryAttacker, "Pikachu");
    EXPECT_FALSE(owningAll.backupPlan);
    // Three names are listed although the deck has four trainer lines; Nest Ball, the last of
    // them, is left out.
    EXPECT_EQ(owningAll.keyTrainers, "Iono, Switch, Super Rod");
    EXPECT_EQ(owningAll.recovery, L10n::text("decks.recovery_present"));
    EXPECT_EQ(owningAll.weaknesses, L10n::text("decks.weakness_missing"));

    // A second Pokémon line supplies the backup plan that was absent above. It also brings the
    // deck to 62 cards.
    deck.cards.insert(deck.cards.begin() + 1, explained("Raichu", CardFamily::pokemon, 2));
    // The five missing cards are the sum of the list, 3 + 2, and not the 62 cards less the 55
    // owned, which would be 7.
    const auto short5 = DeckExplanationService::explain(deck, std::nullopt, 55, {lacking(3), lacking(2)}, 0);
    EXPECT_EQ(short5.bullets.front(),
              L10n::resolved("decks.explain_missing", "You are missing %lld cards from this list.", {std::int64_t{5}}));
    EXPECT_NE(short5.bullets.front().find('5'), std::string::npos);
    // Two of the seven earlier bullets drop out: the strategy, for want of an archetype, and the
    // competitive one, for a score of 0.
    EXPECT_EQ(short5.bullets.size(), 5U);
    EXPECT_NE(short5.backupPlan->find("Raichu"), std::string::npos);
}

} // namespace
} // namespace tessavane
