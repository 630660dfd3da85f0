/*
 * Drives the search section through its widgets and model, with a repository in memory and a timer
 * source that the tests advance by hand. Typed text goes from the field to the model, waits out
 * the debounce on that manual clock and reaches the repository as a count and a page query; the
 * results come back as rows. Waits therefore run the Qt event loop until the model is idle and the
 * repository has finished its queries. The last test covers the texts and picture paths of a
 * single row without a section.
 */
#include "data/repositories/catalog_repositories.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/recording_search_repository.h"
#include "features/scanner/scan_catalog_match_search_section.h"
#include "features/scanner/scan_catalog_pick_row.h"
#include "support/manual_timer_source.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <mutex>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSearchRepository;

CatalogCardSummary scanMatchSectionCard(int number, std::string name)
{
    CatalogCardSummary card;
    card.id = CardID("card.s." + std::to_string(number));
    card.name = std::move(name);
    card.setName = "Jungle";
    card.hp = 60;
    return card;
}

// Keeps settings in memory. The lock lets a test poll load while a save arrives on another thread.
class ScanMatchSectionSettings final : public SettingsRepository {
public:
    AppSettings load() override
    {
        std::lock_guard lock(m_mutex);
        return m_settings;
    }
    void save(const AppSettings& settings) override
    {
        std::lock_guard lock(m_mutex);
        m_settings = settings;
    }
    DatabaseInformation databaseInformation() override { return {}; }
    std::optional<Timestamp> lastUpdate(SyncKind) override { return std::nullopt; }

private:
    std::mutex m_mutex;
    AppSettings m_settings;
};

// Holds a shown section with all it depends on. The section is declared last so that it is
// destroyed first: it is built on the model, and its callbacks write to picked and focus.
struct ScanMatchSectionFixture {
    std::shared_ptr<RecordingSearchRepository> repository = std::make_shared<RecordingSearchRepository>(
        std::vector<CatalogCardSummary>{scanMatchSectionCard(1, "Pikachu"), scanMatchSectionCard(2, "Pikachu ex")});
    std::shared_ptr<::tessavane::testing::ManualTimerSource> timers =
        std::make_shared<::tessavane::testing::ManualTimerSource>();
    CatalogMatchSearchModel model{repository, timers};
    std::vector<CatalogCardSummary> picked;
    std::vector<bool> focus;
    std::unique_ptr<ScanCatalogMatchSearchSection> section;

    explicit ScanMatchSectionFixture(bool hasAutomaticMatches, std::optional<std::string> recognizedName = "Pikachu",
                                     std::shared_ptr<SettingsRepository> settings = nullptr)
    {
        ScanCatalogMatchSearchSection::Inputs inputs;
        inputs.recognizedName = std::move(recognizedName);
        inputs.hasAutomaticMatches = hasAutomaticMatches;
        inputs.onSelect = [this](const CatalogCardSummary& card) { picked.push_back(card); };
        inputs.onSearchFocusChanged = [this](bool focused) { focus.push_back(focused); };
        inputs.settings = std::move(settings);
        section = std::make_unique<ScanCatalogMatchSearchSection>(model, std::move(inputs));
        section->resize(480, 640);
        section->show();
    }

    bool visible(const char* name) const
    {
        const auto* widget = section->findChild<QWidget*>(name);
        return widget && widget->isVisible();
    }
    QString text(const char* name) const { return section->findChild<QLabel*>(name)->text(); }
    bool searchSettles()
    {
        timers->advance(CatalogMatchSearchModel::debounceDelay);
        // One search is two queries, a count and a page, so both must have finished. The finished
        // total runs over the repository's whole life, which makes this a wait for a fixture's
        // first search; later ones need a higher number.
        return QTest::qWaitFor([&] { return !model.isSearching() && repository->finishedCount() >= 2; }, 10000);
    }
};

