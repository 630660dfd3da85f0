/*
 * Loads whole analytics rows and price observations into vectors for callers that want them all at
 * once. Each public method takes exclusive access, prepares its statement, binds the parameters in
 * the order they appear in the SQL and steps to the end. Item rows are mapped by column name, with
 * texts read in place and copied into the result, while observations are read straight into newly
 * added snapshots.
 */
#include "data/stores/analytics/analytics_valuation_row_store.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_valuation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"

#include <string_view>

namespace tessavane {
namespace {

// Stored as a binary double; the shortest decimal that reads back as the same double keeps 0.1 as 0.1.
std::optional<Decimal> analyticsPurchasePrice(const SQLiteRowReader& row)
{
    return Decimal::fromStoredDouble(row.optionalDouble("purchase_price"));
}

// The texts of one analytics row read in place (pricingColumnTextInPlace) and copied once, into their fields: the
// statement's text accessor would first copy every text read straight from a page into memory of its own.
class AnalyticsRowTexts {
public:
    // Only a reference to the reader is kept, so the reader must outlive this object.
    explicit AnalyticsRowTexts(const SQLiteRowReader& row)
        : m_row(row)
    {
    }

    // The view is good only while the statement stays on this row; text() and string() make copies
    // that last.
    std::optional<std::string_view> view(std::string_view name) const
    {
        return pricingColumnTextInPlace(m_row.statement(), m_row.column(name));
    }
    std::optional<std::string> text(std::string_view name) const
    {
        const auto value = view(name);
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    }
    // NULL and an empty text look the same here and in id(); text() and optionalID() keep them
    // apart, which is why nullable columns such as the variant and rarity go through those.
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

// The catalog key wins, and the display name is read and parsed only when the key gives no finish.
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
    // Uses the variant key stored just above, so that assignment has to come first.
    result.foilType = analyticsRowFinish(texts, result.variantKey);
    // Only NULL turns into 1; a stored 0 is kept.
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
    // A creation time that is missing or cannot be parsed becomes `now`. The caller passes one
    // value for the whole read, so all such rows get the same time.
    result.createdAt = (createdAt ? ISO8601::date(*createdAt) : std::nullopt).value_or(now);
    result.purchasePrice = analyticsPurchasePrice(row);
    result.purchaseCurrency = texts.text("purchase_currency");
    result.manualEstimatedValue = DecimalMoney::decode(texts.view("manual_estimated_value"));
    result.manualValueCurrency = texts.text("manual_value_currency");
    // Items without a valuation row have NULL here from the left join, and anything other than
    // exactly "manual" means automatic.
    result.valuationSourcePreference = texts.view("valuation_source") == std::optional<std::string_view>("manual")
                                           ? ItemValuationPreference::manual
                                           : ItemValuationPreference::automatic;
    // A missing or unrecognised mode both end as unavailable, so an unknown stored word does not
    // stop the row from loading.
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
    // One reader serves the whole loop: it refers to the statement, and each step moves it on to
    // the next row.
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
        // The snapshot is added first and filled where it lies, which avoids building one and then
        // moving it into the vector.
        readPriceSnapshot(statement, snapshots.emplace_back());
    }
    return snapshots;
}

} // namespace

// The database is held by reference and must outlive the store.
AnalyticsValuationRowStore::AnalyticsValuationRowStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

std::vector<AnalyticsCollectionRow>
AnalyticsValuationRowStore::analyticsValuationRows(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    // The same filter object writes the SQL conditions and binds their values, which keeps
    // placeholders and values in step. Building the text from one filter and binding another could
    // mismatch them.
    const auto sql = m_clock.sqlFilter(filter);
    auto statement = m_db.prepare(AnalyticsValuationSQL::orderedRows(sql) + ";");
    sql.bind(statement);
    return readAnalyticsRows(statement, m_clock.now());
}

std::vector<PriceSnapshot> AnalyticsValuationRowStore::latestSnapshots(const std::vector<CardID>& cardIDs)
{
    // With no cards there is nothing to look up, so neither the database access nor a statement is
    // needed.
    if (cardIDs.empty()) {
        return {};
    }
    const auto access = m_db.exclusiveAccess();
    // The check runs under the access already taken, together with the read that depends on it.
    // Both statements take the card list as their one parameter. The fallback has no ORDER BY, so
    // callers should not count on the order of the result.
    auto statement =
        m_db.prepare(PricingStore(m_db).newestObservationsUsable() ? AnalyticsValuationSQL::keptSnapshotsOfCards()
                                                                   : AnalyticsValuationSQL::newestSnapshotsOfCards());
    bindAll(statement, SQLiteInList(cardIDs));
    return readSnapshots(statement);
}

std::vector<PriceSnapshot> AnalyticsValuationRowStore::analyticsMoverSnapshots(const std::vector<CardID>& cardIDs,
                                                                               Timestamp from)
{
    if (cardIDs.empty()) {
        return {};
    }
    const auto access = m_db.exclusiveAccess();
    // Times are compared as text, which follows time order only while stored values have the
    // format that ISO8601::string writes. An observation at exactly `from` is included, and those
    // sharing a time come in no set order.
    auto statement = m_db.prepare("SELECT " + std::string(priceSnapshotColumns()) +
                                  "\nFROM price_snapshots\n"
                                  "WHERE card_id IN " +
                                  std::string(SQLiteInList::sql) +
                                  "\n  AND retrieved_at >= ?\n"
                                  "ORDER BY retrieved_at ASC;");
    // The card list fills the first placeholder and the start time the second; swapping the
    // conditions in the SQL means swapping these too.
    bindAll(statement, SQLiteInList(cardIDs), ISO8601::string(from));
    return readSnapshots(statement);
}

} // namespace tessavane
