#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/extracted_card_metadata.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The predicates of the recognition candidate statements and the values they compare a scan with. Every value
// reaches SQLite as a bound parameter; user text only ever becomes a folded LIKE pattern without wildcards.
struct RecognitionCandidateSQL {
    // Energy supertype in any case, or no supertype and "energy" in the name.
    static const std::string& energyPredicate();
    // The catalog name without apostrophes and backticks, lower-cased, LIKE the one parameter.
    static const std::string& namePredicate();
    // The index whose key is the name exactly as `namePredicate` folds it.
    static std::string_view nameKeyIndex();
    // The name predicate (the pattern at 1) and the further conditions, the rows in the order a scan of the cards
    // table finds them: the names are matched in `nameKeyIndex` rather than folded again row by row.
    static std::string nameKeyPredicate(std::string_view conditions);
    // The energy predicate and the name predicate; the name pattern at 1.
    static const std::string& energyNamePredicate();
    // Energy cards of one set (the set at 1).
    static const std::string& energySetPredicate();
    // Energy cards whose spaceless upper-cased number equals either of the two collector values.
    static const std::string& energyCollectorPredicate();
    // The energy collector predicate (values at 1 and 2) and the name predicate (the pattern at 3).
    static const std::string& energyCollectorNamePredicate();
    // Cards of a set (at 1) whose spaceless upper-cased number equals either of the collector values (2 and 3).
    static const std::string& setCollectorPredicate();
    // The same among energy cards.
    static const std::string& energySetCollectorPredicate();
    // Energy cards having a catalog type that maps onto the type code at 1.
    static const std::string& energyTypePredicate();

    // The collector number as read (at 1 its cleaned form, at 2 the number for the integer test) and, at 3 and 4,
    // the printed total as text and as an integer.
    static const std::string& numberAndTotalPredicate();
    // The collector values at 1 and 2, then the name pattern at 3.
    static const std::string& numberAndNamePredicate();
    // The collector values at 1 and 2.
    static const std::string& numberPredicate();

    // "%" + the folded name + "%", its words apart, a logo glued to its last word too.
    static std::string namePattern(std::string_view name);
    // A class title read where the card name should be ("Trainer", "Basic Energy").
    static bool isGenericTitle(std::string_view name);
    // The scan's name when present and not a generic title.
    static std::optional<std::string> usableName(const ExtractedCardMetadata& metadata);
    // Digits only: without leading zeros ("007" gives "7", "000" gives "0"); any other text unchanged.
    static std::string strippedLeadingZeros(std::string_view text);
    // The parameters a predicate holds (none is inside a quoted string).
    static int scalarPlaceholderCount(std::string_view predicate);
    // The number as read when it begins with a digit; a number without leading digits casts to 0 in SQLite and
    // would match every catalog number without them, so it takes no part in the integer comparison.
    static std::optional<std::string> integerComparableNumber(std::string_view number);

    // The scan's family and class as extra conditions, with the values they bind in order.
    struct FamilyPredicate {
        std::string sql;
        std::vector<std::string> values;
        // The energy family's condition lets the energy index serve the statement, in that index's order.
        bool energy = false;
    };
    static FamilyPredicate familyPredicate(const ExtractedCardMetadata& metadata);
};

} // namespace tessavane
