/*
 * Tests how the collection store lists, counts, filters, pages and stacks copies. Small hand-made
 * fixtures pin the exact identifiers for each sort and filter. A generated collection of 120
 * copies is compared with a plain SQL sort written out beside it, page by page, also after catalog
 * rows are removed, and query plans are inspected for sorts over the whole collection. A last
 * fixture hands the store its prices through a callback and counts how often they are read.
 * Changes a test makes to the database carry over to its later steps, so the order of those steps
 * matters.
 */
#include "data/database/collection_test_support.h"
#include "data/database/statements_run_by.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using testing::statementsRunBy;

// Keeps the records' order and any repeats, so comparing the result checks order and membership
// together.
std::vector<std::string> ids(const std::vector<CollectionItemRecord>& records)
{
    std::vector<std::string> result;
    for (const auto& record : records) {
        result.push_back(record.item.id.rawValue());
    }
    return result;
}

// The largest fixture holds 450 copies, so a limit of 1000 gives the whole result in one page;
// tests that page lower it themselves. Sort and direction stay at the query's defaults.
CollectionQuery everything()
{
    CollectionQuery query;
    query.limit = 1000;
    return query;
}

// Four copies whose values differ in every sort key.
class CollectionBrowseTest : public testing::EmptyCollectionFixture {
protected:
    // The last argument of makeItem acts as an age, a larger one being older, as the recently
    // added order shows: a is the oldest and d the newest. Fields left unset matter as much as
    // those set: b has no purchase price, c no estimated value and d no condition, which shows
    // where each sort puts missing values.
    CollectionBrowseTest()
    {
        auto a = makeItem("a-raichu", Keys::raichu, 4);
        a.conditionID = ConditionID("cond-near-mint");
        a.purchasePrice = Decimal(3);
        a.estimatedValue = Decimal(10);
        a.locationID = LocationID("loc-main");
        a.languageID = LanguageID("lang-en");
        a.isForTrade = true;
        a.notes = "birthday gift";
        insert(a);
        auto b = makeItem("b-pikachu", Keys::pikachuScarletViolet, 3);
        b.quantity = 3;
        b.conditionID = ConditionID("cond-mint");
        // The estimated value order goes by this 2, the duplicate value order by the manual 20
        // below.
        b.estimatedValue = Decimal(2);
        b.manualEstimatedValue = Decimal(20);
        b.cardVariantID = CardVariantID("card.tcgdex.sv01-062.variant.reverse");
        b.isFavorite = true;
        insert(b);
        auto c = makeItem("c-hooh", Keys::hoOh, 2);
        c.quantity = 2;
        c.conditionID = ConditionID("cond-damaged");
        c.purchasePrice = Decimal(1);
        c.isGraded = true;
        c.gradingCompanyID = GradingCompanyID("grade-psa");
        c.grade = "10";
        c.isForSale = true;
        insert(c);
        // The binder lies below loc-main, so d is the copy that a filter on loc-main has to leave
        // out and a search for "binder" has to find. The row goes in before d refers to it.
        db().execute("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, "
                     "layout_rows) VALUES ('loc-binder', 'loc-main', 'Binder 1', 'binder', 0, 3, 3);");
        auto d = makeItem("d-mime", Keys::mrMime, 1);
        d.quantity = 4;
        d.purchasePrice = Decimal(7);
        d.estimatedValue = Decimal(5);
        d.locationID = LocationID("loc-binder");
        d.languageID = LanguageID("lang-ja");
        insert(d);
    }

    // For the tests that need more than the four sorted copies. e has the card and variant of b,
    // so the two form one stack, with e newer and marked for trade and b not; f and g add a
    // trainer and an energy card.
    void addOthers()
    {
        auto e = makeItem("e-pikachu", Keys::pikachuScarletViolet, 0);
        e.cardVariantID = CardVariantID("card.tcgdex.sv01-062.variant.reverse");
        e.isForTrade = true;
        insert(e);
        insert(makeItem("f-research", Keys::professorsResearch, 5));
        insert(makeItem("g-energy", Keys::fireEnergy, 6));
    }

    std::vector<std::string> browse(const CollectionQuery& query)
    {
        return ids(CollectionStore(db()).browseCollection(query, {}));
    }
    // Also checks the count against the page. The count ignores the limit, so this holds only
    // while the limit covers the whole result. The sizes are compared before the page becomes a
    // set, which would swallow a copy listed twice.
    std::set<std::string> matching(const CollectionQuery& query)
    {
        const auto page = browse(query);
        EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), static_cast<std::int64_t>(page.size()));
        return {page.begin(), page.end()};
    }
};

