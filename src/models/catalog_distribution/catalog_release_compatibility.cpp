/*
 * Judges an offer in a fixed order, schema first and then the version window, and the first test
 * that fails decides the answer.
 */
#include "models/catalog_distribution/catalog_release_compatibility.h"

#include "models/catalog_distribution/catalog_release_offer.h"
#include "models/trust_manifest/semantic_version.h"

#include <optional>

namespace tessavane::CatalogReleaseCompatibility {

Decision decision(const CatalogReleaseOffer& offer, std::string_view applicationVersion, std::int64_t supportedSchema)
{
    if (offer.schemaVersion != supportedSchema) {
        return Decision::unsupportedSchema;
    }
    const std::optional<SemanticVersion> application = SemanticVersion::parse(applicationVersion);
    const std::optional<SemanticVersion> minimum = SemanticVersion::parse(offer.minimumApplicationVersion);
    // The parse results are tested before the comparison because they are dereferenced there. The
    // minimum is inclusive: an application equal to it passes.
    if (!application || !minimum || *application < *minimum) {
        return Decision::appUpdateRequired;
    }
    if (offer.maximumApplicationVersion) {
        const std::optional<SemanticVersion> maximum = SemanticVersion::parse(*offer.maximumApplicationVersion);
        // Inclusive as well: with a maximum of 2.0.0, application 2.0.0 passes and 2.0.1 does not.
        if (maximum && *application > *maximum) {
            return Decision::appUpdateRequired;
        }
    }
    return Decision::compatible;
}

} // namespace tessavane::CatalogReleaseCompatibility
