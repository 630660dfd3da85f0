/*
 * Checks the analytics widgets and their helper functions against snapshots built by hand, with no
 * database or pricing service involved. Small builders fill in sets, metrics and duplicate stacks;
 * the tests then click rows or trigger menu entries and look at what comes out. Drill-downs land
 * in a shared recorder, whose stored requests show which cards a surface would open. Clicks follow
 * a call to show() on the widget. The last test adds a real view model to check the order of
 * closing and routing.
 */
#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_completion_opportunities.h"
#include "features/analytics/analytics_detail_sheet.h"
#include "features/analytics/analytics_duplicate_intelligence_section.h"
#include "features/analytics/analytics_progress_ring.h"
#include "features/analytics/analytics_set_ring_actions.h"
#include "features/analytics/analytics_trade_intelligence_section.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/scoped_icu_locale.h"
#include "support/test_environment.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Used for completion fractions and money amounts alike. The text must be a valid number, since
// the parsed result is dereferenced directly.
Decimal surfaceFraction(const char* text)
{
    return *Decimal::fromString(text);
}

// The percentage is passed separately and not worked out from owned and total, so a test can make
// them disagree to see which one the code under test reads.
AnalyticsSetProgress surfaceSet(const char* id, const char* name, std::int64_t owned, std::int64_t total,
                                const char* percentage = "0")
{
    AnalyticsSetProgress row;
    row.setID = SetID(id);
    row.setName = name;
    row.ownedUnique = owned;
    row.total = total;
    row.percentage = surfaceFraction(percentage);
    return row;
}

// All metrics get the same counts, so rows built from them differ just by id and name.
AnalyticsNamedMetric surfaceMetric(const char* id, const char* name)
{
    return {id, name, 3, 2, std::nullopt, std::nullopt};
}

// Every drill-down a surface sends.
struct SurfaceDrills {
    std::vector<AnalyticsDrillDown> sent;
    auto handler()
    {
        // The lambda captures this, so the recorder must outlive the widget holding the handler
        // and must not be moved meanwhile.
        return [this](const AnalyticsDrillDown& drill) { sent.push_back(drill); };
    }
    // Needs at least one recorded drill-down. If the last request is of another kind, such as
    // MissingCards, std::get throws and the test fails.
    const CollectionQuery& lastQuery() const { return std::get<CollectionQuery>(sent.back().request); }
};

// Matches either the visible text or the object name and returns the first hit. A null result is
// meaningful: one test uses it to prove that an entry is absent.
QAction* surfaceEntry(const std::vector<QAction*>& entries, const QString& text)
{
    for (QAction* entry : entries) {
        if (entry->text() == text || entry->objectName() == text) {
            return entry;
        }
    }
    return nullptr;
}

TEST(AnalyticsSetRingActionsTest, ExposesIdentifiersFromTheSetNameOnlyWhenAsked)
{
    // The id and name differ on purpose: the identifiers below come from the name, lowercased,
    // without the accent and with a hyphen for the space, and not from "pgo".
    const auto row = surfaceSet("pgo", "Pokémon GO", 87, 102, "0.85");
    AnalyticsSetRingActions exposed(
        row, [] {}, {}, true);
    EXPECT_EQ(exposed.ring()->objectName(), "analytics.set.pokemon-go");
    EXPECT_EQ(exposed.menu()->objectName(), "analytics.set.pokemon-go.context");
    std::vector<std::string> entries;
    for (QAction* entry : exposed.menu()->entries()) {
        entries.push_back(entry->objectName().toStdString());
    }
    // The order is part of the check. The detail sheet test triggers the first entry and expects
    // the missing cards.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"analytics.set.pokemon-go.missing", "analytics.set.pokemon-go.owned",
                                        "analytics.set.pokemon-go.duplicates", "analytics.set.pokemon-go.trade"}));
    EXPECT_EQ(exposed.ring()->content().value, "87 / 102");
    EXPECT_EQ(exposed.ring()->content().caption, "15 missing");

    // More owned than the set holds: 102 - 110 = -8, which the caption must show as 0 missing.
    AnalyticsSetRingActions hidden(
        surfaceSet("x", "Pokémon GO", 110, 102), [] {}, {}, false);
    EXPECT_TRUE(hidden.ring()->objectName().isEmpty());
    EXPECT_TRUE(hidden.menu()->objectName().isEmpty());
    for (QAction* entry : hidden.menu()->entries()) {
        EXPECT_TRUE(entry->objectName().isEmpty());
    }
    EXPECT_EQ(hidden.ring()->content().caption, "0 missing");
}

