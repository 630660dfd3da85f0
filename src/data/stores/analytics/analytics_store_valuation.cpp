#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/pricing/newest_observation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "models/analytics/analytics_value_band.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

// Stored as a binary double; the shortest decimal that reads back as the same double keeps 0.1 as 0.1.
std::optional<Decimal> analyticsPurchasePrice(const SQLiteRowReader& row)
{
    const auto stored = row.optionalDouble("purchase_price");
    if (!stored || !std::isfinite(*stored)) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The texts of one analytics row read in place (pricingColumnTextInPlace) and copied once, into their fields: the
// statement's text accessor would first copy every text read straight from a page into memory of its own.
class AnalyticsRowTexts {
public:
    explicit AnalyticsRowTexts(const SQLiteRowReader& row)
        : m_row(row)
    {
    }

    std::optional<std::string_view> view(std::string_view name) const
    {
        return pricingColumnTextInPlace(m_row.statement(), m_row.column(name));
    }
    std::optional<std::string> text(std::string_view name) const
    {
        const auto value = view(name);
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    }
    std::string string(std::string_view name) const { return std::string(view(name).value_or(std::string_view())); }
    template <typename ID> ID id(std::string_view name) const { return ID(string(name)); }
    template <typename ID> std::optional<ID> optionalID(std::string_view name) const
    {
        auto value = text(name);
        return value ? std::optional<ID>(ID(std::move(*value))) : std::nullopt;
    }

private:
    const SQLiteRowReader& m_row;
};

std::optional<FoilType> analyticsRowFinish(const AnalyticsRowTexts& texts, const std::optional<std::string>& key)
{
    if (auto finish = foilTypeFromCatalogKey(key)) {
        return finish;
    }
    return parseFoilType(texts.text("variant_display_name"));
}

AnalyticsCollectionRow mapAnalyticsValuationRow(const SQLiteRowReader& row, Timestamp now)
{
    const AnalyticsRowTexts texts(row);
    AnalyticsCollectionRow result;
    result.itemID = texts.id<CollectionItemID>("item_id");
    result.cardID = texts.id<CardID>("card_id");
    result.variantID = texts.optionalID<CardVariantID>("card_variant_id");
    result.variantKey = texts.text("variant_key");
    result.foilType = analyticsRowFinish(texts, result.variantKey);
    result.quantity = row.optionalInt64("quantity").value_or(1);
    result.isGraded = row.int64("is_graded") != 0;
    result.isFavorite = row.int64("is_favorite") != 0;
    result.cardName = texts.string("card_name");
    result.setID = texts.id<SetID>("set_id");
    result.setName = texts.string("set_name");
    result.seriesID = texts.id<SeriesID>("series_id");
    result.seriesName = texts.string("series_name");
    result.rarityID = texts.optionalID<RarityID>("rarity_id");
    result.rarityName = texts.text("rarity_name");
    result.collectorNumber = texts.text("collector_number");
    const auto createdAt = texts.view("created_at");
    result.createdAt = (createdAt ? ISO8601::date(*createdAt) : std::nullopt).value_or(now);
    result.purchasePrice = analyticsPurchasePrice(row);
    result.purchaseCurrency = texts.text("purchase_currency");
    result.manualEstimatedValue = DecimalMoney::decode(texts.view("manual_estimated_value"));
    result.manualValueCurrency = texts.text("manual_value_currency");
    result.valuationSourcePreference = texts.view("valuation_source") == std::optional<std::string_view>("manual")
                                           ? ItemValuationPreference::manual
                                           : ItemValuationPreference::automatic;
    result.gradedValuationMode =
        gradedValuationModeFromString(texts.view("valuation_mode").value_or(std::string_view()))
            .value_or(GradedValuationMode::unavailable);
    result.manualValueUpdatedAt = ISO8601::date(texts.view("manual_value_updated_at"));
    result.isForTrade = row.int64("is_for_trade") != 0;
    return result;
}

std::vector<AnalyticsCollectionRow> readAnalyticsRows(SQLiteStatement& statement, Timestamp now)
{
    std::vector<AnalyticsCollectionRow> rows;
    SQLiteRowReader reader(statement);
    while (statement.step()) {
        rows.push_back(mapAnalyticsValuationRow(reader, now));
    }
    return rows;
}

std::vector<PriceSnapshot> readSnapshots(SQLiteStatement& statement)
{
    std::vector<PriceSnapshot> snapshots;
    while (statement.step()) {
        readPriceSnapshot(statement, snapshots.emplace_back());
    }
    return snapshots;
}

// What the valuation and the bundle read of one analytics row. The texts the bundle alone reads are buffers that
// the next page's rows write over, so a page after the first allocates little.
struct ValuationLine {
    // The card, variant, grading and manual-value fields, as the valuation service reads them.
    OwnedValuationRow valuation;
    std::optional<FoilType> foilType;
    bool isFavorite = false;
    bool isForTrade = false;
    std::string itemID;
    std::string cardName;
    std::string setID;
    std::string setName;
    std::string seriesID;
    std::optional<std::string> rarityID;
};

void assignText(std::string& target, std::optional<std::string_view> value)
{
    target.assign(value.value_or(std::string_view()));
}

// Positions in rowColumns().
enum ValuationLineColumn : int {
    lineItemColumn = 0,
    lineCardColumn = 1,
    lineVariantColumn = 2,
    lineVariantKeyColumn = 3,
    lineVariantNameColumn = 4,
    lineQuantityColumn = 5,
    lineGradedColumn = 6,
    lineFavoriteColumn = 7,
    lineCardNameColumn = 8,
    lineSetColumn = 9,
    lineSetNameColumn = 10,
    lineSeriesColumn = 11,
    lineRarityColumn = 13,
    lineManualValueColumn = 19,
    lineManualCurrencyColumn = 20,
    lineValuationSourceColumn = 21,
    lineValuationModeColumn = 22,
    lineManualUpdatedColumn = 23,
    lineTradeColumn = 24,
};

// The fields of a valuation line, read by position as mapAnalyticsValuationRow reads them by name.
void readValuationLine(const SQLiteStatement& row, ValuationLine& line)
{
    const auto view = [&row](int column) { return pricingColumnTextInPlace(row, column); };
    const auto text = [&view](int column) {
        const auto value = view(column);
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    };
    const auto flag = [&row](int column) { return pricingColumnInt64(row, column).value_or(0) != 0; };
    auto& valued = line.valuation;
    valued.cardID = CardID(std::string(view(lineCardColumn).value_or(std::string_view())));
    const auto variant = view(lineVariantColumn);
    valued.variantID = variant ? std::optional<CardVariantID>(CardVariantID(std::string(*variant))) : std::nullopt;
    valued.variantKey = text(lineVariantKeyColumn);
    line.foilType = foilTypeFromCatalogKey(valued.variantKey);
    if (!line.foilType) {
        line.foilType = parseFoilType(text(lineVariantNameColumn));
    }
    valued.variantName.reset();
    if (line.foilType) {
        valued.variantName = std::string(displayName(*line.foilType));
    }
    valued.quantity = pricingColumnInt64(row, lineQuantityColumn).value_or(1);
    valued.isGraded = flag(lineGradedColumn);
    valued.manualEstimatedValue = DecimalMoney::decode(view(lineManualValueColumn));
    valued.manualValueCurrency = text(lineManualCurrencyColumn);
    valued.valuationSourcePreference = view(lineValuationSourceColumn) == std::optional<std::string_view>("manual")
                                           ? ItemValuationPreference::manual
                                           : ItemValuationPreference::automatic;
    valued.gradedValuationMode =
        gradedValuationModeFromString(view(lineValuationModeColumn).value_or(std::string_view()))
            .value_or(GradedValuationMode::unavailable);
    valued.manualValueUpdatedAt = ISO8601::date(view(lineManualUpdatedColumn));
    line.isFavorite = flag(lineFavoriteColumn);
    line.isForTrade = flag(lineTradeColumn);
    assignText(line.itemID, view(lineItemColumn));
    assignText(line.cardName, view(lineCardNameColumn));
    assignText(line.setID, view(lineSetColumn));
    assignText(line.setName, view(lineSetNameColumn));
    assignText(line.seriesID, view(lineSeriesColumn));
    if (const auto rarity = view(lineRarityColumn)) {
        line.rarityID.emplace().assign(*rarity);
    } else {
        line.rarityID.reset();
    }
}

// The rows of one page, kept between pages so their buffers are reused.
class ValuationPage {
public:
    // Reads up to `limit` rows; returns how many.
    std::size_t read(SQLiteStatement& statement, std::size_t limit)
    {
        m_size = 0;
        while (m_size < limit && statement.step()) {
            if (m_size == m_lines.size()) {
                m_lines.emplace_back();
            }
            readValuationLine(statement, m_lines[m_size++]);
        }
        return m_size;
    }

    std::span<const ValuationLine> lines() const { return {m_lines.data(), m_size}; }

    // The page's cards, each once, as the lookup's list parameter.
    SQLiteInList distinctCards()
    {
        SQLiteInList cards;
        m_seen.clear();
        for (const auto& line : lines()) {
            if (m_seen.insert(line.valuation.cardID.rawValue()).second) {
                cards.add(line.valuation.cardID);
            }
        }
        return cards;
    }

private:
    std::vector<ValuationLine> m_lines;
    std::size_t m_size = 0;
    std::unordered_set<std::string_view> m_seen;
};

// The valuation of one line, and its unit and line values.
struct LineValue {
    const CardValuation* valuation = nullptr;
    std::optional<Decimal> unitValue;
    std::optional<Decimal> lineValue;
};

// Values each line of a page from its card's newest observations narrowed to its variant. The observations are
// read straight into their card's group, in reading order; the groups keep their storage from page to page, and
// the narrowed list of a card and variant is made once per page.
class PageValuation {
public:
    explicit PageValuation(const CardValuationService& service)
        : m_service(service)
    {
    }

    // Reads the newest observations of the page's cards.
    void observe(SQLiteStatement& lookup)
    {
        for (std::size_t index = 0; index < m_used; ++index) {
            m_groups[index].snapshots.clear();
        }
        m_used = 0;
        m_byCard.clear();
        m_byVariant.clear();
        m_valuations.clear();
        while (lookup.step()) {
            const auto cardID = pricingColumnTextInPlace(lookup, 0);
            if (!cardID) {
                continue;
            }
            auto found = m_byCard.find(*cardID);
            if (found == m_byCard.end()) {
                if (m_used == m_groups.size()) {
                    m_groups.emplace_back();
                }
                auto& group = m_groups[m_used];
                group.cardID.assign(*cardID);
                found = m_byCard.emplace(group.cardID, m_used++).first;
            }
            readValuationObservation(lookup, m_groups[found->second].snapshots.emplace_back());
        }
    }

    LineValue value(const ValuationLine& line)
    {
        const auto& row = line.valuation;
        LineValue result{&valuationOf(row), std::nullopt, std::nullopt};
        result.unitValue = result.valuation->amount;
        if (result.unitValue) {
            result.lineValue = *result.unitValue * Decimal(row.quantity);
        }
        return result;
    }

private:
    // Without a manual value, a row's valuation follows from its card, variant and grading alone, so the rows of one
    // stack on a page share one.
    const CardValuation& valuationOf(const OwnedValuationRow& row)
    {
        if (row.manualEstimatedValue) {
            m_manual = m_service.valuation(row, snapshotsOf(row));
            return m_manual;
        }
        m_valuationKey.assign(row.cardID.rawValue());
        m_valuationKey += '|';
        if (row.variantID) {
            m_valuationKey += row.variantID->rawValue();
        }
        m_valuationKey += '|';
        m_valuationKey += row.isGraded ? toString(row.gradedValuationMode) : std::string_view("raw");
        auto found = m_valuations.find(m_valuationKey);
        if (found == m_valuations.end()) {
            found = m_valuations.emplace(m_valuationKey, m_service.valuation(row, snapshotsOf(row))).first;
        }
        return found->second;
    }

    const std::vector<PriceSnapshot>& snapshotsOf(const OwnedValuationRow& row)
    {
        const auto found = m_byCard.find(row.cardID.rawValue());
        if (found == m_byCard.end()) {
            return m_none;
        }
        const auto& group = m_groups[found->second].snapshots;
        // Without a variant every observation of the card applies: the card's group as it is.
        if (!row.variantID) {
            return group;
        }
        m_key.assign(row.cardID.rawValue());
        m_key += '|';
        m_key += row.variantID->rawValue();
        auto narrowed = m_byVariant.find(m_key);
        if (narrowed == m_byVariant.end()) {
            narrowed =
                m_byVariant
                    .emplace(m_key, CollectionPricingLedgerBuilder::relevantSnapshots(group, row.cardID, row.variantID))
                    .first;
        }
        return narrowed->second;
    }

    // The observations of one card; the map's keys view `cardID`, which a deque keeps in place as groups are added.
    struct CardGroup {
        std::string cardID;
        std::vector<PriceSnapshot> snapshots;
    };

    const CardValuationService& m_service;
    std::deque<CardGroup> m_groups;
    std::size_t m_used = 0;
    std::unordered_map<std::string_view, std::size_t> m_byCard;
    std::unordered_map<std::string, std::vector<PriceSnapshot>> m_byVariant;
    const std::vector<PriceSnapshot> m_none;
    std::string m_key;
    std::unordered_map<std::string, CardValuation> m_valuations;
    std::string m_valuationKey;
    CardValuation m_manual;
};

const std::string bundleUnknownRarityKey = "unknown";
const std::string bundleUnspecifiedFoilKey = "unspecified";
// The value-map key of each finish, by the finish's enumerator.
const std::array<std::string, allFoilTypes.size()> bundleFoilKeys = [] {
    std::array<std::string, allFoilTypes.size()> keys;
    for (const auto finish : allFoilTypes) {
        keys[static_cast<std::size_t>(finish)] = std::string(toString(finish));
    }
    return keys;
}();

// The running state of one stack while the bundle is folded.
struct StackAcc {
    std::int64_t quantity = 0;
    std::optional<Decimal> unit;
    bool isForTrade = false;
    std::optional<CollectionItemID> itemID;
};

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

    void moveInto(std::map<std::string, Decimal>& values, std::set<std::string>& keys)
    {
        for (auto& [key, amount] : m_values) {
            keys.insert(key);
            values[key] += amount;
        }
        m_values.clear();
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
        const bool hasUnit = valuation.unitValue.has_value();
        if ((pricing == AnalyticsPricingFilter::priced && !hasUnit) ||
            (pricing == AnalyticsPricingFilter::missing && hasUnit)) {
            return;
        }
        // One key buffer for every row: looking up a stack seen before allocates nothing.
        m_stackKey.assign(row.cardID.rawValue());
        m_stackKey += '|';
        if (row.variantID) {
            m_stackKey += row.variantID->rawValue();
        }
        auto found = m_stacks.find(m_stackKey);
        if (found == m_stacks.end()) {
            found = m_stacks.emplace(m_stackKey, StackAcc{}).first;
        }
        auto& stack = found->second;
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
        if (m_bundle.totalMarketValue && m_pricedCopies >= 1) {
            m_bundle.averageOwnedValue = m_bundle.totalMarketValue->divided(Decimal(m_pricedCopies), Decimal::maxScale);
        }
        m_bundle.medianCardValue = AnalyticsDashboardAssembler::median(std::move(m_unitValues));
        m_bundle.peakChunkRows = peakChunkRows;
        m_bundle.rowsVisited = rowsVisited;
        return std::move(m_bundle);
    }

private:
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
        if (const auto& retrieved = valuation.valuation->retrievedAt) {
            if (!m_bundle.oldestContributingPrice || *retrieved < *m_bundle.oldestContributingPrice) {
                m_bundle.oldestContributingPrice = retrieved;
            }
        }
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
        addTo(row.valuation.isGraded ? m_bundle.conditionGradedValue : m_bundle.conditionRawValue, line);
        if (row.isFavorite) {
            addTo(m_bundle.favoriteValue, line);
        }
        addValuableCard(row, valuation);
    }

    void addValuableCard(const ValuationLine& row, const LineValue& valuation)
    {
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

    static bool sameNameIgnoringCase(std::string_view lhs, std::string_view rhs)
    {
        const auto folded = [](char character) {
            return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
        };
        return lhs.size() == rhs.size() && std::equal(lhs.begin(), lhs.end(), rhs.begin(),
                                                      [&folded](char a, char b) { return folded(a) == folded(b); });
    }

    static void joinStack(StackAcc& stack, const ValuationLine& row, const std::optional<Decimal>& unit)
    {
        stack.quantity += row.valuation.quantity;
        if (!stack.unit) {
            stack.unit = unit;
        }
        stack.isForTrade = stack.isForTrade || row.isForTrade;
        if (!stack.itemID) {
            stack.itemID = CollectionItemID(row.itemID);
        }
    }

    void addStackDuplicates(const StackAcc& stack)
    {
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

    const AnalyticsValuationContext& m_context;
    AnalyticsValuationBundle m_bundle;
    // The stacks of the current name's run.
    std::unordered_map<std::string, StackAcc> m_stacks;
    std::string m_stackKey;
    std::string m_nameRun;
    // Each priced stack with extra copies: its representative item and unit price.
    std::vector<std::pair<CollectionItemID, Decimal>> m_duplicateUnits;
    ValueByKey m_bySeries;
    ValueByKey m_byRarity;
    ValueByKey m_byFoil;
    ValueByKey m_bySet;
    std::vector<Decimal> m_unitValues;
    std::int64_t m_pricedCopies = 0;
};

// The rows read over all pages and the largest page.
struct PagesRead {
    std::int64_t rows = 0;
    std::int64_t peakPage = 0;
};

// Reads the filtered rows in page order, `chunkSize` at a time, and hands each row with its valuation (from the
// newest observations of the page's cards) to `visit`.
template <typename Visit>
PagesRead forEachValuationPage(SQLiteDatabase& database, const AnalyticsSQLFilter& filter, const std::string& rowsSQL,
                               std::int64_t chunkSize, const CardValuationService& service, const Visit& visit)
{
    const auto access = database.exclusiveAccess();
    PagesRead read;
    const auto& observationsSQL = PricingStore(database).newestObservationsUsable()
                                      ? AnalyticsValuationSQL::keptValuationObservationsOfCards()
                                      : AnalyticsValuationSQL::newestValuationObservationsOfCards();
    // One ordered statement read a page at a time: every page costs its own rows, not a re-sort of all before it.
    auto statement = database.prepare(rowsSQL + ";");
    filter.bind(statement);
    const auto pageSize = static_cast<std::size_t>(std::max<std::int64_t>(chunkSize, 1));
    ValuationPage page;
    PageValuation valuation(service);
    // A short page is the last: a statement stepped again after its end would run anew.
    for (auto size = page.read(statement, pageSize); size > 0;
         size = size < pageSize ? 0 : page.read(statement, pageSize)) {
        read.peakPage = std::max(read.peakPage, static_cast<std::int64_t>(size));
        read.rows += static_cast<std::int64_t>(size);
        {
            auto lookup = database.prepare(observationsSQL);
            bindAll(lookup, page.distinctCards());
            valuation.observe(lookup);
        }
        for (const auto& line : page.lines()) {
            visit(line, valuation.value(line));
        }
    }
    return read;
}

std::string newestObservationsOfCards(std::string_view columns)
{
    return "SELECT " + std::string(columns) + "\nFROM price_snapshots WHERE rowid IN (\n  " +
           newestObservationRowids("ps.card_id IN " + std::string(SQLiteInList::sql)) + "\n);";
}

// A pass over every copy reads through a reader of what the connection has committed, whose file is mapped: its pages
// are neither copied into the connection's bounded cache nor push out the pages a browse keeps there. With work of its
// own not yet committed, no file to share, or a reader that cannot read the file, the connection reads them itself.
std::unique_ptr<SQLiteDatabase> everyCopyReader(SQLiteDatabase& database)
{
    try {
        auto reader = database.openCommittedReader();
        if (reader) {
            reader->scalarInt("PRAGMA schema_version;");
        }
        return reader;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The columns of rowColumns() with only what a price reads filled, the others NULL in their places.
const std::string& priceColumns()
{
    static const std::string columns =
        "SELECT ci.id, ci.card_id, ci.card_variant_id, cv.provider_variant_key, cv.display_name, ci.quantity,\n"
        "       ci.is_graded, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,\n"
        "       civ.manual_estimated_value, civ.manual_value_currency, civ.valuation_source, civ.valuation_mode,\n"
        "       civ.manual_value_updated_at, ci.is_for_trade";
    return columns;
}

} // namespace

namespace AnalyticsValuationSQL {

const std::string& rowColumns()
{
    static const std::string columns =
        "SELECT ci.id AS item_id, ci.card_id AS card_id, ci.card_variant_id AS card_variant_id,\n"
        "       cv.provider_variant_key AS variant_key, cv.display_name AS variant_display_name, ci.quantity AS "
        "quantity,\n"
        "       ci.is_graded AS is_graded, COALESCE(f.is_favorite, 0) AS is_favorite, c.name AS card_name,\n"
        "       c.set_id AS set_id, COALESCE(ov.name, st.name) AS set_name, s.id AS series_id, s.name AS series_name,\n"
        "       r.id AS rarity_id, r.name AS rarity_name, c.collector_number AS collector_number,\n"
        "       ci.created_at AS created_at, ci.purchase_price AS purchase_price,\n"
        "       ci.purchase_currency AS purchase_currency, civ.manual_estimated_value AS manual_estimated_value,\n"
        "       civ.manual_value_currency AS manual_value_currency, civ.valuation_source AS valuation_source,\n"
        "       civ.valuation_mode AS valuation_mode, civ.manual_value_updated_at AS manual_value_updated_at,\n"
        "       ci.is_for_trade AS is_for_trade";
    return columns;
}

std::string orderedRows(const AnalyticsSQLFilter& filter)
{
    // The item's identifier ends the order: copies added together share name and time, and without it pages could
    // repeat or skip them.
    return rowColumns() + "\n" + filter.from(AnalyticsSQLFilter::allJoins) +
           "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n" + filter.whereClause() +
           "\nORDER BY c.name COLLATE NOCASE, ci.created_at, ci.id";
}

std::string priceRows(const AnalyticsSQLFilter& filter)
{
    // The filter's own joins keep the same copies.
    return priceColumns() + "\n" + filter.from(AnalyticsSQLFilter::variantJoin) +
           "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n" + filter.whereClause() +
           "\nORDER BY ci.card_id, ci.id";
}

const std::string& everyCopyPriceRows()
{
    // Each owned card is found by seeking past the one before it; its card, set and series rows are then read once
    // for all its copies instead of once per copy. The inner joins keep the copies of priceRows without a filter.
    static const std::string sql =
        "WITH RECURSIVE owned(id) AS (\n"
        "    SELECT MIN(card_id) FROM collection_items\n"
        "    UNION ALL\n"
        "    SELECT (SELECT MIN(card_id) FROM collection_items WHERE card_id > owned.id) FROM owned\n"
        "    WHERE owned.id IS NOT NULL\n"
        ")\n" +
        priceColumns() +
        "\nFROM owned\n"
        "CROSS JOIN cards c ON c.id = owned.id\n"
        "CROSS JOIN sets st ON st.id = c.set_id\n"
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
        "CROSS JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)\n"
        "CROSS JOIN collection_items ci ON ci.card_id = c.id\n"
        "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
        "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id";
    return sql;
}

const std::string& newestSnapshotsOfCards()
{
    static const std::string sql = newestObservationsOfCards(priceSnapshotColumns());
    return sql;
}

const std::string& newestValuationObservationsOfCards()
{
    static const std::string sql = newestObservationsOfCards(valuationObservationColumns());
    return sql;
}

const std::string& keptSnapshotsOfCards()
{
    static const std::string sql =
        NewestObservationSQL::rowsOfCards(priceSnapshotColumns("pn"), SQLiteInList::sql) + ";";
    return sql;
}

const std::string& keptValuationObservationsOfCards()
{
    // Joined to the list itself rather than tested against it: no temporary index of the list is built for every page.
    static const std::string sql = "SELECT " + valuationObservationColumns("pn") +
                                   "\nFROM json_each(?) listed\n"
                                   "CROSS JOIN price_snapshot_newest pn ON pn.card_id = listed.value;";
    return sql;
}

} // namespace AnalyticsValuationSQL

std::vector<AnalyticsCollectionRow> AnalyticsStore::analyticsValuationRows(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    const auto sql = sqlFilter(filter);
    auto statement = m_db.prepare(AnalyticsValuationSQL::orderedRows(sql) + ";");
    sql.bind(statement);
    return readAnalyticsRows(statement, now());
}

std::vector<PriceSnapshot> AnalyticsStore::latestSnapshots(const std::vector<CardID>& cardIDs)
{
    if (cardIDs.empty()) {
        return {};
    }
    const auto access = m_db.exclusiveAccess();
    auto statement =
        m_db.prepare(PricingStore(m_db).newestObservationsUsable() ? AnalyticsValuationSQL::keptSnapshotsOfCards()
                                                                   : AnalyticsValuationSQL::newestSnapshotsOfCards());
    bindAll(statement, SQLiteInList(cardIDs));
    return readSnapshots(statement);
}

std::vector<PriceSnapshot> AnalyticsStore::analyticsMoverSnapshots(const std::vector<CardID>& cardIDs, Timestamp from)
{
    if (cardIDs.empty()) {
        return {};
    }
    const auto access = m_db.exclusiveAccess();
    auto statement = m_db.prepare("SELECT " + std::string(priceSnapshotColumns()) +
                                  "\nFROM price_snapshots\n"
                                  "WHERE card_id IN " +
                                  std::string(SQLiteInList::sql) +
                                  "\n  AND retrieved_at >= ?\n"
                                  "ORDER BY retrieved_at ASC;");
    bindAll(statement, SQLiteInList(cardIDs), ISO8601::string(from));
    return readSnapshots(statement);
}

AnalyticsValuationBundle AnalyticsStore::buildAnalyticsValuationBundle(const AnalyticsDashboardFilter& filter,
                                                                       const AnalyticsValuationContext& context,
                                                                       std::int64_t chunkSize)
{
    const CardValuationService service(context.preferredMarket, context.preferredCurrency, context.rates);
    BundleFold fold(context);
    const auto sql = sqlFilter(filter);
    const auto access = m_db.exclusiveAccess();
    // A filter matching nothing reads no page.
    if (scalar("SELECT COUNT(*) " + sql.from(AnalyticsSQLFilter::noJoins) + " " + sql.whereClause() + ";", sql) < 1) {
        return fold.finish(0, 0);
    }
    const auto read = forEachValuationPage(
        m_db, sql, AnalyticsValuationSQL::orderedRows(sql), chunkSize, service,
        [&](const ValuationLine& line, const LineValue& value) { fold.add(line, value, filter.pricing); });
    return fold.finish(read.peakPage, read.rows);
}

UsableCurrentPrices AnalyticsStore::usableCurrentPrices(const CardValuationService& service, std::int64_t chunkSize)
{
    const auto access = m_db.exclusiveAccess();
    const auto filter = sqlFilter(AnalyticsDashboardFilter::empty);
    UsableCurrentPrices prices;
    // Every copy at most: a count of the whole table reads only its pages' headers.
    prices.reserve(
        static_cast<std::size_t>(std::max<std::int64_t>(0, m_db.scalarInt("SELECT COUNT(*) FROM collection_items;"))));
    const auto reader = everyCopyReader(m_db);
    forEachValuationPage(reader ? *reader : m_db, filter, AnalyticsValuationSQL::everyCopyPriceRows(), chunkSize,
                         service, [&](const ValuationLine& line, const LineValue& value) {
                             prices[CollectionItemID(line.itemID)] =
                                 UsableCurrentPrice{value.unitValue, value.valuation->retrievedAt,
                                                    value.valuation->freshness, value.valuation->source};
                         });
    return prices;
}

UsableCurrentPrices AnalyticsStore::usableCurrentPrices(const std::string& preferredCurrency,
                                                        const std::vector<CurrencyRate>& rates)
{
    return usableCurrentPrices(CardValuationService(PreferredPricingMarket::tcgplayer, preferredCurrency, rates),
                               valuationChunkSize);
}

void AnalyticsStore::visitUsableCurrentPrices(const std::string& preferredCurrency,
                                              const std::vector<CurrencyRate>& rates,
                                              const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit)
{
    const CardValuationService service(PreferredPricingMarket::tcgplayer, preferredCurrency, rates);
    const auto everyCopy = sqlFilter(AnalyticsDashboardFilter::empty);
    if (cards && cards->empty()) {
        return;
    }
    const auto access = m_db.exclusiveAccess();
    const auto copies = cards ? everyCopy.ofCards(*cards) : everyCopy;
    const auto rows = cards ? AnalyticsValuationSQL::priceRows(copies) : AnalyticsValuationSQL::everyCopyPriceRows();
    // A few changed cards are read in place.
    const auto reader = cards ? nullptr : everyCopyReader(m_db);
    forEachValuationPage(reader ? *reader : m_db, copies, rows, valuationChunkSize, service,
                         [&](const ValuationLine& line, const LineValue& value) {
                             visit(line.valuation.cardID, CollectionItemID(line.itemID),
                                   UsableCurrentPrice{value.unitValue, value.valuation->retrievedAt,
                                                      value.valuation->freshness, value.valuation->source});
                         });
}

} // namespace tessavane
