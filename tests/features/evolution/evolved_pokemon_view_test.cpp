/*
 * Shows the real page widget over a fixture's repository, notifications and stored chains, then
 * clicks it and reads back both the widgets and the page's model. Tests that need other data
 * change the fixture before calling shownPage(), because the page starts loading as soon as it is
 * up. shownPage() returns once the model reports a finished load, and what finishes later is
 * polled with evolutionEventually. With its default data the fixture yields two families, the
 * number the other counts build on.
 */
#include "features/evolution/evolution_browser_fixture.h"
#include "features/evolution/evolution_chain_editor_view.h"
#include "features/evolution/evolution_family_grid.h"
#include "features/evolution/evolved_pokemon_view.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "ui/components/tz_empty_state.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using testing::evolutionEventually;

// Pages are locals of the test bodies, so they are gone before TearDown() runs and before the
// members they refer to: the page's callback writes to openedCards through this.
class EvolvedPokemonViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The order matters: a pool thread still stuck in a held load would keep waitForDone()
        // from returning. The events that finished workers have posted are then delivered while
        // the fixture still exists.
        fixture.repository->releaseLoads();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<EvolvedPokemonView> shownPage(int width = 1100)
    {
        EvolvedPokemonView::Environment environment;
        environment.openCard = [this](const CardID& card) { openedCards.push_back(card); };
        auto page = std::make_unique<EvolvedPokemonView>(fixture.dependencies(), std::move(environment));
        page->resize(width, 900);
        page->show();
        // EXPECT is used because the ASSERT macros return void and cannot stand in a function with
        // a result. A failed wait is reported, but the test body still runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // A failed load counts as loaded here too; the failure test relies on that to get its page
        // back.
        EXPECT_TRUE(evolutionEventually([&] { return page->model() && page->model()->didLoad(); }));
        QCoreApplication::processEvents();
        return page;
    }

    testing::EvolutionBrowserFixture fixture;
    std::vector<CardID> openedCards;
};

TEST_F(EvolvedPokemonViewTest, ShowsTheFamiliesAndOpensACardsDetailsFromAStage)
{
    const auto page = shownPage();
    ASSERT_EQ(page->familyGrid()->cards().size(), 2u);
    EXPECT_TRUE(evolutionEventually([&] { return page->familyGrid()->isHorizontal(); }));
    // Taking off the 24 that the narrow test subtracts gives 528 - 24 = 504, the bound that test
    // stays below.
    EXPECT_GE(page->contentWidth(), 528);
    EXPECT_EQ(page->emptyState(), nullptr);
    // Both families fit on the first page, so there is nowhere to step to: both buttons are
    // disabled and the page menu is hidden.
    EXPECT_EQ(page->pageRange()->text(), QStringLiteral("1\u20132 of 2"));
    EXPECT_FALSE(page->previousButton()->isEnabled());
    EXPECT_FALSE(page->nextButton()->isEnabled());
    EXPECT_TRUE(page->pageMenu()->isHidden());

    // Opening a stage reports that stage's representative card through the openCard callback,
    // which shownPage() wired to openedCards.
    page->familyGrid()->cards().front()->openStage(0);
    ASSERT_EQ(openedCards.size(), 1u);
    const auto& first = page->familyGrid()->cards().front()->evaluation();
    EXPECT_EQ(openedCards.front(), first.stages.front().representative()->id);
}

TEST_F(EvolvedPokemonViewTest, ANarrowPageStacksItsCards)
{
    const auto page = shownPage(520);
    // A page not yet laid out could report width 0, and 0 - 24 would pass the next check without
    // proving anything. Even if the content took all 520, 520 - 24 = 496 stays under 504.
    EXPECT_TRUE(evolutionEventually([&] { return page->contentWidth() > 0; }));
    EXPECT_LT(page->contentWidth() - 24, 504);
    EXPECT_FALSE(page->familyGrid()->isHorizontal());
}

