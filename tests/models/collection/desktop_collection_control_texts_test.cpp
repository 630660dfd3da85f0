/*
 * Checks the small texts and the layout choice of the desktop collection controls: filter button,
 * selection label, sort value and compact row.
 */
#include "foundation/localization/l10n.h"
#include "models/collection/desktop_collection_control_texts.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace DesktopCollectionControlTexts;

TEST(DesktopCollectionControlTextsTest, FilterButtonNamesTheActiveFilterCount)
{
    EXPECT_EQ(filterButtonTitle(0), L10n::text("desktop.filters"));
    // Guards the line above, which would also pass if both sides returned the bare key.
    EXPECT_NE(filterButtonTitle(0), "desktop.filters");
    EXPECT_EQ(filterButtonTitle(3), "Filters 3");
}

TEST(DesktopCollectionControlTextsTest, SelectionLabelCountsOnlyMultipleSelections)
{
    // One selected item gets no label, just like none; counting starts at two.
    const std::vector<std::pair<std::size_t, std::optional<std::string>>> cases{
        {0, std::nullopt}, {1, std::nullopt}, {2, "2 Selected"}, {10, "10 Selected"}};
    for (const auto& [count, expected] : cases) {
        EXPECT_EQ(selectionLabel(count), expected) << count;
    }
}

TEST(DesktopCollectionControlTextsTest, SortAccessibilityValueJoinsKeyAndDirection)
{
    // The value uses the raw sort name and not the localized title, so it stays the same in any
    // language.
    EXPECT_EQ(sortAccessibilityValue(CollectionSort::name, false), "name|desc");
    EXPECT_EQ(sortAccessibilityValue(CollectionSort::recentlyAdded, false), "recentlyAdded|desc");
    EXPECT_EQ(sortAccessibilityValue(CollectionSort::duplicateValue, true), "duplicateValue|asc");
}

TEST(DesktopCollectionControlTextsTest, CompactRowOnlyWhenTheFullRowDoesNotFit)
{
    // A row that needs exactly the available width still fits: 500 in 500 stays full, 501 turns
    // compact.
    const std::vector<std::tuple<int, int, bool>> cases{{400, 500, false}, {500, 500, false}, {501, 500, true}};
    for (const auto& [full, available, compact] : cases) {
        EXPECT_EQ(usesCompactRow(full, available), compact) << full << " in " << available;
    }
}

} // namespace
} // namespace tessavane
