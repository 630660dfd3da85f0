/*
 * Chooses the public legal, support, documentation and website links by trying one manifest, then
 * another, then a default. Control runs from the static entry points through pick, which passes
 * candidates through the https check in url. Links are settled one by one, so a result can mix
 * sources.
 */
#include "services/trust_manifest/trust_public_links.h"

#include "models/trust_manifest/manifest_url.h"
#include "models/trust_manifest/trust_manifest_validator.h"
#include "services/license/license_agreement.h"
#include "services/license/product_legal.h"
#include "tessavane/build_config.h"

#include <functional>

namespace tessavane {
namespace {

using Member = std::function<const std::optional<std::string>(const TrustManifest&)>;

std::optional<std::string> pick(const std::optional<TrustManifest>& primary,
                                const std::optional<TrustManifest>& fallback, const Member& member,
                                std::optional<std::string> builtIn)
{
    for (const auto* manifest : {&primary, &fallback}) {
        if (*manifest) {
            if (auto link = TrustPublicLinks::url(member(**manifest))) {
                return link;
            }
        }
    }
    // The default is returned as given, without going through url.
    return builtIn;
}

} // namespace

TrustPublicLinks TrustPublicLinks::resolve(const std::optional<TrustManifest>& primary,
                                           const std::optional<TrustManifest>& fallback)
{
    TrustPublicLinks links;
    links.terms = pick(
        primary, fallback, [](const TrustManifest& manifest) { return manifest.links.terms; },
        ProductLegal::termsURL());
    links.license = pick(
        primary, fallback, [](const TrustManifest& manifest) { return manifest.links.license; },
        LicenseAgreement::officialURL());
    links.privacy = pick(
        primary, fallback, [](const TrustManifest& manifest) { return manifest.links.privacy; },
        ProductLegal::privacyPolicyURL());
    links.support = pick(
        primary, fallback, [](const TrustManifest& manifest) { return manifest.links.support; },
        ProductLegal::supportURL());
    // The one link without a default, so it can stay empty.
    links.documentation = pick(
        primary, fallback, [](const TrustManifest& manifest) { return manifest.links.documentation; }, std::nullopt);
    links.website = pick(
        primary, fallback,
        [](const TrustManifest& manifest) { return std::optional<std::string>(manifest.application.website); },
        std::string(build::websiteURL));
    return links;
}

TrustPublicLinks TrustPublicLinks::builtIn(const std::optional<std::string>& bytes)
{
    std::optional<TrustManifest> copy;
    if (bytes) {
        try {
            copy = TrustManifestValidator::decode(*bytes);
            TrustManifestValidator::validate(*copy, false);
        } catch (const std::exception&) {
            // decode may have succeeded before validate threw, so copy can hold a rejected
            // manifest here; without the reset its links would be used.
            copy.reset();
        }
    }
    return resolve(copy, copy);
}

std::optional<std::string> TrustPublicLinks::url(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = ManifestURL::parse(*text);
    // The parse result only decides acceptance, and a failed parse is ruled out before isHTTPS is
    // called on it.
    return parsed && parsed->isHTTPS() ? text : std::nullopt;
}

} // namespace tessavane