TEST_F(CollectionBrowseTest, EverySortOrderInBothDirections)
{
    struct Case {
        CollectionSort sort;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    const std::string A = "a-raichu", B = "b-pikachu", C = "c-hooh", D = "d-mime";
    // c, without a value, stays last in both directions of the two value orders, and b in both of
    // the purchase price, while d, without a condition, moves from first to last. The duplicate
    // value is (quantity - 1) times the value, manual first: a has 0 x 10 = 0, d 3 x 5 = 15, b 2 x
    // 20 = 40. In the series order only the series changes direction, so within one series a stays
    // before d and c before b.
    const Case cases[] = {
        {CollectionSort::recentlyAdded, {A, B, C, D}, {D, C, B, A}},
        {CollectionSort::name, {C, D, B, A}, {A, B, D, C}},
        {CollectionSort::pokemon, {C, D, B, A}, {A, B, D, C}},
        {CollectionSort::set, {A, D, C, B}, {B, C, D, A}},
        {CollectionSort::series, {A, D, C, B}, {C, B, A, D}},
        {CollectionSort::collectorNumber, {D, A, C, B}, {B, C, A, D}},
        {CollectionSort::releaseDate, {A, D, B, C}, {C, B, D, A}},
        {CollectionSort::quantity, {A, C, B, D}, {D, B, C, A}},
        {CollectionSort::condition, {D, B, A, C}, {C, A, B, D}},
        {CollectionSort::purchasePrice, {C, A, D, B}, {D, A, C, B}},
        {CollectionSort::estimatedValue, {B, D, A, C}, {A, D, B, C}},
        {CollectionSort::duplicateValue, {A, D, B, C}, {B, D, A, C}},
    };
    for (const auto& c : cases) {
        auto query = everything();
        query.sort = c.sort;
        query.ascending = true;
        EXPECT_EQ(browse(query), c.ascending) << toString(c.sort);
        query.ascending = false;
        EXPECT_EQ(browse(query), c.descending) << toString(c.sort);
    }
}

// A join that required the catalog rows would drop these copies. They must stay both in the list
// and in the count, whichever table the sort reads. Foreign keys are off around each change so
// that identifiers pointing nowhere can be written.
TEST_F(CollectionBrowseTest, CopiesWhoseCatalogRowsAreMissingAreCountedAndListed)
{
    // Rows a snapshot or an older build may leave behind with the foreign keys off.
    db().execute("PRAGMA foreign_keys = OFF;"
                 "UPDATE cards SET set_id = 'set.gone' WHERE id = 'card.tcgdex.sv01-062';"
                 "UPDATE sets SET series_id = 'series.gone' WHERE id = "
                 "(SELECT set_id FROM cards WHERE id = 'card.tcgdex.sv03-030');"
                 "PRAGMA foreign_keys = ON;");
    for (const auto sort :
         {CollectionSort::recentlyAdded, CollectionSort::name, CollectionSort::pokemon, CollectionSort::set,
          CollectionSort::series, CollectionSort::collectorNumber, CollectionSort::releaseDate,
          CollectionSort::quantity, CollectionSort::condition, CollectionSort::purchasePrice,
          CollectionSort::estimatedValue, CollectionSort::duplicateValue}) {
        for (const bool ascending : {true, false}) {
            auto query = everything();
            query.sort = sort;
            query.ascending = ascending;
            // Only the number is checked here; where incomplete copies fall in each order is
            // pinned on the generated collection further down.
            EXPECT_EQ(matching(query).size(), 4u) << toString(sort) << ascending;
        }
    }
    // A copy whose card row is gone too, in the default order and as a stack.
    db().execute("PRAGMA foreign_keys = OFF; UPDATE collection_items SET card_id = 'card.gone' WHERE id = 'd-mime';"
                 "PRAGMA foreign_keys = ON;");
    auto query = everything();
    EXPECT_EQ(matching(query), (std::set<std::string>{"a-raichu", "b-pikachu", "c-hooh", "d-mime"}));
    // The four copies are of four different cards, so there are as many stacks as copies, the one
    // without a card row included.
    query.aggregateStacks = true;
    EXPECT_EQ(matching(query).size(), 4u);
}

// Limit 2 from offset 1 gives the middle two of four copies, while the count still reports 4. A
// limit of 0 acts as 1 and a negative offset as 0, so the second query returns the first copy and
// not an empty page.
TEST_F(CollectionBrowseTest, PagingClampsLimitAndOffset)
{
    auto query = everything();
    query.sort = CollectionSort::recentlyAdded;
    query.ascending = true;
    query.limit = 2;
    query.offset = 1;
    EXPECT_EQ(browse(query), (std::vector<std::string>{"b-pikachu", "c-hooh"}));
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), 4);
    query.limit = 0;
    query.offset = -5;
    EXPECT_EQ(browse(query), std::vector<std::string>{"a-raichu"});
}

