/*
 * Drives the deck builder's view model against the fixture's deck repository and catalog search. A
 * test stores a deck, builds a loaded model from it, edits through the model, then compares the
 * model's deck with the stored one and with the count of saves. HeldSearch wraps the catalog
 * search so that an older search can be made to finish after a newer one. Edits and searches are
 * tasks, so their results are read once they have been awaited.
 */
#include "features/decks/deck_builder_view_model.h"
#include "features/decks/deck_screen_fixture.h"

#include <QCoroTask>
#include <QThreadPool>

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace BuilderKeys = testing::CatalogFixtureKeys;

// The catalog's search, holding every search of one text until the test lets it go.
class HeldSearch final : public SearchRepository {
public:
    explicit HeldSearch(std::shared_ptr<CatalogStore> store)
        : m_store(std::move(store))
    {
    }

    // Read by the searching thread without a lock, so it has to be set before the search is
    // started.
    std::string heldText;
    // A promise gives out its future once and can be fulfilled once, so one HeldSearch serves a
    // single search of the held text.
    std::promise<void> release;

    std::vector<CatalogCardSummary> search(const SearchQuery& query) override
    {
        if (query.text == heldText) {
            // Blocks the calling thread until the test fulfils the promise; searches of other
            // texts go straight to the store.
            release.get_future().wait();
        }
        return m_store->search(query);
    }
    // This and the methods below pass through without waiting; search() alone can be held.
    std::int64_t searchCount(const SearchQuery& query) override { return m_store->searchCount(query); }
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) override
    {
        return m_store->searchCatalogCards(query);
    }
    std::int64_t searchCatalogCardsCount(const SearchQuery& query) override
    {
        return m_store->searchCatalogCardsCount(query);
    }
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) override
    {
        return m_store->searchCardsByName(query);
    }
    std::int64_t searchCardsByNameCount(const CatalogNameSearchQuery& query) override
    {
        return m_store->searchCardsByNameCount(query);
    }

private:
    std::shared_ptr<CatalogStore> m_store;
};

class DeckBuilderViewModelTest : public ::testing::Test {
protected:
    // Runs before the fixture member is destroyed, so no pool task is left working with its
    // stores.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // A stored deck of the format with a Charizard line of the given copies.
    BattleDeck storedDeck(const char* format, std::int64_t charizards)
    {
        BattleDeck deck;
        deck.id = BattleDeckID("deck-builder");
        deck.name = "Fire";
        deck.formatID = BattleFormatID(format);
        BattleDeckCard line;
        line.id = BattleDeckCardID("line-charizard");
        line.deckID = deck.id;
        line.cardID = CardID(BuilderKeys::charizard);
        line.quantity = charizards;
        deck.cards.push_back(line);
        fixture.decks->upsertBattleDeck(deck, false);
        // Reads the deck back so that a test starts from what the repository really holds, not
        // from the object built here.
        return *fixture.decks->battleDeck(deck.id);
    }

    // Without a search repository of its own, the model uses the fixture's catalog store. Loading
    // is awaited here, so callers get a model that is ready for edits.
    std::unique_ptr<DeckBuilderViewModel> builder(const BattleDeck& deck,
                                                  std::shared_ptr<SearchRepository> search = nullptr)
    {
        auto made = std::make_unique<DeckBuilderViewModel>(deck, fixture.dependencies(),
                                                           search ? search : fixture.catalogStore);
        QCoro::waitFor(made->load());
        return made;
    }

    // Several cards can share a name, so the search goes by name and the match by identifier. A
    // card that is not among the first 40 hits marks the test as failed and gives an empty
    // summary; the test itself runs on.
    CatalogCardSummary summary(const char* card)
    {
        SearchQuery query;
        query.text = fixture.base.card(card).card.name;
        query.limit = 40;
        for (const auto& found : fixture.catalogStore->search(query)) {
            if (found.id == CardID(card)) {
                return found;
            }
        }
        ADD_FAILURE() << card;
        return {};
    }

    testing::DeckScreenFixture fixture;
};

TEST_F(DeckBuilderViewModelTest, AddingStopsAtFourButStillSavesWhilePlusGoesPast)
{
    // Starting from 3 copies, the first add reaches 4. The second leaves the quantity at 4 but
    // still writes the deck once more.
    auto model = builder(storedDeck("standard", 3));
    QCoro::waitFor(model->add(summary(BuilderKeys::charizard)));
    ASSERT_EQ(model->deck().cards.size(), 1u);
    EXPECT_EQ(model->deck().cards.front().quantity, 4);
    // Taken as a baseline because earlier steps also save through this repository, which makes an
    // absolute count fragile.
    const int saves = fixture.decks->upserts;
    QCoro::waitFor(model->add(summary(BuilderKeys::charizard)));
    EXPECT_EQ(model->deck().cards.front().quantity, 4);
    EXPECT_EQ(fixture.decks->upserts, saves + 1);

    // The plus button is not held to the limit of four: the line goes to 5 and is saved that way.
    // A validation result is present, but it does not stop the save.
    QCoro::waitFor(model->changeQuantity(model->deck().cards.front(), +1));
    EXPECT_EQ(model->deck().cards.front().quantity, 5);
    EXPECT_EQ(fixture.decks->battleDeck(model->deck().id)->cards.front().quantity, 5);
    ASSERT_TRUE(model->validation().has_value());
}

