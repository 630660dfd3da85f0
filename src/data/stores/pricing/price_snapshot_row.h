#pragma once

#include "data/database/sqlite_statement.h"
#include "models/pricing/price_snapshot.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessavane {

// The names joined by ", ", each qualified by the table alias when one is given.
std::string pricingColumnList(std::span<const std::string_view> names, std::string_view alias = {});

// The columns every read of price observations selects, in the order mapPriceSnapshot reads them.
constexpr int priceSnapshotColumnCount = 34;
std::string_view priceSnapshotColumns();
// The same columns qualified by a table alias ("ps.id, ps.card_id, ...").
std::string priceSnapshotColumns(std::string_view alias);
// The order that puts the newest observation first, over columns qualified by the alias (none: bare columns).
std::string newestObservationOrder(std::string_view alias = {});
// The condition that an observation under `alias` has the card, variant-or-none and marketplace of the row the alias
// "observed" names (columns card_id, variant_key, marketplace_id).
std::string sameObservationKey(std::string_view alias);
// One row per key observed among the price_snapshots ps rows the condition keeps: the rowid of the key's newest
// observation, taken from idx_price_snapshots_newest (whose first entry per key is that observation), so no
// observation is sorted or ranked and the wide rows are read for the winners alone.
std::string newestObservationRowids(std::string_view condition);

// A column's text read in place, without a copy; valid until the statement steps again. None for NULL, as
// SQLiteStatement::text; other values as SQLiteStatement::text gives them.
std::optional<std::string_view> pricingColumnTextInPlace(const SQLiteStatement& row, int column);
// A column's number as SQLiteStatement::optionalDouble and optionalInt64 read it, with one call on the statement.
std::optional<double> pricingColumnDouble(const SQLiteStatement& row, int column);
std::optional<std::int64_t> pricingColumnInt64(const SQLiteStatement& row, int column);
// A figure kept as its exact decimal text with its REAL column beside it: the text when it reads, else the REAL
// column when that holds a finite amount.
std::optional<Decimal> pricingColumnFigure(const SQLiteStatement& row, int textColumn, int realColumn);

// The current row of a statement that selected priceSnapshotColumns(). Never fails: unreadable values take their
// defaults (currency "USD", source "tcgdex", retrieval time now); a figure whose text is missing or unreadable
// falls back to its REAL column when that holds a finite amount.
PriceSnapshot mapPriceSnapshot(const SQLiteStatement& row);
// The same row written into a default-made snapshot, for a read that builds its snapshots where they are kept.
void readPriceSnapshot(const SQLiteStatement& row, PriceSnapshot& snapshot);

// The columns of an observation that a valuation reads (CardValuationService), in the order
// readValuationObservation reads them; qualified by the alias when one is given.
std::string valuationObservationColumns(std::string_view alias = {});
// Those fields of the current row, with the defaults readPriceSnapshot gives them, written into a default-made
// snapshot or over one this read wrote before; the other fields keep their defaults.
void readValuationObservation(const SQLiteStatement& row, PriceSnapshot& snapshot);
// The leading columns of valuationObservationColumns() that a valuation's amount depends on: the observation's dates
// and source only describe it.
std::string valuationAmountColumns(std::string_view alias = {});
// Those fields of the current row of a statement that selected at least valuationAmountColumns(), as
// readValuationObservation reads them; the dates and source keep what the snapshot held.
void readValuationAmountInputs(const SQLiteStatement& row, PriceSnapshot& snapshot);

} // namespace tessavane