// A search needs all its words, and a word may be just a beginning: "birth gif" finds the note
// "birthday gift". "pika OR" finds nothing, because OR is one more word to match and not an
// operator. Type names and the short form RH of a variant are found as words too, and a search
// with no words left after trimming filters nothing.
TEST_F(CollectionBrowseTest, FiltersAndSearch)
{
    addOthers();
    using Set = std::set<std::string>;
    struct Case {
        const char* name;
        // Sets one filter on a fresh query. The search texts with control characters are built
        // with an explicit length, 7 and 2 bytes, because a plain literal would end at the
        // embedded zero byte.
        std::function<void(CollectionQuery&)> set;
        Set expected;
    };
    // Some results follow from the stack and not from the single copy. e counts as a duplicate
    // although its own quantity is 1, because b is the same card and variant. "not for trade"
    // leaves out b, whose stack mate e is marked, and also f and g, which are single copies.
    // "representative" keeps b and drops e, so each stack appears once.
    const Case cases[] = {
        {"favourites", [](auto& q) { q.favoritesOnly = true; }, {"b-pikachu", "e-pikachu"}},
        {"graded", [](auto& q) { q.gradedOnly = true; }, {"c-hooh"}},
        {"raw",
         [](auto& q) { q.rawOnly = true; },
         {"a-raichu", "b-pikachu", "d-mime", "e-pikachu", "f-research", "g-energy"}},
        {"trade", [](auto& q) { q.forTradeOnly = true; }, {"a-raichu", "e-pikachu"}},
        {"sale", [](auto& q) { q.forSaleOnly = true; }, {"c-hooh"}},
        {"condition", [](auto& q) { q.conditionID = ConditionID("cond-mint"); }, {"b-pikachu"}},
        {"set", [](auto& q) { q.setID = SetID(Keys::scarletVioletSet); }, {"b-pikachu", "e-pikachu", "f-research"}},
        {"series",
         [](auto& q) { q.seriesID = SeriesID(Keys::scarletVioletSeries); },
         {"b-pikachu", "c-hooh", "e-pikachu", "f-research"}},
        {"pokemon", [](auto& q) { q.pokemonID = PokemonID("pokemon.national.025"); }, {"b-pikachu", "e-pikachu"}},
        {"variant",
         [](auto& q) { q.variantID = CardVariantID("card.tcgdex.sv01-062.variant.reverse"); },
         {"b-pikachu", "e-pikachu"}},
        {"foil reverse", [](auto& q) { q.foilType = FoilType::reverseHolofoil; }, {"b-pikachu", "e-pikachu"}},
        {"foil standard", [](auto& q) { q.foilType = FoilType::standard; }, {}},
        {"language", [](auto& q) { q.languageID = LanguageID("lang-ja"); }, {"d-mime"}},
        {"no language",
         [](auto& q) { q.unspecifiedLanguageOnly = true; },
         {"b-pikachu", "c-hooh", "e-pikachu", "f-research", "g-energy"}},
        {"location only, not below", [](auto& q) { q.locationID = LocationID("loc-main"); }, {"a-raichu"}},
        {"unassigned",
         [](auto& q) { q.unassignedLocationOnly = true; },
         {"b-pikachu", "c-hooh", "e-pikachu", "f-research", "g-energy"}},
        {"card", [](auto& q) { q.cardID = CardID(Keys::hoOh); }, {"c-hooh"}},
        {"type",
         [](auto& q) { q.pokemonType = PokemonTypeClassification::electric; },
         {"a-raichu", "b-pikachu", "e-pikachu"}},
        {"trainers", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::trainer; }, {"f-research"}},
        {"energy", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::energy; }, {"g-energy"}},
        {"duplicates", [](auto& q) { q.duplicatesOnly = true; }, {"b-pikachu", "c-hooh", "d-mime", "e-pikachu"}},
        {"not for trade", [](auto& q) { q.notForTradeOnly = true; }, {"c-hooh", "d-mime"}},
        {"representative",
         [](auto& q) { q.representativeStackOnly = true; },
         {"a-raichu", "b-pikachu", "c-hooh", "d-mime", "f-research", "g-energy"}},
        {"rarity", [](auto& q) { q.rarityID = RarityID("rarity.tcgdex.rare-holo"); }, {"a-raichu", "d-mime"}},
        {"grader", [](auto& q) { q.gradingCompanyID = GradingCompanyID("grade-psa"); }, {"c-hooh"}},
        {"grade", [](auto& q) { q.grade = "10"; }, {"c-hooh"}},
        {"year", [](auto& q) { q.releaseYear = 2023; }, {"b-pikachu", "c-hooh", "e-pikachu", "f-research"}},
        {"blank search",
         [](auto& q) { q.text = " \t\n "; },
         {"a-raichu", "b-pikachu", "c-hooh", "d-mime", "e-pikachu", "f-research", "g-energy"}},
        {"prefix", [](auto& q) { q.text = "pika"; }, {"b-pikachu", "e-pikachu"}},
        {"two words", [](auto& q) { q.text = "birth gif"; }, {"a-raichu"}},
        {"location path", [](auto& q) { q.text = "binder"; }, {"d-mime"}},
        {"variant synonym", [](auto& q) { q.text = "RH"; }, {"b-pikachu", "e-pikachu"}},
        {"type word", [](auto& q) { q.text = "fire"; }, {"c-hooh", "g-energy"}},
        {"type word and text", [](auto& q) { q.text = "fire energy"; }, {"g-energy"}},
        {"FTS syntax stays text", [](auto& q) { q.text = "Mr. Mime"; }, {"d-mime"}},
        {"quotes doubled", [](auto& q) { q.text = "\"birthday gif\""; }, {"a-raichu"}},
        {"syntax characters", [](auto& q) { q.text = "(pika -RH: ^reverse*"; }, {"b-pikachu", "e-pikachu"}},
        {"OR is a word", [](auto& q) { q.text = "pika OR"; }, {}},
        {"control characters part words",
         [](auto& q) { q.text = std::string("\x01pika\0\x7f", 7); },
         {"b-pikachu", "e-pikachu"}},
        {"control characters only",
         [](auto& q) { q.text = std::string("\0\x1f", 2); },
         {"a-raichu", "b-pikachu", "c-hooh", "d-mime", "e-pikachu", "f-research", "g-energy"}},
    };
    for (const auto& c : cases) {
        auto query = everything();
        // The query is built anew for each case, so no filter carries over into the next one.
        c.set(query);
        EXPECT_EQ(matching(query), c.expected) << c.name;
    }
}

// Equal sort keys (three cards named Pikachu, one creation time, one value) leave the order to the identifier,
// also when the page walks an index and across page boundaries.
TEST_F(CollectionBrowseTest, EqualSortKeysOrderByIdentifierOnEveryPage)
{
    // Removes the fixture's four copies, whose keys differ, but leaves the catalog the new copies
    // refer to.
    db().execute("DELETE FROM collection_items;");
    // The copies go in out of identifier order, so a page that merely kept the order of insertion
    // would fail. t1 and t2 are of the same card, which puts a tie within one card next to ties
    // between cards.
    const std::vector<std::pair<std::string, std::string>> copies{
        {"t3", Keys::userPikachu},          {"t1", Keys::pikachuBase}, {"t4", Keys::raichu},
        {"t0", Keys::pikachuScarletViolet}, {"t2", Keys::pikachuBase},
    };
    for (const auto& [id, card] : copies) {
        auto item = makeItem(id, card);
        item.estimatedValue = Decimal(5);
        item.conditionID = ConditionID("cond-mint");
        item.locationID = LocationID("loc-main");
        insert(item);
    }
    struct Case {
        CollectionSort sort;
        bool ascending;
        std::function<void(CollectionQuery&)> filter;
        std::vector<std::string> expected;
    };
    const auto none = [](CollectionQuery&) {};
    const auto location = [](CollectionQuery& q) { q.locationID = LocationID("loc-main"); };
    const auto condition = [](CollectionQuery& q) { q.conditionID = ConditionID("cond-mint"); };
    const std::vector<std::string> byID{"t0", "t1", "t2", "t3", "t4"};
    // The identifier ascends in both directions. Only the name order has a second key value:
    // descending, Raichu (t4) comes first and the four Pikachu copies follow as t0 to t3. The
    // filters on location and condition let all five copies through, so they may change how the
    // rows are reached but not the result.
    const Case cases[] = {
        {CollectionSort::name, true, none, byID},
        {CollectionSort::name, false, none, {"t4", "t0", "t1", "t2", "t3"}},
        {CollectionSort::name, true, location, byID},
        {CollectionSort::recentlyAdded, false, none, byID},
        {CollectionSort::recentlyAdded, true, condition, byID},
        {CollectionSort::recentlyAdded, false, location, byID},
        {CollectionSort::estimatedValue, false, none, byID},
        {CollectionSort::estimatedValue, true, none, byID},
    };
    for (const auto& c : cases) {
        auto query = everything();
        query.sort = c.sort;
        query.ascending = c.ascending;
        c.filter(query);
        EXPECT_EQ(browse(query), c.expected) << toString(c.sort) << " " << c.ascending;
        query.limit = 2;
        std::vector<std::string> paged;
        // Gives pages of 2, 2 and 1 copies. A tie broken differently from one page to the next
        // would repeat one copy and lose another.
        for (query.offset = 0; query.offset < 6; query.offset += 2) {
            const auto page = browse(query);
            paged.insert(paged.end(), page.begin(), page.end());
        }
        EXPECT_EQ(paged, c.expected) << toString(c.sort) << " " << c.ascending << " paged";
    }
}

