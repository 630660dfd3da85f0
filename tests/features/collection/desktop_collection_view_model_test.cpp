/*
 * Drives the collection view model against a scripted repository and checks the page window, rows,
 * query, selection and view options it ends up with. A test prepares the repository, the store and
 * the browse session, builds the model, and then either waits for the reload task or polls until
 * the rows have landed. Stored preferences and the session's search are picked up when the model
 * is built, so they have to be set before makeModel. Where timing matters, holdNext stops a named
 * read so that a search or a release can land in the middle of a reload, and release lets it go
 * on.
 */
#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_collection_workspace_fixture.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::numberedRecord;
using testing::numberedRecords;
using testing::ScriptedDesktopCollectionRepository;

// Reduces rows to their card names in order, so one comparison covers both which rows are shown
// and how they are sorted.
std::vector<std::string> names(const std::vector<CollectionItemRecord>& shown)
{
    std::vector<std::string> result;
    for (const auto& each : shown) {
        result.push_back(each.cardName);
    }
    return result;
}

// The workspace, the repository and the store come from the base fixture, while the model is left
// for each test to build once its starting state is in place.
class DesktopCollectionViewModelTest : public testing::ScriptedCollectionWorkspaceFixture {
protected:
    // Two models made in the same test share the workspace, the repository and the store, so what
    // one of them saves is there for the next.
    std::unique_ptr<DesktopCollectionViewModel> makeModel()
    {
        return std::make_unique<DesktopCollectionViewModel>(*workspace, repository, store);
    }
    // Replaces the scripted rows as a whole and leaves other scripted settings, such as failing
    // reads, alone. The rows are numbered from one: item-1 with the name Card 1, and so on.
    void script(int count)
    {
        repository->edit([&](auto& script) { script.records = numberedRecords(count); });
    }
};

TEST_F(DesktopCollectionViewModelTest, FreshModelStartsFromTheDefaultPreferences)
{
    const auto model = makeModel();

    EXPECT_EQ(model->viewOptions().layout(), DesktopCollectionLayout::grid);
    EXPECT_EQ(model->viewOptions().gridSize(), DesktopGridSize::medium);
    EXPECT_TRUE(model->viewOptions().inspectorVisible());
    EXPECT_EQ(model->viewOptions().columns(), DesktopTableColumnSet::defaultVisible());
    EXPECT_EQ(model->viewOptions().columns().size(), 8U);
    EXPECT_EQ(model->query().sort, CollectionSort::recentlyAdded);
    EXPECT_FALSE(model->query().ascending);
    // A model counts as loading before its first reload has even been started.
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->typeCounts().size(), 18U);
}

TEST_F(DesktopCollectionViewModelTest, StoredPreferencesAndSessionSearchAreRestored)
{
    store.setText(DesktopPreferences::collectionLayoutKey, "table");
    store.setText(DesktopPreferences::collectionSortKey, "name");
    store.setBool(DesktopPreferences::sortAscendingKey, true);
    // The unknown name is dropped on reading, which leaves the name column alone instead of
    // falling back to the default set.
    store.setTextList(DesktopPreferences::tableColumnsKey, {"name", "nothing"});
    // The surrounding blanks are gone by the time the model takes over the text, and applied and
    // draft start out equal.
    workspace->collectionBrowse().setSearchText(" pika ");

    const auto model = makeModel();

    EXPECT_EQ(model->viewOptions().layout(), DesktopCollectionLayout::table);
    EXPECT_EQ(model->viewOptions().columns(), DesktopTableColumns{DesktopTableColumn::name});
    EXPECT_EQ(model->query().sort, CollectionSort::name);
    EXPECT_TRUE(model->query().ascending);
    EXPECT_EQ(workspace->collectionBrowse().query().sort, CollectionSort::name);
    EXPECT_EQ(model->collectionSearch().mobile.applied, "pika");
    EXPECT_EQ(model->collectionSearch().mobile.draft, "pika");
}

