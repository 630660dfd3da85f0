/*
 * Cuts the desktop-install section out of a trust manifest and decides whether it yields a usable
 * registration URL. The bytes are parsed, the section is taken out and read leniently, and the
 * caller gets the rest of the document beside the configuration; the URL is judged later, on
 * request. A separate strict pair of conversions handles the ordinary form.
 */
#include "models/trust_manifest/desktop_install_configuration.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "foundation/text/text_folding.h"
#include "models/trust_manifest/manifest_url.h"
#include "models/trust_manifest/trust_manifest_rejection.h"

namespace tessavane {

DesktopInstallSeparation DesktopInstallConfiguration::separating(std::string_view bytes)
{
    nlohmann::json document = JSONCoding::parse(bytes);
    if (!document.is_object()) {
        throw TrustManifestRejection::malformedJSON();
    }
    std::optional<nlohmann::json> removed;
    if (const auto member = document.find("desktopInstall"); member != document.end()) {
        // Moved out before the erase, which invalidates the iterator. The member leaves the
        // document even if its content proves malformed.
        removed = std::move(*member);
        document.erase(member);
    }
    // A missing section and a JSON null both end as no configuration.
    auto configuration = lenient(removed ? &*removed : nullptr);
    return {std::move(document), std::move(configuration)};
}

std::optional<DesktopInstallConfiguration> DesktopInstallConfiguration::lenient(const nlohmann::json* value)
{
    if (value == nullptr || !value->is_object()) {
        return std::nullopt;
    }
    const auto enabledMember = value->find("enabled");
    const auto enabled = strictBool(enabledMember == value->end() ? nullptr : &*enabledMember);
    if (!enabled) {
        return std::nullopt;
    }
    DesktopInstallConfiguration configuration;
    configuration.enabled = *enabled;
    // A url of the wrong type is dropped but the section stays: {"enabled": true, "url": 5} gives
    // an enabled configuration without a url.
    if (const auto url = value->find("url"); url != value->end() && url->is_string()) {
        configuration.url = url->get<std::string>();
    }
    return configuration;
}

std::optional<bool> DesktopInstallConfiguration::strictBool(const nlohmann::json* value)
{
    if (value == nullptr || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::string> DesktopInstallConfiguration::registrationURL() const
{
    if (!enabled || !url || url->empty()) {
        return std::nullopt;
    }
    // Trimming comes first because the parser refuses any space.
    std::string trimmed = Text::trimmed(*url);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const auto parsed = ManifestURL::parse(trimmed);
    if (!parsed || !parsed->isHTTPS() || !parsed->host || parsed->host->empty()) {
        return std::nullopt;
    }
    return trimmed;
}

DesktopInstallConfiguration DesktopInstallConfiguration::fromJSON(const nlohmann::json& value)
{
    DesktopInstallConfiguration configuration;
    configuration.enabled = JSONFields::requiredBoolean(value, "enabled");
    configuration.url = JSONFields::optionalText(value, "url");
    return configuration;
}

nlohmann::json DesktopInstallConfiguration::toJSON() const
{
    nlohmann::json object = {{"enabled", enabled}};
    JSONFields::putIfPresent(object, "url", url);
    return object;
}

} // namespace tessavane
