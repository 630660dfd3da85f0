/*
 * Runs the deck screens inside the root view over a bootstrapped container and follows user
 * actions from a page through its model to the database and back. A test fills a small catalog,
 * puts a workspace and a root view over it, chooses the decks destination and works on the page
 * the detail column then shows. Navigation replaces pages and their content arrives later, so the
 * waits look pages up afresh through lambdas. The container is declared before the view in each
 * test and therefore outlives it.
 */
#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/deck_repository.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "desktop/unbuilt_destination_page.h"
#include "features/card_details/card_details_view.h"
#include "features/decks/deck_builder_view.h"
#include "features/decks/deck_builder_view_model.h"
#include "features/decks/deck_details_view.h"
#include "features/decks/deck_details_view_model.h"
#include "features/decks/deck_route.h"
#include "features/decks/deck_workstation_cards.h"
#include "features/decks/decks_dashboard_view.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "foundation/localization/l10n.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "ui/navigation/navigation_path.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

namespace ScreenKeys = testing::CatalogFixtureKeys;

class DeckScreensAppTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Pool jobs finish first, and the events they posted to the main thread are delivered
        // after that. The other way round, results posted by the last jobs would stay in the
        // queue.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The window's root view over the container, shown at a size where the detail column has room.
    static std::unique_ptr<DesktopRootView> shownRootView(DesktopWorkspace& workspace, AppDependencies& container)
    {
        // The view is given the address of the caller's workspace, so a test has to declare the
        // workspace before the view returned here.
        auto view = std::make_unique<DesktopRootView>(&workspace, container.coreWiring().notifications(),
                                                      container.rootServices());
        view->resize(1400, 1000);
        view->show();
        return view;
    }

private:
    testing::TemporaryDataHome m_dataHome;
};

// Reaches the decks page in two ways: by its destination, and by a link on a card page that
// carries the card along.
TEST_F(DeckScreensAppTest, TheDecksEntryAndTheCardPagesBuildAroundLinkShowTheDecksPage)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->coreWiring().database());
    DesktopWorkspace workspace;
    auto view = shownRootView(workspace, *container);
    DesktopDetailColumn& column = view->detailColumn();

    workspace.setDestination(DesktopDestination::decks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column.rootPage() != nullptr; }, 10000));
    // The cast gives null for a page of another type, so this shows that the destination does not
    // lead to the unbuilt page.
    EXPECT_EQ(qobject_cast<UnbuiltDestinationPage*>(column.rootPage()), nullptr);
    EXPECT_NE(column.rootPage()->findChild<QWidget*>("decks.root"), nullptr);

    // From here the card page is the current page, so the lookups below change from rootPage to
    // currentPage.
    workspace.setShowCardDetail(CardID(ScreenKeys::charizard));
    // Gives null both while another page is current and while the button is not built yet, so a
    // single wait covers both states.
    const auto buildAround = [&]() -> QPushButton* {
        auto* page = qobject_cast<CardDetailsView*>(column.currentPage());
        return page ? page->findChild<QPushButton*>("cardDetails.buildAround") : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return buildAround() != nullptr; }, 10000));
    QTest::mouseClick(buildAround(), Qt::LeftButton);
    const auto decksPage = [&] { return qobject_cast<DecksDashboardView*>(column.currentPage()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return decksPage() != nullptr; }, 10000));
    ASSERT_NE(decksPage()->model(), nullptr);
    // The model has to know the card as soon as the page is there; the widget that shows it may
    // come later, so only that one is awaited.
    EXPECT_EQ(decksPage()->model()->buildAroundCardID(), CardID(ScreenKeys::charizard));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return decksPage() && decksPage()->findChild<QWidget*>("decks.buildAroundCard") != nullptr; }, 10000));
}