TEST_F(DesktopCollectionViewModelTest, StoredItemsPerPageChoosesTheOfferedPageSize)
{
    // A stored size that is offered is used as it is, such as 75 or 100. The others, 40 and 0,
    // become 25 and are not rounded to a neighbour.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{40, 25}, {75, 75}, {100, 100}, {0, 25}};
    for (const auto& [stored, expected] : cases) {
        repository->edit([&](auto& script) { script.settings.itemsPerPage = stored; });
        const auto model = makeModel();
        QCoro::waitFor(model->reload(false, false));
        EXPECT_EQ(model->page().pageSize, expected) << stored;
    }
}

TEST_F(DesktopCollectionViewModelTest, ReloadPastTheLastPageShowsTheLastPage)
{
    script(30);
    const auto model = makeModel();
    // The window is out of date on purpose: with 30 records at 25 per page the last index is 1, so
    // index 3 moves back to 1 and the rows are the remaining five, Card 26 to Card 30. The total
    // of 100 is replaced by the counted 30.
    model->setPage(PageWindow{.pageSize = 25, .pageIndex = 3, .totalCount = 100});

    QCoro::waitFor(model->reload(false, false));

    EXPECT_EQ(model->page().pageIndex, 1);
    EXPECT_EQ(model->page().totalCount, 30);
    EXPECT_EQ(names(model->records()),
              (std::vector<std::string>{"Card 26", "Card 27", "Card 28", "Card 29", "Card 30"}));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(DesktopCollectionViewModelTest, FailedReadsShowTheErrorBannerInsteadOfTheEmptyOverlay)
{
    // The count fails: the first page is still read; the page fails: nothing is shown.
    const std::vector<std::pair<std::string, std::size_t>> cases{{"browseCount", 3}, {"browse", 0}};
    for (const auto& [failing, shown] : cases) {
        script(3);
        // Reads are made to fail by name, one per round. With the count failing, the three rows of
        // the first page still appear, yet the load as a whole is reported as failed.
        repository->edit([&](auto& script) { script.failing = {failing}; });
        const auto model = makeModel();
        // Both rounds start on index 2 and must end on index 0: with no count there is no telling
        // whether page 2 exists, and with a count of three there is just one page.
        model->setPage(PageWindow{.pageSize = 25, .pageIndex = 2, .totalCount = 100});
        // The log has to be captured before the reload starts, or the failure line would be
        // missed.
        testing::CapturedLog log;

        QCoro::waitFor(model->reload(false, false));

        EXPECT_EQ(model->page().pageIndex, 0) << failing;
        EXPECT_EQ(repository->browseQueries().back().offset, 0) << failing;
        EXPECT_EQ(model->records().size(), shown) << failing;
        EXPECT_TRUE(model->loadFailed()) << failing;
        // In the second round there are no rows at all, and still no empty kind is given: a failed
        // read says nothing about whether the collection is empty.
        EXPECT_EQ(model->browseEmptyKind(), std::nullopt) << failing;
        ASSERT_TRUE(workspace->actionFeedback().current()) << failing;
        EXPECT_EQ(workspace->actionFeedback().current()->kind, UserActionFeedbackKind::error) << failing;
        EXPECT_TRUE(std::ranges::any_of(log.messages(), [](const std::string& line) {
            return line.starts_with("user_action_failed desktop_collection_load");
        })) << failing;

        // One successful reload is enough to lower the failed flag again.
        repository->edit([](auto& script) { script.failing.clear(); });
        QCoro::waitFor(model->reload(false, false));
        EXPECT_FALSE(model->loadFailed()) << failing;
    }
}

TEST_F(DesktopCollectionViewModelTest, AnEmptyCollectionShowsTheEmptyOverlay)
{
    const auto model = makeModel();
    QCoro::waitFor(model->reload(true, false));
    // No rows after a successful read, by contrast, do count as an empty collection, and no
    // feedback is raised for it.
    EXPECT_EQ(model->browseEmptyKind(), CollectionBrowseEmptyKind::collectionEmpty);
    EXPECT_FALSE(workspace->actionFeedback().current());
}

TEST_F(DesktopCollectionViewModelTest, OnlyTheFirstFullReloadSelectsTheFirstRecord)
{
    script(2);
    const auto model = makeModel();

    QCoro::waitFor(model->reload(true, false));
    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{CollectionItemID("item-1")});
    EXPECT_EQ(model->selection().selection().anchor, CollectionItemID("item-1"));
    EXPECT_TRUE(model->didLoad());

    // Selecting with the command modifier toggles, so doing it on the one selected item leaves
    // nothing selected. The next full reload must respect that and not select item-1 again.
    model->selection().select(CollectionItemID("item-1"), {.command = true});
    ASSERT_TRUE(model->selection().selection().ids.empty());
    QCoro::waitFor(model->reload(true, false));
    EXPECT_TRUE(model->selection().selection().ids.empty());
}

