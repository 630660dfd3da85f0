#include "features/decks/deck_builder_view.h"
#include "features/decks/deck_route.h"
#include "features/decks/deck_screen_fixture.h"
#include "features/decks/deck_workstation_cards.h"
#include "features/decks/decks_dashboard_view.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "support/answering_confirming.h"
#include "support/manual_timer_source.h"
#include "ui/components/user_confirming.h"
#include "ui/localization/localized_text.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

bool pagesEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

class DeckPagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    DeckPageEnvironment environment()
    {
        DeckPageEnvironment result;
        result.dependencies = fixture.dependencies();
        result.search = fixture.catalogStore;
        result.feedback = &center;
        result.confirmations = confirming;
        result.push = [this](const NavigationRoute& route) { pushed.push_back(route); };
        return result;
    }

    std::unique_ptr<DecksDashboardView> shownPage()
    {
        auto page = std::make_unique<DecksDashboardView>(std::nullopt, environment());
        page->resize(1100, 1400);
        page->show();
        return page;
    }

    BattleDeckID storedDeck(const char* name)
    {
        BattleDeck deck;
        deck.id = BattleDeckID(std::string("deck.") + name);
        deck.name = name;
        deck.formatID = BattleFormatID("standard");
        fixture.decks->upsertBattleDeck(deck, false);
        return deck.id;
    }

    testing::DeckScreenFixture fixture;
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<testing::AnsweringConfirming> confirming = std::make_shared<testing::AnsweringConfirming>(false);
    std::vector<NavigationRoute> pushed;
};

TEST_F(DeckPagesTest, TheDecksPageStacksConfigurationResultAndSavedDecks)
{
    const auto page = shownPage();
    ASSERT_NE(page->findChild<QWidget*>("decks.root"), nullptr);
    ASSERT_NE(page->findChild<QWidget*>("decks.moreOptions"), nullptr);
    ASSERT_NE(page->findChild<QWidget*>("decks.generate"), nullptr);
    EXPECT_LT(page->configurationCard()->y(), page->resultCard()->y());
    EXPECT_LT(page->resultCard()->y(), page->savedCard()->y());
    EXPECT_EQ(page->resultCard()->objectName(), "decks.recommended");
    EXPECT_EQ(page->savedCard()->objectName(), "decks.saved");

    // The options show the pool picker.
    QTest::mouseClick(page->findChild<QWidget*>("decks.moreOptions"), Qt::LeftButton);
    EXPECT_TRUE(pagesEventually([&] { return page->findChild<QComboBox*>("decks.cardPool") != nullptr; }));
}

TEST_F(DeckPagesTest, WithoutTheEngineTheGenerateButtonGivesWayToANote)
{
    auto unbuilt = environment();
    unbuilt.dependencies->recommender = nullptr;
    DecksDashboardView page(std::nullopt, unbuilt);
    page.show();
    EXPECT_NE(page.findChild<QWidget*>("decks.generationUnavailable"), nullptr);
    const auto* generate = page.findChild<QWidget*>("decks.generate");
    EXPECT_TRUE(generate == nullptr || !generate->isVisible());
}

TEST_F(DeckPagesTest, TheCreateButtonStoresAnEmptyDeckAndPushesItsDetails)
{
    const auto page = shownPage();
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    ASSERT_TRUE(pagesEventually([&] { return center.current().has_value(); }));
    EXPECT_EQ(center.current()->title, localizedText("feedback.changes_saved").toStdString());
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed.front().type, DeckRoute::detailsType);
    const auto stored = fixture.decks->battleDeck(BattleDeckID(pushed.front().identifier));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->cards.empty());
    EXPECT_EQ(page->model()->saved().size(), 1u);
}

TEST_F(DeckPagesTest, DeletingAsksFirstAndCancellingKeepsTheDeck)
{
    const BattleDeckID id = storedDeck("Keep me");
    const auto page = shownPage();
    ASSERT_TRUE(pagesEventually([&] { return page->model()->saved().size() == 1; }));
    QMenu* menu = page->savedCard()->contextMenu(page->model()->saved().front(), page.get());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->text(), localizedText("decks.delete_deck"));

    menu->actions()[2]->trigger();
    ASSERT_EQ(confirming->asked.size(), 1u);
    EXPECT_EQ(confirming->asked.front().title, localizedText("decks.delete_confirm"));
    EXPECT_TRUE(fixture.decks->battleDeck(id).has_value());

    confirming->answer = true;
    menu->actions()[2]->trigger();
    ASSERT_TRUE(pagesEventually([&] { return page->model()->saved().empty(); }));
    EXPECT_FALSE(fixture.decks->battleDeck(id).has_value());
}

TEST_F(DeckPagesTest, ChoosingTheFormatAlreadySelectedDoesNotReload)
{
    const auto page = shownPage();
    // Every load starts by reading the formats.
    ASSERT_TRUE(pagesEventually([&] { return fixture.decks->formatListReads == 1; }));
    const auto picker = [&] { return page->findChild<QComboBox*>("decks.formatPicker"); };
    ASSERT_NE(picker(), nullptr);
    emit picker()->activated(0);
    emit picker()->activated(1);
    ASSERT_TRUE(pagesEventually([&] { return fixture.decks->formatListReads >= 2; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->model()->formatID(), BattleFormatID("expanded"));
    EXPECT_EQ(fixture.decks->formatListReads, 2);
}

TEST_F(DeckPagesTest, TheBuilderShowsItsThreePanes)
{
    const BattleDeckID id = storedDeck("Build me");
    DeckBuilderView builder(id, false, environment());
    builder.resize(1200, 800);
    builder.show();
    ASSERT_TRUE(pagesEventually([&] { return builder.model() != nullptr && builder.deckPane() != nullptr; }));
    EXPECT_TRUE(builder.searchPane()->isVisible());
    EXPECT_TRUE(builder.deckPane()->isVisible());
    EXPECT_TRUE(builder.analysisPane()->isVisible());
    EXPECT_LT(builder.searchPane()->x(), builder.deckPane()->x());
    EXPECT_LT(builder.deckPane()->x(), builder.analysisPane()->x());

    DeckBuilderView unknown(BattleDeckID("deck.nobody"), false, environment());
    unknown.show();
    EXPECT_EQ(unknown.findChild<QWidget*>("decks.builderPanes"), nullptr);
}

} // namespace
} // namespace tessavane
