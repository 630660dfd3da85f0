/*
 * Checks the missing cards and checklist models without any widgets, on rows read from a fixture
 * database. Loading is a coroutine, and the tests run it to its end with QCoro::waitFor, so the
 * result can be compared on the next line. Sorting, paging and opening a row act on what is
 * already loaded and need no wait. Where a test changes the database afterwards, it loads again to
 * see the effect.
 */
#include "features/intelligence/missing_cards_view_model.h"
#include "features/intelligence/set_checklist_view_model.h"
#include "features/intelligence/set_intelligence_fixture.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"

#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane {
namespace {

using testing::SetIntelligenceFixture;

const SetID sixtySet("set.test.sixty");

TEST(MissingCardsViewModelTest, FreshModelListsMissingCardsByNumberTwentyFivePerPage)
{
    SetIntelligenceFixture fixture;
    fixture.own("card.test.sixty-2");
    MissingCardsViewModel model(fixture.services(), sixtySet);
    // Before the first load there is no set name, so the subtitle is the count alone.
    EXPECT_EQ(model.subtitleText(), "0 missing");
    QCoro::waitFor(model.load(true));
    // The model holds the whole list, 60 cards less the owned one, while the page describes which
    // 25 of them are on show.
    ASSERT_EQ(model.rows().size(), 59U);
    EXPECT_EQ(model.rows()[0].summary.id.rawValue(), "card.test.sixty-1");
    EXPECT_EQ(model.rows()[1].summary.id.rawValue(), "card.test.sixty-3");
    EXPECT_EQ(model.page().pageSize, 25);
    EXPECT_EQ(model.page().totalCount, 59);
    EXPECT_EQ(model.subtitleText(), "Sixty · 59 missing");
    EXPECT_FALSE(model.errorText());

    // Core-only with secret-only lists nothing, from the first page.
    model.setPage({25, 2, 59});
    // A copy of the current filter is edited, so the fields not named here keep their values.
    MissingCardFilter filter = model.filter();
    filter.coreOnly = true;
    filter.secretOnly = true;
    // No card is both core and secret, so the list comes back empty, and the page index falls from
    // 2 to 0 with the new filter.
    QCoro::waitFor(model.applyFilter(filter));
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(model.page().pageIndex, 0);
}

TEST(MissingCardsViewModelTest, AListCountedAgainstTheSetPagesCompletionListsWhatThatCompletionMisses)
{
    SetIntelligenceFixture fixture;
    fixture.own("card.test.sixty-2");
    // The set page's core completion reads 1 / 50, so its list holds 49 cards; the plain list holds every other one.
    const std::vector<std::pair<std::optional<CompletionMode>, std::size_t>> cases{
        {CompletionMode::core, 49U}, {CompletionMode::full, 59U}, {std::nullopt, 59U}};
    for (const auto& [mode, missing] : cases) {
        // A new model for each case, with its filter given at construction, so the first load
        // already uses it and nothing carries over from the case before.
        MissingCardsViewModel model(fixture.services(), sixtySet, nullptr, MissingCardsViewModel::filterCounting(mode));
        QCoro::waitFor(model.load(true));
        EXPECT_EQ(model.rows().size(), missing);
        EXPECT_EQ(model.subtitleText(), "Sixty · " + std::to_string(missing) + " missing");
    }
    // The set has no variants here, so for master mode only the flag in the filter is checked and
    // nothing is loaded.
    EXPECT_TRUE(MissingCardsViewModel::filterCounting(CompletionMode::master).masterOnly);
}

TEST(MissingCardsViewModelTest, ValueSortsPutUnpricedCardsLastWhateverTheDirection)
{
    SetIntelligenceFixture fixture;
    // Two of the 60 cards get a price, card 5 at 3 and card 9 at 7.5. The other 58 must follow
    // them in both value orders.
    fixture.db().execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, market, "
                         "retrieved_at, observation_hash) VALUES "
                         "('p1', 'card.test.sixty-5', 'mkt-tcgplayer', 'USD', '3', 3, '2024-01-01', 'a'), "
                         "('p2', 'card.test.sixty-9', 'mkt-tcgplayer', 'USD', '7.5', 7.5, '2024-01-01', 'b');");
    MissingCardsViewModel model(fixture.services(), sixtySet);
    QCoro::waitFor(model.load(true));
    // Turns the direction off first, to show that a value sort ignores it: the flag stays false,
    // yet the cheaper card 5 comes before card 9.
    model.applySort(MissingCardSort::name, false);
    model.applySort(MissingCardSort::estimatedValueAscending);
    EXPECT_FALSE(model.filter().ascending);
    EXPECT_EQ(model.rows()[0].summary.id.rawValue(), "card.test.sixty-5");
    EXPECT_EQ(model.rows()[1].summary.id.rawValue(), "card.test.sixty-9");
    EXPECT_FALSE(model.rows()[2].cachedPrice);
    model.applySort(MissingCardSort::estimatedValueDescending);
    EXPECT_EQ(model.rows()[0].summary.id.rawValue(), "card.test.sixty-9");
    EXPECT_FALSE(model.rows().back().cachedPrice);
    EXPECT_EQ(model.sortAccessibilityValue(), L10n::text("intelligence.highest_value"));
}