TEST_F(DesktopCollectionViewModelTest, ReloadKeepsOnlyTheVisibleSelectionAndMovesALostAnchor)
{
    script(3);
    const auto model = makeModel();
    QCoro::waitFor(model->reload(true, false));
    model->selection().selectAllVisible();
    // Selecting everything leaves the anchor on the last row. Once the reload brings back item-1
    // alone, items 2 and 3 leave the selection, and the anchor, now pointing at a lost row, moves
    // to the one that remains.
    ASSERT_EQ(model->selection().selection().anchor, CollectionItemID("item-3"));
    repository->edit([](auto& script) { script.records = {numberedRecord(1)}; });

    QCoro::waitFor(model->reload(false, false));

    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{CollectionItemID("item-1")});
    EXPECT_EQ(model->selection().selection().anchor, CollectionItemID("item-1"));
}

TEST_F(DesktopCollectionViewModelTest, ArrowKeysAndClicksFollowTheSelectionRules)
{
    script(8);
    const auto model = makeModel();
    QCoro::waitFor(model->reload(true, false));
    const auto id = [](int number) { return CollectionItemID("item-" + std::to_string(number)); };
    const auto generation = model->selection().selectionGeneration();

    // The first reload has selected item-1, and with four columns one step down is four items on,
    // so item-5. The step right extends from there: the selection becomes 5 and 6 while the anchor
    // stays on 5. Each move raises the generation by one, hence plus two.
    model->selection().moveSelection(DesktopMoveDirection::down, 4, false);
    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{id(5)});
    model->selection().moveSelection(DesktopMoveDirection::right, 4, true);
    EXPECT_EQ(model->selection().selection().ids, (CollectionItemIDSet{id(5), id(6)}));
    EXPECT_EQ(model->selection().selection().anchor, id(5));
    EXPECT_EQ(model->selection().selectionGeneration(), generation + 2);

    // A plain selection brings a hidden inspector back and also saves it as visible.
    model->viewOptions().setInspectorVisible(false);
    model->selection().select(id(2), {});
    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{id(2)});
    EXPECT_TRUE(model->viewOptions().inspectorVisible());
    EXPECT_EQ(store.boolValue(DesktopPreferences::inspectorVisibleKey), true);

    // Shift selects the range from the anchor, item-2, to the given item, so 2, 3 and 4, and the
    // anchor does not move.
    model->selection().select(id(4), {.shift = true});
    EXPECT_EQ(model->selection().selection().ids, (CollectionItemIDSet{id(2), id(3), id(4)}));
    EXPECT_EQ(model->selection().selection().anchor, id(2));
}

TEST_F(DesktopCollectionViewModelTest, BindingWritesInOneTurnArePublishedOnce)
{
    script(3);
    const auto model = makeModel();
    QCoro::waitFor(model->reload(true, false));
    auto& storage = model->selection().selectionStorage();
    QSignalSpy generations(&model->selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged);

    // Both writes happen before the event loop runs, so they share one queued publish and the
    // later value wins. Until processEvents is called the generation signal has not been sent.
    storage.setRowSelection({DesktopCollectionRowID{CollectionItemID("item-2")}});
    storage.setRowSelection({DesktopCollectionRowID{CollectionItemID("item-3")}});
    EXPECT_TRUE(storage.bindingPublishQueued());
    EXPECT_EQ(generations.count(), 0);
    QCoreApplication::processEvents();

    EXPECT_EQ(storage.bindingPublishCount(), 1);
    EXPECT_EQ(generations.count(), 1);
    EXPECT_EQ(model->selection().selection().ids, CollectionItemIDSet{CollectionItemID("item-3")});

    // Writing the selection that is already in force queues nothing, so a widget that echoes the
    // current state back causes no further publish.
    storage.setRowSelection({DesktopCollectionRowID{CollectionItemID("item-3")}});
    EXPECT_FALSE(storage.bindingPublishQueued());
}

