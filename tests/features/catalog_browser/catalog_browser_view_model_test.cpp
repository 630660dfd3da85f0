/*
 * Drives the catalog browser's view model against a scripted repository and checks its
 * preferences, paging, searches, failures and set actions. A test edits the script, builds a model
 * over the shared preference store and either waits for a load or starts a search that runs on its
 * own. Named searches and the set resync can be held, which lets a test fix the order in which
 * overlapping work ends. Held work must be released before the fixture settles it. A second model
 * built in the same test sees what the first one stored.
 */
#include "features/catalog_browser/catalog_browser_view_model.h"
#include "features/catalog_browser/scripted_catalog_browser_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "services/catalog_browser/catalog_set_editing.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "support/raw_ids.h"
#include "support/started_work.h"
#include "support/test_environment.h"

#include <QTest>

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace tessavane {
namespace {

using catalogBrowserViewModelScript = testing::ScriptedCatalogBrowserRepository::Script;

// The name is "Card " plus the identifier, and the set is "set-a" unless stated. Searches by name
// and the sets brought in by a card page rest on both.
CatalogCardSummary catalogBrowserViewModelCard(const std::string& id, const std::string& setID = "set-a")
{
    CatalogCardSummary result;
    result.id = CardID(id);
    result.name = "Card " + id;
    result.setID = SetID(setID);
    result.setName = "Set A";
    result.seriesName = "Series A";
    return result;
}

// Identifiers count up from zero, so the number in a card's identifier is its offset in the
// results: "q25" is the card at offset 25.
std::vector<CatalogCardSummary> cards(const std::string& prefix, int count)
{
    std::vector<CatalogCardSummary> result;
    for (int index = 0; index < count; ++index) {
        result.push_back(catalogBrowserViewModelCard(prefix + std::to_string(index)));
    }
    return result;
}

Series series(const std::string& id, const std::string& name)
{
    Series result;
    result.id = SeriesID(id);
    result.name = name;
    return result;
}

// The name is "Set " plus the identifier, so "set-a" is found as "Set set-a". The series name is
// made from the series identifier and gives "Series sa", which differs from the "Series A" that
// the fixture's series carries.
ExpansionSet set(const std::string& id, const std::string& seriesID)
{
    ExpansionSet result;
    result.id = SetID(id);
    result.seriesID = SeriesID(seriesID);
    result.name = "Set " + id;
    result.seriesName = "Series " + seriesID;
    return result;
}

// Set editing whose resync waits until released.
class GatedSetEditing final : public CatalogSetEditing {
public:
    bool isAvailable() const override { return true; }
    void refreshInstalledSet(const SetID&) override
    {
        // Counted before the wait, so a test can tell that a resync has arrived while it is still
        // held.
        ++resyncs;
        // Blocks the calling thread until the test clears the flag. The model therefore has to
        // call this away from the test's thread, or the flag could not be cleared.
        while (held) {
            std::this_thread::yield();
        }
        // Checked after the gate, so a test can still choose failure while the resync is held.
        if (fails) {
            throw AppError::database("resync failed");
        }
    }
    void removeLocalLogo(const SetID&) override {}
    std::string importLogo(const SetID&, const std::vector<std::uint8_t>&, const std::string&) override
    {
        // Each import fails, which gives the tests a logo error without any image data.
        throw AppError::validation("not an image");
    }

    // Atomic because the test changes and reads these while a resync runs on another thread.
    std::atomic<bool> held{false};
    std::atomic<bool> fails{false};
    std::atomic<int> resyncs{0};
};

class CatalogBrowserViewModelTest : public ::testing::Test {
protected:
    // Two series with one set each, neither set having a release date. Tests that need something
    // else replace these parts of the script before they load.
    void SetUp() override
    {
        repository->edit([](catalogBrowserViewModelScript& script) {
            script.series = {series("sa", "Series A"), series("sb", "Series B")};
            script.sets = {set("set-a", "sa"), set("set-b", "sb")};
        });
    }
    void TearDown() override
    {
        // Opens each gate before settling, since a test that stopped early may have left work
        // waiting behind one. A test that holds another text needs that text in this list.
        for (const auto* text : {"first", "second", "held"}) {
            repository->release(text);
        }
        editing->held = false;
        testing::settleStartedWork();
    }

    // Without a kind the choice is left to the stored preferences and the defaults. Each model
    // gets the same preference store, so calling this twice in a test acts like a restart.
    std::unique_ptr<CatalogBrowserViewModel> makeModel(CatalogBrowserScope scope = CatalogBrowserScope::catalog(),
                                                       std::optional<CatalogBrowseKind> kind = std::nullopt)
    {
        return std::make_unique<CatalogBrowserViewModel>(
            CatalogBrowserViewModel::Environment{repository, editing, &feedback}, std::move(scope), kind, defaults);
    }

    // Applies the text first, as the search takes its query from the controls, and returns while
    // the search is still running.
    void search(CatalogBrowserViewModel& model, const std::string& text)
    {
        model.controls().setAppliedSearchQuery(text);
        model.beginSearch();
    }

    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    std::shared_ptr<testing::ScriptedCatalogBrowserRepository> repository =
        std::make_shared<testing::ScriptedCatalogBrowserRepository>();
    std::shared_ptr<GatedSetEditing> editing = std::make_shared<GatedSetEditing>();
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
};

TEST_F(CatalogBrowserViewModelTest, WithoutStoredPreferencesTheCatalogShowsSetsInAGridNewestFirst)
{
    const auto model = makeModel();
    EXPECT_EQ(model->controls().viewStyle(), CollectionViewStyle::grid);
    EXPECT_EQ(model->controls().browseKind(), CatalogBrowseKind::sets);
    EXPECT_EQ(model->controls().seriesSort(), CatalogSeriesSort::yearPublished);
    EXPECT_FALSE(model->controls().seriesAscending());
    EXPECT_EQ(model->controls().setSort(), CatalogSetSort::yearPublished);
    EXPECT_FALSE(model->controls().setAscending());
}

TEST_F(CatalogBrowserViewModelTest, LegacyTitleAscendingBecomesYearPublishedDescendingOnce)
{
    // The sort pair is stored without a version number, which marks it as a legacy preference to
    // be replaced.
    defaults.setText("sets.setSort", "title");
    defaults.setBool("sets.setAscending", true);
    const auto model = makeModel();
    EXPECT_EQ(model->controls().setSort(), CatalogSetSort::yearPublished);
    EXPECT_FALSE(model->controls().setAscending());
    // The stored version records that the replacement is done. The next model finds 1 here and
    // leaves the same title and ascending pair alone.
    EXPECT_EQ(defaults.integerValue("sets.sortPreferenceVersion"), 1);

    // A later explicit choice of title ascending survives the next start.
    model->controls().setSetSort(CatalogSetSort::title);
    model->controls().setSetAscending(true);
    model->controls().persistPreferences();
    const auto next = makeModel();
    EXPECT_EQ(next->controls().setSort(), CatalogSetSort::title);
    EXPECT_TRUE(next->controls().setAscending());
}

TEST_F(CatalogBrowserViewModelTest, SeriesScopeListsSetsOfItsOneSeriesAndNeverStoresTheKind)
{
    // Both the stored kind and the constructor's argument ask for series, and the series scope
    // overrules them with sets.
    defaults.setText("sets.browseKind", "series");
    const auto model = makeModel(CatalogBrowserScope::series(SeriesID("sb")), CatalogBrowseKind::series);
    EXPECT_EQ(model->controls().browseKind(), CatalogBrowseKind::sets);
    EXPECT_FALSE(model->controls().usesSeriesSort());

    QCoro::waitFor(model->load());
    ASSERT_EQ(model->catalogSeries().size(), 1U);
    EXPECT_EQ(model->catalogSeries()[0].id, SeriesID("sb"));
    ASSERT_TRUE(model->scopedSeries());
    EXPECT_EQ(model->catalogSets().size(), 1U);

    // The key is removed first, so that writing the kind under this scope would bring it back and
    // show.
    defaults.remove("sets.browseKind");
    model->controls().persistPreferences();
    EXPECT_FALSE(defaults.contains("sets.browseKind"));
}

TEST_F(CatalogBrowserViewModelTest, ChoosingASortKeyStartsAscendingExceptYearPublished)
{
    const auto model = makeModel();
    // The sequence covers each rule in turn: a new key starts ascending, the same key again
    // reverses it, another new key is ascending once more, and yearPublished starts descending.
    model->selectSetSort(CatalogSetSort::cardCount);
    EXPECT_EQ(model->controls().setSort(), CatalogSetSort::cardCount);
    EXPECT_TRUE(model->controls().setAscending());
    model->selectSetSort(CatalogSetSort::cardCount);
    EXPECT_FALSE(model->controls().setAscending());
    model->selectSetSort(CatalogSetSort::title);
    EXPECT_TRUE(model->controls().setAscending());
    model->selectSetSort(CatalogSetSort::yearPublished);
    EXPECT_EQ(model->controls().setSort(), CatalogSetSort::yearPublished);
    EXPECT_FALSE(model->controls().setAscending());
    // No call to persistPreferences comes before this, so choosing a sort stores it by itself.
    EXPECT_EQ(defaults.textValue("sets.setSort"), "yearPublished");
    EXPECT_EQ(defaults.boolValue("sets.setAscending"), false);
}

TEST_F(CatalogBrowserViewModelTest, StoredPageSizesOutsideTheOptionsPageByTwentyFive)
{
    // A stored 40 is not among the page sizes on offer and becomes 25, while 50 is kept. All three
    // lists take the same size.
    for (const auto& [stored, expected] : std::vector<std::pair<std::int64_t, std::int64_t>>{{40, 25}, {50, 50}}) {
        repository->edit(
            [stored = stored](catalogBrowserViewModelScript& script) { script.settings.itemsPerPage = stored; });
        const auto model = makeModel();
        QCoro::waitFor(model->load());
        EXPECT_EQ(model->paging().seriesPage().pageSize, expected) << stored;
        EXPECT_EQ(model->paging().setsPage().pageSize, expected) << stored;
        EXPECT_EQ(model->paging().cardsPage().pageSize, expected) << stored;
    }
}

TEST_F(CatalogBrowserViewModelTest, OfTwoQuickSearchesOnlyTheSecondsCountAndPageAppear)
{
    repository->edit([](catalogBrowserViewModelScript& script) {
        script.cards["first"] = cards("f", 40);
        script.cards["second"] = cards("s", 3);
    });
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    // Keeps the first search waiting in the repository while the second one overtakes it.
    repository->hold("first");

    search(*model, "first");
    search(*model, "second");
    // Three cards can only come from the second search, as the first has forty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::rawIDs(model->snapshot().cards).size() == 3; }, 10000));

    repository->release("first");
    // Once both counts have been made and the started work has settled, the first search has had
    // its chance to overwrite the page. Checking earlier could pass merely because it was still
    // waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("count") == 2; }, 10000));
    testing::settleStartedWork();
    EXPECT_EQ(testing::rawIDs(model->snapshot().cards), (std::vector<std::string>{"s0", "s1", "s2"}));
    EXPECT_EQ(model->paging().cardsPage().totalCount, 3);
    // The first search stopped after its count.
    EXPECT_EQ(repository->pageQueries().size(), 1U);
}

TEST_F(CatalogBrowserViewModelTest, ClearingFiltersDuringASearchDropsItsResults)
{
    repository->edit([](catalogBrowserViewModelScript& script) { script.cards["held"] = cards("h", 30); });
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    model->controls().setFilters({.seriesName = "Series A", .year = 2020});
    // The page window is a copy, so it has to be put back after the change. Page 1 is set here to
    // show that clearing returns to page 0.
    auto pages = model->paging().setsPage();
    pages.pageIndex = 1;
    model->paging().setSetsPage(pages);
    repository->hold("held");

    search(*model, "held");
    // Clears while the search is still held, so its thirty cards arrive for a query that no longer
    // applies.
    model->clearFilters();
    repository->release("held");
    // Waits for the count so that the search has really run; otherwise the empty results below
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->calls("count") == 1; }, 10000));
    testing::settleStartedWork();

    EXPECT_TRUE(model->snapshot().cards.empty());
    EXPECT_EQ(model->paging().cardsPage().totalCount, 0);
    EXPECT_EQ(model->controls().appliedSearchQuery(), "");
    EXPECT_EQ(model->controls().searchFieldRevision(), 1);
    EXPECT_EQ(model->controls().filters(), CatalogBrowserFilters{});
    EXPECT_EQ(model->paging().setsPage().pageIndex, 0);
    // Neither scripted set has a release date, so both belong in the snapshot once the filter on
    // 2020 is gone.
    EXPECT_EQ(model->snapshot().sets.size(), 2U);
}

