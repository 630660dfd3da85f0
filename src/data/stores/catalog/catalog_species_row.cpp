/*
 * Keeps the select list of a species row next to the code that reads it back, so queries that
 * alias the species table differently can share one mapping from columns to PokemonSpecies.
 */
#include "data/stores/catalog/catalog_species_row.h"

#include <array>

namespace tessavane::CatalogSpeciesRow {

std::string columns(std::string_view aliasPrefix)
{
    // `map` looks up each of these names, so a column has to be added or dropped in both places.
    // With the prefix "p." the text starts "p.id, p.national_pokedex_id"; with "" it starts "id,
    // national_pokedex_id".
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

PokemonSpecies map(const SQLiteRowReader& row)
{
    return PokemonSpecies{
        .id = PokemonID(row.string("id")),
        .nationalPokedexID = row.optionalInt64("national_pokedex_id"),
        .name = row.string("name"),
        .generation = row.optionalInt64("generation"),
        .evolutionFamilyID = row.text("evolution_family_id"),
        .evolvesFromID = row.optionalID<PokemonID>("evolves_from_id"),
        .formName = row.text("form_name"),
        .regionalForm = row.text("regional_form"),
        .imageID = row.optionalID<ImageID>("image_id"),
        .metadataSource = row.text("metadata_source"),
        .providerID = row.text("provider_id"),
        .types = {},
    };
}

} // namespace tessavane::CatalogSpeciesRow