TEST_F(CollectionBrowseTest, StacksAggregateCardAndVariant)
{
    addOthers();
    auto query = everything();
    query.aggregateStacks = true;
    query.cardID = CardID(Keys::pikachuScarletViolet);
    // b has quantity 3 and e 1, so the stack shows 4 from 2 rows. Its identifier and trade flag
    // are those of b: isForTrade stays false although the stack as a whole is partly marked.
    const auto stacks = CollectionStore(db()).browseCollection(query, {});
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(stacks[0].item.id.rawValue(), "b-pikachu");
    EXPECT_EQ(stacks[0].item.quantity, 4);
    EXPECT_EQ(stacks[0].stackQuantity, 4);
    EXPECT_EQ(stacks[0].ownershipRowCount, 2);
    EXPECT_EQ(stacks[0].stackTrade, CollectionStackTradeState::partial);
    EXPECT_FALSE(stacks[0].item.isForTrade);

    query.cardID.reset();
    // Seven copies make six stacks, as only b and e share one. e is the newest copy of all but
    // does not lift its stack in the list below: the older b sets its place.
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), 6);
    // Newest oldest-row first.
    EXPECT_EQ(ids(CollectionStore(db()).browseCollection(query, {})),
              (std::vector<std::string>{"d-mime", "c-hooh", "b-pikachu", "a-raichu", "f-research", "g-energy"}));
    // With stacks, the filter picks those with at least one marked copy, so the stack of b is
    // listed because of e although b itself is not for trade.
    query.forTradeOnly = true;
    const auto trade = CollectionStore(db()).browseCollection(query, {});
    EXPECT_EQ(ids(trade), (std::vector<std::string>{"b-pikachu", "a-raichu"}));
    EXPECT_EQ(trade[1].stackTrade, CollectionStackTradeState::marked);
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), 2);
}

