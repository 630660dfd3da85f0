#include "data/stores/pricing/price_snapshot_row.h"

#include "foundation/money/decimal_money.h"

#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <sqlite3.h>

namespace tessavane {
namespace {

constexpr std::array<std::string_view, 34> columnNames{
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

std::string priceSnapshotRowJoined(std::string_view alias)
{
    std::string result;
    for (const auto name : columnNames) {
        if (!result.empty()) {
            result += ", ";
        }
        if (!alias.empty()) {
            result.append(alias).append(".");
        }
        result += name;
    }
    return result;
}

std::optional<Decimal> figure(const SQLiteStatement& row, int index)
{
    if (auto value = DecimalMoney::decode(pricingColumnTextInPlace(row, firstTextFigure + index))) {
        return value;
    }
    const auto stored = row.optionalDouble(firstRealFigure + index);
    if (!stored || !std::isfinite(*stored)) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string_view> pricingColumnTextInPlace(const SQLiteStatement& row, int column)
{
    // NULL reads as a null pointer, so no separate type check (each call takes the connection's mutex).
    auto* handle = row.handle();
    const auto* bytes = sqlite3_column_text(handle, column);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
}

std::string_view priceSnapshotColumns()
{
    static const std::string columns = priceSnapshotRowJoined({});
    return columns;
}

std::string priceSnapshotColumns(std::string_view alias)
{
    return priceSnapshotRowJoined(alias);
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
    snapshot.id = PriceSnapshotID(row.text(0).value_or(""));
    if (auto cardID = row.text(1)) {
        snapshot.cardID = CardID(std::move(*cardID));
    }
    if (auto variantID = row.text(2)) {
        snapshot.cardVariantID = CardVariantID(std::move(*variantID));
    }
    if (auto productID = row.text(3)) {
        snapshot.marketplaceProductID = MarketplaceProductID(std::move(*productID));
    }
    snapshot.marketplaceID = MarketplaceID(row.text(4).value_or(""));
    snapshot.currency = row.text(5).value_or("USD");
    if (auto conditionID = row.text(6)) {
        snapshot.conditionID = ConditionID(std::move(*conditionID));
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
    snapshot.marketplaceName = row.text(27).value_or("");
    snapshot.providerTimestamp = ISO8601::date(pricingColumnTextInPlace(row, 28));
    snapshot.retrievedAt = ISO8601::date(pricingColumnTextInPlace(row, 29)).value_or(std::chrono::system_clock::now());
    snapshot.dataSource = row.text(30).value_or("tcgdex");
    snapshot.observationKind = priceObservationKindFromString(pricingColumnTextInPlace(row, 31).value_or(""))
                                   .value_or(PriceObservationKind::localSnapshot);
    snapshot.observationHash = row.text(32).value_or("");
    snapshot.rawPayload = row.text(33);
}

} // namespace tessavane
