#pragma once

#include "domain/models/catalog/pokemon_type_classification.h"
#include "domain/models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Maps a catalog source's type spellings (several languages) onto the eighteen classifications.
struct TCGTypeNormalization {
    static std::optional<PokemonTypeClassification> classify(const std::optional<std::string_view>& name);
    // Each type once, in order of first appearance; names that classify to nothing are skipped.
    static std::vector<PokemonTypeClassification> classificationsFromNames(const std::vector<std::string>& names);
    // Tries each row's code, then its name, then its provider type id.
    static std::vector<PokemonTypeClassification> classificationsFrom(const std::vector<TCGType>& types);
    // A search query that is one type word; none when it holds white space inside.
    static std::optional<PokemonTypeClassification> matchingSearchToken(std::string_view token);

    // An SQL boolean expression, true when the card in `cardIDColumn` has a type; its two `?` placeholders are both
    // bound to the type's code. The column must be a plain (optionally qualified) column name of the caller's own
    // query: anything else throws std::invalid_argument, so no outside text can reach the SQL.
    static std::string membershipSQL(std::string_view cardIDColumn);
    // An SQL expression giving the classification code of the tcg_types row under `tableAlias` (its code, else its
    // name, folded the weaker SQL way: blanks, hyphens and underscores removed, lower-cased, no accents), or NULL.
    static std::string classificationCodeSQL(std::string_view tableAlias);
};

// True for a plain SQL column reference such as "c.id" or "card_id"; the guard of every SQL fragment builder.
bool isPlainSQLColumnReference(std::string_view text);

} // namespace tessavane
