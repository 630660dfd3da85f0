/*
 * Builds the SQL conditions that find catalog cards for what was read from a scanned card, and
 * shapes the values bound to them. Larger predicates are assembled from smaller ones, with `c` as
 * the alias of the cards table. Placeholders are positional, so values must be bound in the order
 * in which the question marks stand in the finished text. The fixed predicates are function-local
 * statics, built on first use and returned by reference.
 */
#include "data/stores/recognition/recognition_candidate_sql.h"

#include "models/catalog/card_family.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessavane {
namespace {

// Only the catalog side is normalized here, so the bound number must already be uppercase and
// without spaces: a stored "tg 12" is compared as "TG12".
constexpr std::string_view candidateSpacelessNumber = "REPLACE(UPPER(COALESCE(c.collector_number, '')), ' ', '')";

// The integer test of a collector number applies only to catalog numbers that begin with a digit; the scanned side
// binds NULL unless it does too.
std::string candidateIntegerNumberMatch()
{
    // CAST reads the leading digits, so "012" and "12" both give 12. Text that starts with a
    // letter casts to 0, so without the GLOB test "TG12" would equal a scanned "0".
    return "(c.collector_number GLOB '[0-9]*' AND CAST(c.collector_number AS INTEGER) = CAST(? AS INTEGER))";
}

std::string candidateEitherNumber()
{
    // Takes two values, so a number can be tried in two spellings. The brackets keep the OR
    // together when the condition is joined with AND.
    const std::string number(candidateSpacelessNumber);
    return "(\n    " + number + " = ?\n    OR " + number + " = ?\n)";
}

// Catalog type codes and names in every provider language, mapped onto the type codes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 69> candidateTypeWords{{
    {"colorless", "normal"},    {"incolore", "normal"},    {"incolor", "normal"},
    {"incolora", "normal"},     {"farblos", "normal"},     {"normal", "normal"},
    {"fire", "fire"},           {"feu", "fire"},           {"fuego", "fire"},
    {"fuoco", "fire"},          {"fogo", "fire"},          {"feuer", "fire"},
    {"water", "water"},         {"eau", "water"},          {"agua", "water"},
    {"acqua", "water"},         {"wasser", "water"},       {"grass", "grass"},
    {"plante", "grass"},        {"planta", "grass"},       {"erba", "grass"},
    {"pflanze", "grass"},       {"lightning", "electric"}, {"electric", "electric"},
    {"electrique", "electric"}, {"rayo", "electric"},      {"lampo", "electric"},
    {"eletrico", "electric"},   {"elektro", "electric"},   {"ice", "ice"},
    {"fighting", "fighting"},   {"combat", "fighting"},    {"lucha", "fighting"},
    {"lotta", "fighting"},      {"lutador", "fighting"},   {"kampf", "fighting"},
    {"poison", "poison"},       {"ground", "ground"},      {"flying", "flying"},
    {"psychic", "psychic"},     {"psy", "psychic"},        {"psiquico", "psychic"},
    {"psico", "psychic"},       {"psycho", "psychic"},     {"bug", "bug"},
    {"rock", "rock"},           {"ghost", "ghost"},        {"dragon", "dragon"},
    {"drago", "dragon"},        {"dragao", "dragon"},      {"drache", "dragon"},
    {"darkness", "dark"},       {"dark", "dark"},          {"oscurita", "dark"},
    {"oscura", "dark"},         {"obscurite", "dark"},     {"sombrio", "dark"},
    {"unlicht", "dark"},        {"metal", "steel"},        {"steel", "steel"},
    {"metale", "steel"},        {"metalica", "steel"},     {"metallo", "steel"},
    {"metall", "steel"},        {"fairy", "fairy"},        {"fee", "fairy"},
    {"hada", "fairy"},          {"folletto", "fairy"},     {"fada", "fairy"},
}};

std::string candidateTypeCodeExpression()
{
    // The code is used unless it is empty, then the name. Spaces, hyphens and underscores are
    // removed first, so the words in the table must be lowercase and free of them. An unlisted
    // word gives NULL, which equals no bound code.
    std::string expression = "CASE LOWER(REPLACE(REPLACE(REPLACE(COALESCE(NULLIF(t.code, ''), t.name), ' ', ''), "
                             "'-', ''), '_', ''))";
    for (const auto& [word, code] : candidateTypeWords) {
        expression += "\n    WHEN '" + std::string(word) + "' THEN '" + std::string(code) + "'";
    }
    expression += "\n    ELSE NULL\nEND";
    return expression;
}

