#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_keys.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::ScriptedDesktopCollectionRepository;

// Holds the focus as a plain flag, so a test can set it before a key press and read it afterwards
// without a window.
class FakeSearchFieldFocus final : public DesktopSearchFieldFocus {
public:
    bool isSearchFieldFocused() const override { return focused; }
    void setSearchFieldFocused(bool value) override { focused = value; }

    bool focused = false;
};

class DesktopCollectionKeysTest : public ::testing::Test {
protected:
    DesktopCollectionKeysTest()
    {
        std::vector<CollectionItemRecord> made;
        for (int number = 1; number <= 3; ++number) {
            CollectionItemRecord record;
            record.item.id = CollectionItemID("item-" + std::to_string(number));
            record.item.cardID = CardID("card-" + std::to_string(number));
            record.item.quantity = 1;
            record.cardName = "Card " + std::to_string(number);
            made.push_back(record);
        }
        repository->edit([&](auto& script) { script.records = made; });
        // The members are already constructed when the constructor body runs, so the three copies
        // are loaded before a test starts, with nothing selected.
        QCoro::waitFor(model.reload(true, false));
    }

    // The order of these members matters. The store needs the folder, the workspace needs the
    // store, the model needs all that comes before it, and the key handler is built from the
    // model, the workspace and the focus.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::collection, store, std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<ScriptedDesktopCollectionRepository> repository =
        std::make_shared<ScriptedDesktopCollectionRepository>();
    DesktopCollectionViewModel model{workspace, repository, store};
    FakeSearchFieldFocus focus;
    DesktopCollectionKeys keys{model, workspace, focus};
};

TEST_F(DesktopCollectionKeysTest, EscapeInTheSearchFieldClearsTheAppliedSearchThenLeavesTheField)
{
    model.submitSearch("Card 2");
    ASSERT_EQ(workspace.collectionBrowse().searchText(), "Card 2");
    focus.focused = true;

    // The first press clears the applied search and keeps the cursor in the field, ready for
    // another search. Only the second press leaves the field.
    EXPECT_TRUE(keys.handleEscape());
    EXPECT_TRUE(workspace.collectionBrowse().searchText().isEmpty());
    EXPECT_TRUE(focus.focused);

    EXPECT_TRUE(keys.handleEscape());
    EXPECT_FALSE(focus.focused);
}

TEST_F(DesktopCollectionKeysTest, EscapeWithoutAnAppliedSearchLeavesTheFieldAndKeepsTheDraft)
{
    // Typed text that was not submitted is not an applied search, so there is nothing to clear and
    // the first press already leaves the field.
    model.noteSearchInput("unsubmitted");
    focus.focused = true;
    model.sheets().setShowFilters(true);

    EXPECT_TRUE(keys.handleEscape());
    EXPECT_FALSE(focus.focused);
    EXPECT_EQ(model.collectionSearch().mobile.draft, "unsubmitted");
    // The open filters stay open because the press was used up by the search field.
    EXPECT_TRUE(model.sheets().showFilters());
}

TEST_F(DesktopCollectionKeysTest, EscapeClosesThePopoverThenHidesAndPersistsTheInspector)
{
    model.sheets().setShowFilters(true);
    ASSERT_TRUE(model.viewOptions().inspectorVisible());

    EXPECT_TRUE(keys.handleEscape());
    EXPECT_FALSE(model.sheets().showFilters());
    EXPECT_TRUE(model.viewOptions().inspectorVisible());

    EXPECT_TRUE(keys.handleEscape());
    EXPECT_FALSE(model.viewOptions().inspectorVisible());
    EXPECT_FALSE(DesktopPreferences::inspectorVisible(store));

    // With the popover closed and the inspector hidden nothing is left for Escape, so the handler
    // returns false and the key can go elsewhere.
    EXPECT_FALSE(keys.handleEscape());
}

TEST_F(DesktopCollectionKeysTest, DeleteAsksToRemoveOnlyWithASelectionOutsideTheSearchField)
{
    struct Case {
        bool selected;
        bool searchFocused;
        bool asks;
    };
    // The third case has both a selection and a focused search field. There Delete belongs to the
    // text being edited, so the handler refuses it.
    for (const Case& each : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        // One model serves all three cases, so the question and the selection are reset. Otherwise
        // the first case would leave both set for the second.
        model.sheets().setConfirmRemove(false);
        model.selection().clearSelectionForSearchFocus();
        if (each.selected) {
            model.selection().select(CollectionItemID("item-2"), {});
        }
        focus.focused = each.searchFocused;

        EXPECT_EQ(keys.handleDelete(), each.asks) << each.selected << each.searchFocused;
        EXPECT_EQ(model.sheets().confirmRemove(), each.asks) << each.selected << each.searchFocused;
    }
}

TEST_F(DesktopCollectionKeysTest, SearchFocusRequestFocusesTheFieldAndIsConsumed)
{
    DesktopCollectionEvents events(model, workspace, focus);

    workspace.focusSearch();

    EXPECT_TRUE(focus.focused);
    // The request is taken back once it has been met.
    EXPECT_FALSE(workspace.searchFocused());
}

TEST_F(DesktopCollectionKeysTest, ViewChoicesAreSavedWhenTheyChange)
{
    DesktopCollectionEvents events(model, workspace, focus);

    // No save is called. The stored value is read straight after each setter, so the event object
    // must write it at the time of the change.
    model.viewOptions().setLayout(DesktopCollectionLayout::table);
    EXPECT_EQ(DesktopPreferences::layout(store), DesktopCollectionLayout::table);
    model.viewOptions().setGridSize(DesktopGridSize::large);
    EXPECT_EQ(DesktopPreferences::gridSize(store), DesktopGridSize::large);
    model.viewOptions().setInspectorVisible(false);
    EXPECT_FALSE(DesktopPreferences::inspectorVisible(store));
}

} // namespace
} // namespace tessavane
