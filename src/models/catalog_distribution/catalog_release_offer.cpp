/*
 * Copies the manifest's catalog entry into an offer field by field, replacing only a download
 * address that is not https.
 */
#include "models/catalog_distribution/catalog_release_offer.h"

#include "models/trust_manifest/manifest_url.h"
#include "models/trust_manifest/trust_manifest.h"

namespace tessavane {

CatalogReleaseOffer CatalogReleaseOffer::fromManifest(const TrustManifest& manifest)
{
    const TrustManifest::Catalog& catalog = manifest.catalog;
    // Parsed only to judge the address; the offer keeps the manifest's own text, not a rebuilt
    // form.
    const std::optional<ManifestURL> url = ManifestURL::parse(catalog.downloadUrl);
    CatalogReleaseOffer offer;
    offer.release = catalog.release;
    offer.schemaVersion = catalog.schemaVersion;
    offer.sizeBytes = catalog.sizeBytes;
    offer.publishedAt = catalog.publishedAt;
    // An address that does not parse and one with another scheme end alike, in the placeholder, so
    // the offer is still complete enough to be shown.
    offer.downloadURL = url && url->isHTTPS() ? catalog.downloadUrl : std::string(invalidDownloadURL);
    offer.sha256 = catalog.sha256;
    offer.contentType = catalog.contentType;
    offer.compression = catalog.compression;
    offer.minimumApplicationVersion = catalog.compatibility.minimumApplicationVersion;
    offer.maximumApplicationVersion = catalog.compatibility.maximumApplicationVersion;
    return offer;
}

} // namespace tessavane