// A generated collection for pinning every order: cards with mixed collector numbers ("025", "25", "SV001", "TG12",
// "1a", none), repeated names in two letter cases, releases with and without a date, two print variants each; copies
// of every card and variant with equal creation times, quantities and values, and some without a condition, value
// or purchase price.
class CollectionBrowseOrderTest : public testing::EmptyCollectionFixture {
protected:
    // Builds 2 sets, 15 cards, 30 variants and 120 copies by arithmetic on the loop index alone,
    // so each run of the tests gets the same rows. The moduli decide how many copies tie or lack a
    // value; changing one shifts numbers that tests below depend on, such as the 45 stacks.
    CollectionBrowseOrderTest()
    {
        db().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) VALUES "
                     "('set.pin.a', 'tcgdex', 'pin-a', 'series.tcgdex.base', 'Pin Alpha', '2001-01-01'), "
                     "('set.pin.b', 'tcgdex', 'pin-b', 'series.tcgdex.sv', 'pin beta', NULL);");
        // Set letter, collector number, name. A card's position here becomes the number in its
        // identifier, which tests use directly: card.pin.3 is the Eevee numbered TG12.
        const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cards{
            {"a", "025", "Pikachu"},    {"a", "25", "pikachu"}, {"a", "SV001", "Raichu"},    {"a", "TG12", "Eevee"},
            {"a", "1a", "Pikachu"},     {"a", "1", "Zapdos"},   {"a", "10", "Eevee"},        {"a", "2", "Mew"},
            {"a", std::nullopt, "Mew"}, {"b", "25", "Abra"},    {"b", "SV001", "abra"},      {"b", "1a", "Onix"},
            {"b", "2", "Onix"},         {"b", "007", "Mew"},    {"b", std::nullopt, "Zubat"}};
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const auto& [set, number, name] = cards[index];
            const auto id = "card.pin." + std::to_string(index);
            m_cards.push_back(id);
            db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "supertype, release_date, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, 'Pokemon', ?, "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');",
                     [&](SQLiteStatement& s) {
                         s.bind(id, 1);
                         s.bind(id, 2);
                         s.bind("set.pin." + set, 3);
                         s.bind(name, 4);
                         s.bind(number, 5);
                         // Cards 3, 7 and 11 get no release date; the others cycle through 2000,
                         // 2001 and 2002, so card 5 gets 2002-06-01.
                         s.bind(index % 4 == 3 ? std::nullopt
                                               : std::optional("200" + std::to_string(index % 3) + "-06-01"),
                                6);
                     });
            // A variant's identifier is the card's plus ".normal" or ".reverse"; the copies below
            // rebuild it by the same rule, so the two places must agree.
            for (const char* key : {"normal", "reverse"}) {
                db().run("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                         "created_at) VALUES (?, ?, 'tcgdex', ?, ?, '2024-01-01T00:00:00.000Z');",
                         [&](SQLiteStatement& s) {
                             s.bind(id + "." + key, 1);
                             s.bind(id, 2);
                             s.bind(std::string(key), 3);
                             s.bind(std::string(key), 4);
                         });
            }
        }
        const char* const conditions[] = {"cond-mint", "cond-damaged", "cond-near-mint", "cond-lightly-played"};
        // 53 and 120 share no factor, so the identifiers are distinct without following k. Steps
        // of 7 through 15 cards meet each card once in every 15 copies, which makes 8 copies per
        // card. The ages take 40 values three times each, so every creation time is shared.
        for (int k = 0; k < 120; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "pin-%03d", (k * 53) % 120);
            const auto& card = m_cards[static_cast<std::size_t>(k * 7) % m_cards.size()];
            auto item = makeItem(id, card, (k * 13) % 40);
            // The variant changes after each full round of the 15 cards: none, normal, reverse,
            // then none again. A card's eight copies thus split 3, 3 and 2 and form three stacks.
            if (const int variant = (k / 15) % 3; variant != 0) {
                item.cardVariantID = CardVariantID(card + (variant == 1 ? ".normal" : ".reverse"));
            }
            item.quantity = 1 + k % 3;
            if (k % 5 != 0) {
                item.conditionID = ConditionID(conditions[k % 4]);
            }
            // Copies with k divisible by 4 get no estimate, and those with k divisible by 8 get a
            // manual value instead, so no copy has both and 15 have neither. For k = 8 (pin-064),
            // quantity 3 and manual value 1 give a duplicate value of 2 x 1 = 2.
            if (k % 4 != 0) {
                item.estimatedValue = Decimal((k * 37) % 9);
            }
            if (k % 6 != 0) {
                item.purchasePrice = Decimal(k % 5);
            }
            if (k % 8 == 0) {
                item.manualEstimatedValue = Decimal(k % 7);
            }
            // Grades 14 of the 120 copies; the raw filter keeps the other 106.
            item.isGraded = k % 9 == 0;
            if (item.isGraded) {
                item.gradingCompanyID = GradingCompanyID("grade-psa");
                item.grade = "9";
            }
            if (k % 2 == 0) {
                item.locationID = LocationID("loc-main");
            }
            item.isForTrade = k % 4 == 1;
            insert(item, false);
        }
    }

    // The whole result of the query's filter in the query's order, by the defining statement: every catalog row
    // left-joined, then sorted by the order's terms.
    std::vector<std::string> expectedOrder(CollectionSort sort, bool ascending, const std::string& where)
    {
        // SQLite sorts NULL below every value, so in an order without an IS NULL term missing
        // values come first ascending and last descending; where IS NULL leads, they stay last
        // both ways. Every order ends with ci.id ascending, which leaves no ties, so the result
        // can be compared row by row.
        const std::string dir = ascending ? "ASC" : "DESC";
        const std::map<CollectionSort, std::string> orders{
            {CollectionSort::recentlyAdded, "ci.created_at " + dir + ", ci.id"},
            {CollectionSort::name, "c.name COLLATE NOCASE " + dir + ", ci.id"},
            {CollectionSort::pokemon, "c.name COLLATE NOCASE " + dir + ", ci.id"},
            {CollectionSort::set, "st.name COLLATE NOCASE " + dir + ", c.name COLLATE NOCASE, ci.id"},
            {CollectionSort::series, "s.name COLLATE NOCASE " + dir + ", st.name COLLATE NOCASE, ci.id"},
            {CollectionSort::collectorNumber,
             "CAST(c.collector_number AS INTEGER) " + dir + ", c.collector_number, ci.id"},
            {CollectionSort::releaseDate, "c.release_date IS NULL, c.release_date " + dir + ", ci.id"},
            {CollectionSort::quantity, "ci.quantity " + dir + ", ci.id"},
            {CollectionSort::condition, "cond.sort_order " + dir + ", ci.id"},
            {CollectionSort::purchasePrice, "ci.purchase_price IS NULL, ci.purchase_price " + dir + ", ci.id"},
            {CollectionSort::estimatedValue, "ci.estimated_value IS NULL, ci.estimated_value " + dir + ", ci.id"},
            {CollectionSort::duplicateValue,
             "COALESCE(civ.manual_estimated_value, ci.estimated_value) IS NULL, (MAX(ci.quantity - 1, 0) * "
             "CAST(COALESCE(civ.manual_estimated_value, ci.estimated_value) AS REAL)) " +
                 dir + ", ci.id"},
        };
        // The map's at() throws for a sort it does not hold, so a sort added to allCollectionSorts
        // needs its terms above before these tests can pass. The left joins keep a copy whose
        // catalog row is missing, and where is spliced in as SQL over these aliases.
        return db().query("SELECT ci.id FROM collection_items ci LEFT JOIN cards c ON c.id = ci.card_id "
                          "LEFT JOIN sets st ON st.id = c.set_id LEFT JOIN series s ON s.id = st.series_id "
                          "LEFT JOIN conditions cond ON cond.id = ci.condition_id "
                          "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id WHERE " +
                              where + " ORDER BY " + orders.at(sort) + ";",
                          {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // Every page of `pageSize` rows, one after the other.
    std::vector<std::string> pagedBrowse(CollectionQuery query, std::int64_t pageSize)
    {
        std::vector<std::string> all;
        query.limit = pageSize;
        // A page shorter than pageSize is the last. 120 rows in sevens make 17 full pages and one
        // of a single row; a total that divides evenly costs one more, empty page. The query is
        // passed by value, so the caller's limit and offset stay as they were.
        for (query.offset = 0;; query.offset += pageSize) {
            const auto page = browse(query);
            all.insert(all.end(), page.begin(), page.end());
            if (static_cast<std::int64_t>(page.size()) < pageSize) {
                return all;
            }
        }
    }

    std::vector<std::string> browse(const CollectionQuery& query)
    {
        return ids(CollectionStore(db()).browseCollection(query, {}));
    }

    std::vector<std::string> m_cards;
};

TEST_F(CollectionBrowseOrderTest, EveryOrderAndFilterMatchesTheFullSortOnEveryPage)
{
    struct Filter {
        const char* name;
        std::function<void(CollectionQuery&)> set;
        // Has to say in SQL what set asks of the store, since the two results are compared
        // directly.
        std::string where;
    };
    // Of the 120 copies, "raw" keeps 106, "location" 60, "condition" 24 and "set" 48.
    const Filter filters[] = {
        {"none", [](CollectionQuery&) {}, "1"},
        {"raw", [](CollectionQuery& q) { q.rawOnly = true; }, "ci.is_graded = 0"},
        {"location", [](CollectionQuery& q) { q.locationID = LocationID("loc-main"); }, "ci.location_id = 'loc-main'"},
        {"condition", [](CollectionQuery& q) { q.conditionID = ConditionID("cond-mint"); },
         "ci.condition_id = 'cond-mint'"},
        {"set", [](CollectionQuery& q) { q.setID = SetID("set.pin.b"); }, "c.set_id = 'set.pin.b'"},
    };
    for (const auto& filter : filters) {
        for (const auto sort : allCollectionSorts) {
            for (const bool ascending : {true, false}) {
                const auto expected = expectedOrder(sort, ascending, filter.where);
                // An empty expectation would also agree with a store that finds nothing, so each
                // filter has to match some copies.
                ASSERT_FALSE(expected.empty()) << filter.name;
                auto query = everything();
                filter.set(query);
                query.sort = sort;
                query.ascending = ascending;
                const auto label = std::string(filter.name) + " " + std::string(toString(sort)) +
                                   (ascending ? " ascending" : " descending");
                EXPECT_EQ(browse(query), expected) << label;
                // Seven divides none of the filters' totals evenly, so each walk ends on a partly
                // filled page.
                EXPECT_EQ(pagedBrowse(query, 7), expected) << label << " paged";
                EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}),
                          static_cast<std::int64_t>(expected.size()))
                    << label;
            }
        }
    }
}

