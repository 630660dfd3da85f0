/*
 * Drives the catalog match search with a recording repository and a hand-moved clock, so that
 * pauses, overtaken answers and failures happen exactly when a test asks. Text goes in through the
 * query and a scheduled search; once the pause has passed, the model reads a count and then a
 * page, and the repository logs each read. The tests compare that log with the model's results,
 * page window and searching flag. Read counts add up over a fixture's life, so later waits and
 * checks must include the earlier searches. Tests that call the page fetch directly skip the
 * pause.
 */
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/recording_search_repository.h"
#include "models/recognition/card_recognition_result.h"
#include "support/manual_timer_source.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSearchRepository;

CatalogCardSummary catalogMatchCard(int number, std::string name)
{
    CatalogCardSummary card;
    card.id = CardID("card.m." + std::to_string(number));
    card.name = std::move(name);
    card.setName = "Base";
    return card;
}

// Thirty cards contain "pika" and one does not. With the 25-row page seen in these tests that
// gives a full first page and a second page of 5 rows, while "raichu" finds exactly one card.
std::vector<CatalogCardSummary> catalogMatchCards()
{
    std::vector<CatalogCardSummary> cards;
    for (int number = 1; number <= 30; ++number) {
        cards.push_back(catalogMatchCard(number, "pika chu " + std::to_string(number)));
    }
    cards.push_back(catalogMatchCard(31, "raichu"));
    return cards;
}

// The repository and the timers are declared before the model because members are initialised in
// declaration order and the model is built from both.
struct CatalogMatchSearchFixture {
    std::shared_ptr<RecordingSearchRepository> repository =
        std::make_shared<RecordingSearchRepository>(catalogMatchCards());
    std::shared_ptr<::tessavane::testing::ManualTimerSource> timers =
        std::make_shared<::tessavane::testing::ManualTimerSource>();
    CatalogMatchSearchModel model{repository, timers};

    // Setting the query and scheduling the search are separate calls, so a typed change needs
    // both. The search itself runs only after the clock has been advanced.
    void type(const std::string& text)
    {
        model.setQuery(text);
        model.scheduleSearch();
    }
    // Lets the pause pass and waits until the run has read both the count and the page.
    bool searchSettles(std::size_t finishedReads = 2)
    {
        timers->advance(CatalogMatchSearchModel::debounceDelay);
        // The finished count never starts again from zero, so a second search in the same fixture
        // has to pass 4, not 2. The searching flag is checked as well because the last read can
        // finish in the repository before the model has taken in its answer.
        return QTest::qWaitFor([&] { return repository->finishedCount() >= finishedReads && !model.isSearching(); },
                               10000);
    }
};

TEST(CatalogMatchSearchModelTest, ShortQueriesClearTheMatchesWithoutAskingTheCatalog)
{
    CatalogMatchSearchFixture fixture;
    fixture.type("raichu");
    ASSERT_TRUE(fixture.searchSettles());
    ASSERT_EQ(fixture.model.results().size(), 1U);

    // The third text is an "e" followed by a combining accent. It holds two code points but shows
    // as one character, so it counts as too short, just like "r" and the blank texts.
    for (const char* query : {"r", "   ", " e\u0301 ", ""}) {
        fixture.type(query);
        EXPECT_TRUE(fixture.model.results().empty()) << query;
        EXPECT_EQ(fixture.model.page().totalCount, 0) << query;
        EXPECT_FALSE(fixture.model.isSearching()) << query;
        // No timer may be left waiting, otherwise a search for the cleared text would still start
        // later.
        EXPECT_EQ(fixture.timers->pendingCount(), 0U) << query;
    }
    fixture.timers->advance(1s);
    // Both recorded queries, the count and the page, belong to the first "raichu" search.
    EXPECT_EQ(fixture.repository->queries().size(), 2U);
}

