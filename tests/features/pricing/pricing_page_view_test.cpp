/*
 * Tests the pricing page, from its column breakpoints up to clicks on a live page. Three tests
 * call the table helpers directly; the others build a PricingPageView over the shared fixture,
 * show it, wait for it to load, then drive its widgets or its model and read the outcome from the
 * widgets, the model, the feedback center or the counting price source. Ledger answers and build
 * snapshots are set on the fixture before the page is built, so that its first load finds them.
 * Loads and refreshes finish later on the event loop, so their results are waited for rather than
 * read straight after a click.
 */
#include "data/repositories/sqlite_pricing_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/pricing/catalog_pricing_status_section.h"
#include "features/pricing/pricing_metric_row.h"
#include "features/pricing/pricing_page_fixture.h"
#include "features/pricing/pricing_page_toolbar.h"
#include "features/pricing/pricing_page_view.h"
#include "features/pricing/pricing_tables.h"
#include "foundation/errors/app_error.h"
#include "foundation/scoped_icu_locale.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "support/manual_timer_source.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Keeps the event loop turning while it polls, so queued signals and finished worker tasks can
// reach the page. Gives up after 10 seconds and returns false, which the calling ASSERT_TRUE turns
// into a failure instead of a hang.
bool pageEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A price source that is asked and fails, or finds nothing.
class CountingPriceSource final : public PricingProvider {
public:
    explicit CountingPriceSource(bool fails)
        : m_fails(fails)
    {
    }
    std::string sourceName() const override { return "counting"; }
    std::string providerID() const override { return PricingProviderID::tcgdex; }
    std::vector<NormalizedMarketQuote> quotes(const PricingRequest&, const PricingRequestContext&) override
    {
        // Counted before the throw, so a request that fails is counted like one that finds
        // nothing.
        ++asked;
        if (m_fails) {
            throw AppError::apiUnavailable("counting");
        }
        // An empty list is a completed answer, not an error: a refresh that gets it still ends in
        // success feedback.
        return {};
    }

    // Atomic because the request may run on another thread than the test that reads the count.
    std::atomic<int> asked = 0;

private:
    bool m_fails;
};

// Pins the two breakpoints from both sides. The lower one, 820, brings in variant, quantity and
// total value and ends the compact buttons; the upper one, 1180, adds series.
TEST(PricingTableColumnsTest, ColumnsFollowTheWidthBreakpoints)
{
    using Column = PricingLedgerColumn;
    const auto has = [](double width, Column column) {
        const auto columns = PricingTableColumns::ledger(width);
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    };
    struct Case {
        double width;
        bool medium;
        bool series;
        bool compact;
    };
    // Both limits are inclusive: 819.9 is still compact while 820 has the medium columns, and
    // 1179.9 lacks series while 1180 has it. A table that has no measured width yet is laid out as
    // a medium one, with full buttons and no series.
    const Case cases[] = {{819.9, false, false, true},
                          {820, true, false, false},
                          {PricingTableColumns::unmeasuredWidth, true, false, false},
                          {1179.9, true, false, false},
                          {1180, true, true, false}};
    for (const Case& test : cases) {
        for (const Column column : {Column::variant, Column::quantity, Column::totalValue}) {
            EXPECT_EQ(has(test.width, column), test.medium) << test.width;
        }
        EXPECT_EQ(has(test.width, Column::series), test.series) << test.width;
        EXPECT_EQ(PricingTableColumns::compactButtons(test.width), test.compact) << test.width;
        // The missing-prices table shares the lower breakpoint, so its variant column has to come
        // and go with the ledger's.
        const auto missing = PricingTableColumns::missing(test.width);
        EXPECT_EQ(std::find(missing.begin(), missing.end(), PricingMissingColumn::variant) != missing.end(),
                  test.medium)
            << test.width;
    }
}