// Catalog rows that a replaced catalog or another file leaves missing: copies of a card that is gone (once its stacks
// are marked, as the catalog swap does), of a condition that is gone, and conditions that share a place.
TEST_F(CollectionBrowseOrderTest, CopiesOfMissingCardsAndConditionsKeepTheirPlaceInEveryOrder)
{
    struct Case {
        const char* name;
        const char* sql;
    };
    // The changes add up: none is undone, so each case also runs on top of those before it and
    // their order matters. The first removes two cards with 8 copies each, yet the expected list
    // still holds all 120 copies.
    const Case cases[] = {
        {"card gone", "DELETE FROM cards WHERE id IN ('card.pin.3', 'card.pin.9');"},
        {"condition gone",
         "UPDATE collection_items SET condition_id = 'cond.gone' WHERE id IN ('pin-007', 'pin-064');"},
        {"conditions share a place", "UPDATE conditions SET sort_order = 1 WHERE id = 'cond-damaged';"},
        {"sets and series share names",
         "UPDATE sets SET name = 'PIN ALPHA' WHERE id = 'set.pin.b';"
         "UPDATE series SET name = (SELECT UPPER(name) FROM series WHERE id = 'series.tcgdex.base') "
         "WHERE id = 'series.tcgdex.sv';"},
        {"a set's series gone", "UPDATE sets SET series_id = 'series.gone' WHERE id = 'set.pin.b';"},
        {"a card's set gone", "UPDATE cards SET set_id = 'set.gone' WHERE id = 'card.pin.4';"},
        // Last: the duplicate value then reads its index alone.
        {"no copy with a manual value", "UPDATE collection_item_valuations SET manual_estimated_value = NULL;"},
    };
    for (const auto& c : cases) {
        db().execute(std::string("PRAGMA foreign_keys = OFF;") + c.sql + "PRAGMA foreign_keys = ON;");
        // Has to come after the change, which is what leaves copies without a card, and before the
        // first browse.
        CollectionStore(db()).markStacksWithoutCards();
        for (const auto sort : allCollectionSorts) {
            for (const bool ascending : {true, false}) {
                const auto expected = expectedOrder(sort, ascending, "1");
                auto query = everything();
                query.sort = sort;
                query.ascending = ascending;
                const auto label = std::string(c.name) + " " + std::string(toString(sort)) +
                                   (ascending ? " ascending" : " descending");
                EXPECT_EQ(browse(query), expected) << label;
                EXPECT_EQ(pagedBrowse(query, 11), expected) << label << " paged";
            }
        }
    }
}

