#pragma once

#include <string>
#include <string_view>

// SQL the completion, missing-card and checklist queries share. The fragments expect the aliases c for cards and
// st for the card's set.
namespace tessavane::CollectionProgressSQL {

// Numbered from 1 up to the set's official count (none counts as 0); the cast reads the leading digits.
inline constexpr std::string_view coreCardCondition =
    "c.collector_number IS NOT NULL AND c.collector_number GLOB '[0-9]*' "
    "AND CAST(c.collector_number AS INTEGER) BETWEEN 1 AND COALESCE(st.official_card_count, 0)";

// The set's master-set profile id: its own preference when that names one, else the first default profile.
// `setIDExpression` is the SQL of the set's id (a parameter or a column).
std::string masterProfileID(std::string_view setIDExpression);

// Digit-only numbers first by value, then the others by the integer after their leading letters, then the text
// with case ignored; descending reverses every key.
std::string collectorNumberOrder(bool ascending);

} // namespace tessavane::CollectionProgressSQL
