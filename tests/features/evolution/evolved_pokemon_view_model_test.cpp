/*
 * Drives the evolution view model through loading, filtering, paging, searching for chain cards
 * and saving a chain, with the scripted repository choosing delays and failures. Tests start its
 * coroutines and usually wait for them at once; the stale-load test keeps one pending on purpose.
 * Filters take effect through a load or refreshFilters, while the editor session lives in the
 * model and is changed through updateEditor and chooseEditorCard. Saving checks the session,
 * writes the chain and loads the catalog again. The pager and the editor session are also tested
 * alone, without a database.
 */
#include "features/evolution/evolution_browser_fixture.h"
#include "features/evolution/evolved_pokemon_view_model.h"
#include "foundation/errors/app_error.h"

#include <QCoroTask>
#include <QThreadPool>

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using testing::evolutionSearchCard;

class EvolvedPokemonViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Release comes first: a load still held would keep its pool thread waiting and
        // waitForDone would never return.
        fixture.repository->releaseLoads();
        QThreadPool::globalInstance()->waitForDone();
        // Delivers what the finished work queued while the fixture's members still exist.
        QCoreApplication::processEvents();
    }

    void loaded(EvolvedPokemonViewModel& model) { QCoro::waitFor(model.load()); }

    // Opens the editor and types the query into it.
    void editorTyping(EvolvedPokemonViewModel& model, EvolutionChainSlot slot, std::string query)
    {
        // An editor that is already open is kept, so cards picked earlier survive a new query.
        if (!model.editor()) {
            model.setEditor(EvolutionChainEditorSession());
        }
        model.updateEditor([&](EvolutionChainEditorSession& session) {
            session.slot = slot;
            session.query = std::move(query);
        });
    }

    void pick(EvolvedPokemonViewModel& model, EvolutionChainSlot slot, const CatalogCardSummary& card)
    {
        // chooseEditorCard fills the active slot, so the slot is set first. The editor must
        // already be open. Waiting for the pick also lets the relationship line settle before a
        // test reads it.
        model.updateEditor([slot](EvolutionChainEditorSession& session) { session.slot = slot; });
        QCoro::waitFor(model.chooseEditorCard(card));
    }

    testing::EvolutionBrowserFixture fixture;
};

TEST(EvolutionChainPagerTest, PagesClampAndRangesCountFromOne)
{
    // One item more than the default page of 25, which leaves a single item on page 2. The values
    // run from 1 to 26, so an item's value is also its position.
    std::vector<int> twentySix(26);
    std::iota(twentySix.begin(), twentySix.end(), 1);
    struct Case {
        const char* name;
        std::vector<int> items;
        std::int64_t page;
        std::int64_t size;
        std::int64_t shownPage;
        std::int64_t pageCount;
        std::int64_t rangeStart;
        std::int64_t rangeEnd;
        std::size_t itemCount;
    };
    // Page 7 of 26 items at size 25 shows the clamping: there are two pages, so page 2 is shown,
    // and its range starts at 25 + 1 = 26 and ends at 26. An empty list still has one page, but
    // its range is 0 to 0.
    const Case cases[] = {
        {"no items", {}, 3, 25, 1, 1, 0, 0, 0},
        {"second page", twentySix, 2, 25, 2, 2, 26, 26, 1},
        {"past the end", twentySix, 7, 25, 2, 2, 26, 26, 1},
        {"page 0", twentySix, 0, 25, 1, 2, 1, 25, 25},
        {"page -1", twentySix, -1, 25, 1, 2, 1, 25, 25},
        {"size 40 uses 25", twentySix, 1, 40, 1, 2, 1, 25, 25},
        {"size 50", twentySix, 1, 50, 1, 1, 1, 26, 26},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto page = EvolutionChainPager::page(testCase.items, testCase.page, testCase.size);
        EXPECT_EQ(page.page, testCase.shownPage);
        EXPECT_EQ(page.pageCount, testCase.pageCount);
        EXPECT_EQ(page.rangeStart, testCase.rangeStart);
        EXPECT_EQ(page.rangeEnd, testCase.rangeEnd);
        EXPECT_EQ(page.items.size(), testCase.itemCount);
        EXPECT_EQ(page.total, static_cast<std::int64_t>(testCase.items.size()));
    }
    EXPECT_EQ(EvolutionChainPager::page(twentySix, 2, 25).items, std::vector<int>{26});
    EXPECT_EQ(EvolutionChainPager::page(twentySix, 1, 40).pageSize, 25);
}

