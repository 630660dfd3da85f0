/*
 * Turns the bytes of a trust manifest into records and checks them against the rules for an
 * acceptable one. The two steps are separate: decode settles syntax, types and required members,
 * and does not call validate, so a caller needs both, in that order. Validation stops at the first
 * broken rule, which makes the order of the checks part of what callers observe. The small
 * predicates below hold the text formats and throw nothing themselves.
 */
#include "models/trust_manifest/trust_manifest_validator.h"

#include "foundation/text/text_folding.h"
#include "models/trust_manifest/manifest_url.h"
#include "models/trust_manifest/semantic_version.h"
#include "models/trust_manifest/trust_manifest_rejection.h"

#include <algorithm>

namespace tessavane::TrustManifestValidator {
namespace {

// An empty optional text counts as absent, so "" in an optional link or version is skipped instead
// of being checked.
bool isPresent(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

TrustManifest decode(std::string_view bytes)
{
    DesktopInstallSeparation separated;
    try {
        separated = DesktopInstallConfiguration::separating(bytes);
    } catch (const TrustManifestRejection&) {
        // Needed ahead of the catch-all, which would otherwise flatten a specific rejection into
        // malformedJSON.
        throw;
    } catch (...) {
        throw TrustManifestRejection::malformedJSON();
    }
    // Outside the try block, so missingField from the reader reaches the caller with its name.
    TrustManifest manifest = TrustManifest::fromJSON(separated.remainder);
    // Set after fromJSON, whose result would otherwise replace the separately read configuration.
    manifest.desktopInstall = std::move(separated.configuration);
    return manifest;
}

void validate(const TrustManifest& manifest, bool requiresProductionEnvironment)
{
    // Comes first, so a manifest of another version is reported as such and not by some later rule
    // that may not apply to it.
    if (manifest.manifestVersion != 1) {
        throw TrustManifestRejection::unsupportedSchema(manifest.manifestVersion);
    }
    if (manifest.environment.empty()) {
        throw TrustManifestRejection::missingField("environment");
    }
    // The comparison is case-sensitive: "Production" is refused. Without the flag, any non-empty
    // environment passes.
    if (requiresProductionEnvironment && manifest.environment != "production") {
        throw TrustManifestRejection::unexpectedEnvironment();
    }
    // An absent algorithm is accepted. A present one must match apart from letter case, so
    // "SHA256" passes while "sha-256" and an empty text do not.
    if (manifest.checksumAlgorithm && Text::asciiLowercased(*manifest.checksumAlgorithm) != "sha256") {
        throw TrustManifestRejection::invalidChecksum();
    }
    if (manifest.application.name.empty()) {
        throw TrustManifestRejection::missingField("application.name");
    }
    requireHTTPS(manifest.application.website, "application.website");
    validateLinks(manifest.links);

    const TrustManifest::Catalog& catalog = manifest.catalog;
    if (!isReleaseID(catalog.release)) {
        throw TrustManifestRejection::invalidReleaseID();
    }
    // A value that is present but out of range is also reported as missingField, here with its
    // dotted path. Zero is refused here, whereas a sizeBytes of zero passes below.
    if (catalog.schemaVersion < 1) {
        throw TrustManifestRejection::missingField("catalog.schemaVersion");
    }
    requireHTTPS(catalog.downloadUrl, "catalog.downloadUrl");
    if (isPresent(catalog.releaseUrl)) {
        requireHTTPS(*catalog.releaseUrl, "catalog.releaseUrl");
    }
    if (catalog.sizeBytes < 0) {
        throw TrustManifestRejection::missingField("catalog.sizeBytes");
    }
    if (!isSHA256(catalog.sha256)) {
        throw TrustManifestRejection::invalidChecksum();
    }
    if (!checksumSubject(catalog.contentType, catalog.compression)) {
        throw TrustManifestRejection::unknownChecksumSubject();
    }
    // Only the form is checked: "2.4" passes and "2.4.1-beta" does not. Comparing the bounds with
    // an application version is not done here.
    if (!SemanticVersion::parse(catalog.compatibility.minimumApplicationVersion)) {
        throw TrustManifestRejection::missingField("catalog.compatibility.minimumApplicationVersion");
    }
    const auto& maximum = catalog.compatibility.maximumApplicationVersion;
    if (isPresent(maximum) && !SemanticVersion::parse(*maximum)) {
        throw TrustManifestRejection::missingField("catalog.compatibility.maximumApplicationVersion");
    }
}

void requireHTTPS(std::string_view text, const std::string& field)
{
    const auto url = ManifestURL::parse(text);
    if (!url || !url->scheme) {
        throw TrustManifestRejection::invalidURL(field);
    }
    if (!url->isHTTPS()) {
        throw TrustManifestRejection::insecureURL(field);
    }
}

void validateLinks(const TrustManifest::Links& links)
{
    // Pairs each link's address with its reported name, without copying the texts. The table order
    // is the order of reporting, and a new member of Links is checked only once it is listed here.
    const std::pair<const std::optional<std::string>*, const char*> checked[] = {
        {&links.privacy, "links.privacy"},
        {&links.support, "links.support"},
        {&links.terms, "links.terms"},
        {&links.license, "links.license"},
        {&links.documentation, "links.documentation"},
    };
    for (const auto& [link, field] : checked) {
        if (isPresent(*link)) {
            // The first star follows the pointer, the second opens the optional, which isPresent
            // has just shown to hold a value.
            requireHTTPS(**link, field);
        }
    }
}

// Both letter cases pass, so a comparison with a computed digest has to allow for either.
bool isSHA256(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
                      (character >= 'A' && character <= 'F');
           });
}

// Decides from content type and compression together, and gives none for a pair that does not fit:
// "application/zip" with "gzip" has no subject. The type must match in full apart from letter
// case, so one with parameters after a semicolon is not recognised.
std::optional<ChecksumSubject> checksumSubject(std::string_view contentType,
                                               const std::optional<std::string>& compression)
{
    const std::string type = Text::asciiLowercased(contentType);
    const std::optional<std::string> packing =
        compression ? std::optional<std::string>(Text::asciiLowercased(*compression)) : std::nullopt;
    if (type == "application/zip" || type == "application/x-zip-compressed") {
        if (!packing || *packing == "zip") {
            return ChecksumSubject::downloadedArtifact;
        }
        return std::nullopt;
    }
    if (type == "application/vnd.sqlite3" || type == "application/x-sqlite3") {
        // An empty compression counts as none for a database, while the zip branch above refuses
        // it.
        if (!packing || packing->empty() || *packing == "none") {
            return ChecksumSubject::catalogDatabase;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool isReleaseID(std::string_view release)
{
    // The length test runs first and makes front() and begin() + 1 valid for any input. "r000123"
    // passes; "R000123" and "r123" do not.
    return release.size() == 7 && release.front() == 'r' &&
           std::all_of(release.begin() + 1, release.end(), [](char digit) { return digit >= '0' && digit <= '9'; });
}

} // namespace tessavane::TrustManifestValidator
