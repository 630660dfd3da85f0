#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// SQL fragments that apply the type classification inside catalog and collection queries.
namespace TCGTypeSQL {

// An SQL boolean expression, true when the card in `cardIDColumn` has a type; its two `?` placeholders are both
// bound to the type's code. The column must be a plain (optionally qualified) column name of the caller's own
// query: anything else throws std::invalid_argument, so no outside text can reach the SQL.
std::string membership(std::string_view cardIDColumn);
// An SQL expression giving the classification code of the tcg_types row under `tableAlias` (its code, else its
// name, folded the weaker SQL way: blanks, hyphens and underscores removed, lower-cased, no accents), or NULL.
std::string classificationCode(std::string_view tableAlias);

} // namespace TCGTypeSQL

// True for a plain SQL column reference such as "c.id" or "card_id"; the guard of every SQL fragment builder.
bool isPlainSQLColumnReference(std::string_view text);

} // namespace tessavane
