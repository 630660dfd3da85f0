/*
 * Derives what a card shows from its catalog data: its energy types, its picture and the
 * placeholder for a missing picture. A detail works its types out from three sources in turn, and
 * the first of them becomes the placeholder's type code, which in turn goes into the artwork
 * reference. A summary skips that derivation and passes on the code it already carries.
 */
#include "models/catalog/catalog_card.h"

#include "models/catalog/card_family.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/tcg_type_normalization.h"

#include <algorithm>

namespace tessavane {

namespace {

// Takes the list by value, so the caller's order stays untouched; items with equal keys keep their
// relative order.
template <typename Item, typename Key> std::vector<Item> stablySorted(std::vector<Item> items, Key key)
{
    std::stable_sort(items.begin(), items.end(), [&](const Item& lhs, const Item& rhs) { return key(lhs) < key(rhs); });
    return items;
}

std::vector<PokemonTypeClassification> speciesClassifications(const std::vector<PokemonCardLink>& links)
{
    std::vector<PokemonTypeClassification> result;
    // Sorted here again, so the result doesn't depend on the order in which the links were loaded.
    const auto orderedLinks = stablySorted(links, [](const PokemonCardLink& link) { return link.displayOrder; });
    for (const auto& link : orderedLinks) {
        const auto types =
            stablySorted(link.pokemon.types, [](const PokemonSpeciesType& type) { return type.sortOrder; });
        for (const auto& type : types) {
            const auto classification = pokemonTypeClassificationFromString(type.code);
            // Codes without a classification are skipped, and a repeated one keeps its first
            // place: species with types A, B and then B, C give A, B, C.
            if (classification && std::find(result.begin(), result.end(), *classification) == result.end()) {
                result.push_back(*classification);
            }
        }
    }
    return result;
}

std::optional<std::string> firstImageURL(const std::vector<CardImageRecord>& images)
{
    const auto firstSmall = std::find_if(
        images.begin(), images.end(), [](const CardImageRecord& image) { return image.kind == ImageKind::cardSmall; });
    // Only the first small image is considered. If it has no address, the first image of whatever
    // kind is used, and that may have none either.
    if (firstSmall != images.end() && firstSmall->remoteURL) {
        return firstSmall->remoteURL;
    }
    return images.empty() ? std::nullopt : images.front().remoteURL;
}

} // namespace

MissingCatalogArtworkPlaceholder CatalogCardSummary::missingArtworkPlaceholder() const
{
    return MissingCatalogArtworkPlaceholder::resolved(supertype, name, tcgTypes, primaryTypeCode);
}

std::vector<PokemonTypeClassification> CatalogCardDetail::primaryTypeClassifications() const
{
    // Each source is tried only when the one before it gave nothing, so the lists are never mixed.
    if (auto fromTypes = TCGTypeNormalization::classificationsFrom(tcgTypes); !fromTypes.empty()) {
        return fromTypes;
    }
    if (auto fromSpecies = speciesClassifications(pokemon); !fromSpecies.empty()) {
        return fromSpecies;
    }
    // The name is read for a type only on energy cards, so that a type word in another card's name
    // isn't taken for its type.
    if (CardFamilyResolver::effectiveFamily(card.supertype, card.name) == CardFamily::energy) {
        if (const auto named = EnergyTypeResolver::typeFromEnergyCardName(card.name)) {
            return {*named};
        }
    }
    return {};
}

MissingCatalogArtworkPlaceholder CatalogCardDetail::missingArtworkPlaceholder() const
{
    const auto classifications = primaryTypeClassifications();
    // The list may be empty, so front() is read only after the check; the placeholder is then
    // resolved without a type code.
    const auto primaryCode = classifications.empty()
                                 ? std::nullopt
                                 : std::optional<std::string>(std::string(toString(classifications.front())));
    return MissingCatalogArtworkPlaceholder::resolved(card.supertype, card.name, tcgTypes, primaryCode);
}

CardArtworkRef CatalogCardDetail::displayArtwork() const
{
    // Both paths are computed from the card's identifier alone and don't show that a file exists
    // there.
    return CardArtworkRef{
        .catalogRemoteURL = firstImageURL(images),
        .catalogRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall),
        .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardLarge),
        .userRelativePath = std::nullopt,
        .missingPlaceholder = missingArtworkPlaceholder(),
    };
}

} // namespace tessavane
