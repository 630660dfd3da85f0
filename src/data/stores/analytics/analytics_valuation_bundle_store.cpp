/*
 * Builds the value figures of the analytics dashboard in a single pass over the copies a filter
 * matches. The store first counts the matches, then pages through them and hands each row with its
 * computed value to a fold, which keeps running sums, the lowest and highest cards and the stacks
 * of the card name being read. Rows must arrive grouped by card name, because a stack is counted
 * for good once the name changes. Finishing closes the last stacks, derives the average and median
 * and gives the bundle away, so a fold serves one build.
 */
#include "data/stores/analytics/analytics_valuation_bundle_store.h"

#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_valuation_pages.h"
#include "data/stores/analytics/analytics_valuation_sql.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "models/analytics/analytics_value_band.h"

#include <array>
#include <map>
#include <set>

namespace tessavane {
namespace {

// Groups the value of rows without a rarity, so the rarity figures still cover each priced row.
const std::string bundleUnknownRarityKey = "unknown";
const std::string bundleUnspecifiedFoilKey = "unspecified";
// The value-map key of each finish, by the finish's enumerator.
const std::array<std::string, allFoilTypes.size()> bundleFoilKeys = [] {
    std::array<std::string, allFoilTypes.size()> keys;
    for (const auto finish : allFoilTypes) {
        // The enumerator's integer value is the index, here and when a row is added, so those
        // values must stay below the size of allFoilTypes.
        keys[static_cast<std::size_t>(finish)] = std::string(toString(finish));
    }
    return keys;
}();

// The running state of one stack while the bundle is folded.
struct StackAcc {
    std::int64_t quantity = 0;
    // The first price found among the stack's rows; empty while none of them has one.
    std::optional<Decimal> unit;
    bool isForTrade = false;
    std::optional<CollectionItemID> itemID;
};

// The sum stays empty until a first amount arrives, which keeps "nothing priced" apart from a
// total of zero.
void addTo(std::optional<Decimal>& sum, const Decimal& amount)
{
    if (sum) {
        *sum += amount;
    } else {
        sum = Decimal() + amount;
    }
}

// The running value per key of one grouping; hashed while the rows arrive, ordered once at the end.
class ValueByKey {
public:
    void add(const std::string& key, const Decimal& amount)
    {
        // Neighbouring rows often share a key; an entry stays in place while the map grows.
        if (m_last && m_last->first == key) {
            m_last->second += amount;
            return;
        }
        auto found = m_values.find(key);
        if (found != m_values.end()) {
            found->second += amount;
        } else {
            found = m_values.emplace(key, Decimal() + amount).first;
        }
        m_last = &*found;
    }

    // Adds to amounts the target map already holds rather than replacing them, and records each
    // key in the set beside it.
    void moveInto(std::map<std::string, Decimal>& values, std::set<std::string>& keys)
    {
        for (auto& [key, amount] : m_values) {
            keys.insert(key);
            values[key] += amount;
        }
        m_values.clear();
        // Clearing destroys the entry this points to, so a later add must not compare against it.
        m_last = nullptr;
    }

private:
    std::unordered_map<std::string, Decimal> m_values;
    std::pair<const std::string, Decimal>* m_last = nullptr;
};

// Folds valued rows into the bundle's running figures.
class BundleFold {
public:
    explicit BundleFold(const AnalyticsValuationContext& context)
        : m_context(context)
    {
    }

    void add(const ValuationLine& line, const LineValue& valuation, AnalyticsPricingFilter pricing)
    {
        const auto& row = line.valuation;
        // Rows come by card name (ignoring ASCII case, as NOCASE does), so every row of a card lies within its
        // name's run: when the name changes, the stacks seen so far are complete and are counted and let go.
        if (!sameNameIgnoringCase(line.cardName, m_nameRun)) {
            closeStacks();
            m_nameRun.assign(line.cardName);
        }
        // Rows the pricing filter drops never reach a stack. Under the priced filter, a card with
        // one priced and one unpriced row of a single copy makes a stack of 1 and has no
        // duplicates.
        const bool hasUnit = valuation.unitValue.has_value();
        if ((pricing == AnalyticsPricingFilter::priced && !hasUnit) ||
            (pricing == AnalyticsPricingFilter::missing && hasUnit)) {
            return;
        }
        // One key buffer for every row: looking up a stack seen before allocates nothing.
        m_stackKey.assign(row.cardID.rawValue());
        // The separator is added even without a variant, so card "c1" alone gives "c1|" and its
        // variant "v2" gives "c1|v2".
        m_stackKey += '|';
        if (row.variantID) {
            m_stackKey += row.variantID->rawValue();
        }
        auto found = m_stacks.find(m_stackKey);
        if (found == m_stacks.end()) {
            found = m_stacks.emplace(m_stackKey, StackAcc{}).first;
        }
        auto& stack = found->second;
        // A row needs both a unit and a line value to count as priced. Otherwise it adds one to
        // the missing count whatever its quantity, yet its copies still join the stack.
        if (!(hasUnit && valuation.lineValue)) {
            ++m_bundle.cardsMissingPricing;
            joinStack(stack, line, std::nullopt);
            return;
        }
        addPriced(line, valuation);
        joinStack(stack, line, valuation.unitValue);
    }