TEST_F(DesktopCollectionViewModelTest, SearchCommandsLoadOnlyForANewAppliedText)
{
    script(120);
    const auto model = makeModel();
    QCoro::waitFor(model->reload(true, false));
    const auto browsesBeforeSearch = repository->count("browse");
    // Of 120 cards, 32 have names starting with this text: Card 1, Card 10 to 19, Card 100 to 119
    // and Card 120. That is the total awaited below, with 25 of them on the first page.
    model->submitSearch("Card 1");
    // The count can land before the page: wait for the page's own read and its result too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("browse") > browsesBeforeSearch; }));
    // Waiting for the pool ends the background reads, but their results still have to reach the
    // model through the event loop, hence the second wait.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->records().size() == 25 && model->page().totalCount == 32; }));
    // Moving to the second page makes a needless search visible, since it would put the index back
    // to 0.
    model->setPage(PageWindow{.pageSize = 25, .pageIndex = 1, .totalCount = 32});
    const auto browses = repository->count("browse");

    // Typing alone changes the draft and loads nothing. The submitted text, once trimmed, equals
    // the applied one, so the page, the rows and the read count stay as they are and the draft
    // returns to Card 1.
    model->noteSearchInput("Card 1");
    model->noteSearchInput("Card 77");
    model->submitSearch("  Card 1 \n");
    QCoreApplication::processEvents();
    EXPECT_EQ(model->collectionSearch().mobile.draft, "Card 1");
    EXPECT_EQ(model->page().pageIndex, 1);
    EXPECT_EQ(repository->count("browse"), browses);

    // A new text takes effect in the model and the session before the call returns, including the
    // return to index 0. The loading flag stays down, and the rows follow later.
    model->submitSearch(" Card 77 ");
    EXPECT_EQ(model->page().pageIndex, 0);
    EXPECT_EQ(model->query().text, "Card 77");
    EXPECT_EQ(workspace->collectionBrowse().searchText(), "Card 77");
    EXPECT_FALSE(model->isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(model->records()) == std::vector<std::string>{"Card 77"}; }));
    EXPECT_EQ(repository->browseQueries().back().offset, 0);

    model->clearSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->records().size() == 25; }));
    const auto afterClear = repository->count("browse");
    // With no search left to clear, the second call reads nothing and is counted as a suppressed
    // clear.
    model->clearSearch();
    QCoreApplication::processEvents();
    EXPECT_EQ(repository->count("browse"), afterClear);
    EXPECT_EQ(model->collectionSearch().mobile.metrics.suppressedEmptyClears, 1);
}

TEST_F(DesktopCollectionViewModelTest, ASearchAppliedDuringAReloadDropsThatReloadsRows)
{
    script(30);
    const auto model = makeModel();
    // The reload stops inside its count, so the search is applied while the older query is still
    // under way.
    repository->holdNext("browseCount");
    auto first = model->reload(true, false);

    model->submitSearch("Card 7");
    repository->release();
    QCoro::waitFor(std::move(first));
    // The first task ending is not enough, because the search has a load of its own. Of 30 cards
    // just one matches, so rows left from the older reload would show up as extra names.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->records().empty(); }));

    EXPECT_EQ(names(model->records()), std::vector<std::string>{"Card 7"});
    EXPECT_FALSE(model->isLoading());
}

TEST_F(DesktopCollectionViewModelTest, AReleasedModelIgnoresEveryLoad)
{
    script(3);
    const auto model = makeModel();
    repository->holdNext("browseCount");
    auto running = model->reload(true, false);

    // The release comes while the count is held, before any page read, which is why the browse
    // count stays at zero. A reload started afterwards is ignored too, and the loading flag stays
    // up since no load ever completes.
    model->releaseTransientResults();
    repository->release();
    QCoro::waitFor(std::move(running));
    QCoro::waitFor(model->reload(true, false));

    EXPECT_TRUE(model->records().empty());
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(repository->count("browse"), 0);
}

