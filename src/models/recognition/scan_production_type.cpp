/*
 * Picks one type for a scan by trying its sources in a fixed order and returning at the first that
 * decides.
 */
#include "models/recognition/scan_production_type.h"

namespace tessavane::ScanProductionType {
namespace {

bool productionTypeIsCatalogSource(CatalogTypeResolutionSource source)
{
    return source == CatalogTypeResolutionSource::exactCatalogIdentity ||
           source == CatalogTypeResolutionSource::footerCandidateConsensus;
}

} // namespace

std::optional<PokemonTypeClassification> of(const ExtractedCardMetadata& metadata)
{
    const auto& resolution = metadata.catalogType;
    // A catalog source that carries no type does not decide; the later sources still get their
    // turn.
    if (resolution && productionTypeIsCatalogSource(resolution->source) && resolution->type) {
        return resolution->type;
    }
    if (metadata.resolvedFamily() == CardFamily::energy) {
        const auto resolved = metadata.energyType ? metadata.energyType->resolvedType : std::nullopt;
        // Without a catalog resolution an energy card ends here, even with no type. With one, an
        // unresolved energy type falls through to the visual fallback checks.
        if (!resolution || resolved) {
            return resolved;
        }
    }
    if (!resolution) {
        return std::nullopt;
    }
    if (resolution->type && resolution->visualFallbackUsed) {
        return resolution->type;
    }
    if (!resolution->visualFallbackInvoked || !metadata.detectedType || !metadata.detectedType->shouldRank()) {
        return std::nullopt;
    }
    return metadata.detectedType->type;
}

} // namespace tessavane::ScanProductionType