TEST(AnalyticsSetRingActionsTest, RingOpensTheSetAndTheMenuDrillsDown)
{
    int opened = 0;
    SurfaceDrills drills;
    AnalyticsSetRingActions ring(
        surfaceSet("sv1", "Scarlet", 1, 2), [&] { ++opened; }, drills.handler(), true);
    ring.show();
    // QTest clicks the centre of the widget when no position is given.
    QTest::mouseClick(ring.ring(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // A click on the ring goes to the first callback alone; drill-downs come from the menu.
    EXPECT_TRUE(drills.sent.empty());

    surfaceEntry(ring.menu()->entries(), "analytics.set.scarlet.missing")->trigger();
    ASSERT_EQ(drills.sent.size(), 1U);
    // Missing cards travel as their own request type carrying the set, while the trade entry below
    // sends a CollectionQuery. That is why the two are read differently.
    EXPECT_EQ(std::get<AnalyticsDrillDown::MissingCards>(drills.sent[0].request).setID, SetID("sv1"));
    surfaceEntry(ring.menu()->entries(), "analytics.set.scarlet.trade")->trigger();
    EXPECT_EQ(drills.lastQuery(), AnalyticsDrillDownQuery::setTrade(SetID("sv1"), "Scarlet"));
}

TEST(AnalyticsCompletionOpportunitiesTest, RanksEachCategoryStablyAndKeepsThree)
{
    // The numbers are chosen for ties: a, b and c each miss 2 cards, a and c also share 0.8, far
    // misses 9 and done misses none.
    auto complete = surfaceSet("done", "Done", 10, 10, "1");
    auto nearA = surfaceSet("a", "A", 8, 10, "0.8");
    auto nearB = surfaceSet("b", "B", 9, 11, "0.8181");
    auto far = surfaceSet("far", "Far", 1, 10, "0.1");
    auto tiedA = surfaceSet("c", "C", 8, 10, "0.8");
    nearA.wishlistCards = 2;
    far.duplicateCopies = 4;
    const auto categories = AnalyticsCompletionOpportunities::categories({complete, nearA, nearB, far, tiedA});
    ASSERT_EQ(categories.size(), 5U);
    const auto ids = [&](std::size_t index) {
        std::vector<std::string> result;
        for (const auto& row : categories[index].rows) {
            result.push_back(row.setID.rawValue());
        }
        return result;
    };
    // The three sets missing 2 cards keep their input order. The complete set is not listed, and
    // far, missing 9, falls outside the limit of three.
    EXPECT_EQ(ids(0), (std::vector<std::string>{"a", "b", "c"}));
    // Here the complete set does take part and leads with 1, then b with 0.8181, then a with 0.8.
    // Set c ties with a but comes later in the input, so it is the one cut.
    EXPECT_EQ(ids(1), (std::vector<std::string>{"done", "b", "a"}));
    EXPECT_EQ(ids(2), (std::vector<std::string>{"done", "b", "a"}));
    // The last two lists contain just the sets with a nonzero count: a has 2 wishlist cards and
    // far has 4 duplicate copies.
    EXPECT_EQ(ids(3), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ids(4), (std::vector<std::string>{"far"}));
    EXPECT_TRUE(AnalyticsCompletionOpportunities::categories({complete})[0].rows.empty());
}

TEST(AnalyticsCompletionOpportunitiesTest, StrategyLineNeverCountsBelowZeroMissing)
{
    // Fixes the number format, because the expected "50.0%" depends on the locale's decimal
    // separator.
    testing::ScopedICULocale locale{"en_US"};
    // Owning 3 of 2 would give -1 missing, which must print as 0. The 50.0% comes from the given
    // percentage and not from 3 / 2.
    auto row = surfaceSet("x", "X", 3, 2, "0.5");
    row.tradeMarkedStacks = 1;
    EXPECT_EQ(AnalyticsCompletionOpportunities::strategyLine(row),
              "50.0% complete · 0 missing · 0 wishlist · 0 duplicate copies · 1 trade-marked stacks");
}

AnalyticsDashboardSnapshot duplicateSnapshot()
{
    AnalyticsDashboardSnapshot snapshot;
    snapshot.currency = "USD";
    snapshot.duplicates.cardsWithDuplicates = 2;
    snapshot.duplicates.extraCopies = 3;
    // Set by hand and larger than the listed stacks, which add up to 50 + 30 = 80. The top share
    // test relies on that gap.
    snapshot.duplicates.duplicateValue = surfaceFraction("200");
    AnalyticsDuplicateRow marked;
    marked.cardID = CardID("card-1");
    marked.itemID = CollectionItemID("item-1");
    marked.name = "Pikachu";
    marked.copies = 2;
    marked.extraCopies = 1;
    marked.value = surfaceFraction("50");
    marked.isForTrade = true;
    // Copied from the first stack, so both have the same card ID and differ in item ID. Anything
    // that told stacks apart by card would mix them up.
    AnalyticsDuplicateRow unpriced = marked;
    unpriced.itemID = CollectionItemID("item-7");
    // An absent value stands for a stack without a price, which differs from a price of zero.
    unpriced.value.reset();
    unpriced.isForTrade = false;
    AnalyticsDuplicateRow third = unpriced;
    third.value = surfaceFraction("30");
    snapshot.duplicates.top = {marked, unpriced, third};
    snapshot.insights.opportunityCards = 1;
    // The surrounding spaces and the accent test how object names are formed: this row is looked
    // up later as "rare-holo-e".
    snapshot.insights.duplicateByRarity = {surfaceMetric("r1", " Rare Holo É "), surfaceMetric("unknown", "Unknown")};
    snapshot.insights.duplicateByLanguage = {surfaceMetric("unspecified", "Unspecified")};
    return snapshot;
}

TEST(AnalyticsDuplicateIntelligenceSectionTest, TradeEntryAsksForTheOppositeOfTheStacksMark)
{
    std::vector<std::pair<std::string, bool>> trades;
    AnalyticsDuplicateIntelligenceSection section(duplicateSnapshot(), {}, [&](const CollectionItemID& item, bool on) {
        trades.emplace_back(item.rawValue(), on);
    });
    ASSERT_EQ(section.stackMenus().size(), 3U);
    // Converts Qt's action list into the vector that surfaceEntry takes.
    const auto entries = [&](std::size_t index) {
        const auto actions = section.stackMenus()[index]->actions();
        return std::vector<QAction*>(actions.begin(), actions.end());
    };
    EXPECT_EQ(surfaceEntry(entries(1), "Remove from Trade"), nullptr);
    surfaceEntry(entries(0), "Remove from Trade")->trigger();
    surfaceEntry(entries(1), "Mark for Trade")->trigger();
    // The flag is the state being asked for, not the current one: item-1 is marked and asks for
    // false, item-7 is unmarked and asks for true.
    EXPECT_EQ(trades, (std::vector<std::pair<std::string, bool>>{{"item-1", false}, {"item-7", true}}));
}

TEST(AnalyticsDuplicateIntelligenceSectionTest, BreakdownRowsCarrySlugsAndDrillOnlyWhereAQueryExists)
{
    SurfaceDrills drills;
    AnalyticsDuplicateIntelligenceSection section(duplicateSnapshot(), drills.handler(), {});
    auto* rarity = section.findChild<AnalyticsPressableRow*>("analytics.duplicate.rarity.rare-holo-e");
    auto* language = section.findChild<AnalyticsPressableRow*>("analytics.duplicate.language.unspecified");
    auto* unknown = section.findChild<AnalyticsPressableRow*>("analytics.duplicate.rarity.unknown");
    ASSERT_TRUE(rarity && language && unknown);
    section.show();
    // The unknown rarity has no query, so its click sends nothing. The language click that follows
    // gives exactly one drill-down, which also shows that clicks do reach the rows.
    QTest::mouseClick(unknown, Qt::LeftButton);
    EXPECT_TRUE(drills.sent.empty());
    QTest::mouseClick(language, Qt::LeftButton);
    ASSERT_EQ(drills.sent.size(), 1U);
    // The "unspecified" key turns into a flag of its own on the query.
    EXPECT_TRUE(drills.lastQuery().unspecifiedLanguageOnly);
    EXPECT_TRUE(drills.lastQuery().duplicatesOnly);
    EXPECT_NE(section.findChild<QWidget*>("analytics.duplicateOpportunity"), nullptr);
}

TEST(AnalyticsDuplicateIntelligenceSectionTest, NoDuplicatesShowsOnlyTheEmptyState)
{
    auto snapshot = duplicateSnapshot();
    // The three stacks stay in the snapshot, so this shows that the card count, not the list,
    // decides whether the empty state appears.
    snapshot.duplicates.cardsWithDuplicates = 0;
    AnalyticsDuplicateIntelligenceSection section(snapshot, {}, {});
    EXPECT_TRUE(section.stackRows().empty());
    EXPECT_EQ(section.findChildren<AnalyticsChartEmptyState*>().size(), 1);
}

TEST(AnalyticsDuplicateIntelligenceSectionTest, TopShareAndRowTitle)
{
    testing::ScopedICULocale locale{"en_US"};
    auto snapshot = duplicateSnapshot();
    // The priced stacks make up (50 + 30) / 200 = 40%; the one without a price adds nothing.
    EXPECT_EQ(AnalyticsDuplicateIntelligenceSection::topShare(snapshot), QStringLiteral("40.0%"));
    snapshot.duplicates.duplicateValue = surfaceFraction("60");
    // 80 / 60 would be about 133%, so the share is capped at 100%.
    EXPECT_EQ(AnalyticsDuplicateIntelligenceSection::topShare(snapshot), QStringLiteral("100.0%"));
    snapshot.duplicates.duplicateValue = Decimal();
    // A total of zero gives no share at all, as there is nothing to divide by.
    EXPECT_EQ(AnalyticsDuplicateIntelligenceSection::topShare(snapshot), std::nullopt);

    AnalyticsDuplicateRow row;
    row.name = "Pikachu";
    row.collectorNumber = "25";
    row.variantName = "Reverse Holo";
    EXPECT_EQ(AnalyticsDuplicateIntelligenceSection::rowTitle(row), "Pikachu — 25 · Reverse Holo");
    row.collectorNumber = "";
    EXPECT_EQ(AnalyticsDuplicateIntelligenceSection::rowTitle(row), "Pikachu · Reverse Holo");
}

TEST(AnalyticsDuplicateIntelligenceSectionTest, ArtworkIsTheLocalCatalogPictureWithAPlaceholderFromTheName)
{
    using Kind = MissingCatalogArtworkPlaceholder::Kind;
    // A type symbol needs both an energy card and a known type in its name. "Mystery Energy" lacks
    // the type and "Pikachu" is no energy card, so both get the generic placeholder.
    const struct {
        const char* name;
        Kind kind;
        std::optional<PokemonTypeClassification> type;
    } cases[] = {
        {"Fire Energy", Kind::typeSymbol, PokemonTypeClassification::fire},
        {"Mystery Energy", Kind::generic, std::nullopt},
        {"Pikachu", Kind::generic, std::nullopt},
    };
    for (const auto& testCase : cases) {
        AnalyticsDuplicateRow row;
        row.cardID = CardID("card.tcgdex.base1-98");
        row.name = testCase.name;
        const auto artwork = AnalyticsDuplicateIntelligenceSection::artwork(row);
        EXPECT_EQ(artwork.missingPlaceholder.kind(), testCase.kind) << testCase.name;
        EXPECT_EQ(artwork.missingPlaceholder.type(), testCase.type) << testCase.name;
        EXPECT_FALSE(artwork.allowsRemoteFetch);
        // The card ID is the same in all cases while the name varies, so the paths depend on the
        // ID. The large picture comes first, with the small one as its sibling.
        EXPECT_EQ(artwork.relativePath, "Images/Cards/card.tcgdex.base1-98/large.webp");
        EXPECT_EQ(artwork.siblingRelativePath, "Images/Cards/card.tcgdex.base1-98/small.webp");
    }
}

TEST(AnalyticsTradeIntelligenceSectionTest, TypeAndLanguageRowsDrillAsTheirKeysAllow)
{
    AnalyticsDashboardSnapshot snapshot;
    snapshot.insights.tradeMarkedRows = 2;
    // "Lightning" is recognised as the electric type, and its row is named after that type.
    // "Mystery" matches no type, so its row exists but sends nothing when clicked.
    snapshot.insights.tradeByType = {surfaceMetric("Lightning", "Lightning"), surfaceMetric("Mystery", "Mystery Ω")};
    snapshot.insights.tradeByLanguage = {surfaceMetric("unspecified", "Unspecified"), surfaceMetric("ja", "Japanese")};
    for (int index = 0; index < 9; ++index) {
        snapshot.insights.tradeBySet.push_back(surfaceMetric("set", "Set"));
    }
    SurfaceDrills drills;
    AnalyticsTradeIntelligenceSection section(snapshot, drills.handler());
    // Nine sets are supplied but four get a row. The order is sets at 0 to 3, types at 4 and 5,
    // languages at 6 and 7, and the clicks by index below depend on it.
    EXPECT_EQ(section.breakdownRows().size(), 4U + 2U + 2U);
    auto* lightning = section.findChild<AnalyticsPressableRow*>("analytics.trade.type.electric");
    auto* mystery = section.findChild<AnalyticsPressableRow*>("analytics.trade.type.mystery");
    ASSERT_TRUE(lightning && mystery);
    section.show();
    QTest::mouseClick(mystery, Qt::LeftButton);
    EXPECT_TRUE(drills.sent.empty());
    QTest::mouseClick(lightning, Qt::LeftButton);
    EXPECT_EQ(drills.lastQuery().pokemonType, PokemonTypeClassification::electric);
    EXPECT_TRUE(drills.lastQuery().forTradeOnly);

    QTest::mouseClick(section.breakdownRows()[6], Qt::LeftButton);
    EXPECT_TRUE(drills.lastQuery().unspecifiedLanguageOnly);
    // An unspecified language adds no chip label, whereas "ja" carries its display name under the
    // "language" key.
    EXPECT_TRUE(drills.lastQuery().chipLabels.empty());
    QTest::mouseClick(section.breakdownRows()[7], Qt::LeftButton);
    EXPECT_EQ(drills.lastQuery().languageID, LanguageID("ja"));
    EXPECT_EQ(drills.lastQuery().chipLabels.at("language"), "Japanese");
}

TEST(AnalyticsDetailSheetTest, BucketListsItsSetsInSnapshotOrder)
{
    AnalyticsDashboardSnapshot snapshot;
    // The percentages deliberately disagree with the counts: a owns 1 of 10 yet says 0.2499.
    // Buckets go by the percentage, so just under a quarter still lands in p1 together with zero,
    // and 1.2 counts as complete.
    snapshot.setProgress.rows = {surfaceSet("a", "A", 1, 10, "0.2499"), surfaceSet("b", "B", 9, 10, "0.90"),
                                 surfaceSet("c", "C", 0, 10, "0"), surfaceSet("d", "D", 12, 10, "1.2")};
    const auto ids = [&](std::string_view bucket) {
        std::vector<std::string> result;
        for (const auto& row : AnalyticsDetailSheet::bucketRows(snapshot, bucket)) {
            result.push_back(row.setID.rawValue());
        }
        return result;
    };
    EXPECT_EQ(ids("p1"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ids("p90"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids("complete"), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(ids("p99").empty());

    SurfaceDrills drills;
    AnalyticsDetailSheet sheet(AnalyticsDetailTopic::completionBucket("p1"), snapshot, drills.handler());
    const auto rings = sheet.findChildren<AnalyticsSetRingActions*>();
    // One ring for each of the sets a and c, the same two that bucketRows returns for p1.
    ASSERT_EQ(rings.size(), 2);
    // Rings inside the sheet carry no identifiers.
    EXPECT_TRUE(rings[0]->ring()->objectName().isEmpty());
    rings[0]->menu()->entries()[0]->trigger();
    EXPECT_EQ(std::get<AnalyticsDrillDown::MissingCards>(drills.sent.back().request).setID, SetID("a"));
    // A single bucket shares its title with the whole set completion topic.
    EXPECT_EQ(AnalyticsDetailSheet::titleKey(AnalyticsDetailTopic::completionBucket("p1")),
              AnalyticsDetailSheet::titleKey({.kind = AnalyticsDetailTopic::Kind::setCompletion}));
}

TEST(AnalyticsDetailSheetTest, ADrillDownFirstClosesTheSheetThenRoutes)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    NotificationCenter notifications;
    // Setting and reading the detail topic needs none of the other dependencies, so they stay at
    // their defaults. The preferences and notifications are declared earlier and therefore outlive
    // the model that points to them.
    CollectionAnalyticsViewModel model({.defaults = &defaults, .notifications = &notifications});
    model.setDetailTopic(AnalyticsDetailTopic{.kind = AnalyticsDetailTopic::Kind::ownership});
    // Stores the model's topic at the moment of routing, which is what reveals the order: had
    // routing come first, the entry would still hold the ownership topic.
    std::vector<std::optional<AnalyticsDetailTopic>> topicWhenRouted;
    const auto onDrill = AnalyticsDetailSheet::closingThenRouting(
        model, [&](const AnalyticsDrillDown&) { topicWhenRouted.push_back(model.detailTopic()); });

    AnalyticsDashboardSnapshot snapshot;
    snapshot.kpis.uniqueCards = 4;
    AnalyticsDetailSheet sheet(*model.detailTopic(), snapshot, onDrill);
    const auto rows = sheet.findChildren<AnalyticsPressableRow*>();
    ASSERT_EQ(rows.size(), 2);
    sheet.show();
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_EQ(topicWhenRouted.size(), 1U);
    EXPECT_EQ(topicWhenRouted[0], std::nullopt);
}

} // namespace
} // namespace tessavane
