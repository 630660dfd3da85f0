#include "features/decks/deck_details_view_model.h"
#include "features/decks/deck_screen_fixture.h"

#include <QCoroTask>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace DetailKeys = testing::CatalogFixtureKeys;

// Counts its calls and explains every deck in one bullet.
class CountingExplainer final : public DeckExplaining {
public:
    std::optional<DeckExplanation> explain(const BattleDeck&, std::int64_t ownedCount,
                                           const std::vector<DeckMissingCard>& missing, double) override
    {
        ++calls;
        DeckExplanation explanation;
        explanation.bullets = {std::to_string(ownedCount) + " owned, " + std::to_string(missing.size()) + " short"};
        return explanation;
    }
    std::atomic_int calls = 0;
};

BattleDeckCard detailLine(const char* id, const char* card, std::int64_t quantity)
{
    BattleDeckCard line;
    line.id = BattleDeckCardID(id);
    line.cardID = CardID(card);
    line.quantity = quantity;
    return line;
}

class DeckDetailsViewModelTest : public ::testing::Test {
protected:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    DeckScreenDependencies dependencies()
    {
        auto result = fixture.dependencies();
        result.explainer = explainer;
        return result;
    }

    // Charizard: 4 in the deck, 2 owned; Pikachu (base): 1 in the deck, 1 owned.
    BattleDeckID storedDeck()
    {
        BattleDeck deck;
        deck.id = BattleDeckID("deck-details");
        deck.name = "Sparks";
        deck.formatID = BattleFormatID("standard");
        deck.cards = {detailLine("line-charizard", DetailKeys::charizard, 4),
                      detailLine("line-pikachu", DetailKeys::pikachuBase, 1)};
        deck.cards.front().roles = {BattleCardRole::primaryAttacker};
        fixture.decks->upsertBattleDeck(deck, false);
        return deck.id;
    }

    testing::DeckScreenFixture fixture;
    std::shared_ptr<CountingExplainer> explainer = std::make_shared<CountingExplainer>();
};

TEST_F(DeckDetailsViewModelTest, ASavedDeckCountsOwnedCopiesPerLineAndListsWhatIsMissing)
{
    DeckDetailsViewModel model(storedDeck(), dependencies());
    QCoro::waitFor(model.load());
    ASSERT_TRUE(model.deck().has_value());
    EXPECT_EQ(model.ownedCount(), 2 + 1);
    ASSERT_EQ(model.missing().size(), 1u);
    EXPECT_EQ(model.missing().front().cardID, CardID(DetailKeys::charizard));
    EXPECT_EQ(model.missing().front().missing, 2);
    ASSERT_TRUE(model.validation().has_value());
    ASSERT_TRUE(model.explanation().has_value());
    EXPECT_EQ(model.explanation()->bullets, std::vector<std::string>{"3 owned, 1 short"});

    // The simulation is seeded: a second load gives the same report, and the explanation is built once.
    const auto first = model.consistency();
    ASSERT_TRUE(first.has_value());
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.consistency(), first);
    EXPECT_EQ(explainer->calls, 1);
}

TEST_F(DeckDetailsViewModelTest, AnUnknownDeckLoadsNothing)
{
    DeckDetailsViewModel model(BattleDeckID("deck-nobody-saved"), dependencies());
    QCoro::waitFor(model.load());
    EXPECT_FALSE(model.deck().has_value());
    EXPECT_FALSE(model.consistency().has_value());
    EXPECT_EQ(explainer->calls, 0);
}

TEST_F(DeckDetailsViewModelTest, ARecommendationShowsItsReasonsAndSavesUnderNewIdsEachTime)
{
    DeckRecommendation recommendation;
    recommendation.id = "fire.tempo";
    recommendation.reasons = {"Uses 3 cards you own"};
    recommendation.deck.id = BattleDeckID("recommended");
    recommendation.deck.name = "Blazing Tempo";
    recommendation.deck.formatID = BattleFormatID("standard");
    recommendation.deck.cards = {detailLine("r1", DetailKeys::charizard, 3)};
    DeckMissingCard missing;
    missing.cardID = CardID(DetailKeys::charizard);
    missing.name = "Charizard";
    missing.missing = 1;
    recommendation.missingCards = {missing};

    DeckDetailsViewModel model(recommendation, dependencies());
    QCoro::waitFor(model.load());
    ASSERT_TRUE(model.explanation().has_value());
    EXPECT_EQ(model.explanation()->bullets, recommendation.reasons);
    EXPECT_FALSE(model.explanation()->gamePlan.has_value());
    EXPECT_EQ(model.missing(), recommendation.missingCards);
    EXPECT_EQ(explainer->calls, 0);

    QCoro::waitFor(model.saveRecommendation());
    const BattleDeckID first = model.deck()->id;
    QCoro::waitFor(model.saveRecommendation());
    const BattleDeckID second = model.deck()->id;
    EXPECT_NE(first, second);
    for (const BattleDeckID& id : {first, second}) {
        const auto stored = fixture.decks->battleDeck(id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->source, BattleDeckSource::recommendation);
        EXPECT_EQ(stored->cards.front().deckID, id);
        EXPECT_NE(stored->cards.front().id, BattleDeckCardID("r1"));
    }
}

} // namespace
} // namespace tessavane
