/*
 * Checks where the family card puts its stages and arrows in both layouts, and which callback a
 * press reaches. The widget tests take a real three-stage line from the catalog database, show the
 * card at a chosen width and then read positions, so laidOut has to come before the geometry
 * checks. The remaining tests cover the layout arithmetic and the split of missing stages into
 * earlier, next and final names, without showing a widget.
 */
#include "features/evolution/evolution_browser_fixture.h"
#include "features/evolution/evolution_family_card.h"
#include "features/evolution/evolution_family_card_presentation.h"
#include "foundation/localization/l10n.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The Base Set's Charmander line as the browser evaluates it.
EvolutionFamilyEvaluation charmanderLine()
{
    testing::CatalogFixture catalog;
    testing::addBaseSetCharmanderLine(catalog.database());
    const auto index = EvolutionStore(catalog.database()).loadEvolutionCatalog();
    for (const auto& board : index.boards({})) {
        if (board.stages.size() == 3) {
            // Returned by value, so the result outlives the database and index, which end with
            // this function. The line wanted is the one with three stages; the Pikachu line has
            // two.
            return board;
        }
    }
    throw std::runtime_error("no three-stage board");
}

class EvolutionFamilyCardTest : public ::testing::Test {
protected:
    static void laidOut(QWidget& card, int width)
    {
        card.resize(width, card.heightForWidth(width));
        card.show();
        // A failed assertion here leaves just this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        // Lets pending layout events run, so the positions read next are final.
        QCoreApplication::processEvents();
    }

    EvolutionFamilyEvaluation evaluation = charmanderLine();
};

TEST_F(EvolutionFamilyCardTest, SideBySideTheRightArrowsMeetTheArtworkCentres)
{
    std::vector<CardID> opened;
    // The second callback takes a card and the third a species. With the card callback set, the
    // press below must report a card.
    EvolutionFamilyCard card(evaluation, false, true, {{}, [&](const CardID& id) { opened.push_back(id); }, {}});
    laidOut(card, 700);

    EXPECT_EQ(card.maximumCardWidth(), 504);
    // The card was asked for 700 but stays within its maximum.
    EXPECT_LE(card.width(), 504);
    ASSERT_EQ(card.stageButtons().size(), 3u);
    ASSERT_EQ(card.arrows().size(), 2u);
    QWidget* chain = card.stageButtons().front()->parentWidget();
    const QWidget* artwork = card.stageButtons().front()->artworkBox();
    // The artwork is mapped into the chain widget so that its centre can be compared with the
    // arrows. Dividing by 2.0 keeps a half pixel for an odd height.
    const double center = artwork->mapTo(chain, QPoint(0, 0)).y() + artwork->height() / 2.0;
    EXPECT_DOUBLE_EQ(card.artworkCenter(), center);
    for (QLabel* arrow : card.arrows()) {
        // The cast drops the fraction: a centre of 70.5 would put the arrow at 61.
        EXPECT_EQ(arrow->y(), static_cast<int>(center - 9));
        EXPECT_GT(arrow->x(), card.stageButtons().front()->x());
    }
    EXPECT_EQ(card.stageButtons()[1]->x(), 140 + 28);

    card.openStage(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), *EvolutionFamilyCardPresentation::openedCard(evaluation.stages[0], true));
}

TEST_F(EvolutionFamilyCardTest, StackedTheStagesFollowOneAnotherWithDownArrowsUnderTheArtwork)
{
    std::vector<std::optional<PokemonID>> openedSpecies;
    EvolutionFamilyCard card(evaluation, true, false, {{}, {}, [&](const auto& id) { openedSpecies.push_back(id); }});
    laidOut(card, 400);

    // No maximum here, so the full 400 is kept.
    EXPECT_EQ(card.maximumCardWidth(), std::nullopt);
    EXPECT_EQ(card.width(), 400);
    ASSERT_EQ(card.arrows().size(), 2u);
    for (std::size_t index = 0; index < card.arrows().size(); ++index) {
        // Arrow n lies between stages n and n + 1, so two arrows need three stages and the index
        // below stays in range.
        const QWidget* above = card.stageButtons()[index];
        const QLabel* arrow = card.arrows()[index];
        // QRect counts bottom as y + height - 1: a stage at 0 with height 100 ends at 99.
        EXPECT_GE(arrow->y(), above->geometry().bottom());
        EXPECT_LT(arrow->geometry().bottom(), card.stageButtons()[index + 1]->y());
        EXPECT_EQ(arrow->width(), 140);
    }
    EXPECT_NE(card.findChild<QWidget*>("evolution.findMine"), nullptr);
    // Without a card action every press opens the species.
    card.openStage(1);
    ASSERT_EQ(openedSpecies.size(), 1u);
    EXPECT_EQ(openedSpecies.front(), evaluation.stages[1].id());
}

TEST_F(EvolutionFamilyCardTest, ArtworkCentreReportsOfZeroOrLessAreIgnored)
{
    EXPECT_EQ(EvolutionLayoutPreferences::combinedArtworkCenter(112, 0), 112);
    EXPECT_EQ(EvolutionLayoutPreferences::combinedArtworkCenter(112, -3), 112);
    // A positive report that is smaller replaces the current centre.
    EXPECT_EQ(EvolutionLayoutPreferences::combinedArtworkCenter(112, 96), 96);
    EXPECT_EQ(EvolutionLayoutPreferences::combinedContentWidth(528, 300), 528);
    // 528 is the first width that lays the chain out side by side.
    EXPECT_TRUE(EvolutionChainLayout::isHorizontal(528));
    EXPECT_FALSE(EvolutionChainLayout::isHorizontal(527));
    const auto horizontal = EvolutionChainLayout::familyGridColumns(true);
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(horizontal.front().kind, GridColumn::Kind::adaptive);
    // Equal bounds fix the column at the maximum width of a side-by-side card.
    EXPECT_EQ(horizontal.front().minimum, 504);
    EXPECT_EQ(horizontal.front().maximum, 504);
    const auto stacked = EvolutionChainLayout::familyGridColumns(false);
    EXPECT_EQ(stacked.front().kind, GridColumn::Kind::flexible);
    EXPECT_EQ(stacked.front().minimum, 280);
}

TEST(EvolutionFindMySummaryTest, MissingStagesGoBeforeJustAfterOrBeyondTheOwnedOnes)
{
    const auto index = testing::twoStageFamilies(1);
    auto board = index.boards({}).front();
    // Both stages are missing: one counts as next, the other as final, and none as earlier.
    const EvolutionFindMySummary nothingOwned(board);
    EXPECT_TRUE(nothingOwned.ownedStages.empty());
    EXPECT_TRUE(nothingOwned.earlierNames.empty());
    ASSERT_EQ(nothingOwned.nextNames.size(), 1u);
    EXPECT_EQ(nothingOwned.finalNames.size(), 1u);

    const auto owned = testing::twoStageFamilies(1, true).boards({}).front();
    const EvolutionFindMySummary basicOwned(owned);
    ASSERT_EQ(basicOwned.ownedStages.size(), 1u);
    EXPECT_EQ(basicOwned.ownedStages.front().quantity, 1);
    // The one missing stage directly follows the owned Basic, so it is listed as next and not
    // again as final.
    EXPECT_EQ(basicOwned.nextNames.size(), 1u);
    EXPECT_TRUE(basicOwned.finalNames.empty());
}

} // namespace
} // namespace tessavane
