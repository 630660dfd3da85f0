/*
 * Builds SQL fragments that classify a type row and test whether a card has a given type. Names
 * are pasted into the text, so they are checked first, and anything but plain identifiers throws.
 */
#include "data/stores/catalog/tcg_type_sql.h"

#include "models/catalog/pokemon_type_classification.h"

#include <algorithm>
#include <stdexcept>

namespace tessavane {

namespace {

// ASCII letters, digits and underscores, not starting with a digit.
bool isIdentifier(std::string_view text)
{
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](unsigned char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
               (character >= '0' && character <= '9') || character == '_';
    });
}

void requirePlainColumn(std::string_view column)
{
    if (!isPlainSQLColumnReference(column)) {
        throw std::invalid_argument("Not a plain SQL column reference: " + std::string(column));
    }
}

} // namespace

bool isPlainSQLColumnReference(std::string_view text)
{
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) {
        return isIdentifier(text);
    }
    // "c.id" passes. "c." fails on its empty second part, and "a.b.c" fails because the second
    // part still holds a dot.
    return isIdentifier(text.substr(0, dot)) && isIdentifier(text.substr(dot + 1));
}

std::string TCGTypeSQL::classificationCode(std::string_view tableAlias)
{
    if (!isIdentifier(tableAlias)) {
        throw std::invalid_argument("Not a plain SQL table alias: " + std::string(tableAlias));
    }
    const std::string alias(tableAlias);
    // An empty code becomes NULL, so the name takes its place. Lowercasing and removing spaces,
    // hyphens and underscores turns "Foo-Bar X" into "foobarx"; the spellings below must be in
    // that form to match.
    std::string sql = "CASE LOWER(REPLACE(REPLACE(REPLACE(COALESCE(NULLIF(" + alias + ".code, ''), " + alias +
                      ".name), ' ', ''), '-', ''), '_', ''))";
    for (const auto type : allPokemonTypeClassifications()) {
        const std::string code(toString(type));
        for (const auto& spelling : pokemonTypeSourceAliases(type)) {
            sql += " WHEN '" + spelling + "' THEN '" + code + "'";
        }
    }
    // An unknown type gives NULL, which equals no code in a comparison.
    sql += " ELSE NULL END";
    return sql;
}

// The fragment has two placeholders, one for the card's own types and one for those of its linked
// species, so the caller must bind the code twice.
std::string TCGTypeSQL::membership(std::string_view cardIDColumn)
{
    requirePlainColumn(cardIDColumn);
    const std::string column(cardIDColumn);
    return "(EXISTS (SELECT 1 FROM card_types mct JOIN tcg_types mtt ON mtt.id = mct.tcg_type_id WHERE mct.card_id = " +
           column + " AND (" + classificationCode("mtt") +
           ") = ?) OR EXISTS (SELECT 1 FROM card_pokemon mcp JOIN pokemon_species_type_links mpl ON mpl.pokemon_id = "
           "mcp.pokemon_id JOIN pokemon_species_types mpt ON mpt.id = mpl.species_type_id WHERE mcp.card_id = " +
           column + " AND mpt.code = ?))";
}

} // namespace tessavane
