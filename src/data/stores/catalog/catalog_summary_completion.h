#pragma once

#include "data/database/sqlite_statement.h"
#include "models/catalog/catalog_card.h"

#include <string>

namespace tessavane::CatalogSummaryCompletion {

// t.id, t.provider, t.provider_type_id, t.name, t.code, t.sort_order.
inline constexpr const char* tcgTypeColumns = "t.id, t.provider, t.provider_type_id, t.name, t.code, t.sort_order";
// Reads the six type columns from `first`; NULL name gives "" and NULL sort order 0.
TCGType mapTCGType(const SQLiteStatement& row, int first);
// The summary's leading type code again from its (new) types, the code the summary select read as the fallback.
std::optional<std::string> resolvedPrimaryTypeCode(const CatalogCardSummary& summary);

} // namespace tessavane::CatalogSummaryCompletion