TEST_F(EvolvedPokemonViewModelTest, PageSizesOutsideTheOffersBecome25AndThePageReturnsToOne)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    for (const auto& [requested, expected] :
         {std::pair{30, 25}, std::pair{0, 25}, std::pair{-5, 25}, std::pair{40, 25}, std::pair{75, 75}}) {
        // Moved off page 1 in each round, or the reset would not show. The pair with 75 proves
        // that an accepted size resets the page as well.
        model.setPage(4);
        model.selectPageSize(requested);
        EXPECT_EQ(model.pageSize(), expected) << requested;
        EXPECT_EQ(model.page(), 1) << requested;
    }
}

TEST_F(EvolvedPokemonViewModelTest, ALoadAppliesTheIndexWithItsChoicesAndFamilies)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    EXPECT_FALSE(model.didLoad());
    loaded(model);

    EXPECT_TRUE(model.didLoad());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.loadFailure(), std::nullopt);
    EXPECT_EQ(model.families().size(), 2u);
    EXPECT_EQ(model.metrics().families, 2);
    // Counts the families of the loaded index, whereas families() holds the boards left after
    // filtering.
    EXPECT_EQ(model.catalogFamilyCount(), static_cast<std::int64_t>(model.index().families().size()));
    EXPECT_TRUE(model.ownsAnyCard());
    EXPECT_FALSE(model.seriesOptions().empty());
    EXPECT_FALSE(model.setOptions().empty());
    // Set summaries stay empty while no series is chosen; the next test shows when they fill.
    EXPECT_TRUE(model.setSummaries().empty());
    EXPECT_EQ(model.currentPage().items.size(), 2u);
}

TEST_F(EvolvedPokemonViewModelTest, SeriesAndSetChoicesThatNoLongerApplyAreCleared)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    // Chosen before any index exists. The load finds neither ID among its options and drops both.
    model.setSeriesID(SeriesID("series.nowhere"));
    model.setSetID(SetID("set.nowhere"));
    loaded(model);
    EXPECT_EQ(model.seriesID(), std::nullopt);
    EXPECT_EQ(model.setID(), std::nullopt);

    // A set outside the chosen series goes on the next refresh.
    model.setSetID(SetID(Keys::scarletVioletSet));
    model.setSeriesID(SeriesID(Keys::baseSeries));
    model.refreshFilters();
    EXPECT_EQ(model.setID(), std::nullopt);
    // With a series but no set, the sets of the series are summarized. Choosing one set below
    // empties the list again and gives a completion percentage instead.
    EXPECT_FALSE(model.setSummaries().empty());

    model.setSetID(SetID(Keys::baseSet));
    model.refreshFilters();
    EXPECT_EQ(model.setID(), SetID(Keys::baseSet));
    EXPECT_TRUE(model.setSummaries().empty());
    EXPECT_TRUE(model.metrics().setCompletionPercent.has_value());
}

TEST_F(EvolvedPokemonViewModelTest, AFailedLoadAfterASuccessKeepsTheChoicesButListsNoFamilies)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    loaded(model);
    // Copies, so they still hold the state of the first load when the failed one is compared with
    // them.
    const auto series = model.seriesOptions();
    const auto metrics = model.metrics();

    fixture.repository->failLoads(std::make_exception_ptr(std::runtime_error("disk gone")));
    loaded(model);

    ASSERT_TRUE(model.loadFailure().has_value());
    EXPECT_FALSE(model.loadFailure()->empty());
    // The failed load drops the index, hence no families and a count of zero, but the choices and
    // metrics keep their last good values.
    EXPECT_TRUE(model.families().empty());
    EXPECT_EQ(model.catalogFamilyCount(), 0);
    EXPECT_EQ(model.seriesOptions(), series);
    EXPECT_EQ(model.metrics(), metrics);

    // The scripted failure lasts until it is cleared, so a recovery needs this before the next
    // load.
    fixture.repository->failLoads(nullptr);
    loaded(model);
    EXPECT_EQ(model.loadFailure(), std::nullopt);
    EXPECT_EQ(model.families().size(), 2u);
}

