/*
 * Maps the eighteen types to and from their codes and supplies each type's provider spellings,
 * reference hues, localization keys and names. The enum value doubles as the index into the facts
 * table, so the enum, that table and the list of all types must keep the same order. Codes are
 * also the base of the localization keys, which the display functions pass to L10n::text. The
 * tables are built on first use and not changed afterwards, so the references handed out stay
 * valid.
 */
#include "models/catalog/pokemon_type_classification.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// These codes serve text conversion, JSON and the localization keys alike, so changing one affects
// stored data and string lookups together.
constexpr auto typeCodes = enumNames<PokemonTypeClassification>(
    {.what = "type code", .notText = "Expected a type code"}, {
                                                                  {PokemonTypeClassification::normal, "normal"},
                                                                  {PokemonTypeClassification::fire, "fire"},
                                                                  {PokemonTypeClassification::water, "water"},
                                                                  {PokemonTypeClassification::grass, "grass"},
                                                                  {PokemonTypeClassification::electric, "electric"},
                                                                  {PokemonTypeClassification::ice, "ice"},
                                                                  {PokemonTypeClassification::fighting, "fighting"},
                                                                  {PokemonTypeClassification::poison, "poison"},
                                                                  {PokemonTypeClassification::ground, "ground"},
                                                                  {PokemonTypeClassification::flying, "flying"},
                                                                  {PokemonTypeClassification::psychic, "psychic"},
                                                                  {PokemonTypeClassification::bug, "bug"},
                                                                  {PokemonTypeClassification::rock, "rock"},
                                                                  {PokemonTypeClassification::ghost, "ghost"},
                                                                  {PokemonTypeClassification::dragon, "dragon"},
                                                                  {PokemonTypeClassification::dark, "dark"},
                                                                  {PokemonTypeClassification::steel, "steel"},
                                                                  {PokemonTypeClassification::fairy, "fairy"},
                                                              });

// One row of the facts table. The type field labels the row for readers; the lookup goes by
// position and does not compare it.
struct TypeFacts {
    PokemonTypeClassification type;
    // Spellings are held in lower case without accents, as in "electrique", and no folding happens
    // here, so a caller must normalize its text before comparing.
    std::vector<std::string> aliases;
    // Hues need not be unique: ice and flying both hold 188 and 198, so a hue alone cannot tell
    // those two apart.
    std::vector<double> hues;
};

const std::vector<TypeFacts>& typeTable()
{
    using T = PokemonTypeClassification;
    // Rows must follow the enum's declaration order without gaps. Swapping fire and water here
    // would give each the other's aliases and hues, with no error raised.
    static const std::vector<TypeFacts> table{
        {T::normal, {"normal", "colorless", "incolore", "incolor", "incolora", "farblos"}, {}},
        {T::fire, {"fire", "feu", "fuego", "fuoco", "fogo", "feuer"}, {8, 18}},
        {T::water, {"water", "eau", "agua", "acqua", "wasser"}, {210, 222}},
        {T::grass, {"grass", "plante", "planta", "erba", "pflanze"}, {118, 132}},
        {T::electric, {"electric", "lightning", "electrique", "rayo", "lampo", "eletrico", "elektro"}, {48, 56}},
        {T::ice, {"ice"}, {188, 198}},
        {T::fighting, {"fighting", "combat", "lucha", "lotta", "lutador", "kampf"}, {28, 36}},
        {T::poison, {"poison"}, {272, 284}},
        {T::ground, {"ground"}, {38, 44}},
        {T::flying, {"flying"}, {188, 198}},
        {T::psychic, {"psychic", "psy", "psiquico", "psico", "psycho"}, {300, 312}},
        {T::bug, {"bug"}, {72, 82}},
        {T::rock, {"rock"}, {36, 42}},
        {T::ghost, {"ghost"}, {262, 272}},
        {T::dragon, {"dragon", "drago", "dragao", "drache"}, {248, 260}},
        {T::dark, {"dark", "darkness", "oscurita", "oscura", "obscurite", "sombrio", "unlicht"}, {}},
        {T::steel, {"steel", "metal", "metale", "metalica", "metallo", "metall"}, {}},
        {T::fairy, {"fairy", "fee", "hada", "folletto", "fada"}, {328, 338}},
    };
    return table;
}

const TypeFacts& pokemonTypeClassificationFactsOf(PokemonTypeClassification type)
{
    // Fire has the value 1 and so reads the second row. The index is not range-checked, so the
    // argument must be a declared enumerator.
    return typeTable()[static_cast<std::size_t>(type)];
}

} // namespace

const std::array<PokemonTypeClassification, 18>& allPokemonTypeClassifications()
{
    static const std::array<PokemonTypeClassification, 18> all = [] {
        std::array<PokemonTypeClassification, 18> types{};
        // Counting from 0 to 17 covers the enum because its enumerators have no explicit values. A
        // nineteenth type would need the array size raised here and in the header.
        for (std::size_t index = 0; index < types.size(); ++index) {
            types[index] = static_cast<PokemonTypeClassification>(index);
        }
        return types;
    }();
    return all;
}

std::string_view toString(PokemonTypeClassification type)
{
    return typeCodes.toString(type);
}

std::optional<PokemonTypeClassification> pokemonTypeClassificationFromString(std::string_view code)
{
    return typeCodes.fromString(code);
}

std::string pokemonTypeDisplayNameKey(PokemonTypeClassification type)
{
    // Fire gives "pokemon_type.fire"; the string table needs an entry under this key for each
    // type.
    return "pokemon_type." + std::string(toString(type));
}

std::string pokemonTypeAccessibilityLabelKey(PokemonTypeClassification type)
{
    // Extends the display name key, so fire gives "pokemon_type.fire_type" and a change to the
    // prefix carries over to both.
    return pokemonTypeDisplayNameKey(type) + "_type";
}

std::string pokemonTypeDisplayName(PokemonTypeClassification type)
{
    // The text is looked up on each call and returned by value; nothing is cached here.
    return L10n::text(pokemonTypeDisplayNameKey(type));
}

std::string pokemonTypeAccessibilityLabel(PokemonTypeClassification type)
{
    return L10n::text(pokemonTypeAccessibilityLabelKey(type));
}

const std::vector<std::string>& pokemonTypeSourceAliases(PokemonTypeClassification type)
{
    // The reference points into the static table, so callers may keep it without copying.
    return pokemonTypeClassificationFactsOf(type).aliases;
}

const std::vector<double>& pokemonTypeRecognitionHues(PokemonTypeClassification type)
{
    // An empty list means the type has no reference hue, so callers must check before taking the
    // first element.
    return pokemonTypeClassificationFactsOf(type).hues;
}

void to_json(nlohmann::json& json, PokemonTypeClassification type)
{
    json = typeCodes.encode(type);
}

void from_json(const nlohmann::json& json, PokemonTypeClassification& type)
{
    // Decoding comes before the assignment, so the target keeps its old value when the text is
    // unknown and an exception is thrown.
    type = typeCodes.decode(json);
}

std::string pokemonTypePrintedName(PokemonTypeClassification type)
{
    // The four names below are fixed English text and bypass localization, whereas the default
    // case returns the localized display name. Fire therefore follows L10n, while electric gives
    // "Lightning" whatever the language.
    switch (type) {
    case PokemonTypeClassification::normal:
        return "Colorless";
    case PokemonTypeClassification::electric:
        return "Lightning";
    case PokemonTypeClassification::dark:
        return "Darkness";
    case PokemonTypeClassification::steel:
        return "Metal";
    default:
        return pokemonTypeDisplayName(type);
    }
}

} // namespace tessavane
