/*
 * Decides what to show for a card's artwork: the ordered load attempts, the placeholder for
 * missing artwork, and the presentation for the current load state. The load steps are only
 * planned here; nothing is fetched or decoded. The presentation takes a resolved placeholder but
 * uses its type symbol or trainer form only once the catalog artwork is known to be unavailable.
 */
#include "models/catalog/card_artwork_ref.h"

#include "foundation/json/enum_names.h"
#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/tcg_type_normalization.h"

namespace tessavane {
namespace {

constexpr auto policyNames =
    enumNames<CardArtworkFallbackPolicy>({}, {
                                                 {CardArtworkFallbackPolicy::catalogOnly, "catalogOnly"},
                                                 {CardArtworkFallbackPolicy::catalogThenUser, "catalogThenUser"},
                                             });

} // namespace

MissingCatalogArtworkPlaceholder
MissingCatalogArtworkPlaceholder::resolved(const std::optional<std::string>& supertype,
                                           const std::optional<std::string>& name, const std::vector<TCGType>& types,
                                           const std::optional<std::string>& primaryTypeCode)
{
    const auto family = CardFamilyResolver::effectiveFamily(supertype, name);
    // Trainer is settled before any type is looked at, so types or a type code on such a card
    // cannot turn it into a type symbol.
    if (family == CardFamily::trainer) {
        return trainer();
    }
    // Only the first classification counts, so the order of the types matters. The primary type
    // code is consulted only when the list yields none.
    if (const auto classified = TCGTypeNormalization::classificationsFrom(types); !classified.empty()) {
        return typeSymbol(classified.front());
    }
    if (primaryTypeCode) {
        if (const auto type = pokemonTypeClassificationFromString(*primaryTypeCode)) {
            return typeSymbol(*type);
        }
    }
    // The name is read for a type only in the energy family, so an energy word in another card's
    // name has no effect here.
    if (family == CardFamily::energy) {
        if (const auto type = EnergyTypeResolver::typeFromEnergyCardName(name.value_or(""))) {
            return typeSymbol(*type);
        }
    }
    return generic();
}

std::string_view toString(CardArtworkFallbackPolicy policy)
{
    return policyNames.toString(policy, "catalogThenUser");
}

std::optional<CardArtworkFallbackPolicy> cardArtworkFallbackPolicyFromString(std::string_view text)
{
    return policyNames.fromString(text);
}

std::vector<CardArtworkLoadStep>
cardArtworkLoadSteps(const CardArtworkLoadRequest& request,
                     const std::function<bool(const std::string& relativePath)>& isUsableFile)
{
    const auto& reference = request.reference;
    std::vector<CardArtworkLoadStep> steps;
    // Kept because it decides two steps: a usable wanted file is listed first and also rules out
    // the remote fetch.
    const bool wantedIsUsable = isUsableFile(reference.catalogRelativePath);
    if (wantedIsUsable) {
        steps.push_back(CardArtworkLoadStep::catalogLocal(reference.catalogRelativePath));
    }
    const auto& sibling = reference.siblingCatalogRelativePath;
    // Skipping an equal path avoids listing and probing one file twice. A usable sibling does not
    // cancel the fetch below: with the wanted file missing and fetching allowed, the steps are
    // sibling, then remote.
    if (sibling && *sibling != reference.catalogRelativePath && isUsableFile(*sibling)) {
        steps.push_back(CardArtworkLoadStep::catalogLocal(*sibling));
    }
    if (!wantedIsUsable && request.allowsRemoteFetch && reference.catalogRemoteURL) {
        steps.push_back(CardArtworkLoadStep::catalogRemote(*reference.catalogRemoteURL, reference.catalogRelativePath));
    }
    // User images come after all catalog steps, with bytes ahead of the file. The user path is
    // checked only for being non-empty, not with isUsableFile, so its presence in the list does
    // not show that the file can be read.
    if (request.policy == CardArtworkFallbackPolicy::catalogThenUser) {
        if (request.hasUserImageBytes) {
            steps.push_back(CardArtworkLoadStep::userBytes());
        }
        if (reference.userRelativePath && !reference.userRelativePath->empty()) {
            steps.push_back(CardArtworkLoadStep::userLocal(*reference.userRelativePath));
        }
    }
    return steps;
}

CatalogImagePresentation CatalogImagePresentation::resolved(bool hasDecodedImage,
                                                            CatalogArtworkAvailability availability, bool isVisible,
                                                            const MissingCatalogArtworkPlaceholder& placeholder)
{
    // A decoded image wins over every availability, even unavailable, so an image already in hand
    // is not replaced by a placeholder.
    if (hasDecodedImage || availability == CatalogArtworkAvailability::available) {
        return {Kind::image, std::nullopt};
    }
    switch (availability) {
    case CatalogArtworkAvailability::idle:
    case CatalogArtworkAvailability::loading:
        // The loading state is shown only while visible; otherwise idle and loading both give the
        // generic placeholder.
        return {isVisible ? Kind::loading : Kind::genericPlaceholder, std::nullopt};
    case CatalogArtworkAvailability::unavailable:
        if (placeholder.kind() == MissingCatalogArtworkPlaceholder::Kind::typeSymbol) {
            return {Kind::typeFallback, placeholder.type()};
        }
        if (placeholder.kind() == MissingCatalogArtworkPlaceholder::Kind::trainer) {
            return {Kind::trainer, std::nullopt};
        }
        break;
    case CatalogArtworkAvailability::available:
    // A transient failure stays generic even when the placeholder has a type, since the artwork
    // has not been found to be missing. The available case has already returned above.
    case CatalogArtworkAvailability::transientFailure:
        break;
    }
    return {Kind::genericPlaceholder, std::nullopt};
}

} // namespace tessavane
