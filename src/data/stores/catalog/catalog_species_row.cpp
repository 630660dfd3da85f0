#include "data/stores/catalog/catalog_species_row.h"

#include <array>

namespace tessavane::CatalogSpeciesRow {

std::string columns(std::string_view aliasPrefix)
{
    static constexpr std::array<std::string_view, 11> names{
        "id",        "national_pokedex_id", "name",     "generation",      "evolution_family_id", "evolves_from_id",
        "form_name", "regional_form",       "image_id", "metadata_source", "provider_id"};
    std::string list;
    for (const auto name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list += aliasPrefix;
        list += name;
    }
    return list;
}

PokemonSpecies map(const SQLiteStatement& row, int first)
{
    const auto optionalText = [&](int offset) { return row.text(first + offset); };
    auto evolvesFrom = optionalText(5);
    auto imageID = optionalText(8);
    return PokemonSpecies{
        .id = PokemonID(row.string(first)),
        .nationalPokedexID = row.optionalInt64(first + 1),
        .name = row.string(first + 2),
        .generation = row.optionalInt64(first + 3),
        .evolutionFamilyID = optionalText(4),
        .evolvesFromID = evolvesFrom ? std::optional<PokemonID>(PokemonID(std::move(*evolvesFrom))) : std::nullopt,
        .formName = optionalText(6),
        .regionalForm = optionalText(7),
        .imageID = imageID ? std::optional<ImageID>(ImageID(std::move(*imageID))) : std::nullopt,
        .metadataSource = optionalText(9),
        .providerID = optionalText(10),
        .types = {},
    };
}

} // namespace tessavane::CatalogSpeciesRow