TEST(PricingTableColumnsTest, LedgerCellsShowPlainQuantitiesAndDashesForAbsentValues)
{
    // Fixes the number format; "$2.00" below would read differently in another locale.
    testing::ScopedICULocale locale("en_US");
    CollectionPricingLedgerRow row;
    row.id = CollectionItemID("i");
    row.title = "Pikachu";
    row.quantity = 1234;
    // The unit price is set but the row's total value is not. The total cell then shows a dash; it
    // is not worked out as 1234 times 2.
    row.marketPrice = Decimal(2);
    row.currency = "USD";
    PricingLedgerTableModel cells;
    // 1180 is the narrowest width that includes series. With a narrower one columnIndex would have
    // no value for that column, and the lambda below dereferences it unchecked.
    cells.setContent({row}, PricingTableColumns::ledger(1180));
    const auto text = [&](PricingLedgerColumn column) {
        return cells.data(cells.index(0, *cells.columnIndex(column)), Qt::DisplayRole).toString();
    };
    // A quantity gets no thousands separator, even in en_US, where a grouped number would read
    // "1,234".
    EXPECT_EQ(text(PricingLedgerColumn::quantity), "1234");
    EXPECT_EQ(text(PricingLedgerColumn::marketPrice), "$2.00");
    EXPECT_EQ(text(PricingLedgerColumn::totalValue), QStringLiteral("\u2014"));
    EXPECT_EQ(text(PricingLedgerColumn::series), QStringLiteral("\u2014"));
}

class PricingPageViewTest : public ::testing::Test {
protected:
    // Runs after the test's page is destroyed but while the fixture members still exist. Pool
    // tasks are finished first and the events they posted are delivered next; the other way round,
    // a late task could post an event that outlives the fixture.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Swaps the fixture's coordinator for one whose sole provider is a new counting source, while
    // quotes still go to the fixture's own pricing store. It also sets the source member, so call
    // it before reading source->asked; a second call would replace the counter.
    PricingPageDependencies dependencies(bool sourceFails)
    {
        source = std::make_shared<CountingPriceSource>(sourceFails);
        auto result = fixture.dependencies();
        result.coordinator = std::make_shared<PricingRequestCoordinator>(
            std::vector<std::shared_ptr<PricingProvider>>{source}, fixture.store->pricing());
        return result;
    }

    testing::PricingPageFixture fixture;
    std::shared_ptr<CountingPriceSource> source;
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
};

TEST_F(PricingPageViewTest, WithoutDependenciesThePageStaysOnItsSpinner)
{
    // With empty dependencies no model is made, so model() stays null after events have run. The
    // title does not depend on the model.
    PricingPageView page(PricingPageTab::priced, std::nullopt, {});
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.model(), nullptr);
    EXPECT_EQ(page.navigationTitle(), "Pricing");
}

TEST_F(PricingPageViewTest, TheMissingTabListsCatalogRowsWhoseRefreshButtonAsksForTheirPrice)
{
    PricingPageView page(PricingPageTab::priced, dependencies(false), {.feedback = &center});
    page.resize(1200, 800);
    page.show();
    // The model is null at first, so the pointer is tested before isLoading is called.
    ASSERT_TRUE(pageEventually([&] { return page.model() && !page.model()->isLoading(); }));
    PricingPageContent* content = page.content();
    ASSERT_NE(content, nullptr);
    auto* picker = content->findChild<QWidget*>("pricing-tab-picker");
    ASSERT_NE(picker, nullptr);
    // isVisibleTo asks whether the widget would show along with the page, so the answer does not
    // hang on the window system having exposed the window.
    EXPECT_TRUE(picker->isVisibleTo(&page));
    for (const char* control : {"pricing-search", "pricing-status-filter", "pricing-sort-button",
                                "pricing-refresh-missing", "pricing-build-toggle"}) {
        auto* widget = content->findChild<QWidget*>(control);
        ASSERT_NE(widget, nullptr) << control;
        EXPECT_TRUE(widget->isVisibleTo(&page)) << control;
    }

    content->tabButton(PricingPageTab::missing)->click();
    // The tab can switch before its rows arrive, so the wait covers both; refreshButton(0) needs a
    // first row.
    ASSERT_TRUE(pageEventually([&] {
        return content->missingTable()->isVisibleTo(&page) && content->missingTable()->cells().rowCount() > 0;
    }));
    QAbstractButton* refresh = content->missingTable()->refreshButton(0);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->objectName(), "pricing-refresh-row");
    refresh->click();
    ASSERT_TRUE(
        pageEventually([&] { return center.current() && center.current()->kind == UserActionFeedbackKind::success; }));
    // The counter covers the page's whole life: loading the page and switching tabs asked for no
    // price, and the click asked once.
    EXPECT_EQ(source->asked, 1);
    EXPECT_TRUE(page.model()->refreshes().refreshingRowIDs().empty());
}