TEST_F(EvolvedPokemonViewModelTest, ALoadThatEndsAfterTheGenerationMovedOnChangesNothing)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    fixture.repository->holdLoads();
    // The task starts running at once and is kept unawaited, because waiting here while loads are
    // held would never end.
    QCoro::Task<void> load = model.load();
    // Makes sure the load has reached the repository before the generation changes; otherwise the
    // test would not cover a load in flight.
    ASSERT_TRUE(testing::evolutionEventually([&] { return fixture.repository->loadsStarted == 1; }));
    EXPECT_TRUE(model.isLoading());

    // The pending load began under the old number, so its result no longer counts when it arrives.
    model.setLoadGeneration(model.loadGeneration() + 1);
    fixture.repository->releaseLoads();
    QCoro::waitFor(std::move(load));

    // The stale load leaves the loading flag alone too, since that flag now belongs to the newer
    // generation. The next load clears it.
    EXPECT_TRUE(model.isLoading());
    EXPECT_FALSE(model.didLoad());
    EXPECT_TRUE(model.families().empty());

    // The next load under the new generation shows as the first one.
    loaded(model);
    EXPECT_TRUE(model.didLoad());
    EXPECT_FALSE(model.isLoading());
}

TEST_F(EvolvedPokemonViewModelTest, ChainSearchesAskTheDatabaseOnlyForTwoCharactersAndAStageWithItsBasic)
{
    EvolvedPokemonViewModel model(fixture.dependencies());

    // Length is judged after trimming: "  p  " has five characters but counts as one.
    for (const char* query : {"p", "  p  ", ""}) {
        editorTyping(model, EvolutionChainSlot::basic, query);
        QCoro::waitFor(model.searchEditorCards());
        EXPECT_TRUE(model.editor()->results.empty()) << query;
    }
    // The query is long enough, but a stage is searched within the Basic's set and no Basic has
    // been picked yet.
    editorTyping(model, EvolutionChainSlot::stage1, "Raichu");
    QCoro::waitFor(model.searchEditorCards());
    EXPECT_TRUE(model.editor()->results.empty());
    // Zero proves that the empty results above came without asking the repository.
    EXPECT_EQ(fixture.repository->searches, 0);

    editorTyping(model, EvolutionChainSlot::basic, " Pi ");
    QCoro::waitFor(model.searchEditorCards());
    EXPECT_EQ(fixture.repository->lastSearch.text, "Pi");
    EXPECT_EQ(fixture.repository->lastSearch.limit, 12);
    EXPECT_EQ(fixture.repository->lastSearch.setID, std::nullopt);
    // A reference into the current session, so it is used up before the next pick changes the
    // editor.
    const auto& results = model.editor()->results;
    EXPECT_LE(results.size(), 12u);
    std::vector<std::string> sets;
    for (const auto& card : results) {
        sets.push_back(card.setID.rawValue());
    }
    // A Basic may come from any set, so both printings' sets have to appear.
    EXPECT_NE(std::find(sets.begin(), sets.end(), Keys::baseSet), sets.end());
    EXPECT_NE(std::find(sets.begin(), sets.end(), Keys::scarletVioletSet), sets.end());

    pick(model, EvolutionChainSlot::basic, evolutionSearchCard(Keys::pikachuBase, "Pikachu", Keys::baseSet));
    // The editor is open, so the Basic picked above stays and its set narrows this search.
    editorTyping(model, EvolutionChainSlot::stage1, "Rai");
    QCoro::waitFor(model.searchEditorCards());
    EXPECT_EQ(fixture.repository->lastSearch.setID, SetID(Keys::baseSet));
    ASSERT_EQ(model.editor()->results.size(), 1u);
    EXPECT_EQ(model.editor()->results.front().id, CardID(Keys::raichu));
}