TEST_F(CatalogBrowserViewModelTest, APageBeyondTheLastAfterTheCountShrinksIsPulledBackBeforeItIsRead)
{
    repository->edit([](catalogBrowserViewModelScript& script) { script.cards["q"] = cards("q", 100); });
    const auto model = makeModel();
    model->controls().setAppliedSearchQuery("q");
    QCoro::waitFor(model->load());
    auto window = model->paging().cardsPage();
    // One hundred cards at 25 a page fill pages 0 to 3, so this is the last page.
    window.pageIndex = 3;
    model->paging().setCardsPage(window);
    // Changes the count and leaves the hundred cards in place. Thirty cards make two pages, so
    // index 3 has to fall to 1, which starts at offset 25 with "q25".
    repository->edit([](catalogBrowserViewModelScript& script) { script.counts["q"] = 30; });

    QCoro::waitFor(model->refreshCards(false));
    EXPECT_EQ(model->paging().cardsPage().pageIndex, 1);
    // The last query already carries the corrected offset, so the page was pulled back before
    // reading and not read again afterwards.
    EXPECT_EQ(repository->pageQueries().back().offset, 25);
    EXPECT_EQ(testing::rawIDs(model->snapshot().cards).front(), "q25");
}

TEST_F(CatalogBrowserViewModelTest, AnEmptySearchClearsTheCardResults)
{
    repository->edit([](catalogBrowserViewModelScript& script) { script.cards["q"] = cards("q", 5); });
    const auto model = makeModel();
    model->controls().setAppliedSearchQuery("q");
    QCoro::waitFor(model->load());
    ASSERT_EQ(model->snapshot().cards.size(), 5U);

    // Blanks and a line break count as no search, so the old cards go and no constraint remains.
    model->controls().setAppliedSearchQuery("  \n");
    QCoro::waitFor(model->refreshCards(true));
    EXPECT_TRUE(model->snapshot().cards.empty());
    EXPECT_EQ(model->paging().cardsPage().totalCount, 0);
    EXPECT_FALSE(model->controls().hasActiveConstraints());
}

