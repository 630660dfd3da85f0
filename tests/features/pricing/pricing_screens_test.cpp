/*
 * Tests the screens around pricing: build status, price history, price comparison, manual values
 * and the card page that links to them. The tests share one fixture database. Some write rows into
 * it with SQL before a view or view model loads; others save through a view model or the card page
 * and then read the table or the labels back. Loading and saving are asynchronous, so a test
 * either waits on the coroutine itself or polls with screensEventually. Where the expected result
 * is that nothing appears, the thread pool and the event queue are drained before the check.
 */
#include "data/database/statement_values.h"
#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "features/card_details/card_details_view.h"
#include "features/card_details/desktop_card_details_later_sheets.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/pricing/catalog_pricing_status_section.h"
#include "features/pricing/compare_prices_view.h"
#include "features/pricing/manual_value_view.h"
#include "features/pricing/price_history_view.h"
#include "foundation/scoped_icu_locale.h"
#include "support/manual_timer_source.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace PricingKeys = testing::CatalogFixtureKeys;
using namespace std::chrono_literals;

// Runs the event loop between polls and returns false after 10 seconds, so a load that never
// finishes fails the test instead of blocking it.
bool screensEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

class PricingScreensTest : public ::testing::Test {
protected:
    // Waits for worker tasks while the database they may be using still exists, then delivers the
    // events they queued.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Leaves the listings provider unset; the listings test adds its own to the returned copy.
    PricingScreenDependencies dependencies()
    {
        PricingScreenDependencies result;
        result.store = store;
        result.database = fixture.database;
        result.webSearchEndpoint = "https://web.example";
        return result;
    }

    SQLiteDatabase& database() { return fixture.catalog.database(); }

