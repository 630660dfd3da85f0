#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavane {

// The broad family of a card; stored as its case name.
enum class CardFamily {
    pokemon,
    trainer,
    energy,
    unknown,
};

std::string_view toString(CardFamily family);
std::optional<CardFamily> cardFamilyFromString(std::string_view text);
// A card of unknown family is treated like a Pokémon when deciding whether stage and hit points apply.
bool usesEvolutionStage(CardFamily family);
bool usesHP(CardFamily family);
void to_json(nlohmann::json& json, CardFamily family);
void from_json(const nlohmann::json& json, CardFamily& family);

// The finer class a card's title names; stored as its case name.
enum class CardClass {
    supporter,
    item,
    stadium,
    pokemonTool,
    trainer,
    basicEnergy,
    specialEnergy,
    energy,
    pokemon,
};

std::string_view toString(CardClass cardClass);
std::optional<CardClass> cardClassFromString(std::string_view text);
// The text shown for a class read from a scan ("Pokémon Tool").
std::string_view cardClassDisplayName(CardClass cardClass);
// The subtype the catalog stores cards of this class under; none for the general classes.
std::optional<std::string_view> cardClassCatalogSubtype(CardClass cardClass);
CardFamily cardClassFamily(CardClass cardClass);
void to_json(nlohmann::json& json, CardClass cardClass);
void from_json(const nlohmann::json& json, CardClass& cardClass);

// Whether a catalog row (its name, supertype and primary subtype) fits a class read from a scan.
bool cardClassMatches(CardClass cardClass, std::string_view name, const std::optional<std::string>& supertype,
                      const std::optional<std::string>& primarySubtype);
template <typename Row> bool cardClassMatches(CardClass cardClass, const Row& row)
{
    return cardClassMatches(cardClass, row.name, row.supertype, row.primarySubtype);
}

// The folded texts and the title words every card-kind rule compares.
struct CardClassificationLexicon {
    // Case and diacritics folded (root locale), apostrophes removed, other runs of non a-z0-9 one blank, trimmed.
    static std::string folded(std::string_view text);
    // Classifying words in the order the passes try them; longer terms come before the words they contain.
    static const std::vector<std::pair<std::string_view, CardClass>>& classifiedTerms();
    static std::optional<CardClass> classification(std::string_view title);
    // Folded titles that name only a kind of card, never a particular one.
    static const std::unordered_set<std::string>& genericTitles();
    // Whether the title, folded, is one of those.
    static bool isGenericTitle(std::string_view title);
};

// The family rules; the precedence is trainer, then energy, then pokemon.
struct CardFamilyResolver {
    static CardFamily familyFromSupertype(const std::optional<std::string>& supertype);
    // The supertype text the catalog stores cards of a family under; none for an unknown or absent family.
    static std::optional<std::string> catalogSupertype(const std::optional<CardFamily>& family);
    // The supertype decides; when it says nothing, a name containing "energy" makes an energy card.
    static CardFamily effectiveFamily(const std::optional<std::string>& rawSupertype,
                                      const std::optional<std::string>& name);
};

// The three evolution stages, canonical texts "Basic", "Stage 1", "Stage 2".
enum class CardEvolutionStage {
    basic,
    stage1,
    stage2,
};

std::string_view toString(CardEvolutionStage stage);
std::optional<CardEvolutionStage> canonicalCardEvolutionStage(const std::optional<std::string>& text);
// True only when both texts read as the same stage.
bool cardEvolutionStagesMatch(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);

} // namespace tessavane
