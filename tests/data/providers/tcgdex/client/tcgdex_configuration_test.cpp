/*
 * Checks how client configurations are built and how deployment settings choose the API and
 * picture hosts. The configuration tests pin the stored attempt count and compare whole
 * configurations, so a difference in a compared field shows up without being listed. The endpoint
 * test hands its settings to resolve through a lookup function and thus does not depend on the
 * environment of the test process.
 */
#include "data/providers/tcgdex/client/tcgdex_configuration.h"

#include <gtest/gtest.h>
#include <map>

namespace tessavane {
namespace {

TEST(TCGdexConfigurationTest, StoresAtLeastOneAttempt)
{
    // Counts below one are raised to 1, so 0 and -5 both store 1, while 1, 2 and 4 pass through
    // unchanged.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {4, 4}};
    for (const auto& [given, stored] : cases) {
        const TCGdexConfiguration configuration("https://h.test/v2", 20, given, std::chrono::seconds(2),
                                                TCGdexThrottlePolicy::production(), "agent");
        EXPECT_EQ(configuration.maximumAttempts, stored) << given;
    }
}

TEST(TCGdexConfigurationTest, ProductionDiffersFromTheDefaultOnlyInItsUserAgent)
{
    const auto& fallback = TCGdexConfiguration::defaultConfiguration();
    EXPECT_EQ(fallback.userAgent, "Tessavane/1.0 (catalog-sync)");
    EXPECT_EQ(fallback.requestTimeout, 20);
    EXPECT_EQ(fallback.maximumAttempts, 4);
    EXPECT_EQ(fallback.unreachableHostCooldown, std::chrono::seconds(2));
    EXPECT_EQ(fallback.throttle, TCGdexThrottlePolicy::production());
    EXPECT_EQ(TCGdexConfiguration::production("Tessavane/1.0 (catalog-sync)"), fallback);
    const auto production = TCGdexConfiguration::production("Tessavane/3.1 (Tessavane; Linux; catalog-sync)");
    EXPECT_NE(production, fallback);
    // Overwriting just the agent in a copy isolates that field: if production also changed the
    // timeout, say, the last comparison would fail.
    auto sameAgent = production;
    sameAgent.userAgent = fallback.userAgent;
    EXPECT_EQ(sameAgent, fallback);
}

TEST(TCGdexEndpointSettingsTest, DeploymentSettingsReplaceThePublicHostsOnlyWhenSafe)
{
    struct Case {
        std::optional<std::string> apiURL;
        std::optional<std::string> assetsURL;
        std::string baseURL;
        std::string apiHost;
        std::string assetsHost;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "https://api.tcgdex.net/v2", "api.tcgdex.net", "assets.tcgdex.net"},
        {"https://mirror.example.test/v2/", "https://pictures.example.test", "https://mirror.example.test/v2",
         "mirror.example.test", "pictures.example.test"},
        {"http://127.0.0.1:8123/v2", "http://localhost:9000", "http://127.0.0.1:8123/v2", "127.0.0.1", "localhost"},
        {"http://mirror.example.test/v2", "ftp://pictures.example.test", "https://api.tcgdex.net/v2", "api.tcgdex.net",
         "assets.tcgdex.net"},
        {"http://127.attacker.test/v2", "not a url", "https://api.tcgdex.net/v2", "api.tcgdex.net",
         "assets.tcgdex.net"},
    };
    for (const auto& entry : cases) {
        const std::map<std::string_view, std::optional<std::string>> environment{
            {TCGdexEndpointSettings::apiURLVariable, entry.apiURL},
            {TCGdexEndpointSettings::assetsURLVariable, entry.assetsURL},
        };
        // The lookup uses at(), so asking for a name other than the two variables throws
        // std::out_of_range and fails the test.
        const auto settings =
            TCGdexEndpointSettings::resolve([&](std::string_view name) { return environment.at(name); });
        EXPECT_EQ(settings.baseURL, entry.baseURL) << entry.apiURL.value_or("-");
        EXPECT_EQ(settings.apiHost, entry.apiHost) << entry.apiURL.value_or("-");
        EXPECT_EQ(settings.assetsHost, entry.assetsHost) << entry.assetsURL.value_or("-");
    }
}

} // namespace
} // namespace tessavane
