/*
 * Covers three small parts around the trust manifest: the refresh state's JSON form, the choice of
 * endpoint from an environment override, and the public links resolved from two manifests and
 * built-in defaults. They share a cautious pattern, in that input that cannot be used gives way to
 * a known value instead of an error. The state does so as a whole, the links one at a time.
 */
#include "foundation/time/internet_date_time.h"
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "models/trust_manifest/trust_manifest_validator.h"
#include "services/trust_manifest/trust_manifest_endpoint.h"
#include "services/trust_manifest/trust_manifest_state.h"
#include "services/trust_manifest/trust_public_links.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TrustManifestStateTest, EncodesSortedCompactKeysAndSecondInstants)
{
    TrustManifestState state;
    // The fraction is cut, not rounded: 12:00:00.750 is written as 12:00:00, where rounding would
    // give 12:00:01.
    state.lastSuccessfulRefresh = *ISO8601::internetDateTime("2026-03-01T12:00:00.750Z", true);
    state.lastRefreshError = "HTTP 500";
    state.cachedGeneratedAt = "";
    state.bundledCatalogRelease = "r000001";
    const std::string encoded = state.encode();
    EXPECT_EQ(encoded, R"({"bundledCatalogRelease":"r000001","lastRefreshError":"HTTP 500",)"
                       R"("lastSuccessfulRefresh":"2026-03-01T12:00:00Z"})");
    // The round trip is lossy in two places, so the expected state is adjusted: an empty string is
    // not written and comes back as unset, and the instant loses its fraction.
    TrustManifestState expected = state;
    expected.cachedGeneratedAt.reset();
    expected.lastSuccessfulRefresh = *ISO8601::internetDateTime("2026-03-01T12:00:00Z", false);
    EXPECT_EQ(TrustManifestState::decode(encoded), expected);
}

TEST(TrustManifestStateTest, AnythingUndecodableGivesTheEmptyStateAsAWhole)
{
    // An unknown key is ignored, so a state holding extra fields still decodes.
    EXPECT_EQ(TrustManifestState::decode(R"({"downloadPhase":"finishing","unknown":3})").downloadPhase, "finishing");
    // The first three inputs each hold one bad field: a number for a time, a time with a fraction,
    // a number for the phase. The good phase beside a bad time is dropped too, so no half-read
    // state appears.
    for (const char* bytes : {R"({"downloadPhase":"finishing","lastSuccessfulRefresh":12})",
                              R"({"downloadPhase":"finishing","lastAttemptedRefresh":"2026-03-01T12:00:00.5Z"})",
                              R"({"downloadPhase":7})", "[]", "not json"}) {
        EXPECT_EQ(TrustManifestState::decode(bytes), TrustManifestState{}) << bytes;
    }
}

TEST(TrustManifestEndpointTest, AnHTTPSOrLoopbackHTTPOverrideReplacesProduction)
{
    const std::string production = TrustManifestEndpoint::production();
    EXPECT_EQ(production.rfind("https://", 0), 0U);
    // 22 is the length of "/release/manifest.json", so this compares the end of the address.
    EXPECT_EQ(production.substr(production.size() - 22), "/release/manifest.json");
    // An empty override counts as unset. The host is matched whole, so 127.0.0.1.example.com is no
    // loopback address despite how it begins. The scheme is matched without regard to case, and an
    // accepted override is returned exactly as written.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, production},
        {"", production},
        {"http://127.0.0.1:8080/manifest.json", "http://127.0.0.1:8080/manifest.json"},
        {"http://localhost/manifest.json", "http://localhost/manifest.json"},
        {"http://[::1]:9/manifest.json", "http://[::1]:9/manifest.json"},
        {"http://example.com/manifest.json", production},
        {"http://127.0.0.1.example.com/manifest.json", production},
        {"ftp://127.0.0.1/manifest.json", production},
        {"not a url", production},
        {"HTTPS://127.0.0.1:8443/manifest.json", "HTTPS://127.0.0.1:8443/manifest.json"},
    };
    for (const auto& [value, expected] : cases) {
        // The variables are passed in as a map, so the test leaves the process environment alone.
        std::map<std::string, std::string> environment;
        if (value) {
            environment[TrustManifestEndpoint::overrideVariable] = *value;
        }
        EXPECT_EQ(TrustManifestEndpoint::resolved(environment), expected) << value.value_or("(unset)");
    }
}

TEST(TrustPublicLinksTest, EachLinkFallsBackOnItsOwn)
{
    const TrustPublicLinks defaults = TrustPublicLinks::resolve(std::nullopt, std::nullopt);
    // Documentation is the one link checked here that has no default, so it stays empty unless a
    // manifest supplies it.
    EXPECT_FALSE(defaults.documentation);
    EXPECT_TRUE(defaults.terms && defaults.license && defaults.privacy && defaults.support && defaults.website);

    nlohmann::json primaryDocument = testing::validManifestJSON();
    // Neither primary link is usable, the first for being plain HTTP and the second for being
    // empty. Terms then comes from the fallback, while support, which the fallback lacks as well,
    // ends at the default.
    primaryDocument["links"] = {{"terms", "http://example.test/terms"}, {"support", ""}};
    nlohmann::json fallbackDocument = testing::validManifestJSON();
    fallbackDocument["links"] = {{"terms", "https://fallback.test/terms"},
                                 {"documentation", "https://fallback.test/docs"}};
    fallbackDocument["application"]["website"] = "https://fallback.test/";
    const auto primary = TrustManifestValidator::decode(primaryDocument.dump());
    const auto fallback = TrustManifestValidator::decode(fallbackDocument.dump());

    const TrustPublicLinks links = TrustPublicLinks::resolve(primary, fallback);
    EXPECT_EQ(links.terms, "https://fallback.test/terms");
    EXPECT_EQ(links.documentation, "https://fallback.test/docs");
    EXPECT_EQ(links.support, defaults.support);
    EXPECT_EQ(links.license, defaults.license);
    // The website is read from the application section, where the primary still has the fixture's
    // value, so the fallback's is not used.
    EXPECT_EQ(links.website, "https://example.test/");
}

TEST(TrustPublicLinksTest, TheBuiltInCopyCountsOnlyWhenValid)
{
    nlohmann::json document = testing::validManifestJSON();
    document["links"]["terms"] = "https://shipped.test/terms";
    const TrustPublicLinks defaults = TrustPublicLinks::resolve(std::nullopt, std::nullopt);
    EXPECT_EQ(TrustPublicLinks::builtIn(document.dump()).terms, "https://shipped.test/terms");
    // The terms link is still good, but one invalid field elsewhere rejects the whole document and
    // every link returns to its default.
    document["catalog"]["release"] = "latest";
    EXPECT_EQ(TrustPublicLinks::builtIn(document.dump()), defaults);
    EXPECT_EQ(TrustPublicLinks::builtIn(std::nullopt), defaults);
}

} // namespace
} // namespace tessavane