TEST_F(EvolvedPokemonViewTest, AnEmptyCatalogSaysSoAndOffersTheEditor)
{
    // The index has to be replaced before the page exists, since the first load picks it up.
    fixture.repository->answerIndex(EvolutionCatalogIndex());
    const auto page = shownPage();
    ASSERT_NE(page->emptyState(), nullptr);
    EXPECT_EQ(page->emptyState()->title(), localizedText("evolution.title"));
    EXPECT_TRUE(page->emptyState()->detailText().contains(localizedText("evolution.empty_catalog")));
    EXPECT_TRUE(page->emptyState()->detailText().contains(localizedText("evolution.empty_catalog_detail")));
    // The button is found by object name, so renaming it in the view makes this lookup return
    // null. Clicking it must open an editing session on the model.
    auto* create = page->findChild<QPushButton*>("evolution.emptyCreateChain");
    ASSERT_NE(create, nullptr);
    create->click();
    EXPECT_TRUE(page->model()->editor().has_value());
}

TEST_F(EvolvedPokemonViewTest, ALoadFailureShowsTheFailureWithRetry)
{
    // The exception's own text must stay out of what the user reads, hence the check that the
    // detail lacks "unreadable". The failure takes the empty state's place, and the separate error
    // line stays hidden.
    fixture.repository->failLoads(std::make_exception_ptr(std::runtime_error("unreadable")));
    const auto page = shownPage();
    EXPECT_TRUE(page->showsFailure());
    EXPECT_TRUE(page->errorLine()->isHidden());
    EXPECT_FALSE(page->emptyState()->detailText().contains(QStringLiteral("unreadable")));
    auto* retry = page->findChild<QPushButton*>("evolution.retry");
    ASSERT_NE(retry, nullptr);

    // Clearing the failure first lets the retry's load succeed on the same page, which then shows
    // the fixture's two families.
    fixture.repository->failLoads(nullptr);
    retry->click();
    ASSERT_TRUE(evolutionEventually([&] { return !page->showsFailure(); }));
    EXPECT_EQ(page->familyGrid()->cards().size(), 2u);
}

TEST_F(EvolvedPokemonViewTest, ThePageMenuListsUpToThirtyPages)
{
    // A page holds 25 families. 750 / 25 = 30 pages are all listed, 751 families need a 31st page
    // and the menu is then empty and hidden, and 30 families make two pages of 25 and 5.
    for (const auto& [families, listed] : {std::pair{750, 30}, std::pair{751, 0}, std::pair{30, 2}}) {
        fixture.repository->answerIndex(testing::twoStageFamilies(families));
        const auto page = shownPage();
        SCOPED_TRACE(families);
        EXPECT_EQ(page->pageMenu()->isHidden(), listed == 0);
        EXPECT_EQ(page->pageMenu()->menu()->actions().size(), listed);
        EXPECT_EQ(page->familyGrid()->cards().size(), 25u);
        EXPECT_TRUE(page->nextButton()->isEnabled());
    }
}

TEST_F(EvolvedPokemonViewTest, AFilterChoiceReturnsToTheFirstPageAndAClassificationChangeReloads)
{
    // Thirty families make two pages, so there is a second page to leave when the sort changes.
    fixture.repository->answerIndex(testing::twoStageFamilies(30));
    const auto page = shownPage();
    page->nextButton()->click();
    EXPECT_EQ(page->model()->currentPage().page, 2);
    page->menu("sort")->menu()->actions().at(1)->trigger();
    EXPECT_EQ(page->model()->sort(), EvolutionSort::length);
    EXPECT_EQ(page->model()->page(), 1);

    // The count is taken after the first load, so the check sees just the one load that the
    // notification sets off.
    const int loads = fixture.repository->loadsStarted;
    fixture.notifications.post(NotificationName::catalogClassificationDidChange);
    EXPECT_TRUE(evolutionEventually([&] { return fixture.repository->loadsStarted == loads + 1; }));
}