TEST_F(DeckBuilderViewModelTest, ANewCardIsAppendedAndMinusOnOneRemovesItsLine)
{
    auto model = builder(storedDeck("standard", 2));
    // The deck has no line for this card yet, so one is appended after Charizard with quantity 1.
    QCoro::waitFor(model->add(summary(BuilderKeys::fireEnergy)));
    ASSERT_EQ(model->deck().cards.size(), 2u);
    // A copy, not a reference: the line is removed from the model below, and the copy is used once
    // more after that.
    const BattleDeckCard added = model->deck().cards.back();
    EXPECT_EQ(added.cardID, CardID(BuilderKeys::fireEnergy));
    EXPECT_EQ(added.quantity, 1);
    EXPECT_EQ(added.family, CardFamily::energy);
    EXPECT_EQ(added.displayOrder, 1);

    // One copy minus one is zero, which removes the line from the model and from the stored deck
    // instead of keeping an empty line.
    QCoro::waitFor(model->changeQuantity(added, -1));
    ASSERT_EQ(model->deck().cards.size(), 1u);
    EXPECT_EQ(fixture.decks->battleDeck(model->deck().id)->cards.size(), 1u);
    // A line that is gone saves nothing.
    const int saves = fixture.decks->upserts;
    QCoro::waitFor(model->changeQuantity(added, +1));
    EXPECT_EQ(fixture.decks->upserts, saves);
}

TEST_F(DeckBuilderViewModelTest, AFailedSaveRestoresTheDeckAsBeforeTheEdit)
{
    auto model = builder(storedDeck("standard", 2));
    const BattleDeck before = model->deck();
    // Set only after the deck is stored and loaded, since storing it goes through the same
    // repository. From here on saves fail.
    fixture.decks->refuseAll = true;
    // Two things are expected of a refused save: the task reports the failure to its caller, and
    // the deck shows no trace of the edit.
    EXPECT_TRUE(testing::deckTaskFailure(model->add(summary(BuilderKeys::charizard))));
    EXPECT_EQ(model->deck().cards, before.cards);
    EXPECT_TRUE(testing::deckTaskFailure(model->rename("Renamed")));
    EXPECT_EQ(model->deck().name, "Fire");
}

TEST_F(DeckBuilderViewModelTest, ADeckWhoseFormatCannotBeReadCountsAgainstSixtyAndStillSaves)
{
    // For a format that cannot be read, the count falls back to a size of 60 and there is no
    // validation result. Saving does not depend on either, and an empty name is accepted too.
    auto model = builder(storedDeck("casual-league", 3));
    EXPECT_EQ(model->countText(), "3 / 60");
    EXPECT_FALSE(model->validation().has_value());
    QCoro::waitFor(model->rename(""));
    EXPECT_EQ(fixture.decks->battleDeck(model->deck().id)->name, "");
}

TEST_F(DeckBuilderViewModelTest, SearchesFindNothingForBlankTextAndOnlyTheNewestShows)
{
    // The test keeps its own pointer so that it can release the search after handing the object to
    // the model.
    auto held = std::make_shared<HeldSearch>(fixture.catalogStore);
    auto model = builder(storedDeck("standard", 1), held);
    // Text made only of spaces counts as blank and gives no results.
    model->setQueryText("   ");
    QCoro::waitFor(model->search());
    EXPECT_TRUE(model->results().empty());

    held->heldText = "Pikachu";
    model->setQueryText("Pikachu");
    // The task starts when it is called, not when it is awaited, so the Pikachu search is already
    // under way when the text changes.
    auto older = model->search();
    model->setQueryText("Charizard");
    QCoro::waitFor(model->search());
    ASSERT_FALSE(model->results().empty());
    // Released only after the Charizard search is done, so the older one finishes last. Its
    // results must be dropped; otherwise Pikachu cards would replace the newer ones.
    held->release.set_value();
    QCoro::waitFor(std::move(older));
    for (const CatalogCardSummary& card : model->results()) {
        EXPECT_NE(card.name.find("Charizard"), std::string::npos) << card.name;
    }

    // The family becomes the catalog's supertype text in the query. The unknown family sets none,
    // so it does not narrow the search.
    model->setFamilyFilter(CardFamily::trainer);
    EXPECT_EQ(model->searchQuery().supertype, "Trainer");
    model->setFamilyFilter(CardFamily::unknown);
    EXPECT_EQ(model->searchQuery().supertype, std::nullopt);
    model->setOwnedOnly(true);
    EXPECT_EQ(model->searchQuery().ownedOnly, true);
    EXPECT_EQ(model->searchQuery().limit, 40);
}

} // namespace
} // namespace tessavane
