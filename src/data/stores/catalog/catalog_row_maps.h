#pragma once

#include "data/database/sqlite_row_reader.h"
#include "data/database/sqlite_statement.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

#include <string>

namespace tessavane {

// The one way catalog queries turn a row into a record, reading columns by name. The SQL fragments expect these
// table aliases: c cards, st sets, s series, ov set_overrides, os the override's series, r rarities.

// The stored primary type code when it names a known type, else the type an energy card's name gives.
std::optional<std::string> primaryTypeCode(const std::optional<std::string>& storedCode,
                                           const std::optional<std::string>& supertype, const std::string& name);
// Columns named after the series fields, with set_count and card_count.
Series mapSeries(const SQLiteRowReader& row);
// Columns named after the set fields; the provider's own values are provider_name, provider_release_date,
// provider_series_id, provider_series_name and provider_official_card_count.
ExpansionSet mapSet(const SQLiteRowReader& row);
// A row of SQL::cardSummarySelect(); hp, rarity order, types and foil types are left empty.
CatalogCardSummary mapCardSummary(const SQLiteRowReader& row);

namespace SQL {

// Select list and joins of a card summary; callers append WHERE, ORDER and LIMIT.
const std::string& cardSummarySelect();
// The joins of cardSummarySelect alone (from " FROM cards c"), for a select of the same rows' ids.
const std::string& cardSummaryFrom();
// The same with primary_type_code read from the card's species only, and the card's hp: for a page that classifies
// the cards' own types itself (CatalogSummaryCompletion::resolvedPrimaryTypeCode), which finds every type this select
// would.
const std::string& cardSummarySelectWithSpeciesTypeCode();
// A card's primary energy-type code: its first type that maps to a classification, else its species' first type.
const std::string& primaryTypeCodeExpression();
// Dated sets newest first (the override's date first), then undated; then displayed name, then id.
const std::string& setBrowseOrder();
// Series by start date, else their sets' earliest effective release date; then name, then id.
const std::string& seriesBrowseOrder();

} // namespace SQL

} // namespace tessavane
