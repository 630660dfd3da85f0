/*
 * Sorts cards into families, classes and evolution stages from free text such as supertypes,
 * subtypes, names and scanned titles. Text is folded first and then compared with lower-case
 * words, so case and accents don't affect the family and class rules. Constant tables hold the
 * stored names and the facts of each class, and the conversion functions are thin lookups into
 * them. cardClassMatches joins the two sides: it checks a class read from a scan against the
 * family and subtype of a catalog row. Stages go through StageParser instead of the folding used
 * here.
 */
#include "models/catalog/card_family.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/stage_parser.h"

#include <array>
#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

struct ClassFacts {
    CardClass cardClass;
    std::string_view displayName;
    // Empty for the general classes, which cardClassMatches then judges by family alone.
    std::optional<std::string_view> catalogSubtype;
    CardFamily family;
};

// These spellings serve both the text and the JSON conversions, so changing one makes values
// already stored under the old name unreadable.
constexpr auto classNames = enumNames<CardClass>({.what = "card class", .notText = "Expected text"},
                                                 {
                                                     {CardClass::supporter, "supporter"},
                                                     {CardClass::item, "item"},
                                                     {CardClass::stadium, "stadium"},
                                                     {CardClass::pokemonTool, "pokemonTool"},
                                                     {CardClass::trainer, "trainer"},
                                                     {CardClass::basicEnergy, "basicEnergy"},
                                                     {CardClass::specialEnergy, "specialEnergy"},
                                                     {CardClass::energy, "energy"},
                                                     {CardClass::pokemon, "pokemon"},
                                                 });

// Indexed by the enum's numeric value, so the rows must stay in the order CardClass declares its
// cases. A case inserted in the enum alone would shift the later classes onto their neighbours'
// facts.
constexpr std::array<ClassFacts, 9> classTable{{
    {CardClass::supporter, "Supporter", "Supporter", CardFamily::trainer},
    {CardClass::item, "Item", "Item", CardFamily::trainer},
    {CardClass::stadium, "Stadium", "Stadium", CardFamily::trainer},
    {CardClass::pokemonTool, "Pokémon Tool", "Pokémon Tool", CardFamily::trainer},
    {CardClass::trainer, "Trainer", std::nullopt, CardFamily::trainer},
    {CardClass::basicEnergy, "Basic Energy", "Basic", CardFamily::energy},
    {CardClass::specialEnergy, "Special Energy", "Special", CardFamily::energy},
    {CardClass::energy, "Energy", std::nullopt, CardFamily::energy},
    {CardClass::pokemon, "Pokémon", std::nullopt, CardFamily::pokemon},
}};

const ClassFacts& factsOf(CardClass cardClass)
{
    return classTable[static_cast<std::size_t>(cardClass)];
}

// Unknown has a name of its own, so a family stored as unknown reads back as a value and not as a
// missing one.
constexpr auto familyNames =
    enumNames<CardFamily>({.what = "card family", .notText = "Expected text"}, {
                                                                                   {CardFamily::pokemon, "pokemon"},
                                                                                   {CardFamily::trainer, "trainer"},
                                                                                   {CardFamily::energy, "energy"},
                                                                                   {CardFamily::unknown, "unknown"},
                                                                               });
// The position of each text is the numeric value of its CardEvolutionStage; toString and
// canonicalCardEvolutionStage both rely on that order.
constexpr std::array<std::string_view, 3> stageNames{"Basic", "Stage 1", "Stage 2"};

// An empty part is found in every text, so callers must rule out empty strings where that would
// count as a match.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::string_view toString(CardFamily family)
{
    return familyNames.toString(family);
}

std::optional<CardFamily> cardFamilyFromString(std::string_view text)
{
    return familyNames.fromString(text);
}

bool usesEvolutionStage(CardFamily family)
{
    return family == CardFamily::pokemon || family == CardFamily::unknown;
}

// Follows the stage rule, so a change to usesEvolutionStage also changes which families have hit
// points.
bool usesHP(CardFamily family)
{
    return usesEvolutionStage(family);
}

// nlohmann finds this and from_json by argument-dependent lookup, so both must stay in the
// namespace of the enum.
void to_json(nlohmann::json& json, CardFamily family)
{
    json = familyNames.encode(family);
}

void from_json(const nlohmann::json& json, CardFamily& family)
{
    family = familyNames.decode(json);
}

std::string_view toString(CardClass cardClass)
{
    return classNames.toString(cardClass);
}

std::optional<CardClass> cardClassFromString(std::string_view text)
{
    return classNames.fromString(text);
}

std::string_view cardClassDisplayName(CardClass cardClass)
{
    return factsOf(cardClass).displayName;
}

std::optional<std::string_view> cardClassCatalogSubtype(CardClass cardClass)
{
    return factsOf(cardClass).catalogSubtype;
}

CardFamily cardClassFamily(CardClass cardClass)
{
    return factsOf(cardClass).family;
}

void to_json(nlohmann::json& json, CardClass cardClass)
{
    json = classNames.encode(cardClass);
}

void from_json(const nlohmann::json& json, CardClass& cardClass)
{
    cardClass = classNames.decode(json);
}