    AnalyticsValuationBundle finish(std::int64_t peakChunkRows, std::int64_t rowsVisited)
    {
        // No later row changes the name after the last run, so its stacks are still open here.
        // This must come before the duplicate prices are copied, as closing adds to them.
        closeStacks();
        // Sized once, so the map is never rehashed while it fills.
        m_bundle.duplicateUnitPrices.reserve(m_duplicateUnits.size());
        for (auto& [itemID, unit] : m_duplicateUnits) {
            m_bundle.duplicateUnitPrices.insert_or_assign(std::move(itemID), std::move(unit));
        }
        m_bySeries.moveInto(m_bundle.valueBySeries, m_bundle.hasValueBySeries);
        m_byRarity.moveInto(m_bundle.valueByRarity, m_bundle.hasValueByRarity);
        m_byFoil.moveInto(m_bundle.valueByFoil, m_bundle.hasValueByFoil);
        m_bySet.moveInto(m_bundle.valueBySet, m_bundle.hasValueBySet);
        // The average is per copy, not per row: a line worth 6 for 3 copies and one worth 2 for 1
        // copy give 8 / 4 = 2. The check on the copies keeps the divisor from being zero.
        if (m_bundle.totalMarketValue && m_pricedCopies >= 1) {
            m_bundle.averageOwnedValue = m_bundle.totalMarketValue->divided(Decimal(m_pricedCopies), Decimal::maxScale);
        }
        // Holds one unit price per priced row, so a row of 3 copies weighs once here, unlike in
        // the average.
        m_bundle.medianCardValue = AnalyticsDashboardAssembler::median(std::move(m_unitValues));
        m_bundle.peakChunkRows = peakChunkRows;
        m_bundle.rowsVisited = rowsVisited;
        // A member is not moved implicitly on return; without the move the whole bundle would be
        // copied.
        return std::move(m_bundle);
    }

private:
    // Reads the unit and line values unchecked; add calls it only after finding both present.
    void addPriced(const ValuationLine& row, const LineValue& valuation)
    {
        const auto& line = *valuation.lineValue;
        const auto& unit = *valuation.unitValue;
        const auto quantity = row.valuation.quantity;
        addTo(m_bundle.totalMarketValue, line);
        m_pricedCopies += quantity;
        ++m_bundle.cardsWithPricing;
        m_unitValues.push_back(unit);
        if (valuation.valuation->freshness == PricingFreshness::stale) {
            m_bundle.stalePricedCopies += quantity;
        }
        // A price without a retrieval time is left out of the search for the oldest.
        if (const auto& retrieved = valuation.valuation->retrievedAt) {
            if (!m_bundle.oldestContributingPrice || *retrieved < *m_bundle.oldestContributingPrice) {
                m_bundle.oldestContributingPrice = retrieved;
            }
        }
        // The band follows the unit price, not the line value, and counts rows. An index outside
        // the array is counted in no band.
        const auto band = analyticsValueBandIndex(unit);
        if (band >= 0 && band < static_cast<std::int64_t>(m_bundle.valueBandCounts.size())) {
            ++m_bundle.valueBandCounts[static_cast<std::size_t>(band)];
        }
        if (row.isForTrade) {
            addTo(m_bundle.tradeMarketValue, line);
        }
        m_bySeries.add(row.seriesID, line);
        m_byRarity.add(row.rarityID ? *row.rarityID : bundleUnknownRarityKey, line);
        m_byFoil.add(row.foilType ? bundleFoilKeys[static_cast<std::size_t>(*row.foilType)] : bundleUnspecifiedFoilKey,
                     line);
        m_bySet.add(row.setID, line);
        // Each priced line goes to exactly one of the two, so together they add up to the total
        // market value.
        addTo(row.valuation.isGraded ? m_bundle.conditionGradedValue : m_bundle.conditionRawValue, line);
        if (row.isFavorite) {
            addTo(m_bundle.favoriteValue, line);
        }
        addValuableCard(row, valuation);
    }

    void addValuableCard(const ValuationLine& row, const LineValue& valuation)
    {
        // Built on demand, because it copies the names and most of its fields are needed only when
        // the row enters a ranking.
        const auto card = [&] {
            return AnalyticsValuableCard{CollectionItemID(row.itemID),
                                         row.valuation.cardID,
                                         row.cardName,
                                         row.setName,
                                         row.foilType,
                                         row.valuation.quantity,
                                         valuation.unitValue,
                                         valuation.lineValue,
                                         m_context.preferredCurrency};
        };
        // An absent lowest price counts as the greatest; on equal prices the earlier row stays.
        const auto& lowest = m_bundle.lowestCard;
        if (!lowest || !lowest->unitPrice || *valuation.unitValue < *lowest->unitPrice) {
            m_bundle.lowestCard = card();
        }
        const auto& top = m_bundle.mostValuable;
        const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(m_context.mostValuableLimit, 0));
        if (top.size() < limit || valuation.lineValue.value_or(Decimal()) > top.back().totalValue.value_or(Decimal())) {
            AnalyticsDashboardAssembler::insertTop(m_bundle.mostValuable, card(), m_context.mostValuableLimit);
        }
    }

