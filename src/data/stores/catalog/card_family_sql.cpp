#include "data/stores/catalog/card_family_sql.h"

#include "data/stores/catalog/tcg_type_sql.h"

#include <stdexcept>

namespace tessavane {

std::string CardFamilySQL::isPokemonSupertype(std::string_view column)
{
    if (!isPlainSQLColumnReference(column)) {
        throw std::invalid_argument("Not a plain SQL column reference: " + std::string(column));
    }
    return "lower(" + std::string(column) + ") IN ('pokemon', 'pokémon', 'pokÉmon')";
}

std::string CardFamilySQL::matches(CardFamily family, std::string_view column)
{
    if (!isPlainSQLColumnReference(column)) {
        throw std::invalid_argument("Not a plain SQL column reference: " + std::string(column));
    }
    const auto folded = "LOWER(REPLACE(REPLACE(COALESCE(" + std::string(column) + ", ''), 'é', 'e'), 'É', 'e'))";
    switch (family) {
    case CardFamily::trainer:
        return folded + " LIKE '%trainer%'";
    case CardFamily::energy:
        return "(" + folded + " LIKE '%energy%' AND " + folded + " NOT LIKE '%trainer%')";
    case CardFamily::pokemon:
        return "(" + folded + " LIKE '%pokemon%' AND " + folded + " NOT LIKE '%trainer%' AND " + folded +
               " NOT LIKE '%energy%')";
    case CardFamily::unknown:
        break;
    }
    return "(" + folded + " NOT LIKE '%trainer%' AND " + folded + " NOT LIKE '%energy%' AND " + folded +
           " NOT LIKE '%pokemon%')";
}

} // namespace tessavane