bool cardClassMatches(CardClass cardClass, std::string_view name, const std::optional<std::string>& supertype,
                      const std::optional<std::string>& primarySubtype)
{
    const auto rowFamily = CardFamilyResolver::effectiveFamily(supertype, std::string(name));
    // A row of unknown family is not rejected here, as missing data is no evidence against the
    // class. A "Trainer" row does fail for basicEnergy.
    if (rowFamily != CardFamily::unknown && rowFamily != cardClassFamily(cardClass)) {
        return false;
    }
    const auto catalogSubtype = cardClassCatalogSubtype(cardClass);
    const auto foldedSubtype = CardClassificationLexicon::folded(primarySubtype.value_or(""));
    // Without a subtype on either side the family check is all there is to go by, and the row is
    // accepted.
    if (!catalogSubtype || foldedSubtype.empty()) {
        return true;
    }
    const auto foldedCatalogSubtype = CardClassificationLexicon::folded(*catalogSubtype);
    // Looks both ways because either text may be the longer one. For pokemonTool, "Tool" matches
    // as a part of "pokemon tool"; for basicEnergy, "Basic Energy" matches because it contains
    // "basic". "Pokémon Tool" does not fit item.
    return contains(foldedSubtype, foldedCatalogSubtype) || contains(foldedCatalogSubtype, foldedSubtype);
}

std::string CardClassificationLexicon::folded(std::string_view text)
{
    return Text::foldedForm(text);
}

// The terms are compared with folded text, so a new one must be written in folded form to match.
// Its place in the list decides which class wins when several terms fit.
const std::vector<std::pair<std::string_view, CardClass>>& CardClassificationLexicon::classifiedTerms()
{
    static const std::vector<std::pair<std::string_view, CardClass>> terms{
        {"pokemon tool", CardClass::pokemonTool},
        {"pokémon tool", CardClass::pokemonTool},
        {"basic energy", CardClass::basicEnergy},
        {"special energy", CardClass::specialEnergy},
        {"ace spec", CardClass::item},
        {"supporter", CardClass::supporter},
        {"stadium", CardClass::stadium},
        {"trainer", CardClass::trainer},
        {"energy", CardClass::energy},
        {"item", CardClass::item},
        {"tool", CardClass::pokemonTool},
    };
    return terms;
}

std::optional<CardClass> CardClassificationLexicon::classification(std::string_view title)
{
    const auto text = folded(title);
    if (text.empty()) {
        return std::nullopt;
    }
    for (const auto& [term, cardClass] : classifiedTerms()) {
        if (text == term) {
            return cardClass;
        }
    }
    // A title may carry at most six characters beyond its classifying word.
    const std::string_view view(text);
    // Only a term at the start or end of the title counts here. "Item Card" folds to 9 characters,
    // within 4 + 6, and gives item; "Energy Switch" has 13, more than 6 + 6, and stays
    // unclassified as the name of a particular card.
    for (const auto& [term, cardClass] : classifiedTerms()) {
        const bool isAffix = view.starts_with(term) || view.ends_with(term);
        if (isAffix && term.size() + 6 >= view.size()) {
            return cardClass;
        }
    }
    return std::nullopt;
}

const std::unordered_set<std::string>& CardClassificationLexicon::genericTitles()
{
    // The accented spellings never equal a folded text; they are kept so the set reads as the card words do.
    static const std::unordered_set<std::string> titles{
        "trainer", "supporter",    "item",           "stadium", "pokemon tool", "pokémon tool", "tool",
        "energy",  "basic energy", "special energy", "pokemon", "pokémon",      "ace spec",     "ace spec item",
    };
    return titles;
}

// The whole folded title must equal an entry, so "Energy" is generic but "Energy Switch" is not.
bool CardClassificationLexicon::isGenericTitle(std::string_view title)
{
    return genericTitles().contains(folded(title));
}

CardFamily CardFamilyResolver::familyFromSupertype(const std::optional<std::string>& supertype)
{
    if (!supertype) {
        return CardFamily::unknown;
    }
    const auto text = CardClassificationLexicon::folded(*supertype);
    // The order of these tests is the precedence: a supertype naming both trainer and energy gives
    // trainer.
    if (contains(text, "trainer")) {
        return CardFamily::trainer;
    }
    if (contains(text, "energy")) {
        return CardFamily::energy;
    }
    if (contains(text, "pokemon")) {
        return CardFamily::pokemon;
    }
    return CardFamily::unknown;
}

// The texts returned here fold to the words familyFromSupertype looks for, so each one maps back
// to its own family.
std::optional<std::string> CardFamilyResolver::catalogSupertype(const std::optional<CardFamily>& family)
{
    if (!family) {
        return std::nullopt;
    }
    switch (*family) {
    case CardFamily::pokemon:
        return "Pokemon";
    case CardFamily::trainer:
        return "Trainer";
    case CardFamily::energy:
        return "Energy";
    case CardFamily::unknown:
        break;
    }
    return std::nullopt;
}

CardFamily CardFamilyResolver::effectiveFamily(const std::optional<std::string>& rawSupertype,
                                               const std::optional<std::string>& name)
{
    const auto family = familyFromSupertype(rawSupertype);
    // The name is a last resort: supertype "Trainer" with the name "Energy Search" stays a trainer
    // card.
    if (family != CardFamily::unknown) {
        return family;
    }
    return contains(CardClassificationLexicon::folded(name.value_or("")), "energy") ? CardFamily::energy
                                                                                    : CardFamily::unknown;
}

std::string_view toString(CardEvolutionStage stage)
{
    return stageNames[static_cast<std::size_t>(stage)];
}

std::optional<CardEvolutionStage> canonicalCardEvolutionStage(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = StageParser::parse(*text);
    // The parsed text must equal one of the three canonical names. When parsing gives nothing the
    // loop doesn't run, and any other stage text ends in no stage.
    for (std::size_t index = 0; parsed && index < stageNames.size(); ++index) {
        if (stageNames[index] == *parsed) {
            return static_cast<CardEvolutionStage>(index);
        }
    }
    return std::nullopt;
}

bool cardEvolutionStagesMatch(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs)
{
    const auto left = canonicalCardEvolutionStage(lhs);
    // Two empty optionals compare equal, so without the test of left two unreadable stages would
    // count as a match.
    return left && left == canonicalCardEvolutionStage(rhs);
}

} // namespace tessavane