// The steps of a query plan that sort, group or de-duplicate in a temporary B-tree the rows of a scan of the copies
// (not one run of equal leading keys, and not the rows a list or scalar subquery gives).
std::vector<std::string> sortsOfEveryCopy(SQLiteDatabase& db, const std::string& sql)
{
    struct Step {
        std::int64_t id;
        std::int64_t parent;
        std::string detail;
    };
    // EXPLAIN QUERY PLAN describes the statement without running it. Its rows are id, parent, an
    // unused column and the detail text, hence column 3. They form a tree: parent is the id of
    // another step, or 0 at the top.
    const auto steps = db.query("EXPLAIN QUERY PLAN " + sql, {}, [](SQLiteStatement& row) {
        return Step{row.int64(0), row.int64(1), row.text(3).value_or("")};
    });
    // Looks for a scan of the copies below parent, at any depth. except is the sort step itself,
    // which the plan lists beside the scan it sorts and not above it. Subquery branches are passed
    // over together with all that lies below them. A lambda cannot name itself, so it receives
    // itself as the last argument.
    const auto scansCopies = [&](std::int64_t parent, std::int64_t except, const auto& self) -> bool {
        for (const auto& step : steps) {
            if (step.parent != parent || step.id == except || step.detail.starts_with("LIST SUBQUERY") ||
                step.detail.starts_with("CORRELATED") || step.detail.starts_with("SCALAR SUBQUERY")) {
                continue;
            }
            // Only a SCAN visits the whole table or index; a SEARCH step has been narrowed by a
            // key and does not count.
            if (step.detail.starts_with("SCAN ci") || step.detail.starts_with("SCAN collection_items") ||
                self(step.id, except, self)) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> found;
    for (const auto& step : steps) {
        // The comparison is exact because a plan that sorts only within runs uses other words,
        // such as "USE TEMP B-TREE FOR LAST TERM OF ORDER BY", and such small sorts are allowed.
        const bool wholeSort = step.detail == "USE TEMP B-TREE FOR ORDER BY" ||
                               step.detail == "USE TEMP B-TREE FOR GROUP BY" ||
                               step.detail == "USE TEMP B-TREE FOR DISTINCT";
        if (wholeSort && scansCopies(step.parent, step.id, scansCopies)) {
            found.push_back(step.detail);
        }
    }
    return found;
}

TEST_F(CollectionBrowseOrderTest, NoBrowseStatementSortsEveryCopy)
{
    // Each identifier has seven characters, as in "pin-000", so every copy is priced 7 and falls
    // into the fiveToTen band asked for below. That filter then keeps the entire collection, the
    // case in which a full sort would cost most.
    UsableCurrentPrices prices;
    for (const auto& id :
         db().query("SELECT id FROM collection_items;", {}, [](SQLiteStatement& row) { return row.string(0); })) {
        prices[CollectionItemID(id)] = UsableCurrentPrice{.amount = Decimal(static_cast<std::int64_t>(id.size()))};
    }
    struct Case {
        std::string name;
        CollectionQuery query;
    };
    std::vector<Case> cases;
    for (const auto sort : allCollectionSorts) {
        for (const bool ascending : {true, false}) {
            // A first page and one that starts 50 copies in, since a deep page may be read by
            // other statements than the first.
            for (const std::int64_t offset : {0, 50}) {
                auto query = everything();
                query.limit = 25;
                query.offset = offset;
                query.sort = sort;
                query.ascending = ascending;
                cases.push_back({std::string(toString(sort)) + (ascending ? " ascending" : " descending") + " from " +
                                     std::to_string(offset),
                                 query});
            }
        }
    }
    auto stacks = everything();
    stacks.aggregateStacks = true;
    cases.push_back({"stacks", stacks});
    auto band = everything();
    band.valueBand = AnalyticsValueBand::fiveToTen;
    cases.push_back({"value band", band});
    const auto expectNoSortOfEveryCopy = [&](const Case& c) {
        // Records the statements of the listing and of the count together, so both are held to the
        // same rule. The source hands out a copy of the prices made above.
        const auto statements = statementsRunBy(db(), [&] {
            const auto source = [&] { return std::make_shared<const UsableCurrentPrices>(prices); };
            static_cast<void>(CollectionStore(db()).browseCollection(c.query, source));
            static_cast<void>(CollectionStore(db()).browseCollectionCount(c.query, source));
        });
        // If nothing was recorded, the loop below would pass without having looked at a single
        // plan. The fatal assertion leaves only this lambda, so the remaining cases still run.
        ASSERT_FALSE(statements.empty()) << c.name;
        for (const auto& sql : statements) {
            EXPECT_EQ(sortsOfEveryCopy(db(), sql), std::vector<std::string>{}) << c.name << "\n" << sql;
        }
    };
    for (const auto& c : cases) {
        expectNoSortOfEveryCopy(c);
    }
    // Stays in force, so it comes after the first round. With no manual value left the duplicate
    // value may be read in another way, and its plans are checked a second time.
    db().execute("UPDATE collection_item_valuations SET manual_estimated_value = NULL;");
    for (const auto& c : cases) {
        if (c.query.sort == CollectionSort::duplicateValue) {
            expectNoSortOfEveryCopy({c.name + " without manual values", c.query});
        }
    }
}

TEST_F(CollectionBrowseOrderTest, CollectorNumbersOrderByTheirNumberThenTheirText)
{
    // Removes the generated copies but keeps the 15 cards, whose positions in m_cards the pairs
    // below refer to.
    db().execute("DELETE FROM collection_items;");
    // One copy per card, named after its number; the two cards numbered "25" have copies whose ids cross their cards.
    const std::vector<std::pair<std::string, std::size_t>> copies{
        {"n-025", 0}, {"n-25-b", 1}, {"n-SV001", 2}, {"n-TG12", 3}, {"n-1a", 4},  {"n-1", 5},
        {"n-10", 6},  {"n-2", 7},    {"n-none", 8},  {"n-25-a", 9}, {"n-25-c", 1}};
    for (const auto& [id, card] : copies) {
        insert(makeItem(id, m_cards[card]), false);
    }
    auto query = everything();
    query.sort = CollectionSort::collectorNumber;
    query.ascending = true;
    // Letters alone read as 0, a letter after digits leaves the digits; equal numbers order by their text, equal
    // texts by the copy.
    const std::vector<std::string> ascending{"n-none", "n-SV001", "n-TG12", "n-1",    "n-1a",  "n-2",
                                             "n-10",   "n-025",   "n-25-a", "n-25-b", "n-25-c"};
    EXPECT_EQ(browse(query), ascending);
    query.ascending = false;
    // Only the number turns round: 025 still comes before 25 and 1 before 1a, and copies with
    // equal text keep the order a, b, c. The missing number is NULL and moves from the front to
    // the end.
    const std::vector<std::string> descending{"n-025", "n-25-a", "n-25-b",  "n-25-c", "n-10",  "n-2",
                                              "n-1",   "n-1a",   "n-SV001", "n-TG12", "n-none"};
    EXPECT_EQ(browse(query), descending);
}

TEST_F(CollectionBrowseOrderTest, CopiesWithoutAConditionComeFirstAscendingAndLastDescending)
{
    // The copies below all use one card, so the condition and the identifier are the only things
    // left to order them by.
    db().execute("DELETE FROM collection_items;");
    const std::vector<std::pair<std::string, std::optional<std::string>>> copies{
        {"c-3", "cond-damaged"}, {"c-1", std::nullopt},     {"c-5", "cond-mint"},
        {"c-2", "cond-mint"},    {"c-4", "cond-near-mint"}, {"c-0", std::nullopt}};
    for (const auto& [id, condition] : copies) {
        auto item = makeItem(id, m_cards[0]);
        if (condition) {
            item.conditionID = ConditionID(*condition);
        }
        insert(item, false);
    }
    auto query = everything();
    query.sort = CollectionSort::condition;
    query.ascending = true;
    // The conditions follow their own ranking, mint, near mint, damaged, and not the alphabet,
    // which would put damaged first. c-0 and c-1 tie, as do c-2 and c-5, and both pairs keep
    // ascending identifiers in either direction.
    EXPECT_EQ(browse(query), (std::vector<std::string>{"c-0", "c-1", "c-2", "c-5", "c-4", "c-3"}));
    query.ascending = false;
    EXPECT_EQ(browse(query), (std::vector<std::string>{"c-3", "c-4", "c-2", "c-5", "c-0", "c-1"}));
}

TEST_F(CollectionBrowseOrderTest, StacksMatchTheirCopiesOnEveryPage)
{
    // The parts of a stack that the store and the grouped query must agree on. The defaulted
    // comparison lets whole vectors be compared, order included.
    struct Stack {
        std::string id;
        std::optional<std::int64_t> quantity;
        std::int64_t rows;
        std::optional<CollectionStackTradeState> trade;
        bool operator==(const Stack&) const = default;
    };
    // Groups the copies directly: a stack is one card with one variant, and a card's copies
    // without a variant form a stack of their own. A stack is named by its smallest identifier and
    // placed by its oldest copy, the latest such date first.
    const auto expected =
        db().query("SELECT MIN(id), SUM(quantity), COUNT(*), SUM(is_for_trade = 1) FROM collection_items "
                   "GROUP BY card_id, COALESCE(card_variant_id, '') ORDER BY MIN(created_at) DESC, MIN(id);",
                   {}, [](SQLiteStatement& row) {
                       // SUM over the comparison counts the marked copies. None of them means
                       // notMarked, as many as there are rows means marked, and a number in
                       // between partial.
                       const auto rows = row.int64(2);
                       const auto trade = row.int64(3);
                       return Stack{row.string(0), row.int64(1), rows,
                                    trade == 0      ? CollectionStackTradeState::notMarked
                                    : trade == rows ? CollectionStackTradeState::marked
                                                    : CollectionStackTradeState::partial};
                   });
    // 15 cards with three variant choices each give 45 stacks, enough to fill five pages of 9.
    ASSERT_GT(expected.size(), 40u);
    auto query = everything();
    query.aggregateStacks = true;
    query.limit = 9;
    std::vector<Stack> paged;
    // Goes on well past the 45 stacks, so the pages after the fifth have to be empty; a stack
    // listed again there would make the comparison fail.
    for (query.offset = 0; query.offset < 200; query.offset += query.limit) {
        for (const auto& record : CollectionStore(db()).browseCollection(query, {})) {
            // The item inside a stack's record carries the stack's total and not the quantity of
            // the copy that names it.
            EXPECT_EQ(record.item.quantity, record.stackQuantity);
            paged.push_back(
                {record.item.id.rawValue(), record.stackQuantity, record.ownershipRowCount, record.stackTrade});
        }
    }
    EXPECT_EQ(paged, expected);
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), static_cast<std::int64_t>(expected.size()));
}