TEST_F(DeckScreensAppTest, GenerateShowsAndBuildsARecommendedDeckFromTheCollection)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->coreWiring().database());
    // A Fire collection: four Ho-Oh, four Charizard ex and plenty of basic Fire Energy.
    container->coreWiring().database()->execute(R"SQL(
INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_for_trade, created_at, updated_at) VALUES
    ('item-ho-oh', 'card.tcgdex.sv03-030', NULL, 4, 0, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z'),
    ('item-charizard-ex', 'card.tcgdex.sv03-125', NULL, 4, 0, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z'),
    ('item-fire-energy', 'card.tcgdex.base1-98', NULL, 40, 0, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');
)SQL");
    DesktopWorkspace workspace;
    auto view = shownRootView(workspace, *container);
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setDestination(DesktopDestination::decks);
    const auto decksPage = [&] { return qobject_cast<DecksDashboardView*>(column.rootPage()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return decksPage() != nullptr; }, 10000));
    // The reference is taken once, as this test does not navigate away from the decks page.
    DecksDashboardViewModel& model = *decksPage()->model();
    EXPECT_TRUE(model.canGenerate());
    EXPECT_EQ(decksPage()->findChild<QWidget*>("decks.generationUnavailable"), nullptr);
    const auto generate = [&] { return decksPage()->findChild<QPushButton*>("decks.generate"); };
    // Being built is not enough: the mouse click below needs a button that is on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return generate() != nullptr && generate()->isVisible(); }, 10000));

    // Format and card pool are set before the click, so that the run starts with them.
    model.setFormatID(BattleFormatID("unlimited"));
    model.setCandidatePool(DeckCandidatePool::collection);
    QTest::mouseClick(generate(), Qt::LeftButton);
    // The run is over when there is a result and no progress is left. It gets 20 seconds, against
    // 10 for the other waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.hasGenerated() && !model.progress(); }, 20000));
    EXPECT_FALSE(model.errorMessage().has_value()) << model.errorMessage().value_or("");
    ASSERT_FALSE(model.recommendations().empty());
    const DeckRecommendation& best = model.recommendations().front();
    EXPECT_GT(best.deck.totalCards(), 0);
    // Only owned cards: the collection (with the small catalog's own Charizard and Pikachu) holds every copy.
    EXPECT_EQ(best.missingCount, 0);
    // Missing and owned copies are compared separately, so a copy counted as neither is noticed: a
    // deck of 60 with 0 missing and 58 owned would pass the line above and fail here.
    EXPECT_EQ(best.ownedCount, best.deck.totalCards());
    const std::set<std::string> owned = {ScreenKeys::hoOh, ScreenKeys::charizardEx, ScreenKeys::fireEnergy,
                                         ScreenKeys::charizard, ScreenKeys::pikachuBase};
    // A line without a card id fails as well, since it cannot be matched to an owned card.
    for (const auto& line : best.deck.cards) {
        EXPECT_TRUE(line.cardID && owned.contains(line.cardID->rawValue())) << line.name;
    }
    // The result card shows the deck.
    const QString name = QString::fromStdString(best.name);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The labels are searched anew at each poll and compared by text, so the check does
            // not hold on to a label that the result card might replace meanwhile.
            for (const auto* label : decksPage()->resultCard()->findChildren<QLabel*>()) {
                if (label->text() == name && label->isVisible()) {
                    return true;
                }
            }
            return false;
        },
        10000));
}

TEST_F(DeckScreensAppTest, ASavedDecksDetailsShowItsExplanation)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->coreWiring().database());
    BattleDeck deck;
    deck.id = BattleDeckID("deck-fire");
    deck.name = "Fire";
    deck.formatID = BattleFormatID("unlimited");
    // The deck is small, 2 + 10 = 12 cards in two lines, and still has to get an explanation.
    for (const auto& [lineID, cardID, quantity] : {std::tuple{"line-charizard", ScreenKeys::charizard, 2},
                                                   std::tuple{"line-energy", ScreenKeys::fireEnergy, 10}}) {
        BattleDeckCard line;
        line.id = BattleDeckCardID(lineID);
        line.deckID = deck.id;
        line.cardID = CardID(cardID);
        line.quantity = quantity;
        deck.cards.push_back(line);
    }
    container->decks()->upsertBattleDeck(deck, false);

    DesktopWorkspace workspace;
    auto view = shownRootView(workspace, *container);
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setDestination(DesktopDestination::decks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column.rootPage() != nullptr; }, 10000));
    // The route is made from the id alone, so the details page has to load the deck itself.
    column.path().push(DeckRoute::details(deck.id));
    const auto details = [&] { return qobject_cast<DeckDetailsView*>(column.currentPage()); };
    // The page can be there before its model has an explanation. One condition covers both, and
    // the && keeps the model from being read while no details page is current.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details() && details()->model()->explanation().has_value(); }, 10000));
    // Compared with the localised text and not with a literal, so the check follows a change of
    // wording. The model is looked at first and the visible label afterwards, which tells a
    // missing explanation from one that is not displayed.
    EXPECT_EQ(details()->model()->explanation()->openingSetup, L10n::text("decks.opening_setup_detail"));
    const QString opening = QString::fromStdString(L10n::text("decks.opening_setup_detail"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto* label : details()->findChildren<QLabel*>()) {
                if (label->text() == opening && label->isVisible()) {
                    return true;
                }
            }
            return false;
        },
        10000));
}