// Sets and series that a search names by their own texts are listed before the card results,
// which keep the search's order and say so; sets that only hold a card of the page do not move
// the cards down.
TEST_F(CatalogBrowserViewModelTest, SetsAndSeriesASearchNamesComeBeforeTheCardsWhichKeepTheSearchOrder)
{
    // Cards are scripted under the exact search text, so a text without an entry finds none.
    repository->edit([](catalogBrowserViewModelScript& script) {
        script.cards["Set set-a"] = cards("a", 3);
        script.cards["Card b"] = cards("b", 2);
    });
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    struct Case {
        const char* text;
        bool namesSetsOrSeries;
        bool cardsShown;
    };
    // The first text is a set's name and also has cards, the second has cards and names nothing,
    // the third names a series without cards, and the blank one does neither. The order note
    // follows the cards, not the names.
    const Case cases[] = {
        {"Set set-a", true, true},
        {"Card b", false, true},
        {"Series B", true, false},
        {"  ", false, false},
    };
    const auto note = L10n::text("sets.result_cards_order");
    // Makes sure the note is a real text: a lookup that handed back its key would otherwise
    // satisfy the comparisons below.
    ASSERT_NE(note, "sets.result_cards_order");
    for (const auto& [text, namesSetsOrSeries, cardsShown] : cases) {
        model->controls().setAppliedSearchQuery(text);
        QCoro::waitFor(model->refreshCards(true));
        EXPECT_EQ(model->searchNamesSetsOrSeries(), namesSetsOrSeries) << text;
        EXPECT_EQ(model->cardOrderNote(), cardsShown ? std::optional(note) : std::nullopt) << text;
        EXPECT_EQ(model->snapshot().cards.empty(), !cardsShown) << text;
    }
    // The card page brings its set in, by the card alone.
    model->controls().setAppliedSearchQuery("Card b");
    QCoro::waitFor(model->refreshCards(true));
    // Both cards found lie in "set-a", so one set is listed, although the search text names no
    // set.
    ASSERT_EQ(model->snapshot().sets.size(), 1U);
    EXPECT_EQ(model->snapshot().sets.front().id, SetID("set-a"));
}

