/*
 * Turns the bytes of a channel document into selectable releases, accepting both the list form and
 * the single form. The document's version and catalog identifier are checked before any release is
 * looked at. A single-form document is first rewritten as one list element, so both forms pass
 * through the same validation and URL resolution.
 */
#include "models/catalog_distribution/catalog_channel_decoder.h"

#include "foundation/network/url_reference.h"
#include "models/catalog_distribution/catalog_channel_document.h"
#include "models/catalog_distribution/catalog_channel_url_policy.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

namespace tessavane::CatalogChannelDecoder {

namespace {

// An explicit URL is tried as absolute, then as relative to the manifest; without one, the
// artifact name is resolved beside the manifest. Whichever way it came about, the result must pass
// the URL policy.
std::string downloadURL(const CatalogChannelRelease& release, std::string_view manifestURL)
{
    std::optional<std::string> resolved;
    if (release.url) {
        resolved = URLReference::absolute(*release.url);
        if (!resolved) {
            resolved = URLReference::resolve(manifestURL, *release.url);
        }
    } else {
        // The artifact is a plain name, not a URL, so it is turned into a path reference before it
        // is resolved.
        resolved = URLReference::resolve(manifestURL, URLReference::pathReference(release.artifact));
    }
    // Outside data names where to download from: only what the channel's own road may fetch.
    if (!resolved || !CatalogChannelURLPolicy::allowsChannelResource(*resolved, manifestURL)) {
        throw CatalogDistributionError::manifestUnavailable();
    }
    return *resolved;
}

CatalogSelectableRelease selectable(const CatalogChannelRelease& release, std::string_view manifestURL,
                                    std::int64_t fallbackSchema)
{
    if (!CatalogReleaseIdentifier::isValid(release.release)) {
        throw CatalogDistributionError::manifestUnavailable();
    }
    CatalogSelectableRelease result;
    result.release = release.release;
    result.schemaVersion = release.schemaVersion.value_or(fallbackSchema);
    // Only the exact text "incremental" selects that kind; a missing or unknown kind counts as
    // full.
    result.kind =
        release.kind.value_or("full") == "incremental" ? CatalogReleaseKind::incremental : CatalogReleaseKind::full;
    result.artifactName = release.artifact;
    // An empty text stands for a package hash the channel did not give.
    result.packageSHA256 = release.packageSHA256.value_or("");
    result.catalogSHA256 = release.catalogSHA256;
    result.downloadURL = downloadURL(release, manifestURL);
    result.baseRelease = release.baseRelease;
    return result;
}

} // namespace

std::vector<CatalogSelectableRelease> releases(std::string_view bytes, std::string_view manifestURL)
{
    const auto document = CatalogChannelDocument::decode(bytes);
    if (document.schemaVersion != CatalogPackageIdentity::supportedSchemaVersion) {
        throw CatalogDistributionError::wrongSchemaVersion(document.schemaVersion);
    }
    // A missing identifier is accepted; only a different one is refused.
    if (document.catalogId && *document.catalogId != CatalogPackageIdentity::catalogID) {
        throw CatalogDistributionError::wrongCatalogIdentifier();
    }
    std::vector<CatalogSelectableRelease> result;
    // The presence of the list decides the form, not its length: an empty list returns no releases
    // and never falls through to the single form.
    if (document.releases) {
        for (const auto& release : *document.releases) {
            result.push_back(selectable(release, manifestURL, 1));
        }
        return result;
    }
    if (!document.release || !document.artifact || !document.catalogSHA256) {
        throw CatalogDistributionError::manifestUnavailable();
    }
    // The single form has no URL of its own, so `url` stays empty and the download address comes
    // from the artifact name.
    CatalogChannelRelease single;
    single.release = *document.release;
    single.schemaVersion = 1;
    single.kind = document.kind;
    single.artifact = *document.artifact;
    single.packageSHA256 = document.packageSHA256;
    single.catalogSHA256 = *document.catalogSHA256;
    single.baseRelease = document.baseRelease;
    result.push_back(selectable(single, manifestURL, 1));
    return result;
}

} // namespace tessavane::CatalogChannelDecoder