// Renames a deck twice, once leaving the field with Tab and once leaving the page, adds a card by
// double-click in between, and reads the outcome back through a second container.
TEST_F(DeckScreensAppTest, ATypedNameSurvivesLeavingTheFieldOrThePageAndARestartAndADoubleClickAddsOneCopy)
{
    const BattleDeckID id("deck-named");
    // Reads from the repository at each call and not from a view model, so it shows what has been
    // saved. The container is a parameter because the last checks run on the second one.
    const auto storedDeck = [&](const AppDependencies& container) { return container.decks()->battleDeck(id); };
    {
        // The block ends the first container and its views before the second bootstrap, so nothing
        // kept in memory can stand in for the stored deck.
        const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(container);
        testing::fillSmallCatalog(*container->coreWiring().database());
        BattleDeck deck;
        deck.id = id;
        deck.name = "New Deck";
        deck.formatID = BattleFormatID("standard");
        container->decks()->upsertBattleDeck(deck, false);

        DesktopWorkspace workspace;
        auto view = shownRootView(workspace, *container);
        DesktopDetailColumn& column = view->detailColumn();
        workspace.setDestination(DesktopDestination::decks);
        ASSERT_TRUE(QTest::qWaitFor([&] { return column.rootPage() != nullptr; }, 10000));
        column.path().push(DeckRoute::details(id));
        const auto details = [&] { return qobject_cast<DeckDetailsView*>(column.currentPage()); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return details() && details()->model()->deck().has_value(); }, 10000));
        // Returns null if the builder does not appear in time: EXPECT records the failure but goes
        // on, so each caller asserts on the result.
        const auto openBuilder = [&]() -> DeckBuilderView* {
            column.path().push(DeckRoute::edit(id));
            const auto builder = [&] { return qobject_cast<DeckBuilderView*>(column.currentPage()); };
            EXPECT_TRUE(QTest::qWaitFor([&] { return builder() && builder()->model() != nullptr; }, 10000));
            return builder();
        };
        const auto typeName = [&](DeckBuilderView& builder, const QString& name) {
            // Focus moves, and a field's editing finishes, only in the active window.
            builder.window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(builder.window()));
            auto* field = builder.findChild<QLineEdit*>("decks.rename");
            // Selecting the old name makes the first key replace it. Without that the new name
            // would be added to the old one.
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, name);
        };

        // Left with Tab: saved at once, shown by the details page on the way back.
        DeckBuilderView* builder = openBuilder();
        ASSERT_NE(builder, nullptr);
        typeName(*builder, "Raichu Rush");
        // Tab takes the focus from the field, which ends the editing of a QLineEdit; no button is
        // pressed to save.
        QTest::keyClick(builder->findChild<QLineEdit*>("decks.rename"), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedDeck(*container)->name == "Raichu Rush"; }, 10000));

        // A double-click on a found card adds one copy.
        auto* search = builder->findChild<QLineEdit*>("decks.search");
        // With the filter off, the search result does not depend on which cards the small catalog
        // owns.
        builder->model()->setOwnedOnly(false);
        QTest::keyClicks(search, "Charizard");
        QTest::keyClick(search, Qt::Key_Return);
        const auto result = [&] { return builder->findChild<QPushButton*>("decks.result"); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return result() != nullptr && result()->isVisible(); }, 10000));
        // What a double-click delivers: a click, then the second press as a double-click, then its release.
        QPushButton* found = result();
        // The three events go to one button held in a pointer, as they would in a real
        // double-click, and not to a fresh lookup each time.
        QTest::mouseClick(found, Qt::LeftButton);
        QTest::mouseDClick(found, Qt::LeftButton);
        QTest::mouseRelease(found, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedDeck(*container)->totalCards() == 1; }, 10000));
        // The count of 1 might be a passing state with a second copy still on its way. So the test
        // waits past the double-click interval, lets the pool finish and only then checks that the
        // total has stayed at 1.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(storedDeck(*container)->totalCards(), 1);

        // Going back does not push the details page again, so that page has to take up the new
        // name by itself.
        column.path().pop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return details() && details()->windowTitle() == "Raichu Rush"; }, 10000));

        // Left with the page, the field still focused.
        builder = openBuilder();
        ASSERT_NE(builder, nullptr);
        typeName(*builder, "Raichu Rush II");
        column.path().pop();
        // This name differs from the first one, so the earlier save cannot satisfy the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedDeck(*container)->name == "Raichu Rush II"; }, 10000));
        // The view goes before the pool is awaited, so work it starts while closing is finished
        // too before the container is destroyed.
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    // A restart reads the name from the database file.
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    ASSERT_TRUE(storedDeck(*container));
    EXPECT_EQ(storedDeck(*container)->name, "Raichu Rush II");
    // Still one copy: neither the second rename nor the restart lost the card or added another.
    EXPECT_EQ(storedDeck(*container)->totalCards(), 1);
}

} // namespace
} // namespace tessavane