TEST_F(CatalogBrowserViewModelTest, AFailedSeriesReadIsLoggedAndShownNotTakenForAnEmptyCatalog)
{
    repository->edit([](catalogBrowserViewModelScript& script) { script.failing = {"series"}; });
    const auto model = makeModel();
    // Has to exist before the load, so that the failure's message is captured.
    testing::CapturedLog log;
    QCoro::waitFor(model->load());

    int lines = 0;
    for (const auto& message : log.messages()) {
        // A match at position 0 means the message begins with this text. The failure has to be
        // logged once, not once for each list that needs the series.
        lines += message.rfind("user_action_failed load_catalog_series", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::error);
    // This flag is what tells a failed read from a catalog that has no series, as the list is
    // empty either way.
    EXPECT_TRUE(model->catalogReadFailed());
    EXPECT_TRUE(model->catalogSeries().empty());
    // The sets still load.
    EXPECT_EQ(model->catalogSets().size(), 2U);

    repository->edit([](catalogBrowserViewModelScript& script) { script.failing.clear(); });
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->catalogReadFailed());
}

TEST_F(CatalogBrowserViewModelTest, SeriesNamesKeepDuplicatesAndDropEmptyNames)
{
    repository->edit([](catalogBrowserViewModelScript& script) {
        // One name is empty, one appears twice, and the order is unsorted. The result is sorted,
        // drops the empty name and keeps both "beta" entries, as they belong to different series.
        script.series = {series("1", "beta"), series("2", ""), series("3", "Alpha"), series("4", "beta")};
    });
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->availableSeriesNames(), (std::vector<std::string>{"Alpha", "beta", "beta"}));
}