TEST_F(EvolvedPokemonViewModelTest, TheRelationshipLineSaysWhetherTheCatalogConfirmsTheChain)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    model.setEditor(EvolutionChainEditorSession());
    pick(model, EvolutionChainSlot::basic, evolutionSearchCard(Keys::pikachuBase, "Pikachu", Keys::baseSet));
    // A single card has no relationship to judge yet.
    EXPECT_EQ(model.editor()->relationship, std::nullopt);

    pick(model, EvolutionChainSlot::stage1, evolutionSearchCard(Keys::raichu, "Raichu", Keys::baseSet));
    EXPECT_EQ(model.editor()->relationship, "evolution.catalog_verified");

    // Farfetch'd is from the same set, so the swap itself is allowed; the catalog just does not
    // know this line. Such a chain is labelled as the user's own and is not refused.
    pick(model, EvolutionChainSlot::basic, evolutionSearchCard(Keys::farfetchdBase, "Farfetch'd", Keys::baseSet));
    pick(model, EvolutionChainSlot::stage1, evolutionSearchCard(Keys::raichu, "Raichu", Keys::baseSet));
    EXPECT_EQ(model.editor()->relationship, "evolution.user_defined_relationship");
}

TEST_F(EvolvedPokemonViewModelTest, ChainsTheRulesRefuseKeepTheEditorOpenWithTheirMessage)
{
    const auto pikachu = evolutionSearchCard(Keys::pikachuBase, "Pikachu", Keys::baseSet);
    const auto raichu = evolutionSearchCard(Keys::raichu, "Raichu", Keys::baseSet);
    const auto mrMime = evolutionSearchCard(Keys::mrMime, "Mr. Mime", Keys::jungleSet);
    struct Case {
        const char* name;
        std::function<void(EvolutionChainEditorSession&)> fill;
        const char* message;
    };
    // The cases fill the slots directly. Picking through choose() would already refuse the card
    // from another set, and the save's own check would go untested.
    const Case cases[] = {
        {"only a basic", [&](auto& session) { session.basic = EvolutionChainEditorSession::choiceFrom(pikachu); },
         "evolution.stage_required"},
        {"two sets",
         [&](auto& session) {
             session.basic = EvolutionChainEditorSession::choiceFrom(pikachu);
             session.stage1 = EvolutionChainEditorSession::choiceFrom(mrMime);
         },
         "evolution.cross_set"},
        {"one card twice",
         [&](auto& session) {
             // Two stages from one set pass the other two rules, which leaves the repeated card as
             // the reason.
             session.basic = EvolutionChainEditorSession::choiceFrom(raichu);
             session.stage1 = EvolutionChainEditorSession::choiceFrom(raichu);
         },
         "evolution.duplicate_card"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EvolvedPokemonViewModel model(fixture.dependencies());
        EvolutionChainEditorSession session;
        testCase.fill(session);
        model.setEditor(session);
        EXPECT_FALSE(QCoro::waitFor(model.saveChain(*model.editor())));
        ASSERT_TRUE(model.editor().has_value());
        EXPECT_EQ(model.editor()->message, testCase.message);
    }
    // Checked after the loop, so it covers the three refused saves together.
    EXPECT_EQ(fixture.database().scalarInt("SELECT COUNT(*) FROM user_evolution_chains;"), 0);
}

TEST_F(EvolvedPokemonViewModelTest, AGoodSaveStoresTheChainClosesTheEditorAndReloadsWithTheFamily)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    loaded(model);
    const auto familiesBefore = model.catalogFamilyCount();
    model.setEditor(EvolutionChainEditorSession());
    pick(model, EvolutionChainSlot::basic, evolutionSearchCard(Keys::farfetchdBase, "Farfetch'd", Keys::baseSet));
    pick(model, EvolutionChainSlot::stage1, evolutionSearchCard(Keys::raichu, "Raichu", Keys::baseSet));
    // The spaces at both ends show that notes are stored exactly as typed.
    model.updateEditor([](EvolutionChainEditorSession& session) { session.notes = " binder page 3 "; });
    // Taken after the first load, so the difference below counts what the save starts: exactly one
    // reload.
    const int loadsBefore = fixture.repository->loadsStarted;

    EXPECT_TRUE(QCoro::waitFor(model.saveChain(*model.editor())));

    EXPECT_EQ(model.editor(), std::nullopt);
    EXPECT_EQ(fixture.repository->loadsStarted, loadsBefore + 1);
    const auto chains = fixture.evolution.storedUserEvolutionChains();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains.front().displayName, "Farfetch'd \u2192 Raichu");
    EXPECT_EQ(chains.front().notes, " binder page 3 ");
    ASSERT_EQ(chains.front().members.size(), 2u);
    // The new family comes from the reload, which reads the stored chain back from the database.
    EXPECT_GT(model.catalogFamilyCount(), familiesBefore);
    EXPECT_TRUE(std::any_of(model.families().begin(), model.families().end(), [](const auto& family) {
        return family.family().source == EvolutionRelationshipSource::userDefined;
    }));
}