TEST_F(EvolvedPokemonViewTest, TheEditorSheetPicksCardsAndSavesTheChain)
{
    const auto page = shownPage();
    page->findChild<QPushButton*>("evolution.createChain")->click();
    EvolutionChainEditorView* editor = page->editorView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor->windowTitle(), localizedText("evolution.create_chain"));
    EXPECT_FALSE(editor->previewHint()->isHidden());
    EXPECT_TRUE(editor->relationshipLine()->isHidden());
    EXPECT_FALSE(editor->optionalNote()->isHidden());
    // A picked card goes to the active slot, and the basic slot is active from the start, so the
    // first pick needs no click on a slot.
    EXPECT_TRUE(editor->slotRow(EvolutionChainSlot::basic)->isActiveSlot());

    QTest::keyClicks(editor->searchField(), "Farf");
    ASSERT_TRUE(evolutionEventually([&] { return !editor->resultButtons().empty(); }));
    editor->resultButtons().front()->click();
    ASSERT_TRUE(evolutionEventually([&] { return page->model()->editor()->basic.has_value(); }));
    EXPECT_EQ(editor->slotRow(EvolutionChainSlot::basic)->nameText(), QStringLiteral("Farfetch'd"));

    // The slot is chosen before the search, or the second pick would replace the basic card. The
    // field is cleared because keyClicks adds to the text already there.
    editor->slotRow(EvolutionChainSlot::stage1)->click();
    editor->searchField()->clear();
    QTest::keyClicks(editor->searchField(), "Raic");
    // Waiting for the query as well as the single result matters: buttons left from the "Farf"
    // search could also number one, and clicking too early would pick the wrong card.
    ASSERT_TRUE(evolutionEventually(
        [&] { return editor->resultButtons().size() == 1 && page->model()->editor()->query == "Raic"; }));
    editor->resultButtons().front()->click();
    ASSERT_TRUE(evolutionEventually([&] { return page->model()->editor()->relationship.has_value(); }));
    EXPECT_EQ(editor->previewText()->text(), QStringLiteral("Farfetch'd \u2192 Raichu"));
    EXPECT_EQ(editor->relationshipLine()->text(), localizedText("evolution.user_defined_relationship"));

    editor->saveButton()->click();
    // The page lets go of the sheet after saving, so the local editor pointer is not used from
    // here on.
    ASSERT_TRUE(evolutionEventually([&] { return page->editorView() == nullptr; }));
    EXPECT_EQ(page->model()->editor(), std::nullopt);
    ASSERT_EQ(fixture.evolution.storedUserEvolutionChains().size(), 1u);
    EXPECT_EQ(fixture.evolution.storedUserEvolutionChains().front().displayName, "Farfetch'd \u2192 Raichu");
    // The saved chain joins the fixture's two families, 2 + 1 = 3, once the page has loaded again.
    ASSERT_TRUE(evolutionEventually([&] { return page->familyGrid()->cards().size() == 3u; }));
}

TEST_F(EvolvedPokemonViewTest, CancellingTheEditorClosesTheSession)
{
    const auto page = shownPage();
    page->createChain();
    ASSERT_NE(page->editorView(), nullptr);
    page->editorView()->cancelButton()->click();
    // The model's session ends within the click, so it is checked directly, while the sheet may go
    // later and is polled.
    EXPECT_EQ(page->model()->editor(), std::nullopt);
    EXPECT_TRUE(evolutionEventually([&] { return page->editorView() == nullptr; }));
}

// Each chain is a family of its own; the page used to lay them out for two columns and draw one.
TEST_F(EvolvedPokemonViewTest, TwoUserChainsFromOneBasicDrawTwoFamilies)
{
    // The chains are stored before the page loads, so the first load already counts them: two from
    // the fixture and two from here make four.
    for (const char* stage1 : {Keys::raichu, Keys::pikachuBase}) {
        UserEvolutionChainDraft draft;
        draft.displayName = std::string("Farfetch'd \u2192 ") + stage1;
        draft.basicCardID = CardID(Keys::farfetchdBase);
        draft.stage1CardID = CardID(stage1);
        fixture.evolution.saveUserEvolutionChain(draft);
    }
    const auto page = shownPage();
    EXPECT_EQ(page->pageRange()->text(), QStringLiteral("1\u20134 of 4"));
    ASSERT_EQ(page->familyGrid()->cards().size(), 4u);
    // A grid shorter than the height its width calls for would cut off its last row.
    EXPECT_EQ(page->familyGrid()->height(), page->familyGrid()->heightForWidth(page->familyGrid()->width()));
    std::set<std::string> ids;
    QCoreApplication::processEvents();
    // A card's geometry is in its parent's coordinates, so comparing it with the grid's rect()
    // holds as long as the grid is the cards' parent.
    const QRect grid = page->familyGrid()->rect();
    for (const EvolutionFamilyCard* card : page->familyGrid()->cards()) {
        ids.insert(card->evaluation().id());
        // Drawn means inside the grid: a card laid out past its bottom is clipped away.
        EXPECT_TRUE(grid.contains(card->geometry())) << card->evaluation().id();
    }
    // The set drops duplicates, so four entries show that chains sharing a basic card still get
    // ids of their own.
    EXPECT_EQ(ids.size(), 4u);
}

} // namespace
} // namespace tessavane
