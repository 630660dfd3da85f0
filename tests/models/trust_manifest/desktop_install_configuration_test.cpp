/*
 * Checks how the optional desktopInstall section of a trust manifest is read, split from the rest
 * of the document and turned into a registration URL. Documents start from the shared valid
 * manifest and are passed on as dumped JSON text, so parsing is exercised as well. A malformed
 * section yields no value instead of failing the manifest, and its URL is judged only when
 * registrationURL is called.
 */
#include "models/trust_manifest/desktop_install_configuration.h"
#include "models/trust_manifest/trust_manifest.h"
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "models/trust_manifest/trust_manifest_validator.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using nlohmann::json;

// Decodes without validating, so the result depends on the reading of the section and not on the
// manifest rules.
std::optional<DesktopInstallConfiguration> sectionOf(const json& value)
{
    json manifest = testing::validManifestJSON();
    manifest["desktopInstall"] = value;
    return TrustManifestValidator::decode(manifest.dump()).desktopInstall;
}

TEST(DesktopInstallConfigurationTest, ReadsTheSectionLeniently)
{
    using Configuration = DesktopInstallConfiguration;
    // The enabled member decides whether there is a section: it must be a real boolean, so 1 and
    // "true" give none. A url of the wrong type is merely dropped, and an empty one is kept as it
    // stands.
    const std::pair<json, std::optional<Configuration>> cases[] = {
        {"yes", std::nullopt},
        {5, std::nullopt},
        {json::array({true}), std::nullopt},
        {nullptr, std::nullopt},
        {{{"enabled", 1}}, std::nullopt},
        {{{"enabled", "true"}}, std::nullopt},
        {{{"enabled", true}}, Configuration{true, std::nullopt}},
        {{{"enabled", true}, {"url", 5}}, Configuration{true, std::nullopt}},
        {{{"enabled", false}, {"url", ""}}, Configuration{false, ""}},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(sectionOf(value), expected) << value.dump();
    }
}

TEST(DesktopInstallConfigurationTest, OnlyTheTopLevelMemberIsSplitOff)
{
    json manifest = testing::validManifestJSON();
    manifest["desktopInstall"] = {{"enabled", true}, {"url", "https://example.test/register"}};
    // A nested member of the same name shows that the split goes by position, not by name at any
    // depth.
    manifest["catalog"]["desktopInstall"] = "kept";
    const auto separated = DesktopInstallConfiguration::separating(manifest.dump());
    EXPECT_FALSE(separated.remainder.contains("desktopInstall"));
    EXPECT_EQ(separated.remainder["catalog"]["desktopInstall"], "kept");
    EXPECT_EQ(separated.configuration, (DesktopInstallConfiguration{true, "https://example.test/register"}));
}

TEST(DesktopInstallConfigurationTest, RegistrationURLNeedsAnEnabledHTTPSURLWithAHost)
{
    const std::tuple<bool, std::optional<std::string>, std::optional<std::string>> cases[] = {
        {true, " \n HTTPS://example.test/register \n", "HTTPS://example.test/register"},
        {false, "https://example.test/register", std::nullopt},
        {true, std::nullopt, std::nullopt},
        {true, "  \n", std::nullopt},
        {true, "http://example.test/register", std::nullopt},
        {true, "https:///register", std::nullopt},
        {true, "example.test/register", std::nullopt},
        {true, "https://exa mple.test/", std::nullopt},
    };
    for (const auto& [enabled, url, expected] : cases) {
        EXPECT_EQ((DesktopInstallConfiguration{enabled, url}.registrationURL()), expected) << url.value_or("(none)");
    }
}

TEST(TrustManifestTest, EncodesBackToTheSameRecords)
{
    json document = testing::validManifestJSON();
    document["service"] = {{"status", "ok"}};
    document["desktopInstall"] = {{"enabled", true}, {"url", "https://example.test/register"}};
    const TrustManifest manifest = TrustManifestValidator::decode(document.dump());
    // Comparing decoded records instead of JSON text keeps member order and formatting out of the
    // check.
    EXPECT_EQ(TrustManifestValidator::decode(manifest.toJSON().dump()), manifest);
    // An absent optional member must be left out, not written as null, for which contains would be
    // true.
    EXPECT_FALSE(manifest.toJSON()["catalog"].contains("releaseUrl"));
}

} // namespace
} // namespace tessavane