TEST_F(PricingPageViewTest, TheListSaysWhetherItIsTheCollectionOrTheCatalogAsTheMetricsSwitchBetweenThem)
{
    PricingPageView page(PricingPageTab::priced, dependencies(false), {.feedback = &center});
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(pageEventually([&] { return page.model() && !page.model()->isLoading(); }));
    // The label is fetched once and read after both switches, so the page has to update this label
    // in place rather than replace it.
    QLabel* scope = page.content()->scopeLabel();
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->isVisibleTo(&page));
    EXPECT_EQ(scope->text(), localizedText("pricing.scope_collection"));

    page.model()->showCatalogMissing();
    ASSERT_TRUE(pageEventually([&] { return scope->text() == localizedText("pricing.scope_catalog"); }));
    page.model()->showCollectionMissing();
    ASSERT_TRUE(pageEventually([&] { return scope->text() == localizedText("pricing.scope_collection"); }));
}

TEST(PricingLedgerStatusTest, AValueSetByHandIsNamedSoAndNotAsAMarketPrice)
{
    // The one row is filled step by step: no price reads as missing, a price of 4 from a market
    // reads as priced, and the same 4 with a manual source reads as a manual value. Only the
    // source differs between the last two.
    CollectionPricingLedgerRow row;
    row.currency = "USD";
    EXPECT_EQ(PricingLedgerTableModel::statusText(row), localizedText("pricing.build.row_missing"));
    row.marketPrice = Decimal::fromString("4");
    row.valueSource = ValuationSourceKind::tcgplayerMarket;
    EXPECT_EQ(PricingLedgerTableModel::statusText(row), localizedText("pricing.build.row_priced"));
    row.valueSource = ValuationSourceKind::manual;
    EXPECT_EQ(PricingLedgerTableModel::statusText(row), localizedText("pricing.manual_value"));
}

TEST_F(PricingPageViewTest, ARefreshWhoseSourceFailsShowsTheErrorBanner)
{
    // Opens straight on the missing tab, so the rows load without a tab click.
    PricingPageView page(PricingPageTab::missing, dependencies(true), {.feedback = &center});
    page.resize(900, 800);
    page.show();
    ASSERT_TRUE(pageEventually([&] { return page.content() && page.content()->missingTable()->cells().rowCount(); }));
    page.content()->missingTable()->refreshButton(0)->click();
    ASSERT_TRUE(
        pageEventually([&] { return center.current() && center.current()->kind == UserActionFeedbackKind::error; }));
    EXPECT_EQ(center.current()->title, "Unable to refresh the price");
}