    void closeStacks()
    {
        for (const auto& [key, stack] : m_stacks) {
            addStackDuplicates(stack);
        }
        m_stacks.clear();
    }

    // Folds case as the row order does. That order can interleave "Bolt" and "BOLT"; an exact
    // comparison would end the run at each switch and could split a stack of 2 into two stacks of
    // 1, losing the duplicate.
    static bool sameNameIgnoringCase(std::string_view lhs, std::string_view rhs)
    {
        const auto folded = [](char character) {
            return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
        };
        // Equal sizes are checked first, since the comparison reads as many characters from the
        // second name as the first one has.
        return lhs.size() == rhs.size() && std::equal(lhs.begin(), lhs.end(), rhs.begin(),
                                                      [&folded](char a, char b) { return folded(a) == folded(b); });
    }

    // The first price wins and later ones are ignored: rows of 1 copy unpriced, 2 at 5.00 and 1 at
    // 4.00 give a quantity of 4 at 5.00.
    static void joinStack(StackAcc& stack, const ValuationLine& row, const std::optional<Decimal>& unit)
    {
        stack.quantity += row.valuation.quantity;
        if (!stack.unit) {
            stack.unit = unit;
        }
        // One row for trade marks the whole stack, which then stays out of the opportunity
        // figures.
        stack.isForTrade = stack.isForTrade || row.isForTrade;
        // Taken from the first row even when that row is unpriced, so the representative item need
        // not be the one whose price the stack uses.
        if (!stack.itemID) {
            stack.itemID = CollectionItemID(row.itemID);
        }
    }

    void addStackDuplicates(const StackAcc& stack)
    {
        // One copy of each stack is not a duplicate. A stack of 4 at 5.00 has 3 extra copies worth
        // 15.00, while a quantity of 1 or less adds nothing.
        const auto extra = stack.quantity - 1;
        if (extra < 1) {
            return;
        }
        if (!stack.unit) {
            m_bundle.unpricedDuplicateCopies += extra;
            if (!stack.isForTrade) {
                m_bundle.opportunityUnpricedCopies += extra;
            }
            return;
        }
        const auto worth = *stack.unit * Decimal(extra);
        addTo(m_bundle.duplicateValue, worth);
        m_bundle.pricedDuplicateCopies += extra;
        if (stack.itemID) {
            m_duplicateUnits.emplace_back(*stack.itemID, *stack.unit);
        }
        if (!stack.isForTrade) {
            addTo(m_bundle.opportunityDuplicateValue, worth);
            m_bundle.opportunityPricedCopies += extra;
        }
    }

    // Held by reference, so the context must outlive the fold.
    const AnalyticsValuationContext& m_context;
    AnalyticsValuationBundle m_bundle;
    // The stacks of the current name's run.
    std::unordered_map<std::string, StackAcc> m_stacks;
    std::string m_stackKey;
    // The name as spelled in the row that opened the current run.
    std::string m_nameRun;
    // Each priced stack with extra copies: its representative item and unit price.
    std::vector<std::pair<CollectionItemID, Decimal>> m_duplicateUnits;
    ValueByKey m_bySeries;
    ValueByKey m_byRarity;
    ValueByKey m_byFoil;
    ValueByKey m_bySet;
    std::vector<Decimal> m_unitValues;
    // Counts copies, while the bundle's cardsWithPricing counts rows.
    std::int64_t m_pricedCopies = 0;
};

} // namespace

AnalyticsValuationBundleStore::AnalyticsValuationBundleStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

AnalyticsValuationBundle AnalyticsValuationBundleStore::buildAnalyticsValuationBundle(
    const AnalyticsDashboardFilter& filter, const AnalyticsValuationContext& context, std::int64_t chunkSize)
{
    const CardValuationService service(context.preferredMarket, context.preferredCurrency, context.rates);
    BundleFold fold(context);
    const auto sql = m_clock.sqlFilter(filter);
    // Held until the method returns, so the count and all pages are read under one exclusive
    // access.
    const auto access = m_db.exclusiveAccess();
    // A filter matching nothing reads no page.
    if (m_db.scalarInt("SELECT COUNT(*) " + sql.from(AnalyticsSQLFilter::noJoins) + " " + sql.whereClause() + ";",
                       [&sql](SQLiteStatement& statement) { sql.bind(statement); }) < 1) {
        // Goes through the fold all the same, so an empty result is put together the same way as a
        // full one.
        return fold.finish(0, 0);
    }
    // The fold depends on the order of these rows. It also applies the pricing filter, since the
    // presence of a price is judged on the computed value.
    const auto read = forEachValuationPage(
        m_db, sql, AnalyticsValuationSQL::orderedRows(sql), chunkSize, service,
        [&](const ValuationLine& line, const LineValue& value) { fold.add(line, value, filter.pricing); });
    return fold.finish(read.peakPage, read.rows);
}

} // namespace tessavane