TEST(ScanCatalogMatchSearchSectionTest, WithAutomaticMatchesOffersTheRecognisedNameUntilAQueryIsTyped)
{
    ScanMatchSectionFixture fixture(true);
    EXPECT_TRUE(fixture.visible("scanMatchSearch.notSeeingCard"));
    EXPECT_FALSE(fixture.visible("scanMatchSearch.noStrongMatches"));
    EXPECT_TRUE(fixture.section->quickSearchButton()->isVisible());
    EXPECT_EQ(fixture.section->quickSearchButton()->text(), "Search for Pikachu");
    EXPECT_FALSE(fixture.visible("scanMatchSearch.heading"));

    // One letter starts no search even after a second of manual time, and the offer stays.
    QTest::keyClicks(fixture.section->field(), "p");
    fixture.timers->advance(1s);
    EXPECT_TRUE(fixture.repository->queries().empty());
    EXPECT_TRUE(fixture.section->quickSearchButton()->isVisible());

    QTest::keyClicks(fixture.section->field(), "i");
    // The second letter makes the query long enough. No time has been advanced since, so the
    // heading and progress already show during the debounce.
    EXPECT_FALSE(fixture.section->quickSearchButton()->isVisible());
    EXPECT_FALSE(fixture.visible("scanMatchSearch.notSeeingCard"));
    EXPECT_TRUE(fixture.visible("scanMatchSearch.heading"));
    EXPECT_TRUE(fixture.visible("scanMatchSearch.progress"));

    fixture.section->field()->clear();
    // clear() changes the text from code, which emits textChanged but not textEdited, so the model
    // is emptied directly and the step doesn't depend on which signal the section follows.
    fixture.model.setQuery("");
    fixture.model.scheduleSearch();
    fixture.section->quickSearchButton()->click();
    EXPECT_EQ(fixture.section->field()->text(), "Pikachu");
    EXPECT_EQ(fixture.model.query(), "Pikachu");
    ASSERT_TRUE(fixture.searchSettles());
    EXPECT_EQ(fixture.section->findChildren<QPushButton*>("scanMatchSearch.row").size(), 2);
    EXPECT_FALSE(fixture.visible("scanMatchSearch.progress"));
    EXPECT_TRUE(fixture.visible("scanMatchSearch.pagination"));

    // Rows stay while a newer search runs.
    QTest::keyClicks(fixture.section->field(), " e");
    // The field now reads "Pikachu e", which would match one card, so two rows can only be the
    // earlier results. The timer hasn't moved, so the new search is still pending.
    EXPECT_TRUE(fixture.model.isSearching());
    EXPECT_EQ(fixture.section->findChildren<QPushButton*>("scanMatchSearch.row").size(), 2);
    EXPECT_FALSE(fixture.visible("scanMatchSearch.progress"));
}

TEST(ScanCatalogMatchSearchSectionTest, NoMatchesQuoteTheNormalizedQueryUnderTheStandingExplanation)
{
    ScanMatchSectionFixture fixture(false);
    // Neither card name contains "pika chu", so the search ends empty. The message quotes the text
    // with outer spaces trimmed and inner runs made one, while the model keeps what was typed.
    QTest::keyClicks(fixture.section->field(), "  pika   chu ");
    ASSERT_TRUE(fixture.searchSettles());
    EXPECT_EQ(fixture.repository->queries().size(), 2U);
    EXPECT_TRUE(fixture.visible("scanMatchSearch.noStrongMatches"));
    EXPECT_TRUE(fixture.visible("scanMatchSearch.searchPrompt"));
    EXPECT_TRUE(fixture.visible("scanMatchSearch.noResults"));
    EXPECT_EQ(fixture.text("scanMatchSearch.noResults"), "No catalog results for \u201Cpika chu\u201D");
    EXPECT_TRUE(fixture.visible("scanMatchSearch.tryAnother"));
    EXPECT_FALSE(fixture.visible("scanMatchSearch.pagination"));
    EXPECT_EQ(fixture.model.query(), "  pika   chu ");
}

TEST(ScanCatalogMatchSearchSectionTest, ClickingARowPicksItsCardAndReturnDoesNothing)
{
    ScanMatchSectionFixture fixture(true);
    QTest::keyClicks(fixture.section->field(), "Pika");
    ASSERT_TRUE(fixture.searchSettles());
    const auto results = fixture.model.results();
    const auto rows = fixture.section->findChildren<QPushButton*>("scanMatchSearch.row");
    ASSERT_EQ(rows.size(), 2);
    rows[1]->click();
    ASSERT_EQ(fixture.picked.size(), 1U);
    // Row order follows result order, so the second row stands for results[1].
    EXPECT_EQ(fixture.picked.front(), results[1]);
    EXPECT_EQ(fixture.model.query(), "Pika");
    EXPECT_EQ(fixture.model.results(), results);

    // Taken before the key press, so a query started by Return would raise the number once the
    // clock moves and events run.
    const auto queries = fixture.repository->queries().size();
    fixture.section->field()->setFocus();
    QTest::keyClick(fixture.section->field(), Qt::Key_Return);
    fixture.timers->advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.repository->queries().size(), queries);
    EXPECT_EQ(fixture.picked.size(), 1U);
}