TEST_F(PricingPageViewTest, TheTablesDropColumnsAsThePageNarrows)
{
    // Has to come before the page is shown, since the first load uses this answer. Row 0 of it
    // must be unpriced, or there would be no refresh button to check at the end.
    fixture.repository->answerLedgers({testing::pricingLedgerWithMissing(3)});
    PricingPageView page(PricingPageTab::all, dependencies(false), {.feedback = &center});
    page.resize(1300, 800);
    page.show();
    ASSERT_TRUE(pageEventually([&] { return page.content() && page.content()->ledgerTable()->cells().rowCount(); }));
    PricingPageContent& content = *page.content();
    const auto hasColumn = [&](PricingLedgerColumn column) {
        return content.ledgerTable()->cells().columnIndex(column).has_value();
    };
    EXPECT_TRUE(hasColumn(PricingLedgerColumn::series));
    // Sets the width the breakpoints are tested against without resizing the window. QWidget sizes
    // are whole pixels, so 819.9 could not be reached through resize.
    content.setContentWidth(820);
    EXPECT_TRUE(hasColumn(PricingLedgerColumn::variant));
    EXPECT_TRUE(hasColumn(PricingLedgerColumn::quantity));
    EXPECT_TRUE(hasColumn(PricingLedgerColumn::totalValue));
    EXPECT_FALSE(hasColumn(PricingLedgerColumn::series));
    content.setContentWidth(819.9);
    EXPECT_FALSE(hasColumn(PricingLedgerColumn::variant));
    EXPECT_FALSE(hasColumn(PricingLedgerColumn::quantity));
    EXPECT_FALSE(hasColumn(PricingLedgerColumn::totalValue));
    // Unpriced rows get a compact refresh button.
    QAbstractButton* refresh = content.ledgerTable()->refreshButton(0);
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->text().isEmpty());
}

TEST_F(PricingPageViewTest, TheBuildBannerShowsWhileTheBuildRunsAndItsControlsCallTheBuild)
{
    CatalogPriceBuildSnapshot snapshot;
    snapshot.record.status = CatalogPriceBuildStatus::running;
    // The page must find a running build when it loads; that is what brings up the banner without
    // a click on the toggle.
    fixture.build->setSnapshot(snapshot);
    PricingPageView page(PricingPageTab::priced, dependencies(false), {.feedback = &center});
    page.show();
    ASSERT_TRUE(pageEventually([&] { return page.content() && page.content()->showsBuildBanner(); }));
    auto* pause = page.content()->findChild<QAbstractButton*>("catalog-price-build-pause");
    ASSERT_NE(pause, nullptr);
    pause->click();
    // The banner's buttons depend on the build's status, so the test looks them up by name after
    // each change instead of keeping pointers to them.
    ASSERT_TRUE(pageEventually(
        [&] { return page.content()->findChild<QAbstractButton*>("catalog-price-build-resume") != nullptr; }));
    EXPECT_EQ(fixture.build->pauses, 1);
    EXPECT_TRUE(page.content()->showsBuildBanner());
    EXPECT_NE(page.content()->findChild<QAbstractButton*>("catalog-price-build-stop"), nullptr);

    // Stopping hides the banner, but the toolbar toggle can bring it back, now offering resume.
    // The toggle acts at once, so nothing is waited for after it.
    page.content()->findChild<QAbstractButton*>("catalog-price-build-stop")->click();
    ASSERT_TRUE(pageEventually([&] { return !page.content()->showsBuildBanner(); }));
    page.content()->toolbar()->buildToggle()->click();
    EXPECT_TRUE(page.content()->showsBuildBanner());
    EXPECT_NE(page.content()->findChild<QAbstractButton*>("catalog-price-build-resume"), nullptr);
}

TEST_F(PricingPageViewTest, ClearFiltersShowsOnlyWhileSomethingIsFilteredAndClearsIt)
{
    PricingPageView page(PricingPageTab::priced, dependencies(false), {.feedback = &center});
    page.show();
    // Waits for the model but not for its rows, because the filters work without them.
    ASSERT_TRUE(pageEventually([&] { return page.model() != nullptr; }));
    PricingPageToolbar& toolbar = *page.content()->toolbar();
    EXPECT_FALSE(toolbar.clearFiltersButton()->isVisibleTo(&page));
    // The button follows the search text synchronously, both when it is set here and when the
    // click clears it.
    page.model()->scope().setSearchText("pika");
    EXPECT_TRUE(toolbar.clearFiltersButton()->isVisibleTo(&page));
    EXPECT_EQ(toolbar.clearFiltersButton()->objectName(), "pricing-clear-filters");
    toolbar.clearFiltersButton()->click();
    EXPECT_EQ(page.model()->scope().searchText(), "");
    EXPECT_FALSE(toolbar.clearFiltersButton()->isVisibleTo(&page));
}

} // namespace
} // namespace tessavane