std::optional<std::string_view> candidateClassPattern(const std::optional<CardClass>& cardClass)
{
    if (!cardClass) {
        return std::nullopt;
    }
    switch (*cardClass) {
    case CardClass::supporter:
        return "%supporter%";
    case CardClass::item:
        return "%item%";
    case CardClass::stadium:
        return "%stadium%";
    case CardClass::pokemonTool:
        return "%pokémon tool%";
    case CardClass::basicEnergy:
        return "%basic%";
    case CardClass::specialEnergy:
        return "%special%";
    // These classes say no more than the family, which familyPredicate tests through the
    // supertype, so they add no subtype pattern.
    case CardClass::trainer:
    case CardClass::energy:
    case CardClass::pokemon:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string_view> candidateSupertypeValue(CardFamily family)
{
    switch (family) {
    case CardFamily::pokemon:
        return "pokemon";
    case CardFamily::trainer:
        return "trainer";
    case CardFamily::energy:
        return "energy";
    case CardFamily::unknown:
        return std::nullopt;
    }
    return std::nullopt;
}

// The card name as the name index keys it.
std::string candidateFoldedName(std::string_view alias)
{
    // SQLite uses an index on an expression only when the query repeats that expression, so the
    // folding here and in the index must change together. Straight and curly apostrophes and
    // backticks are dropped: "Farfetch'd" becomes "farfetchd".
    const std::string a(alias);
    return "LOWER(REPLACE(REPLACE(REPLACE(COALESCE(" + a + ".name, ''), '''', ''), char(8217), ''), '`', ''))";
}

bool candidateIsDigit(char character)
{
    return character >= '0' && character <= '9';
}

} // namespace

const std::string& RecognitionCandidateSQL::energyPredicate()
{
    // The name decides only when the supertype is blank, so a trainer card called "Energy Search"
    // does not pass. The outer brackets allow further conditions to be joined with AND.
    static const std::string predicate = "(\n    LOWER(COALESCE(c.supertype, '')) = 'energy'\n    OR (\n"
                                         "        TRIM(COALESCE(c.supertype, '')) = ''\n"
                                         "        AND LOWER(COALESCE(c.name, '')) LIKE '%energy%'\n    )\n)";
    return predicate;
}

std::string_view RecognitionCandidateSQL::nameKeyIndex()
{
    return "idx_cards_recognition_name";
}

const std::string& RecognitionCandidateSQL::namePredicate()
{
    static const std::string predicate = candidateFoldedName("c") + " LIKE ?";
    return predicate;
}

// `conditions` is pasted in unchanged, so it must be empty or begin with " AND", and its values
// are bound after the name pattern. INDEXED BY makes SQLite reject the statement if the index is
// missing or unusable, instead of scanning the table. The result ends with ORDER BY, so no
// condition can follow it.
std::string RecognitionCandidateSQL::nameKeyPredicate(std::string_view conditions)
{
    // The index's keys are read instead of every card's row; the table's own order is then asked for explicitly.
    static const std::string keyed = "c.rowid IN (SELECT k.rowid FROM cards k INDEXED BY " +
                                     std::string(nameKeyIndex()) + " WHERE " + candidateFoldedName("k") + " LIKE ?)";
    return keyed + std::string(conditions) + " ORDER BY c.rowid";
}

const std::string& RecognitionCandidateSQL::energyNamePredicate()
{
    static const std::string predicate = energyPredicate() + " AND " + namePredicate();
    return predicate;
}

const std::string& RecognitionCandidateSQL::energySetPredicate()
{
    static const std::string predicate = energyPredicate() + " AND c.set_id = ?";
    return predicate;
}

const std::string& RecognitionCandidateSQL::energyCollectorPredicate()
{
    static const std::string predicate = energyPredicate() + "\nAND " + candidateEitherNumber();
    return predicate;
}

const std::string& RecognitionCandidateSQL::energyCollectorNamePredicate()
{
    static const std::string predicate = energyCollectorPredicate() + "\nAND " + namePredicate();
    return predicate;
}

const std::string& RecognitionCandidateSQL::setCollectorPredicate()
{
    static const std::string predicate = "c.set_id = ?\nAND " + candidateEitherNumber();
    return predicate;
}

const std::string& RecognitionCandidateSQL::energySetCollectorPredicate()
{
    static const std::string predicate = energyPredicate() + "\nAND c.set_id = ?\nAND " + candidateEitherNumber();
    return predicate;
}

const std::string& RecognitionCandidateSQL::energyTypePredicate()
{
    // EXISTS yields a card with several types once, where a join could repeat it. The bound value
    // must be a mapped code such as "electric", not a catalog word such as "lightning".
    static const std::string predicate = energyPredicate() + " AND " +
                                         "EXISTS (\n    SELECT 1 FROM card_types ct\n"
                                         "    JOIN tcg_types t ON t.id = ct.tcg_type_id\n    WHERE ct.card_id = " +
                                         "c.id" + "\n      AND (" + candidateTypeCodeExpression() + ") = ?\n)";
    return predicate;
}

const std::string& RecognitionCandidateSQL::numberAndTotalPredicate()
{
    // Takes four values: the number as text, the number for the integer test, then the total
    // twice. The integer comparison lets a scanned total of "099" match a stored 99, which the
    // text comparison misses.
    static const std::string predicate = "(" + std::string(candidateSpacelessNumber) + " = ?\n OR " +
                                         candidateIntegerNumberMatch() +
                                         ")\nAND (\n    CAST(c.set_total AS TEXT) = ?\n"
                                         "    OR CAST(c.set_total AS INTEGER) = CAST(? AS INTEGER)\n)";
    return predicate;
}

const std::string& RecognitionCandidateSQL::numberAndNamePredicate()
{
    static const std::string predicate = "(" + std::string(candidateSpacelessNumber) + " = ?\n OR " +
                                         candidateIntegerNumberMatch() + ")\nAND " + namePredicate();
    return predicate;
}

const std::string& RecognitionCandidateSQL::numberPredicate()
{
    // The OR stands without brackets, and AND binds tighter, so a caller that joins more
    // conditions must bracket this predicate first.
    static const std::string predicate =
        std::string(candidateSpacelessNumber) + " = ? OR " + candidateIntegerNumberMatch();
    return predicate;
}

std::string RecognitionCandidateSQL::namePattern(std::string_view name)
{
    // The key parts words where a name prints a stop, a colon or a hyphen ("mr mime", "type null"): any text may
    // stand between its words. It holds no accent where the catalog prints "é" ("poke kid"): its "e" matches any one
    // character, so the catalog's names need no folding of their own. A logo read glued to the name ("SlowbroV")
    // stands apart, as the catalog prints it.
    const auto apart = CardNameSuffixLogo::withGluedLogoApart(name);
    // "mr mime" ends up as "%mr%mim_%". A name that folds to nothing gives "%%", which matches any
    // name.
    auto pattern = "%" + TextNormalizer::folded(apart ? *apart : name) + "%";
    std::ranges::replace(pattern, ' ', '%');
    std::ranges::replace(pattern, 'e', '_');
    return pattern;
}

bool RecognitionCandidateSQL::isGenericTitle(std::string_view name)
{
    return CardClassificationLexicon::isGenericTitle(name);
}

std::optional<std::string> RecognitionCandidateSQL::usableName(const ExtractedCardMetadata& metadata)
{
    // A generic title is treated like a missing name, so callers must be able to search without
    // one.
    if (!metadata.probableName || isGenericTitle(*metadata.probableName)) {
        return std::nullopt;
    }
    return metadata.probableName;
}

std::string RecognitionCandidateSQL::strippedLeadingZeros(std::string_view text)
{
    // Only pure digits are changed: "007" becomes "7", while "TG07" stays as it is. All zeros
    // leave a single "0", not an empty string.
    if (text.empty() || !std::ranges::all_of(text, candidateIsDigit)) {
        return std::string(text);
    }
    const auto first = text.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(text.substr(first));
}

int RecognitionCandidateSQL::scalarPlaceholderCount(std::string_view predicate)
{
    // Counts question marks in the raw text, so it is right only while no predicate holds one
    // inside a quoted literal. For setCollectorPredicate it gives 3: the set and two numbers.
    return static_cast<int>(std::ranges::count(predicate, '?'));
}

std::optional<std::string> RecognitionCandidateSQL::integerComparableNumber(std::string_view number)
{
    // The text is passed on whole, because the SQL cast takes the leading digits: "12a" is
    // compared as 12.
    if (number.empty() || !candidateIsDigit(number.front())) {
        return std::nullopt;
    }
    return std::string(number);
}

RecognitionCandidateSQL::FamilyPredicate RecognitionCandidateSQL::familyPredicate(const ExtractedCardMetadata& metadata)
{
    // The text stays empty or starts with " AND", so it can serve as the conditions of
    // nameKeyPredicate. Values are added in placeholder order: the trainer family with the item
    // class gives "trainer", "%item%", "%item%".
    FamilyPredicate predicate;
    if (const auto supertype = candidateSupertypeValue(metadata.resolvedFamily())) {
        predicate.sql += " AND LOWER(COALESCE(c.supertype, '')) = ?";
        predicate.values.emplace_back(*supertype);
        predicate.energy = metadata.resolvedFamily() == CardFamily::energy;
    }
    if (const auto pattern = candidateClassPattern(metadata.cardClass)) {
        predicate.sql += " AND (\n    LOWER(COALESCE(c.primary_subtype, '')) LIKE ?\n    OR EXISTS (\n"
                         "        SELECT 1 FROM card_subtypes cs\n"
                         "        WHERE cs.card_id = c.id AND LOWER(cs.name) LIKE ?\n    )\n )";
        // Bound twice, once for the primary subtype and once for the subtype list; a match in
        // either is enough.
        predicate.values.emplace_back(*pattern);
        predicate.values.emplace_back(*pattern);
    }
    return predicate;
}

} // namespace tessavane