TEST(CatalogMatchSearchModelTest, KeystrokesInQuickSuccessionSearchOnceForTheLastText)
{
    CatalogMatchSearchFixture fixture;
    // Each new text restarts the 200 ms pause. The texts arrive at 0, 50 and 100 ms, so the search
    // is due at 300 ms; 199 ms after the last one the clock stands at 299 and nothing may have
    // been asked yet.
    fixture.type("pi");
    fixture.timers->advance(50ms);
    fixture.type("pik");
    fixture.timers->advance(50ms);
    fixture.type("  pika   chu ");
    EXPECT_TRUE(fixture.model.isSearching());
    fixture.timers->advance(199ms);
    // Runs whatever is already queued in the event loop, so that a search started too early would
    // show up in the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.repository->queries().empty());

    fixture.timers->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.isSearching(); }, 10000));
    const auto queries = fixture.repository->queries();
    ASSERT_EQ(queries.size(), 2U);
    // The count and the page are asked with the same normalised text: outer spaces are dropped and
    // the inner run of spaces becomes one.
    for (const auto& query : queries) {
        EXPECT_EQ(query.text, "pika chu");
        EXPECT_EQ(query.limit, 25);
        EXPECT_EQ(query.offset, 0);
        EXPECT_EQ(query.setID, std::nullopt);
    }
    // Only the text sent to the repository is normalised; the model keeps what was typed, so the
    // input field is not rewritten under the user.
    EXPECT_EQ(fixture.model.query(), "  pika   chu ");
    EXPECT_EQ(fixture.model.page().totalCount, 30);
    EXPECT_EQ(fixture.model.results().size(), 25U);
}

TEST(CatalogMatchSearchModelTest, AnswersOvertakenByANewerRequestAreDropped)
{
    CatalogMatchSearchFixture fixture;
    fixture.repository->hold("pika");
    fixture.type("pika");
    fixture.timers->advance(200ms);
    // Only one query is recorded while the answer is held, because the page is not asked for until
    // the count has come back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.repository->queries().size() == 1; }, 10000));

    fixture.type("raichu");
    ASSERT_TRUE(fixture.searchSettles());
    fixture.repository->release("pika");
    // The third finished read is the held "pika" count, after the two reads for "raichu". Its
    // answer arrives last but must not replace the newer match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.repository->finishedCount() == 3; }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(fixture.model.results().size(), 1U);
    EXPECT_EQ(fixture.model.results().front().name, "raichu");
    EXPECT_EQ(fixture.model.page().totalCount, 1);

    fixture.repository->hold("pika");
    fixture.type("pika");
    fixture.timers->advance(200ms);
    // The fourth query is the count of the new "pika" search. It is held again, so the reset below
    // happens while a read is still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.repository->queries().size() == 4; }, 10000));
    fixture.model.setPage({50, 0, 1});
    fixture.model.reset();
    EXPECT_FALSE(fixture.model.isSearching());
    fixture.repository->release("pika");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.repository->finishedCount() == 4; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.model.results().empty());
    // A reset keeps the page size of 50 and sets the total back to 0.
    EXPECT_EQ(fixture.model.page(), (PageWindow{50, 0, 0}));
    EXPECT_EQ(fixture.model.query(), "");
    // Still four queries: an overtaken or reset run stops after its count and does not go on to
    // ask for the page.
    EXPECT_EQ(fixture.repository->queries().size(), 4U);
}

TEST(CatalogMatchSearchModelTest, APageBeyondTheNewTotalMovesToTheLastPage)
{
    CatalogMatchSearchFixture fixture;
    fixture.model.setQuery("pika");
    // The window holds page size, page index and total. Index 3 was valid for 100 rows, but the
    // count now says 30, so the last page is index 1, its offset is 25 and it holds cards 26 to
    // 30.
    fixture.model.setPage({25, 3, 100});
    QCoro::waitFor(fixture.model.fetchPage());
    EXPECT_EQ(fixture.model.page(), (PageWindow{25, 1, 30}));
    ASSERT_EQ(fixture.model.results().size(), 5U);
    EXPECT_EQ(fixture.model.results().front().name, "pika chu 26");
    EXPECT_EQ(fixture.repository->queries().back().offset, 25);
}

TEST(CatalogMatchSearchModelTest, ADatabaseFailureShowsNoMatchesAndACancellationKeepsThem)
{
    CatalogMatchSearchFixture fixture;
    fixture.model.setQuery("pika");
    QCoro::waitFor(fixture.model.fetchPage());
    ASSERT_EQ(fixture.model.results().size(), 25U);

    // A cancellation says nothing about the catalog, so the earlier rows and total stay; only the
    // searching flag has to be cleared.
    fixture.repository->setFailure(RecordingSearchRepository::Failure::cancelled);
    QCoro::waitFor(fixture.model.fetchPage());
    EXPECT_EQ(fixture.model.results().size(), 25U);
    EXPECT_EQ(fixture.model.page().totalCount, 30);
    EXPECT_FALSE(fixture.model.isSearching());

    // After a database failure the old rows can no longer be vouched for, so both the rows and the
    // total are emptied.
    fixture.repository->setFailure(RecordingSearchRepository::Failure::database);
    const auto before = fixture.repository->queries().size();
    QCoro::waitFor(fixture.model.fetchPage());
    EXPECT_TRUE(fixture.model.results().empty());
    EXPECT_EQ(fixture.model.page().totalCount, 0);
    EXPECT_FALSE(fixture.model.isSearching());
    EXPECT_EQ(fixture.repository->queries().size(), before + 1); // the page is not asked for
}