TEST(ScanCatalogMatchSearchSectionTest, LeavingTheReviewReleasesTheSearchFocus)
{
    ScanMatchSectionFixture fixture(true);
    fixture.section->activateWindow();
    fixture.section->field()->setFocus();
    QCoreApplication::processEvents();
    fixture.section->hide();
    // Hiding takes the focus away, and the last report has to say so. The ASSERT comes first
    // because back() needs a list that isn't empty.
    ASSERT_FALSE(fixture.focus.empty());
    EXPECT_FALSE(fixture.focus.back());
}

TEST(ScanCatalogMatchSearchSectionTest, AChosenPageSizeFetchesAgainAndIsRememberedWhereSettingsExist)
{
    for (const bool withSettings : {true, false}) {
        // Made in both rounds but handed over in one. In the other the store keeps its defaults,
        // which shows that 50 isn't the default and must have come from a save.
        auto settings = std::make_shared<ScanMatchSectionSettings>();
        ScanMatchSectionFixture fixture(true, "Pikachu",
                                        withSettings ? settings : std::shared_ptr<ScanMatchSectionSettings>());
        QTest::keyClicks(fixture.section->field(), "Pika");
        ASSERT_TRUE(fixture.searchSettles());
        fixture.section->paginationBar()->model().choosePageSize(50);
        EXPECT_EQ(fixture.model.page().pageSize, 50);
        // Two queries from the typed search and two from the new page size make 4.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.repository->finishedCount() == 4; }, 10000));
        EXPECT_EQ(fixture.repository->queries().back().limit, 50);
        if (withSettings) {
            // The save may land after the fetch, so this waits instead of reading once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return settings->load().itemsPerPage == 50; }, 10000));
        } else {
            EXPECT_NE(settings->load().itemsPerPage, 50);
        }
    }
}

TEST(ScanCatalogPickRowTest, DetailLineJoinsTheKnownParts)
{
    // Absent and empty parts leave no separator behind: an empty set, an empty number and hp 40
    // give "HP 40". With no part at all, the accessible name is the card name without a comma.
    const struct {
        ScanCatalogPickRow::Content content;
        std::string detail;
    } cases[] = {
        {{.name = "Pikachu", .setName = "Jungle"}, "Jungle"},
        {{.name = "Pikachu", .setName = "Jungle", .collectorNumber = "60", .hp = 60, .rarityName = "Common"},
         "Jungle \u00B7 60 \u00B7 HP 60 \u00B7 Common"},
        {{.name = "Pikachu", .setName = "", .collectorNumber = "", .hp = 40}, "HP 40"},
        {{.name = "Pikachu", .setName = ""}, ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ScanCatalogPickRow::detailLine(testCase.content), testCase.detail);
        ScanCatalogPickRow row(testCase.content);
        EXPECT_EQ(row.accessibleName().toStdString(),
                  testCase.detail.empty() ? "Pikachu" : "Pikachu, " + testCase.detail);
    }

    auto card = scanMatchSectionCard(7, "Raichu");
    card.largeImageURL = "https://img.example/7/high.webp";
    const auto content = ScanCatalogPickRow::contentOf(card);
    // The remote address is taken from the card, while both relative paths are built from its id,
    // large as the main picture and small as its sibling.
    EXPECT_EQ(content.artwork.catalogRemoteURL, "https://img.example/7/high.webp");
    EXPECT_EQ(content.artwork.catalogRelativePath, "Images/Cards/card.s.7/large.webp");
    EXPECT_EQ(content.artwork.siblingCatalogRelativePath, "Images/Cards/card.s.7/small.webp");
}

} // namespace
} // namespace tessavane
