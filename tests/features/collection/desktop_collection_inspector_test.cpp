/*
 * Checks the side pane of the collection page: its width, the content it picks for a selection,
 * and the buttons and figures shown for several selected copies. A test loads copies through the
 * page fixture and changes the selection on the model, and a live inspector answers by swapping
 * its content widget. The multi-selection inspector is built directly once the selection stands.
 * Rails come either from a factory passed to the inspector or from one installed for the whole
 * process, which a test has to reset. Widgets are found by object name, so those names are part of
 * what is tested.
 */
#include "features/collection/desktop_collection_inspector.h"
#include "features/collection/desktop_collection_page_fixture.h"
#include "features/collection/desktop_multi_selection_inspector.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Content = DesktopInspectorContent;

QStringList buttonNames(const QWidget& parent)
{
    QStringList names;
    for (const auto* button : parent.findChildren<QAbstractButton*>()) {
        // The inspector is never shown in these tests, so isVisible would be false for its
        // buttons. isVisibleTo asks whether a button would appear if the parent were shown, which
        // leaves out the explicitly hidden ones.
        if (button->isVisibleTo(&parent)) {
            names << button->objectName();
        }
    }
    return names;
}

QString valueOf(const QWidget& parent, const QString& row)
{
    const auto* label = parent.findChild<QLabel*>(row + QStringLiteral(".value"));
    // A missing row gives a marker text instead of a null access, so the comparison fails with a
    // readable value.
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

class DesktopCollectionInspectorTest : public testing::DesktopCollectionPageFixture {};

// Below 700 the pane takes 42 percent of the area but at least 260: 650 gives 273, while 500 would
// give 210 and is raised to 260. From 700 the width is fixed at 300, and from 1000 at 340. The
// values 699, 700, 999 and 1000 pin the edges.
TEST(DesktopCollectionInspectorWidth, FollowsTheWidthOfTheCollectionArea)
{
    const struct {
        double area;
        double width;
    } cases[] = {{500, 260}, {650, 273}, {699, 293.58}, {700, 300}, {999, 300}, {1000, 340}, {1600, 340}};
    for (const auto& [area, width] : cases) {
        // A small tolerance is needed because products such as 699 times 0.42 have no exact binary
        // form.
        EXPECT_NEAR(DesktopCollectionInspector::width(area), width, 1e-9) << area;
    }
}

TEST(DesktopCollectionInspectorContent, ChoosesBySelectedCountAndLoadedRecord)
{
    // A single selected copy whose record is not loaded still gets the hint, since there is
    // nothing to build a rail from. Two or more go to the multi-selection view without a loaded
    // record.
    const struct {
        std::size_t count;
        bool loaded;
        Content content;
    } cases[] = {{0, false, Content::hint},
                 {1, false, Content::hint},
                 {1, true, Content::quickDetailRail},
                 {2, false, Content::multiSelection},
                 {5, false, Content::multiSelection}};
    for (const auto& [count, loaded, content] : cases) {
        EXPECT_EQ(DesktopCollectionInspector::contentFor(count, loaded), content) << count << loaded;
    }
}

TEST_F(DesktopCollectionInspectorTest, FollowsTheSelectionWithTheRailOfTheSelectedCopy)
{
    auto second = copy(2);
    second.setName = "Jungle";
    show({copy(1), second, copy(3)});
    selectOnly({});
    // The factory writes into this list by reference, so it is declared before the inspector and
    // outlives it.
    std::vector<CollectionItemID> made;
    DesktopCollectionInspector inspector(
        *model, *workspace, [&](const CollectionItemID& item, HomeQuickLookRail::Actions, QWidget* parent) {
            made.push_back(item);
            // The rail is created under the parent it is given, which makes Qt's parent ownership
            // responsible for deleting it.
            auto* rail = new QWidget(parent);
            rail->setObjectName(QStringLiteral("test.rail"));
            return rail;
        });
    EXPECT_EQ(inspector.contentWidget()->objectName(), "collection.inspector.hint");

    selectOnly({2});
    EXPECT_EQ(inspector.content(), Content::quickDetailRail);
    EXPECT_EQ(inspector.contentWidget()->objectName(), "test.rail");
    EXPECT_EQ(made, std::vector{CollectionItemID("item-2")});

    // An edit of the shown copy reaches the rail with the reload: it is made again and loads afresh.
    repository->edit([](auto& script) { script.records[1].item.quantity = 3; });
    QCoro::waitFor(model->reload(false, false));
    // The same id appears twice because the reload built a second rail although the selection had
    // not changed.
    EXPECT_EQ(made, (std::vector{CollectionItemID("item-2"), CollectionItemID("item-2")}));

    selectOnly({2, 3});
    EXPECT_NE(qobject_cast<DesktopMultiSelectionInspector*>(inspector.contentWidget()), nullptr);

    selectOnly({});
    EXPECT_EQ(inspector.contentWidget()->objectName(), "collection.inspector.hint");
}

TEST_F(DesktopCollectionInspectorTest, WithoutARailOfItsOwnTheInspectorShowsTheHomePagesQuickLookRail)
{
    show({copy(1), copy(2)});
    // The installed factory is shared by the whole process. An empty one makes the inspector fall
    // back to the rail that does nothing but remember its item.
    HomeQuickLookRail::install({});
    DesktopCollectionInspector inspector(*model, *workspace);
    selectOnly({1});
    auto* rail = qobject_cast<NoOpCardQuickDetailRail*>(inspector.contentWidget());
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->itemID(), CollectionItemID("item-1"));

    // The id starts with a value no copy has, so the check below fails if the factory is never
    // called.
    CollectionItemID installed("none");
    // The inspector already exists at this point. The new factory is still used for the next
    // selection, so it is looked up when a rail is made and not when the inspector is constructed.
    HomeQuickLookRail::install([&](const CollectionItemID& item, HomeQuickLookRail::Actions, QWidget* parent) {
        installed = item;
        return new QWidget(parent);
    });
    selectOnly({2});
    EXPECT_EQ(installed, CollectionItemID("item-2"));
    // The installed lambda refers to a local of this test, so it must be removed before the local
    // goes out of scope and a later rail calls it.
    HomeQuickLookRail::install({});
}