// The hints come from two places: hp and year from the scanned metadata, the collector number from
// the extracted metadata. The fixed values let the tests see that both are read.
CardRecognitionResult catalogMatchResult(RecognitionMatchCategory category, std::optional<std::string> title,
                                         std::optional<std::string> probableName)
{
    CardRecognitionResult result;
    result.matchCategory = category;
    result.scannedMetadata.title = std::move(title);
    result.scannedMetadata.hp = 60;
    result.scannedMetadata.year = 1999;
    result.extractedMetadata.probableName = std::move(probableName);
    result.extractedMetadata.collectorNumber = "58";
    return result;
}

TEST(CatalogMatchSearchModelTest, ScanHintsOrderTheSearchAndSeedAnEmptyQueryOfAnUnsureMatch)
{
    // The rows that seed a query have a weak, none or ambiguous match and an empty query. A
    // scanned title is preferred even when it turns out unusable: "R" with the extracted name
    // "Pikachu" seeds nothing. Titles are trimmed, stripped of trailing noise and recased, so "
    // RAICHU " becomes "Raichu", while the extracted name "raichu" stays as it is. A single typed
    // space already counts as a query and is kept.
    const struct {
        const char* label;
        RecognitionMatchCategory category;
        std::optional<std::string> title;
        std::optional<std::string> probableName;
        std::string typed;
        std::string expectedQuery;
    } cases[] = {
        {"strong match", RecognitionMatchCategory::strong, "RAICHU", std::nullopt, "", ""},
        {"likely match", RecognitionMatchCategory::likely, "RAICHU", std::nullopt, "", ""},
        {"weak match with a title", RecognitionMatchCategory::weak, "  RAICHU ", "Pikachu", "", "Raichu"},
        {"one-letter title", RecognitionMatchCategory::none, "R", "Pikachu", "", ""},
        {"unreadable title", RecognitionMatchCategory::none, "Ve 400 @", "Pikachu", "", ""},
        {"title with the rest of its line", RecognitionMatchCategory::none, "Pikachu 60 @", std::nullopt, "",
         "Pikachu"},
        {"unreadable extracted name", RecognitionMatchCategory::weak, std::nullopt, "@ 7 #", "", ""},
        {"extracted name", RecognitionMatchCategory::ambiguous, std::nullopt, "raichu", "", "raichu"},
        {"typed query kept", RecognitionMatchCategory::possible, "RAICHU", std::nullopt, "pika", "pika"},
        {"blank typed query kept", RecognitionMatchCategory::weak, "RAICHU", std::nullopt, " ", " "},
    };
    for (const auto& testCase : cases) {
        CatalogMatchSearchFixture fixture;
        fixture.model.setQuery(testCase.typed);
        const auto result = catalogMatchResult(testCase.category, testCase.title, testCase.probableName);
        fixture.model.syncHints(&result);
        EXPECT_EQ(fixture.model.query(), testCase.expectedQuery) << testCase.label;
        EXPECT_EQ(fixture.model.hints().hp, 60) << testCase.label;
        EXPECT_EQ(fixture.model.hints().collectorNumber, "58") << testCase.label;
        // New hints start a search only when the resulting query is long enough; hints without a
        // usable query just wait in the model.
        const bool searches = testCase.expectedQuery.size() >= 2 && testCase.expectedQuery != " ";
        EXPECT_EQ(fixture.model.isSearching(), searches) << testCase.label;
        if (searches) {
            ASSERT_TRUE(fixture.searchSettles()) << testCase.label;
            EXPECT_EQ(fixture.repository->queries().front().hints.year, 1999) << testCase.label;
        }
    }

    CatalogMatchSearchFixture fixture;
    const auto result = catalogMatchResult(RecognitionMatchCategory::weak, "RAICHU", std::nullopt);
    fixture.model.syncHints(&result);
    ASSERT_TRUE(fixture.searchSettles());
    // Passing null clears the hints but not the query they seeded. The changed hints alone rerun
    // the search, which brings the finished reads to four.
    fixture.model.syncHints(nullptr);
    EXPECT_EQ(fixture.model.hints(), CatalogNameSearchHints::empty());
    EXPECT_EQ(fixture.model.query(), "Raichu");
    ASSERT_TRUE(fixture.searchSettles(4));
    EXPECT_EQ(fixture.repository->queries().back().hints, CatalogNameSearchHints::empty());
}

} // namespace
} // namespace tessavane