TEST(MissingCardsViewModelTest, ReloadClosesACardNoLongerListedAndAFailedReadShowsTheGenericError)
{
    SetIntelligenceFixture fixture;
    // An unknown set is not an error. It has no rows, and its identifier takes the place of the
    // name in the subtitle.
    MissingCardsViewModel model(fixture.services(), SetID("set.none"));
    QCoro::waitFor(model.load(true));
    EXPECT_EQ(model.subtitleText(), "set.none · 0 missing");

    MissingCardsViewModel sixty(fixture.services(), sixtySet);
    QCoro::waitFor(sixty.load(true));
    // The card is opened while it is still listed; owning it takes it off the list, and the reload
    // has to clear the opened card.
    sixty.openCard(CardID("card.test.sixty-40"));
    fixture.own("card.test.sixty-40");
    QCoro::waitFor(sixty.load(false));
    EXPECT_FALSE(sixty.navigation().openedCardID);

    // The failed read empties the rows and sets the error, but the set name is still there for the
    // subtitle.
    fixture.db().execute("DROP TABLE wishlist_items;");
    QCoro::waitFor(sixty.load(false));
    EXPECT_TRUE(sixty.rows().empty());
    EXPECT_EQ(sixty.errorText(), L10n::text("error.generic"));
    EXPECT_EQ(sixty.subtitleText(), "Sixty · 0 missing");
}

TEST(SetChecklistViewModelTest, SixtyRowsAtFiftyPerPageMakeTwoPagesAndReturnOpensTheSelectedRow)
{
    SetIntelligenceFixture fixture;
    fixture.storePageSize(50);
    fixture.own("card.test.sixty-3");
    SetChecklistViewModel model(fixture.services(), sixtySet, CompletionMode::full);
    QCoro::waitFor(model.load());
    ASSERT_EQ(model.rows().size(), 60U);
    EXPECT_EQ(model.page().pageSize, 50);
    EXPECT_EQ(model.page().pageCount(), 2);

    // Without a selection there is nothing to open, which the false result tells the caller.
    EXPECT_FALSE(model.openSelected());
    model.setSelectedID("card.test.sixty-3");
    // The page window is copied, moved on and handed back, because the model takes a new position
    // through setPage.
    PageWindow second = model.page();
    second.goNext();
    model.setPage(second);
    EXPECT_EQ(model.pageRows().size(), 10U);
    // Card 3 is on the first page while the second is current, so the selection is looked up among
    // all rows and not just the 10 of this page.
    EXPECT_TRUE(model.openSelected());
    EXPECT_EQ(model.showOwned(), CardID("card.test.sixty-3"));
    EXPECT_FALSE(model.showCard());
    // An opened row answers through either showOwned or showCard, depending on ownership. Opening
    // card 1, which is not owned, moves the answer from one to the other.
    model.open(model.rows()[0]);
    EXPECT_EQ(model.showCard(), CardID("card.test.sixty-1"));
    EXPECT_FALSE(model.showOwned());

    // A stored size of 40 is not taken over as it is: the model falls back to 25, where 50 had
    // been accepted.
    fixture.storePageSize(40);
    SetChecklistViewModel core(fixture.services(), sixtySet, CompletionMode::core);
    QCoro::waitFor(core.load());
    EXPECT_EQ(core.rows().size(), 50U);
    EXPECT_EQ(core.page().pageSize, 25);
}

TEST(SetChecklistViewModelTest, MasterRowsAreNamedByCardAndVariantAndAFailedReadShowsTheGenericError)
{
    SetIntelligenceFixture fixture;
    fixture.db().execute("INSERT INTO card_variants (id, card_id, provider_variant_key, display_name, created_at) "
                         "VALUES ('v-holo', 'card.test.sixty-1', 'holo', 'Holo', '2024-01-01'), "
                         "('v-normal', 'card.test.sixty-1', 'normal', 'Normal', '2024-01-01');");
    SetChecklistViewModel model(fixture.services(), sixtySet, CompletionMode::master);
    QCoro::waitFor(model.load());
    // One row per variant, so the 58 other cards and card 2, which have none, add nothing.
    ASSERT_EQ(model.rows().size(), 2U);
    EXPECT_EQ(model.rows()[0].id, "card.test.sixty-1-v-holo");
    EXPECT_EQ(model.rows()[1].id, "card.test.sixty-1-v-normal");
    EXPECT_FALSE(model.errorText());

    // The same model loads again, so this also shows that a failed read drops the two rows it
    // already held.
    fixture.db().execute("DROP TABLE master_set_profile_rules;");
    QCoro::waitFor(model.load());
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(model.errorText(), L10n::text("error.generic"));
}

} // namespace
} // namespace tessavane