    // Inserts one price snapshot taken the given time ago. A missing market or trend price is
    // stored as NULL. The hash is built from the id, so snapshots with different ids also differ
    // in their hash, and the marketplace id doubles as its name.
    void addSnapshot(const std::string& id, const char* card, const char* marketplace, const char* currency,
                     std::optional<const char*> market, std::optional<const char*> trend, std::chrono::hours age)
    {
        const std::string retrieved = ISO8601::string(Timestamp(std::chrono::system_clock::now()) - age);
        database().run("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, trend_text, "
                       "retrieved_at, observation_hash, data_source, marketplace_name) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "?, 'test', ?);",
                       [&](SQLiteStatement& statement) {
                           // The nine values follow the order of the column list. The data source
                           // is a literal in the SQL and takes no placeholder, so the name comes
                           // directly after the hash.
                           bindAll(statement, id, std::string(card), std::string(marketplace), std::string(currency),
                                   market ? std::optional<std::string>(*market) : std::nullopt,
                                   trend ? std::optional<std::string>(*trend) : std::nullopt, retrieved, "hash-" + id,
                                   std::string(marketplace));
                       });
    }

    // Returns the lowest item id for the card, so repeated calls pick the same copy. The card must
    // have a copy in the collection, since front() needs at least one row. Parameters are numbered
    // from 1 here but result columns from 0.
    std::string ownedItem(const char* card)
    {
        return database()
            .query(
                "SELECT id FROM collection_items WHERE card_id = ? ORDER BY id LIMIT 1;",
                [&](SQLiteStatement& statement) { statement.bind(std::string(card), 1); },
                [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .front();
    }

    testing::CollectionItemModelFixture fixture;
    // Aliases an empty shared_ptr: it points at the fixture's repository without owning it, so
    // dropping the last copy deletes nothing. The repository therefore has to outlive whatever
    // holds this pointer, which is why the fixture is declared first.
    std::shared_ptr<SQLiteCardRepository> store{std::shared_ptr<void>(), &fixture.repository};
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
};

// ---- Price-build status ----

TEST_F(PricingScreensTest, TheStatusSectionOffersTheButtonsOfItsStatusAndCallsItsHost)
{
    int resumes = 0;
    int stops = 0;
    // The callbacks just count. Clicking stop does not change the section's status by itself; the
    // buttons change when the next snapshot is set.
    CatalogPricingStatusSection section({.compact = true},
                                        {.onStop = [&] { ++stops; }, .onResume = [&] { ++resumes; }});
    CatalogPriceBuildSnapshot snapshot;
    snapshot.record.status = CatalogPriceBuildStatus::paused;
    section.model().setSnapshot(snapshot);
    ASSERT_NE(section.button(CatalogPriceBuildControl::resume), nullptr);
    ASSERT_NE(section.button(CatalogPriceBuildControl::stop), nullptr);
    EXPECT_EQ(section.button(CatalogPriceBuildControl::pause), nullptr);
    section.button(CatalogPriceBuildControl::resume)->click();
    section.button(CatalogPriceBuildControl::stop)->click();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(stops, 1);

    // A stopped build can still be resumed but not stopped again. The buttons are asked for anew,
    // as the earlier ones belong to the paused state.
    snapshot.record.status = CatalogPriceBuildStatus::stopped;
    section.model().setSnapshot(snapshot);
    EXPECT_NE(section.button(CatalogPriceBuildControl::resume), nullptr);
    EXPECT_EQ(section.button(CatalogPriceBuildControl::stop), nullptr);
}

TEST_F(PricingScreensTest, TheStatusSectionCountsDownFromItsClock)
{
    testing::ScopedICULocale locale("en_US");
    const Timestamp now = std::chrono::system_clock::now();
    // A clock fixed at now makes the countdown exact, however long the test takes to reach the
    // check.
    CatalogPricingStatusSection section({.showCoverage = true, .showsStart = true}, {}, [now] { return now; });
    CatalogPriceBuildSnapshot snapshot;
    snapshot.record.status = CatalogPriceBuildStatus::running;
    // The total shown is completed plus remaining, 90 + 20 = 110, and not the eligible count of
    // 100. The three numbers disagree on purpose so that the texts below tell the two apart.
    snapshot.record.totalEligible = 100;
    snapshot.record.completedCount = 90;
    snapshot.record.remainingCount = 20;
    // 3725 seconds are 62 * 60 + 5, and the label keeps counting in minutes past the hour: 62m 5s,
    // not 1h 2m 5s.
    snapshot.nextAllowedAt = now + 3725s;
    section.model().setSnapshot(snapshot);
    ASSERT_NE(section.nextUpdateLabel(), nullptr);
    EXPECT_EQ(section.nextUpdateLabel()->text(), "Next update in 62m 5s");
    EXPECT_TRUE(section.shownTexts().contains("90 of 110 processed"));
    EXPECT_TRUE(section.shownTexts().contains("90 / 110"));

    // With less than a whole second left there is nothing to count down, so the label goes away
    // instead of showing zero.
    snapshot.nextAllowedAt = now + 400ms;
    section.model().setSnapshot(snapshot);
    EXPECT_EQ(section.nextUpdateLabel(), nullptr);
}

// ---- Price history ----

TEST_F(PricingScreensTest, TheHistoryChartsTwoUsablePointsAndNotOne)
{
    addSnapshot("one", PricingKeys::pikachuBase, "mkt-tcgplayer", "USD", "2", std::nullopt, 48h);
    PriceHistoryView view(CardID(PricingKeys::pikachuBase), std::nullopt, dependencies());
    view.show();
    ASSERT_TRUE(screensEventually([&] { return view.model().marketplaceID().has_value(); }));
    // The marketplace can be chosen before its points have loaded. A chart that must stay absent
    // cannot be waited for, so pending work is drained first; without that the check could pass
    // merely by being early.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.showsChart());
    EXPECT_TRUE(view.findChild<QLabel*>("pricing.history.notEnough")->isVisibleTo(&view));

    // A second snapshot without a market price is plotted at its trend.
    addSnapshot("two", PricingKeys::pikachuBase, "mkt-tcgplayer", "USD", std::nullopt, "3.5", 24h);
    // Setting the range makes the model read the snapshots again, so the new row has to be
    // inserted before this call.
    view.model().setRange(PriceHistoryRange::ninetyDays);
    ASSERT_TRUE(screensEventually([&] { return view.showsChart(); }));
    const auto points = view.plottedPoints();
    ASSERT_EQ(points.size(), 2);
    // Points run from oldest to newest: the 48-hour-old market price of 2 comes first, and the
    // 24-hour-old snapshot, with no market price, is drawn at its trend of 3.5.
    EXPECT_DOUBLE_EQ(points[1].y(), 3.5);
    EXPECT_FALSE(view.marketplacePicker()->isVisibleTo(&view));
}

TEST_F(PricingScreensTest, TwoCurrenciesInTheRangeLeaveTheChartEmpty)
{
    addSnapshot("usd", PricingKeys::pikachuBase, "mkt-tcgplayer", "USD", "2", std::nullopt, 48h);
    // Two snapshots would be enough for a chart, so it is the second currency that empties it. The
    // model drops all points rather than keep those of one currency or put 2 USD and 3 EUR on one
    // scale.
    addSnapshot("eur", PricingKeys::pikachuBase, "mkt-tcgplayer", "EUR", "3", std::nullopt, 24h);
    PriceHistoryViewModel model(CardID(PricingKeys::pikachuBase), std::nullopt, dependencies());
    QCoro::waitFor(model.load());
    ASSERT_TRUE(screensEventually([&] { return model.marketplaceID().has_value(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.points().empty());
}

// ---- Price comparison ----

TEST_F(PricingScreensTest, AComparisonListsTheMarketplacesByNameAndOpensOnlyWebAddresses)
{
    // Both stored product addresses have schemes other than http or https. The comparison still
    // lists these marketplaces, and their links must lead to https addresses instead.
    database().run("INSERT INTO marketplace_products (id, card_id, marketplace_id, product_url, match_type) VALUES "
                   "('p1', ?, 'mkt-tcgplayer', 'javascript:alert(1)', 'exact'), "
                   "('p2', ?, 'mkt-cardmarket', 'file:///etc/passwd', 'provider_mapping');",
                   [](SQLiteStatement& statement) {
                       bindAll(statement, std::string(PricingKeys::pikachuBase), std::string(PricingKeys::pikachuBase));
                   });
    std::vector<QUrl> opened;
    // Takes the place of the system's URL opener: it records the address and reports success, so
    // no browser starts.
    ComparePricesView view(CardID(PricingKeys::pikachuBase), dependencies(), [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    view.show();
    ASSERT_TRUE(screensEventually([&] { return !view.model().comparisons().empty(); }));
    std::vector<std::string> names;
    for (const auto& comparison : view.model().comparisons()) {
        names.push_back(comparison.marketplace.name);
        // Holds for TCGplayer too, although its stored row says 'exact'.
        EXPECT_FALSE(comparison.isExactMatch) << comparison.marketplace.name;
    }
    // The order is case-sensitive: in byte order the lower-case "eBay" comes after the names that
    // start with a capital.
    EXPECT_EQ(names, (std::vector<std::string>{"Cardmarket", "PriceCharting", "TCGplayer", "eBay"}));
    // Three reference cards and eBay's search-link row.
    EXPECT_EQ(view.model().referenceComparisons().size(), 3u);
    EXPECT_EQ(view.model().listingComparisons().size(), 1u);

    for (QAbstractButton* link : view.links()) {
        link->click();
    }
    // Three reference links and one listing link make four; a link that opened nothing would lower
    // the count.
    ASSERT_EQ(opened.size(), 4u);
    for (const QUrl& url : opened) {
        EXPECT_TRUE(url.scheme() == "https") << url.toString().toStdString();
    }
}

TEST_F(PricingScreensTest, TheListingTogglesKeepRawOrGradedListings)
{
    // One listing of each kind: raw, graded, and one whose kind is not given.
    MarketplaceListing raw{.id = "1", .askingPrice = Decimal(5), .currency = "USD", .cardKind = ListingCardKind::raw};
    MarketplaceListing graded{.id = "2", .currency = "USD", .cardKind = ListingCardKind::graded, .grade = "9"};
    MarketplaceListing unknown{.id = "3", .currency = "USD"};
    // The function hands back fixed listings, so no request is made. It captures them by value and
    // so does not depend on this test's locals when it is called.
    auto listings = std::make_shared<EBayMarketplaceProvider>(
        EBayMarketplaceProvider::marketplaceFrom({}), nullptr, [=](const PricingRequest&) {
            return std::vector<MarketplaceListing>{raw, graded, unknown};
        });
    auto screens = dependencies();
    screens.listings = listings;
    ComparePricesViewModel model(CardID(PricingKeys::pikachuBase), screens);
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.filteredListings().size(), 3u);
    model.setShowRawOnly(true);
    // The listing of unknown kind is dropped along with the graded one, leaving id 1.
    ASSERT_EQ(model.filteredListings().size(), 1u);
    EXPECT_EQ(model.filteredListings()[0].id, "1");
    // The toggles combine, and turning on the second does not turn off the first. No listing is
    // both raw and graded, so none is left.
    model.setShowGradedOnly(true);
    EXPECT_TRUE(model.filteredListings().empty());
    EXPECT_EQ(ComparePricesViewModel::gradingText(graded), "9");
}

// ---- Manual value ----

TEST_F(PricingScreensTest, SavingTwiceKeepsOneValuationRowAndAnAmountWithoutDigitsSavesNone)
{
    // Both the lookup and the id must succeed, as the result is dereferenced without a check.
    const auto item = *fixture.repository.collection()->item(CollectionItemID(ownedItem(PricingKeys::pikachuBase)));
    ManualValueViewModel model(item.item, store, &center);
    model.amount = "12.5";
    model.preference = ItemValuationPreference::manual;
    EXPECT_TRUE(QCoro::waitFor(model.save()));
    // Text without digits counts as no amount. The save succeeds and clears the stored 12.5 to
    // NULL in the same row, while the source stays manual.
    model.amount = "n/a";
    EXPECT_TRUE(QCoro::waitFor(model.save()));
    // Reads the table directly, because a second valuation row for the item might not be
    // noticeable through the model.
    const auto rows = [&] {
        return database().query(
            "SELECT manual_estimated_value, valuation_source FROM collection_item_valuations WHERE "
            "collection_item_id = ?;",
            [&](SQLiteStatement& statement) { statement.bind(item.item.id.rawValue(), 1); },
            [](SQLiteStatement& row) {
                return std::pair{row.text(0), row.text(1).value_or("")};
            });
    };
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].first, std::nullopt);
    EXPECT_EQ(rows()[0].second, "manual");

    // Digits that do not read as one number save nothing and say so.
    model.amount = "12,5,0";
    EXPECT_FALSE(QCoro::waitFor(model.save()));
    ASSERT_TRUE(center.current().has_value());
    EXPECT_EQ(center.current()->kind, UserActionFeedbackKind::error);
}

TEST_F(PricingScreensTest, TypingAValueMakesTheSourceManual)
{
    const auto item = *fixture.repository.collection()->item(CollectionItemID(ownedItem(PricingKeys::pikachuBase)));
    // Typing a real value switches automatic to manual, while blank or empty text leaves the
    // choice alone. Clearing the field does not switch manual back to automatic.
    const struct {
        ItemValuationPreference before;
        const char* typed;
        ItemValuationPreference after;
    } cases[] = {
        {ItemValuationPreference::automatic, "12", ItemValuationPreference::manual},
        {ItemValuationPreference::automatic, "  ", ItemValuationPreference::automatic},
        {ItemValuationPreference::automatic, "", ItemValuationPreference::automatic},
        {ItemValuationPreference::manual, "", ItemValuationPreference::manual},
    };
    for (const auto& testCase : cases) {
        // A new model for each case, so the preference and amount of the previous one cannot carry
        // over.
        ManualValueViewModel model(item.item, store, &center);
        model.preference = testCase.before;
        model.editAmount(testCase.typed);
        EXPECT_EQ(model.preference, testCase.after) << testCase.typed;
        // The text is kept exactly as typed, spaces included.
        EXPECT_EQ(model.amount, testCase.typed);
    }
}

TEST_F(PricingScreensTest, TheCardPagesManualValueSheetSavesAndThePageShowsTheValue)
{
    // The page formats the saved amount by locale, and the last check looks for "$12.34".
    testing::ScopedICULocale locale("en_US");
    CardDetailsPageServices services;
    CardDetailsDependencies cardDependencies;
    cardDependencies.store = store;
    cardDependencies.database = fixture.database;
    cardDependencies.notifications = &fixture.notifications;
    services.dependencies = cardDependencies;
    services.collectionItems = fixture.services();
    services.feedback = &center;
    // Provides the sheets the page can open, the manual value editor among them. It gets the same
    // store as the page, so a value saved in the sheet is there for the page to read.
    services.laterSheets = std::make_shared<DesktopCardDetailsLaterSheets>(
        DesktopCardDetailsLaterSheets::Services{.store = store, .feedback = &center});
    // Declared before the page because the callbacks hold it by reference and the page keeps those
    // callbacks.
    std::vector<std::string> pushed;
    services.openComparePrices = [&](const CardID& card) { pushed.push_back("compare " + card.rawValue()); };
    services.openPriceHistory = [&](const CardID& card, const std::optional<CardVariantID>&) {
        pushed.push_back("history " + card.rawValue());
    };
    CardDetailsView page(CardDetailsIdentity::owned(CollectionItemID(ownedItem(PricingKeys::pikachuBase))),
                         CardDetailOrigin::pricing, services);
    page.resize(900, 1200);
    page.show();
    ASSERT_TRUE(screensEventually([&] { return page.state() == CardDetailsView::State::loaded; }));

    // The buttons are clicked in this order, and the list compared below depends on it.
    for (const char* control : {"cardDetails.comparePrices", "cardDetails.priceHistory"}) {
        auto* button = page.findChild<QAbstractButton*>(control);
        ASSERT_NE(button, nullptr) << control;
        EXPECT_TRUE(button->isVisibleTo(&page)) << control;
        button->click();
    }
    EXPECT_EQ(pushed, (std::vector<std::string>{std::string("compare ") + PricingKeys::pikachuBase,
                                                std::string("history ") + PricingKeys::pikachuBase}));

    auto* setManual = page.findChild<QAbstractButton*>("cardDetails.setManualValue");
    ASSERT_NE(setManual, nullptr);
    ASSERT_TRUE(setManual->isVisibleTo(&page));
    setManual->click();
    ManualValueView* editor = nullptr;
    // The sheet may appear after the click has returned and in a window of its own, so all
    // top-level windows are searched on each poll. Hidden windows are skipped.
    ASSERT_TRUE(screensEventually([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = window->findChild<ManualValueView*>(); found && window->isVisible()) {
                editor = found;
            }
        }
        return editor != nullptr;
    }));
    // The sheet opens on the copy's source; typing a value makes the value the one used.
    EXPECT_EQ(editor->sourcePicker()->currentData().toInt(), static_cast<int>(ItemValuationPreference::automatic));
    // Sends real key events, because setting the text from code would not emit QLineEdit's
    // textEdited signal as typing does.
    QTest::keyClicks(editor->amountField(), "12.34");
    EXPECT_EQ(editor->sourcePicker()->currentData().toInt(), static_cast<int>(ItemValuationPreference::manual));
    editor->saveButton()->click();

    // Searches the page's labels afresh on each poll, since the page may rebuild them when it
    // reloads.
    const auto shows = [&](const QString& text) {
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text().contains(text)) {
                return true;
            }
        }
        return false;
    };
    // Nothing tells the page to reload here; the saved value has to reach it without help from the
    // test.
    EXPECT_TRUE(screensEventually([&] { return shows("$12.34"); }));
}

} // namespace
} // namespace tessavane
