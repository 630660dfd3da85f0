/*
 * Supplies std::hash for the lookup-table records by passing all fields of a record to one shared
 * template. Since equality also compares every field, equal records hash equal, and two rows with
 * the same id but different names are different keys. The argument lists are kept by hand and have
 * to follow the structs.
 */
#include "models/taxonomy/taxonomy_records.h"

namespace {

template <typename... Values> std::size_t combinedHash(const Values&... values)
{
    // The comma fold runs left to right, and each value mixes into the seed left by those before
    // it, so reordering the arguments changes the hash. With a zero seed the first step yields the
    // first value's hash plus the constant.
    std::size_t seed = 0;
    ((seed ^= std::hash<Values>{}(values) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

} // namespace

std::size_t std::hash<tessavane::Rarity>::operator()(const tessavane::Rarity& v) const noexcept
{
    return combinedHash(v.id, v.provider, v.providerRarityID, v.name, v.code, v.sortOrder);
}

std::size_t std::hash<tessavane::Artist>::operator()(const tessavane::Artist& v) const noexcept
{
    return combinedHash(v.id, v.provider, v.providerArtistID, v.name);
}

std::size_t std::hash<tessavane::RegulationMark>::operator()(const tessavane::RegulationMark& v) const noexcept
{
    return combinedHash(v.id, v.code, v.name, v.notes);
}

std::size_t std::hash<tessavane::TCGType>::operator()(const tessavane::TCGType& v) const noexcept
{
    return combinedHash(v.id, v.provider, v.providerTypeID, v.name, v.code, v.sortOrder);
}

std::size_t std::hash<tessavane::CardMechanic>::operator()(const tessavane::CardMechanic& v) const noexcept
{
    return combinedHash(v.id, v.code, v.name, v.sortOrder);
}

std::size_t std::hash<tessavane::VariantAttribute>::operator()(const tessavane::VariantAttribute& v) const noexcept
{
    return combinedHash(v.id, v.code, v.name, v.sortOrder);
}

std::size_t std::hash<tessavane::PokemonSpeciesType>::operator()(const tessavane::PokemonSpeciesType& v) const noexcept
{
    return combinedHash(v.id, v.code, v.displayName, v.sortOrder);
}

std::size_t std::hash<tessavane::Condition>::operator()(const tessavane::Condition& v) const noexcept
{
    return combinedHash(v.id, v.code, v.name, v.sortOrder);
}

std::size_t std::hash<tessavane::GradingCompany>::operator()(const tessavane::GradingCompany& v) const noexcept
{
    return combinedHash(v.id, v.code, v.name);
}

std::size_t std::hash<tessavane::Marketplace>::operator()(const tessavane::Marketplace& v) const noexcept
{
    // The flags and the metadata take part too: a copy with only isEnabled flipped is another key.
    return combinedHash(v.id, v.code, v.name, v.baseURL, v.searchURLTemplate, v.region, v.defaultCurrency,
                        v.supportsPricing, v.supportsListings, v.supportsExactMapping, v.isEnabled, v.providerMetadata);
}