// Holds 450 copies alike in card, quantity and creation time, so a price filter is what tells them
// apart, along with a price source that counts its calls.
class CollectionPriceFilterTest : public testing::EmptyCollectionFixture {
protected:
    CollectionPriceFilterTest()
    {
        db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at)\n"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450)\n"
                     "SELECT printf('p-%03d', i), 'card.tcgdex.base1-58', 1, '2025-01-01T00:00:00.000Z', "
                     "'2025-01-01T00:00:00.000Z' FROM n;");
        // 1-420 priced (1-10 stale), 421-440 known without a price, 441-450 unknown to the price map.
        for (int i = 1; i <= 440; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "p-%03d", i);
            UsableCurrentPrice price;
            if (i <= 420) {
                // The amount is the copy's own number, so the members of a band can be read off
                // its bounds: from 1 to under 5 are p-001 to p-004.
                price.amount = Decimal(i);
                price.freshness = i <= 10 ? PricingFreshness::stale : PricingFreshness::fresh;
            }
            m_prices.emplace(CollectionItemID(id), price);
        }
    }

    // Hands the store a callback instead of the map, so m_priceReads tells whether a query needed
    // the prices at all. The callback points back at the fixture and must not outlive it.
    CollectionStore::UsablePriceSource prices()
    {
        return [this] {
            ++m_priceReads;
            return std::make_shared<const UsableCurrentPrices>(m_prices);
        };
    }

    UsableCurrentPrices m_prices;
    int m_priceReads = 0;
};

TEST_F(CollectionPriceFilterTest, PriceFiltersResolveToIdentifierListsOfAnySize)
{
    struct Case {
        const char* name;
        std::function<void(CollectionQuery&)> set;
        std::int64_t expected;
    };
    // The ten copies unknown to the price map match neither "priced" nor "unpriced", since 420 and
    // 20 make only 440. With both filters set a copy would have to satisfy both, which none can.
    const Case cases[] = {
        {"priced", [](auto& q) { q.pricedOnly = true; }, 420},
        {"unpriced", [](auto& q) { q.unpricedOnly = true; }, 20},
        {"stale", [](auto& q) { q.stalePriceOnly = true; }, 10},
        {"band", [](auto& q) { q.valueBand = AnalyticsValueBand::oneToFive; }, 4},
        {"both",
         [](auto& q) {
             q.pricedOnly = true;
             q.unpricedOnly = true;
         },
         0},
    };
    for (const auto& c : cases) {
        auto query = everything();
        c.set(query);
        EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, prices()), c.expected) << c.name;
        EXPECT_EQ(CollectionStore(db()).browseCollection(query, prices()).size(), static_cast<std::size_t>(c.expected))
            << c.name;
    }

    // A list given with the query is used as it is: 401 identifiers, two IN lists, no price read.
    m_priceReads = 0;
    auto query = everything();
    query.pricedOnly = true;
    // Makes a list that is present but still empty; the loop fills it.
    query.usablePriceItemIDs.emplace();
    // The list also names copies 421 to 450, which have no price. Going by the price map would
    // leave 50 to 420, which is 371 copies, so a count of 401 shows that the list itself decided.
    for (int i = 50; i <= 450; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "p-%03d", i);
        query.usablePriceItemIDs->emplace_back(id);
    }
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, prices()), 401);
    EXPECT_EQ(m_priceReads, 0);
    // Empties the list but leaves it present. Such a list matches no copy; it is not taken for an
    // absent one, for which the store would turn to the prices.
    query.usablePriceItemIDs->clear();
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, prices()), 0);
    // No price filter: the price map is never read.
    EXPECT_EQ(CollectionStore(db()).browseCollectionCount(everything(), prices()), 450);
    EXPECT_EQ(m_priceReads, 0);
}

TEST_F(CollectionPriceFilterTest, PagesOfALongPriceListAreTheListsOwnOrderWhetherWalkedOrReadFromTheList)
{
    // 7 divides 28, so the formula yields only the days 1, 8, 15 and 22, and with consecutive
    // rowids each is shared by more than a hundred copies. By name and by quantity all copies tie,
    // which leaves those two orders to the identifier alone.
    db().execute(
        "UPDATE collection_items SET created_at = printf('2025-01-%02dT00:00:00.000Z', (rowid * 7) % 28 + 1);");
    for (const auto sort : {CollectionSort::recentlyAdded, CollectionSort::name, CollectionSort::quantity}) {
        for (const bool ascending : {true, false}) {
            auto whole = everything();
            whole.pricedOnly = true;
            whole.sort = sort;
            whole.ascending = ascending;
            // The reference is the store's own result in a single page, so this test compares ways
            // of reading a page and does not establish the order itself.
            const auto expected = ids(CollectionStore(db()).browseCollection(whole, prices()));
            ASSERT_EQ(expected.size(), 420U);
            // Pages of 5: the first ones walk the order's index against the list, the later ones read the list.
            std::vector<std::string> paged;
            // Makes 85 pages: 84 full ones and a last one that starts at 420, right behind the
            // final priced copy, and must be empty.
            for (std::int64_t offset = 0; offset < 425; offset += 5) {
                auto page = whole;
                page.limit = 5;
                page.offset = offset;
                for (const auto& id : ids(CollectionStore(db()).browseCollection(page, prices()))) {
                    paged.push_back(id);
                }
            }
            EXPECT_EQ(paged, expected) << toString(sort) << (ascending ? " ascending" : " descending");
        }
    }
}

} // namespace
} // namespace tessavane
