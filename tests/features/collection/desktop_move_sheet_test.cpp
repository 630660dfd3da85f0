/*
 * Checks the sheet that moves selected copies to a location: first its static text functions on
 * fixed locations, then the live widget over a scripted repository. The widget tests share a setup
 * that ends with an open sheet for one selected copy. From there a chosen row flows into the
 * model's sheet state, which the confirm button's text and enabled state follow, and confirming
 * ends as an entry in the repository's write log.
 */
#include "features/collection/desktop_collection_page_fixture.h"
#include "features/collection/desktop_move_sheet.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// In the locations below the path runs from the outermost place inwards and ends with the
// location's own name.
CollectionLocation location(const char* id, const char* name, std::vector<std::string> path)
{
    CollectionLocation made;
    made.id = LocationID(id);
    made.name = name;
    made.pathNames = std::move(path);
    return made;
}

const std::vector<CollectionLocation> shelves{location("loc-shelf", "Shelf", {"Shelf"}),
                                              location("loc-binder", "Binder A", {"Shelf", "Binder A"})};

TEST(DesktopMoveSheetText, ConfirmTitleNamesTheChosenLocationByName)
{
    // Only a count of 1 gives the singular, so 0 reads "0 cards". A missing destination and an id
    // that is not among the locations both give the ellipsis.
    const struct {
        std::int64_t count;
        std::optional<LocationID> destination;
        std::string title;
    } cases[] = {
        {1, LocationID("loc-binder"), "Move 1 card to Binder A?"},
        {3, LocationID("loc-shelf"), "Move 3 cards to Shelf?"},
        {0, std::nullopt, "Move 0 cards to …?"},
        {2, LocationID("loc-gone"), "Move 2 cards to …?"},
    };
    for (const auto& [count, destination, title] : cases) {
        EXPECT_EQ(DesktopMoveSheet::confirmTitle(count, shelves, destination), title) << count;
    }
    EXPECT_EQ(DesktopMoveSheet::heading(3), "Move 3 Cards…");
}

TEST(DesktopMoveSheetText, RowListsThePathOrElseTheName)
{
    EXPECT_EQ(DesktopMoveSheet::rowText(shelves[1]), "Shelf \u2192 Binder A");
    EXPECT_EQ(DesktopMoveSheet::rowText(location("loc-box", "Box", {})), "Box");
}

class DesktopMoveSheetTest : public testing::DesktopCollectionPageFixture {
protected:
    // The locations are scripted before the taxonomy loads them, and the selection is made before
    // the sheet is presented. Two copies are shown but one is selected, hence "1 card" in the
    // titles below.
    void SetUp() override
    {
        repository->edit([](auto& script) { script.locations = shelves; });
        QCoro::waitFor(model->loadTaxonomy());
        show({copy(1), copy(2)});
        selectOnly({1});
        model->sheets().setShowMove(true);
        sheet = DesktopMoveSheet::present(*model, &window);
    }
    QPushButton* confirm() const { return sheet->findChild<QPushButton*>("collection.moveSheet.confirm"); }
    QListWidget* list() const { return sheet->findChild<QListWidget*>("collection.moveSheet.locations"); }

    QWidget window;
    // Turns null by itself when the sheet is deleted, which is how the tests notice that it has
    // closed.
    QPointer<DesktopMoveSheet> sheet;
};

TEST_F(DesktopMoveSheetTest, ChoosingARowSetsTheDestinationAndEnablesTheButton)
{
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(1)->text(), "Shelf \u2192 Binder A");
    EXPECT_FALSE(confirm()->isEnabled());
    EXPECT_EQ(confirm()->text(), "Move 1 card to …?");

    list()->item(1)->setSelected(true);
    EXPECT_EQ(model->sheets().moveDestination(), LocationID("loc-binder"));
    EXPECT_TRUE(confirm()->isEnabled());
    EXPECT_EQ(confirm()->text(), "Move 1 card to Binder A?");
}

TEST_F(DesktopMoveSheetTest, CancelKeepsTheChoiceAndReopeningShowsIt)
{
    list()->item(0)->setSelected(true);
    sheet->findChild<QPushButton*>("collection.moveSheet.cancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
    EXPECT_FALSE(model->sheets().showMove());
    EXPECT_EQ(model->sheets().moveDestination(), LocationID("loc-shelf"));
    EXPECT_TRUE(repository->writes().empty());

    // The first sheet is gone by now, so the row selected in the new one can only come from the
    // destination kept in the model.
    model->sheets().setShowMove(true);
    sheet = DesktopMoveSheet::present(*model, &window);
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems().front()->text(), "Shelf");
}

TEST_F(DesktopMoveSheetTest, ConfirmMovesTheSelectionAndCloses)
{
    list()->item(1)->setSelected(true);
    confirm()->click();
    // Waits for both the closed sheet and the logged write, so the checks hold whichever of them
    // comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() && !repository->writes().empty(); }));
    EXPECT_EQ(repository->writes(), std::vector<std::string>{"move 1"});
    // The choice is cleared once the move has run, so the next opening starts with none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->sheets().moveDestination(); }));
    EXPECT_FALSE(model->sheets().showMove());
}

} // namespace
} // namespace tessavane
