/*
 * Pins how a set of selected ids and an optional anchor react to range building, keyboard moves,
 * clicks, replacement and select-all. Small helpers turn integers into ids, ordered rows and whole
 * selections, so a table entry can state its start and its expected result in numbers. The move
 * and click tests copy a start state, apply one action against a list of rows and compare the
 * whole selection. Ranges and grid steps are positions in that list, so row order matters.
 */
#include "models/collection/desktop_collection_selection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

CollectionItemID id(int number)
{
    return CollectionItemID("item-" + std::to_string(number));
}

// Numbers start at 1, so rows(5) holds item-1 to item-5 in order, and id(9) is then an id that is
// not on the page.
std::vector<CollectionItemID> rows(int count)
{
    std::vector<CollectionItemID> made;
    for (int number = 1; number <= count; ++number) {
        made.push_back(id(number));
    }
    return made;
}

DesktopCollectionSelection selection(std::initializer_list<int> selected, std::optional<int> anchor)
{
    DesktopCollectionSelection made;
    for (const int number : selected) {
        made.ids.insert(id(number));
    }
    if (anchor) {
        made.anchor = id(*anchor);
    }
    return made;
}

// The ends may come in either order: 4 and 2 give the set 2, 3, 4. Equal ends give one row, and an
// end missing from the rows gives no range at all, not a partial one.
TEST(DesktopCollectionSelectionTest, RangeNeedsBothEndsAmongTheRows)
{
    EXPECT_EQ(DesktopCollectionSelection::range(id(4), id(2), rows(5)), (CollectionItemIDSet{id(2), id(3), id(4)}));
    EXPECT_EQ(DesktopCollectionSelection::range(id(3), id(3), rows(5)), CollectionItemIDSet{id(3)});
    EXPECT_EQ(DesktopCollectionSelection::range(id(9), id(3), rows(5)), std::nullopt);
    EXPECT_EQ(DesktopCollectionSelection::range(id(3), id(9), rows(5)), std::nullopt);
}

TEST(DesktopCollectionSelectionTest, KeyboardMovesOnAFourColumnGrid)
{
    struct Case {
        DesktopCollectionSelection start;
        DesktopMoveDirection direction;
        int rowCount;
        int columns;
        bool extend;
        DesktopCollectionSelection expected;
    };
    using enum DesktopMoveDirection;
    // Steps count from the anchor's position. Down from row 2 with four columns lands on 2 + 4 =
    // 6, and extending then selects 2 to 6. From row 7 of 9 the step would reach 11, so it stops
    // at 9.
    const std::vector<Case> cases{
        // No anchor: the move starts from the first row.
        {selection({}, {}), right, 8, 4, false, selection({2}, 2)},
        {selection({}, {}), down, 8, 4, false, selection({5}, 5)},
        {selection({}, {}), up, 8, 4, false, selection({1}, 1)},
        {selection({}, {}), left, 8, 4, false, selection({1}, 1)},
        // Edges hold; the last grid line moves down to the very last row.
        {selection({8}, 8), right, 8, 4, false, selection({8}, 8)},
        {selection({7}, 7), down, 9, 4, false, selection({9}, 9)},
        // A column count below 1 steps by one.
        {selection({3}, 3), down, 8, 0, false, selection({4}, 4)},
        // Extending keeps the anchor; an anchor off the page gives the target alone.
        {selection({2}, 2), down, 8, 4, true, selection({2, 3, 4, 5, 6}, 2)},
        {selection({20}, 20), right, 8, 4, true, selection({2}, 20)},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        auto moved = cases[index].start;
        moved.move(cases[index].direction, cases[index].columns, rows(cases[index].rowCount), cases[index].extend);
        EXPECT_EQ(moved, cases[index].expected) << "case " << index;
    }

    auto empty = selection({2}, 2);
    empty.move(DesktopMoveDirection::down, 4, {}, false);
    EXPECT_EQ(empty, selection({2}, 2));
}

TEST(DesktopCollectionSelectionTest, ClicksFollowTheModifiers)
{
    struct Case {
        DesktopCollectionSelection start;
        int clicked;
        DesktopSelectionModifiers modifiers;
        DesktopCollectionSelection expected;
    };
    // Command toggles one row and moves the anchor there. Shift selects from the anchor to the
    // clicked row and leaves the anchor alone; with command added, the range joins the old ids, so
    // 6 survives next to 2, 3 and 4. Without an anchor, both shift forms select just the clicked
    // row.
    const std::vector<Case> cases{
        {selection({1, 2}, 1), 4, {}, selection({4}, 4)},
        // Ctrl on the only selected row empties the selection but makes it the anchor.
        {selection({3}, 3), 3, {.command = true}, selection({}, 3)},
        {selection({3}, 3), 5, {.command = true}, selection({3, 5}, 5)},
        {selection({}, 2), 4, {.shift = true}, selection({2, 3, 4}, 2)},
        {selection({}, {}), 4, {.shift = true}, selection({4}, 4)},
        {selection({}, {}), 4, {.shift = true, .command = true}, selection({4}, 4)},
        {selection({6}, 2), 4, {.shift = true, .command = true}, selection({2, 3, 4, 6}, 2)},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        auto clicked = cases[index].start;
        clicked.click(id(cases[index].clicked), cases[index].modifiers, rows(8));
        EXPECT_EQ(clicked, cases[index].expected) << "case " << index;
    }
}

TEST(DesktopCollectionSelectionTest, ReplacingKeepsOrRechoosesTheAnchor)
{
    // The anchor stays because 9 is among the new ids, even though it is not in the five rows.
    auto kept = selection({1}, 9);
    kept.replace({id(9), id(2)}, rows(5));
    EXPECT_EQ(kept.anchor, id(9));

    auto last = selection({1}, 1);
    last.replace({id(2), id(5)}, rows(5));
    EXPECT_EQ(last.anchor, id(5));

    auto offPage = selection({1}, 1);
    offPage.replace({id(7)}, rows(5));
    EXPECT_EQ(offPage.anchor, id(7));

    auto cleared = selection({1}, 1);
    cleared.replace({}, rows(5));
    EXPECT_EQ(cleared, selection({}, {}));
}

TEST(DesktopCollectionSelectionTest, SelectAllAnchorsTheLastRow)
{
    auto all = selection({}, {});
    all.selectAll(rows(3));
    EXPECT_EQ(all, selection({1, 2, 3}, 3));
    // Selecting all of no rows clears the earlier ids and the anchor, unlike a move over no rows,
    // which changes nothing.
    all.selectAll({});
    EXPECT_EQ(all, selection({}, {}));
}

} // namespace
} // namespace tessavane