TEST_F(DesktopCollectionInspectorTest, RailExpandOpensTheCopyAndCloseHidesThePaneForGood)
{
    show({copy(1), copy(2)});
    HomeQuickLookRail::Actions actions;
    CollectionItemID railItem("none");
    DesktopCollectionInspector inspector(
        *model, *workspace, [&](const CollectionItemID& item, HomeQuickLookRail::Actions given, QWidget* parent) {
            railItem = item;
            // The rail's actions are kept so that the test can call them directly, without a real
            // rail and its buttons.
            actions = std::move(given);
            return new QWidget(parent);
        });
    selectOnly({1});
    EXPECT_EQ(railItem, CollectionItemID("item-1"));

    actions.expand();
    EXPECT_EQ(workspace->showOwnedDetail(), CollectionItemID("item-1"));
    EXPECT_EQ(workspace->ownedDetailOrigin(), CardDetailOrigin::collection);

    actions.close();
    EXPECT_FALSE(model->viewOptions().inspectorVisible());
    // A second model over the same store stands in for a restart. It shows that closing the pane
    // was saved and not just changed in the first model.
    const DesktopCollectionViewModel restarted(*workspace, repository, store);
    EXPECT_FALSE(restarted.viewOptions().inspectorVisible());
}

TEST_F(DesktopCollectionInspectorTest, MultiSelectionOffersTheButtonsOfTheSharedFlags)
{
    const auto flagged = [](int number, bool favorite, bool trade) {
        auto made = copy(number);
        made.ownedCardFavorite = favorite;
        made.item.isForTrade = trade;
        return made;
    };
    // Equal flags offer one button, to set when both are off and to remove when both are on.
    // Copies that differ get both buttons, so either state can be applied to the whole selection.
    const struct {
        bool firstFavorite, secondFavorite, firstTrade, secondTrade;
        QStringList favoriteAndTrade;
    } cases[] = {
        {false, false, false, false, {"collection.inspector.markFavorite", "collection.inspector.markForTrade"}},
        {true, true, true, true, {"collection.inspector.removeFavorite", "collection.inspector.removeFromTrade"}},
        {true,
         false,
         false,
         true,
         {"collection.inspector.markFavorite", "collection.inspector.removeFavorite",
          "collection.inspector.markForTrade", "collection.inspector.removeFromTrade"}},
    };
    for (const auto& shape : cases) {
        show({flagged(1, shape.firstFavorite, shape.firstTrade), flagged(2, shape.secondFavorite, shape.secondTrade)});
        selectOnly({1, 2});
        const DesktopMultiSelectionInspector inspector(*model);
        // Move comes first and export last in every case. The lists are compared in order, so the
        // position of the flag buttons between them is checked too.
        QStringList expected{"collection.inspector.move"};
        expected << shape.favoriteAndTrade << "collection.inspector.export";
        EXPECT_EQ(buttonNames(inspector), expected);
    }
}