TEST_F(EvolvedPokemonViewModelTest, ASaveThatFailsOtherwiseShowsTheErrorAndKeepsTheEditor)
{
    EvolvedPokemonViewModel model(fixture.dependencies());
    // Not a chain rule error, so it goes to the model's general error message and the editor's own
    // message stays empty.
    fixture.repository->failSaves(std::make_exception_ptr(AppError::validation("locked")));
    model.setEditor(EvolutionChainEditorSession());
    pick(model, EvolutionChainSlot::basic, evolutionSearchCard(Keys::farfetchdBase, "Farfetch'd", Keys::baseSet));
    pick(model, EvolutionChainSlot::stage1, evolutionSearchCard(Keys::raichu, "Raichu", Keys::baseSet));

    EXPECT_FALSE(QCoro::waitFor(model.saveChain(*model.editor())));
    ASSERT_TRUE(model.errorMessage().has_value());
    EXPECT_FALSE(model.errorMessage()->empty());
    ASSERT_TRUE(model.editor().has_value());
    EXPECT_EQ(model.editor()->message, std::nullopt);
    EXPECT_TRUE(model.editor()->stage1.has_value());

    // The same save path with a rule error: even when it is thrown by the repository, the text
    // lands in the editor. The session kept from the first attempt is saved again without new
    // picks.
    fixture.repository->failSaves(
        std::make_exception_ptr(UserEvolutionChainError(UserEvolutionChainError::Kind::duplicateSpecies)));
    EXPECT_FALSE(QCoro::waitFor(model.saveChain(*model.editor())));
    EXPECT_EQ(model.editor()->message, "evolution.duplicate_species");
}

TEST(EvolutionChainEditorSessionTest, PicksFillTheActiveSlotAndKeepOneSet)
{
    const auto basicA = evolutionSearchCard("card.a.1", "Pichu", "set.a");
    const auto stageA = evolutionSearchCard("card.a.2", "Pikachu", "set.a");
    const auto basicB = evolutionSearchCard("card.b.1", "Charmander", "set.b");
    EvolutionChainEditorSession session;
    EXPECT_EQ(session.slot, EvolutionChainSlot::basic);

    session.choose(basicA);
    session.slot = EvolutionChainSlot::stage1;
    session.choose(stageA);
    session.slot = EvolutionChainSlot::basic;
    // Another Basic from the same set leaves the picked stage in place.
    session.choose(evolutionSearchCard("card.a.3", "Pichu", "set.a"));
    EXPECT_TRUE(session.stage1.has_value());
    // A Basic from a different set becomes the chain's set, so stages from the old one are
    // removed.
    session.choose(basicB);
    EXPECT_EQ(session.basic->cardID, CardID("card.b.1"));
    EXPECT_FALSE(session.stage1.has_value());
    EXPECT_FALSE(session.stage2.has_value());

    session.slot = EvolutionChainSlot::stage2;
    // The refused pick changes just the message: the slot stays empty and active, so another card
    // can be chosen right away. The next valid pick clears the message.
    session.choose(stageA);
    EXPECT_EQ(session.message, "evolution.cross_set");
    EXPECT_FALSE(session.stage2.has_value());
    EXPECT_EQ(session.slot, EvolutionChainSlot::stage2);
    session.choose(evolutionSearchCard("card.b.3", "Charizard", "set.b"));
    EXPECT_EQ(session.message, std::nullopt);
    // Stage 1 is empty here. The names and IDs list the filled slots in chain order and leave no
    // gap.
    EXPECT_EQ(session.previewNames(), (std::vector<std::string>{"Charmander", "Charizard"}));
    EXPECT_EQ(session.selectedCardIDs(), (std::vector<CardID>{CardID("card.b.1"), CardID("card.b.3")}));

    EvolutionChainEditorSession empty;
    empty.slot = EvolutionChainSlot::stage1;
    // Without a Basic there is no set to match, and the pick is refused with the same message as a
    // wrong set.
    empty.choose(stageA);
    EXPECT_EQ(empty.message, "evolution.cross_set");
    EXPECT_FALSE(empty.stage1.has_value());
    // Sessions get their own IDs, so two untouched editors still differ.
    EXPECT_NE(EvolutionChainEditorSession().id, empty.id);
}

