/*
 * Stores three decks through a bootstrapped container and opens a card page on the same services,
 * to check that its caption counts decks by gameplay identity and not by exact card id. Identities
 * and decks are written before the page is shown, and the caption is then awaited.
 */
#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/deck_repository.h"
#include "data/stores/decks/deck_store.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_root_services.h"
#include "features/card_details/card_details_view.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The line id is derived from the deck id, so "deck-base" gives "deck-base.line" and the lines of
// different decks do not clash.
BattleDeck deckHolding(const std::string& id, const std::string& card)
{
    BattleDeck deck;
    deck.id = BattleDeckID(id);
    deck.name = id;
    deck.formatID = BattleFormatID("standard");
    BattleDeckCard line;
    line.id = BattleDeckCardID(id + ".line");
    line.cardID = CardID(card);
    line.quantity = 2;
    deck.cards = {line};
    return deck;
}

class DeckCardPageTest : public ::testing::Test {
protected:
    // Pool jobs end before the data home is destroyed, so none outlives the files it may use.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

private:
    testing::TemporaryDataHome m_dataHome;
};

TEST_F(DeckCardPageTest, TheCardPageCountsTheSavedDecksHoldingTheCardOrAnotherPrintOfIt)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->coreWiring().database());
    DeckStore store(*container->coreWiring().database());
    // One identity for both prints makes a deck with the one count on the page of the other.
    for (const auto* print : {Keys::charizard, Keys::charizardEx}) {
        store.rememberGameplayIdentity(CardID(print), GameplayIdentityID("gi.charizard"));
    }
    auto& decks = *container->decks();
    decks.upsertBattleDeck(deckHolding("deck-base", Keys::charizard), true);
    decks.upsertBattleDeck(deckHolding("deck-reprint", Keys::charizardEx), true);
    // Raichu is not given that identity, so two of the three decks count.
    decks.upsertBattleDeck(deckHolding("deck-other", Keys::raichu), true);

    const auto root = container->rootServices();
    CardDetailsPageServices services;
    services.dependencies = root.cardDetails;
    services.collectionItems = root.collectionItems;
    CardDetailsView page(CardDetailsIdentity::catalog(CardID(Keys::charizard)), CardDetailOrigin::decks, services);
    page.resize(900, 1200);
    page.show();

    // A label not built yet reads as an empty caption, so the wait simply goes on polling.
    const auto caption = [&]() -> QString {
        const auto* label = page.findChild<QLabel*>(QStringLiteral("cardDetails.savedDecks"));
        return label ? label->text() : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return caption() == QStringLiteral("Used in 2 saved decks"); }, 10000))
        << caption().toStdString();
}

} // namespace
} // namespace tessavane