TEST_F(CatalogBrowserViewModelTest, ResyncRefusesASecondRunAndReportsItsOutcome)
{
    const auto model = makeModel();
    auto target = set("set-a", "sa");
    target.hasLocalOverrides = true;
    editing->held = true;

    // The resync is started and kept, not waited for, as it cannot end before the gate opens. The
    // wait below lasts until it has reached the editing service.
    auto first = model->setActions().resync(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing->resyncs == 1; }, 10000));
    EXPECT_EQ(model->setActions().actionStatus(), L10n::text("sets.local_edits_preserved"));
    EXPECT_TRUE(model->setActions().resyncingSetIDs().contains(SetID("set-a")));
    // Returns although the gate is still closed, because the second request is refused before it
    // reaches the service. The count stays at 1.
    QCoro::waitFor(model->setActions().resync(target));
    EXPECT_EQ(editing->resyncs, 1);

    editing->held = false;
    // The kept task is moved into the wait, since a task has a single owner.
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(model->setActions().actionStatus(), L10n::text("sets.synced_just_now"));
    EXPECT_TRUE(model->setActions().resyncingSetIDs().empty());

    // A failed logo import shows its error and leaves the status.
    QCoro::waitFor(model->setActions().importLogo(target, {1, 2, 3}, "png"));
    EXPECT_EQ(model->setActions().actionError(), L10n::text("feedback.unable_to_save_set"));
    EXPECT_EQ(model->setActions().actionStatus(), L10n::text("sets.synced_just_now"));

    // The gate is open by now, so this run fails at once. Unlike the failed import, a failed
    // resync also removes the earlier status, so the old success does not stand beside the error.
    editing->fails = true;
    QCoro::waitFor(model->setActions().resync(target));
    EXPECT_EQ(model->setActions().actionError(), L10n::text("feedback.catalog_update_failed"));
    EXPECT_FALSE(model->setActions().actionStatus());
}

} // namespace
} // namespace tessavane