TEST(EvolutionChainEditorSessionTest, AChoiceKeepsTheCardsSmallArtworkPathAndBestAddress)
{
    auto card = evolutionSearchCard(Keys::pikachuBase, "Pikachu", Keys::baseSet);
    // With no small address, the large one is used; once both are given, the small one wins. The
    // image path is there without either.
    card.largeImageURL = "https://assets.example/large.webp";
    EXPECT_EQ(EvolutionChainEditorSession::choiceFrom(card).imagePath, "Images/Cards/card.tcgdex.base1-58/small.webp");
    EXPECT_EQ(EvolutionChainEditorSession::choiceFrom(card).imageURL, "https://assets.example/large.webp");
    card.smallImageURL = "https://assets.example/small.webp";
    EXPECT_EQ(EvolutionChainEditorSession::choiceFrom(card).imageURL, "https://assets.example/small.webp");
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST_F(EvolvedPokemonViewModelTest, EmptyMessagesFollowTheirOrder)
{
    struct Case {
        const char* name;
        int families;
        bool owned;
        std::function<void(EvolvedPokemonViewModel&)> filter;
        std::optional<std::string> message;
    };
    // Several filters are often set at once, so that the order of the messages shows. "complete
    // first" also has a search that finds nothing, yet the completion message wins; in "then the
    // search" the search wins over the chosen set.
    const Case cases[] = {
        {"no families", 0, false, [](auto&) {}, "evolution.empty_catalog"},
        {"families listed", 3, false, [](auto&) {}, std::nullopt},
        {"collection without owned cards", 3, false,
         [](auto& model) { model.setScope(EvolutionBrowseScope::collection); }, "evolution.empty_collection"},
        {"a space is a search", 3, false,
         [](auto& model) {
             model.setScope(EvolutionBrowseScope::collection);
             // A lone space counts as search text, so the collection message no longer applies and
             // the filters message takes over.
             model.setSearchText(" ");
         },
         "evolution.empty_filters"},
        {"complete first", 3, false,
         [](auto& model) {
             model.setCompletion(EvolutionCompletionFilter::complete);
             model.setSearchText("zzz");
         },
         "evolution.empty_complete"},
        {"then the search", 3, false,
         [](auto& model) {
             model.setSearchText("zzz");
             // This ID must exist in the generated index, or refreshFilters would clear it and the
             // case would no longer pit a search against a set.
             model.setSetID(SetID("set.gen"));
         },
         "evolution.empty_search"},
        {"then the set", 3, false,
         [](auto& model) {
             model.setSetID(SetID("set.gen"));
             // The generated families have two stages, so this length filter removes them.
             model.setLength(EvolutionLengthFilter::threeStage);
         },
         "evolution.empty_set"},
        {"else the filters", 3, true, [](auto& model) { model.setLength(EvolutionLengthFilter::threeStage); },
         "evolution.empty_filters"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Set before the load, which then takes this index and leaves the database unread.
        fixture.repository->answerIndex(testing::twoStageFamilies(testCase.families, testCase.owned));
        EvolvedPokemonViewModel model(fixture.dependencies());
        loaded(model);
        testCase.filter(model);
        // The filters were changed after the load, so the list has to be worked out again before
        // its message is read.
        model.refreshFilters();
        EXPECT_EQ(model.emptyMessage(), testCase.message);
    }
}

} // namespace
} // namespace tessavane
