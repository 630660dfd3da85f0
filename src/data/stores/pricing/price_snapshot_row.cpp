#include "data/stores/pricing/price_snapshot_row.h"

#include "foundation/money/decimal_money.h"

#include <array>
#include <chrono>
#include <sqlite3.h>

namespace tessavane {
namespace {

constexpr std::array<std::string_view, priceSnapshotColumnCount> columnNames{
    "id",
    "card_id",
    "card_variant_id",
    "marketplace_product_id",
    "marketplace_id",
    "currency",
    "condition_id",
    "low",
    "mid",
    "high",
    "market",
    "direct_low",
    "average",
    "trend",
    "avg_1_day",
    "avg_7_day",
    "avg_30_day",
    "low_text",
    "mid_text",
    "high_text",
    "market_text",
    "direct_low_text",
    "average_text",
    "trend_text",
    "avg_1_day_text",
    "avg_7_day_text",
    "avg_30_day_text",
    "marketplace_name",
    "provider_timestamp",
    "retrieved_at",
    "data_source",
    "observation_kind",
    "observation_hash",
    "raw_payload",
};

// Column positions of the figures: the REAL copy and its text, ten apart.
constexpr int firstRealFigure = 7;
constexpr int firstTextFigure = 17;

std::optional<Decimal> figure(const SQLiteStatement& row, int index)
{
    return pricingColumnFigure(row, firstTextFigure + index, firstRealFigure + index);
}

} // namespace

std::optional<std::string_view> pricingColumnTextInPlace(const SQLiteStatement& row, int column)
{
    // One call on the statement, then reads of the value itself: the statement's column calls each check the
    // statement and its errors again. The bytes come through the blob accessor, as stored: the text accessor first
    // copies a text that is not NUL-terminated (most texts read straight from a page) into memory of its own, which
    // costs more than the rest of the read. Other storage classes convert as sqlite3_column_text converts them. The
    // value is the statement's own, read under the lock the statement holds, until the next step.
    sqlite3_value* value = sqlite3_column_value(row.handle(), column);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    if (!bytes) {
        return std::string_view();
    }
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

std::optional<double> pricingColumnDouble(const SQLiteStatement& row, int column)
{
    sqlite3_value* value = sqlite3_column_value(row.handle(), column);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_value_double(value);
}

std::optional<std::int64_t> pricingColumnInt64(const SQLiteStatement& row, int column)
{
    sqlite3_value* value = sqlite3_column_value(row.handle(), column);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_value_int64(value);
}

std::string pricingColumnList(std::span<const std::string_view> names, std::string_view alias)
{
    std::string list;
    for (const auto name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        if (!alias.empty()) {
            list.append(alias).append(".");
        }
        list += name;
    }
    return list;
}

std::string_view priceSnapshotColumns()
{
    static const std::string columns = pricingColumnList(columnNames);
    return columns;
}

std::string priceSnapshotColumns(std::string_view alias)
{
    return pricingColumnList(columnNames, alias);
}

std::string newestObservationOrder(std::string_view alias)
{
    const std::string prefix = alias.empty() ? std::string() : std::string(alias) + ".";
    return prefix + "retrieved_at DESC, " + prefix + "provider_timestamp DESC, " + prefix + "observation_hash DESC, " +
           prefix + "id DESC";
}

PriceSnapshot mapPriceSnapshot(const SQLiteStatement& row)
{
    PriceSnapshot snapshot;
    readPriceSnapshot(row, snapshot);
    return snapshot;
}

void readPriceSnapshot(const SQLiteStatement& row, PriceSnapshot& snapshot)
{
    // Texts are read in place (pricingColumnTextInPlace) and copied once, into their fields.
    const auto text = [&row](int column) { return pricingColumnTextInPlace(row, column); };
    const auto required = [&text](int column, std::string_view fallback) {
        return std::string(text(column).value_or(fallback));
    };
    snapshot.id = PriceSnapshotID(required(0, ""));
    if (const auto cardID = text(1)) {
        snapshot.cardID = CardID(std::string(*cardID));
    }
    if (const auto variantID = text(2)) {
        snapshot.cardVariantID = CardVariantID(std::string(*variantID));
    }
    if (const auto productID = text(3)) {
        snapshot.marketplaceProductID = MarketplaceProductID(std::string(*productID));
    }
    snapshot.marketplaceID = MarketplaceID(required(4, ""));
    snapshot.currency = required(5, "USD");
    if (const auto conditionID = text(6)) {
        snapshot.conditionID = ConditionID(std::string(*conditionID));
    }
    // Figure order: low, mid, high, market, direct low, average, trend, then the three day averages.
    snapshot.low = figure(row, 0);
    snapshot.mid = figure(row, 1);
    snapshot.high = figure(row, 2);
    snapshot.market = figure(row, 3);
    snapshot.directLow = figure(row, 4);
    snapshot.average = figure(row, 5);
    snapshot.trend = figure(row, 6);
    snapshot.average1Day = figure(row, 7);
    snapshot.average7Day = figure(row, 8);
    snapshot.average30Day = figure(row, 9);
    snapshot.marketplaceName = required(27, "");
    snapshot.providerTimestamp = ISO8601::date(text(28));
    snapshot.retrievedAt = ISO8601::date(text(29)).value_or(std::chrono::system_clock::now());
    snapshot.dataSource = required(30, "tcgdex");
    snapshot.observationKind =
        priceObservationKindFromString(text(31).value_or("")).value_or(PriceObservationKind::localSnapshot);
    snapshot.observationHash = required(32, "");
    if (const auto payload = text(33)) {
        snapshot.rawPayload = std::string(*payload);
    }
}

namespace {

// What a valuation reads of an observation: the columns its amount depends on first, then its dates and source.
constexpr std::array<std::string_view, 20> valuationObservationNames{"card_id",
                                                                     "card_variant_id",
                                                                     "marketplace_id",
                                                                     "currency",
                                                                     "low",
                                                                     "mid",
                                                                     "high",
                                                                     "market",
                                                                     "average",
                                                                     "trend",
                                                                     "low_text",
                                                                     "mid_text",
                                                                     "high_text",
                                                                     "market_text",
                                                                     "average_text",
                                                                     "trend_text",
                                                                     "marketplace_name",
                                                                     "provider_timestamp",
                                                                     "retrieved_at",
                                                                     "data_source"};
constexpr std::size_t valuationAmountColumnCount = 17;

} // namespace

std::string valuationObservationColumns(std::string_view alias)
{
    return pricingColumnList(valuationObservationNames, alias);
}

std::string valuationAmountColumns(std::string_view alias)
{
    return pricingColumnList(std::span(valuationObservationNames).first(valuationAmountColumnCount), alias);
}

namespace {

// The text as an identifier, none when the column is NULL; an identifier that already reads so is kept.
template <typename ID> void assignOptionalID(std::optional<ID>& target, std::optional<std::string_view> text)
{
    if (!text) {
        target.reset();
    } else if (!target || target->rawValue() != *text) {
        target = ID(std::string(*text));
    }
}

} // namespace

void readValuationAmountInputs(const SQLiteStatement& row, PriceSnapshot& snapshot)
{
    const auto text = [&row](int column) { return pricingColumnTextInPlace(row, column); };
    // Each figure's text is six columns after its number.
    const auto figureAt = [&row](int realColumn) { return pricingColumnFigure(row, realColumn + 6, realColumn); };
    // Written over what the snapshot held, so one read again for another row keeps the room of its texts.
    assignOptionalID(snapshot.cardID, text(0));
    assignOptionalID(snapshot.cardVariantID, text(1));
    if (const auto marketplace = text(2).value_or(""); snapshot.marketplaceID.rawValue() != marketplace) {
        snapshot.marketplaceID = MarketplaceID(std::string(marketplace));
    }
    snapshot.currency.assign(text(3).value_or("USD"));
    snapshot.low = figureAt(4);
    snapshot.mid = figureAt(5);
    snapshot.high = figureAt(6);
    snapshot.market = figureAt(7);
    snapshot.average = figureAt(8);
    snapshot.trend = figureAt(9);
    snapshot.marketplaceName.assign(text(16).value_or(""));
}

void readValuationObservation(const SQLiteStatement& row, PriceSnapshot& snapshot)
{
    readValuationAmountInputs(row, snapshot);
    const auto text = [&row](int column) { return pricingColumnTextInPlace(row, column); };
    snapshot.providerTimestamp = ISO8601::date(text(17));
    snapshot.retrievedAt = ISO8601::date(text(18)).value_or(std::chrono::system_clock::now());
    snapshot.dataSource.assign(text(19).value_or("tcgdex"));
}

std::optional<Decimal> pricingColumnFigure(const SQLiteStatement& row, int textColumn, int realColumn)
{
    if (auto value = DecimalMoney::decode(pricingColumnTextInPlace(row, textColumn))) {
        return value;
    }
    return Decimal::fromStoredDouble(pricingColumnDouble(row, realColumn));
}

std::string sameObservationKey(std::string_view alias)
{
    const std::string a(alias);
    return a + ".card_id = observed.card_id AND COALESCE(" + a + ".card_variant_id, '') = observed.variant_key AND " +
           a + ".marketplace_id = observed.marketplace_id";
}

std::string newestObservationRowids(std::string_view condition)
{
    return "SELECT (\n"
           "    SELECT newest.rowid FROM price_snapshots newest\n"
           "    WHERE " +
           sameObservationKey("newest") + "\n    ORDER BY " + newestObservationOrder("newest") +
           " LIMIT 1)\n"
           "  FROM (\n"
           "    SELECT DISTINCT ps.card_id AS card_id, COALESCE(ps.card_variant_id, '') AS variant_key,\n"
           "      ps.marketplace_id AS marketplace_id\n"
           "    FROM price_snapshots ps\n"
           "    WHERE " +
           std::string(condition) + "\n  ) observed";
}

} // namespace tessavane