TEST_F(DesktopCollectionViewModelTest, AModelReleasedWhileItsTypeCountsAreReadStaysReleased)
{
    script(3);
    const auto model = makeModel();
    repository->holdNext("typeCounts");
    auto running = model->reload(true, false);
    // Waits until the type counts are really being read, so the release falls inside that step and
    // not before it. Whatever the reload had gathered by then must not bring rows back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->count("typeCounts") == 1; }));

    model->releaseTransientResults();
    repository->release();
    QCoro::waitFor(std::move(running));

    EXPECT_TRUE(model->records().empty());
    EXPECT_TRUE(model->isLoading());
}

TEST_F(DesktopCollectionViewModelTest, HidingTheLastColumnIsIgnoredButStillSaved)
{
    const auto model = makeModel();
    for (const auto column : DesktopTableColumnSet::defaultVisible()) {
        if (column != DesktopTableColumn::grade) {
            model->viewOptions().setColumn(column, false);
        }
    }
    // The stored list is removed so that the next call has to write it anew. The last column stays
    // visible when asked to hide, yet the list is saved all the same.
    store.remove(DesktopPreferences::tableColumnsKey);

    model->viewOptions().setColumn(DesktopTableColumn::grade, false);

    EXPECT_EQ(model->viewOptions().columns(), DesktopTableColumns{DesktopTableColumn::grade});
    EXPECT_EQ(store.textListValue(DesktopPreferences::tableColumnsKey), std::vector<std::string>{"grade"});
}

TEST_F(DesktopCollectionViewModelTest, ClearingAnalyticsMirrorsTheSessionQuery)
{
    CollectionQuery filtered;
    filtered.favoritesOnly = true;
    filtered.text = "mew";
    // The filter sits in the session before the model exists, so the model starts out with it.
    // Clearing must then reach both: the model's query and the session's search text.
    workspace->collectionBrowse().setQuery(filtered);
    workspace->collectionBrowse().setSearchText("mew");
    const auto model = makeModel();

    model->workspaceClearAnalytics();

    EXPECT_FALSE(model->query().favoritesOnly);
    EXPECT_EQ(model->query().text, "");
    EXPECT_EQ(workspace->collectionBrowse().searchText(), "");
}

TEST_F(DesktopCollectionViewModelTest, RemovingTheLastChipRestoresTheBrowseFromBeforeTheDrillDown)
{
    auto& session = workspace->collectionBrowse();
    // This search precedes the drill-down and is what has to come back when the drill-down ends.
    session.setSearchText("pikachu");
    CollectionQuery drillDown;
    drillDown.favoritesOnly = true;
    drillDown.gradedOnly = true;
    drillDown.analyticsOrigin = AnalyticsQueryOrigin::favorites;
    session.applyAnalyticsDrillDown(drillDown);
    const auto model = makeModel();

    // Removing one of two chips drops just its own filter. The favorites filter and the origin
    // remain, so the drill-down goes on.
    model->workspaceRemoveChip(AnalyticsFilterChip{.kind = AnalyticsFilterChip::Kind::graded});
    EXPECT_EQ(model->query().analyticsOrigin, AnalyticsQueryOrigin::favorites);
    EXPECT_FALSE(model->query().gradedOnly);
    EXPECT_TRUE(model->query().favoritesOnly);

    // With the last chip gone the origin is cleared, the session leaves the drill-down and the
    // earlier search text returns.
    model->workspaceRemoveChip(AnalyticsFilterChip{.kind = AnalyticsFilterChip::Kind::favorites});
    EXPECT_EQ(model->query().analyticsOrigin, std::nullopt);
    EXPECT_FALSE(model->query().favoritesOnly);
    EXPECT_EQ(session.searchText(), "pikachu");
    EXPECT_FALSE(session.isInAnalyticsDrillDown());
}

} // namespace
} // namespace tessavane