TEST_F(DesktopCollectionInspectorTest, MultiSelectionOffersOnlyTheActionsItCanRun)
{
    show({copy(1), copy(2)});
    selectOnly({1, 2});
    const DesktopMultiSelectionInspector shown(*model);
    const auto button = [](const QWidget& inspector, const char* name) {
        return inspector.findChild<QAbstractButton*>(QString::fromUtf8(name));
    };
    EXPECT_TRUE(button(shown, "collection.inspector.move")->isEnabled());
    EXPECT_FALSE(button(shown, "collection.inspector.export")->isEnabled()) << "the page offers no export";

    // Copies selected through the list's binding that are not on the page.
    model->selection().selectionStorage().applyBrowserSelection(
        {CollectionItemID("item-98"), CollectionItemID("item-99")});
    // The two selected ids match no record on the page. The button counts records it can act on,
    // not ids, so it reads 0 and is disabled.
    const DesktopMultiSelectionInspector elsewhere(*model);
    EXPECT_EQ(button(elsewhere, "collection.inspector.move")->text(), QString::fromUtf8("Move 0 Cards\u2026"));
    EXPECT_FALSE(button(elsewhere, "collection.inspector.move")->isEnabled());
    EXPECT_FALSE(button(elsewhere, "collection.inspector.export")->isEnabled());
}

TEST_F(DesktopCollectionInspectorTest, MultiSelectionCountsCardsAndLeavesOutRowsWithNothingShared)
{
    auto first = copy(1);
    // The title counts entries and the row below counts copies: quantities 3 and 1 give 2 cards
    // but 4 copies. The third copy is shown but not selected, so it must stay out of the total.
    first.item.quantity = 3;
    first.setName = "Base Set";
    first.conditionName = "Near Mint";
    first.locationPath = "Shelf";
    auto second = copy(2);
    second.setName = "Jungle";
    second.conditionName = "Played";
    second.locationPath = "Shelf";
    show({first, second, copy(3)});
    selectOnly({1, 2});

    const DesktopMultiSelectionInspector inspector(*model);
    EXPECT_EQ(inspector.findChild<QLabel*>("collection.inspector.title")->text(), "2 Cards Selected");
    EXPECT_EQ(valueOf(inspector, "collection.inspector.totalCopies"), "4");
    // Rows treat differences in two ways. Unlike conditions read "Mixed", while unlike set names
    // drop the row altogether, as does the value when no copy has one.
    EXPECT_EQ(valueOf(inspector, "collection.inspector.condition"), "Mixed");
    EXPECT_EQ(valueOf(inspector, "collection.inspector.storage"), "Shelf");
    for (const char* absent : {"collection.inspector.estimatedValue", "collection.inspector.commonSet"}) {
        EXPECT_EQ(inspector.findChild<QWidget*>(absent), nullptr) << absent;
    }
    EXPECT_EQ(inspector.findChild<QAbstractButton*>("collection.inspector.move")->text(), "Move 2 Cards…");
}

TEST_F(DesktopCollectionInspectorTest, ValueIsSummedAndLabelledInThePreferredCurrency)
{
    // The currency is set before the copies are shown, so it is in place for the reload. show
    // replaces the records alone and leaves the settings as they are.
    repository->edit([](auto& script) { script.settings.preferredCurrency = "EUR"; });
    auto first = copy(1);
    first.item.manualEstimatedValue = Decimal(12);
    first.item.manualValueCurrency = "EUR";
    auto second = copy(2);
    second.item.quantity = 2;
    second.item.estimatedValue = Decimal(4);
    show({first, second});
    selectOnly({1, 2});

    const DesktopMultiSelectionInspector inspector(*model);
    // The manual value of 12 and two copies at 4 make 12 + 2 × 4 = 20. The form of the amount
    // depends on the en_US locale set by the fixture.
    EXPECT_EQ(valueOf(inspector, "collection.inspector.estimatedValue"), "€20.00");
}

TEST_F(DesktopCollectionInspectorTest, MultiSelectionButtonsActOnTheModel)
{
    show({copy(1), copy(2)});
    selectOnly({1, 2});
    const DesktopMultiSelectionInspector inspector(*model);

    inspector.findChild<QAbstractButton*>("collection.inspector.move")->click();
    EXPECT_TRUE(model->sheets().showMove());
    inspector.findChild<QAbstractButton*>("collection.inspector.markForTrade")->click();
    // The trade change runs after the click has returned, so the test waits for both writes. Two
    // copies stay below the limit that would ask for confirmation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->writes().size() == 2; }));
    EXPECT_EQ(repository->writes(), (std::vector<std::string>{"trade item-1", "trade item-2"}));
}

} // namespace
} // namespace tessavane
