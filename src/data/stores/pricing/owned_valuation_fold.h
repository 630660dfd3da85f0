#pragma once

#include "data/database/sqlite_database.h"
#include "models/pricing/collection_pricing_ledger_builder.h"
#include "models/pricing/owned_valuation_row.h"

#include <functional>
#include <string>
#include <string_view>

namespace tessavane {

// The collection's valuation summary folded card by card, in card identifier order as SQLite orders text, from reads
// that join nothing per copy: one walk of the copies, the copies' valuation settings, the cards whose set and series
// are known and the owned variants' names (each of the last two read whole or key by key, whichever reads fewer
// rows), then the observations `observationsSQL()` gives by card (at least valuationAmountColumns(), the dates and
// source left unread). Only copies whose card, set and series are known count. `cardDone(card, before)` follows each
// card with counted copies, `before` being the fold's summary as it stood before them. The observations are not read
// when there is no copy. Called with the database held.
void foldOwnedValuations(SQLiteDatabase& db, CollectionPricingLedgerBuilder::SummaryFold& fold,
                         const std::function<const std::string&()>& observationsSQL,
                         const std::function<void(std::string_view, const CollectionPricingSummary&)>& cardDone);

// A copy's valuation settings from five columns from `first` on (manual value, its currency, valuation source, graded
// mode, manual value's date); absent or unreadable ones take the defaults of a copy without settings.
void readOwnedValuationSettings(const SQLiteStatement& row, int first, OwnedValuationRow& result);

} // namespace tessavane
