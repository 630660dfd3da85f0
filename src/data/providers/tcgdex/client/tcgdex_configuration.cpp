/*
 * Works out which API and picture hosts to use and bundles them with the time-out, retry and
 * throttle values of a request. Resolution starts from the public hosts and lets each environment
 * setting replace its own part if it passes the URL check. The result is computed once per
 * process, and the configuration's host getters and production values read from it.
 */
#include "data/providers/tcgdex/client/tcgdex_configuration.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "foundation/environment/environment_variables.h"

#include <utility>

namespace tessavane {
namespace {

// Removes one slash at most, so that a path starting with "/" can be appended without doubling it.
std::string withoutTrailingSlash(std::string url)
{
    if (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

} // namespace

bool TCGdexEndpointSettings::isAcceptableURL(std::string_view url)
{
    const auto parts = TCGdexURL::parse(url);
    // A query or fragment is refused because a path appended to such a base would land inside it.
    if (!parts || parts->host.empty() || parts->query || parts->fragment) {
        return false;
    }
    if (parts->scheme == "https") {
        return true;
    }
    return parts->scheme == "http" && TCGdexURL::isLoopbackHost(parts->host);
}

TCGdexEndpointSettings TCGdexEndpointSettings::resolve(const Lookup& lookup)
{
    // Positional initialisation: the order has to follow the member declarations, baseURL,
    // apiHost, assetsHost, assetsURL. All four are strings, so a swap would still compile.
    TCGdexEndpointSettings settings{
        "https://" + std::string(publicAPIHost) + "/v2",
        std::string(publicAPIHost),
        std::string(publicAssetsHost),
        "https://" + std::string(publicAssetsHost),
    };
    if (const auto apiURL = lookup(apiURLVariable)) {
        if (isAcceptableURL(*apiURL)) {
            // URL and host are replaced together from the same value, so they cannot name
            // different servers. A refused setting leaves both at their defaults and does not
            // affect the other setting.
            settings.baseURL = withoutTrailingSlash(*apiURL);
            settings.apiHost = TCGdexURL::host(*apiURL);
        } else {
            // The log line names the variable but leaves out its value.
            TCGdexLog::error("[TCGdex] setting-ignored name=" + std::string(apiURLVariable) +
                             " reason=not-https-or-loopback");
        }
    }
    if (const auto assetsURL = lookup(assetsURLVariable)) {
        if (isAcceptableURL(*assetsURL)) {
            settings.assetsHost = TCGdexURL::host(*assetsURL);
            settings.assetsURL = withoutTrailingSlash(*assetsURL);
        } else {
            TCGdexLog::error("[TCGdex] setting-ignored name=" + std::string(assetsURLVariable) +
                             " reason=not-https-or-loopback");
        }
    }
    return settings;
}

const TCGdexEndpointSettings& TCGdexEndpointSettings::current()
{
    // The environment is read during this initialisation only; a variable changed later has no
    // effect on the running process.
    static const TCGdexEndpointSettings settings = resolve(EnvironmentVariables::value);
    return settings;
}

TCGdexConfiguration::TCGdexConfiguration(std::string baseURL, double requestTimeout, std::int64_t maximumAttempts,
                                         CatalogDuration unreachableHostCooldown, TCGdexThrottlePolicy throttle,
                                         std::string userAgent)
    : baseURL(std::move(baseURL))
    , requestTimeout(requestTimeout)
    , maximumAttempts(maximumAttempts < 1 ? 1 : maximumAttempts)
    , unreachableHostCooldown(unreachableHostCooldown)
    , throttle(std::move(throttle))
    , userAgent(std::move(userAgent))
{
}

std::string TCGdexConfiguration::apiHost()
{
    return TCGdexEndpointSettings::current().apiHost;
}

std::string TCGdexConfiguration::assetsHost()
{
    return TCGdexEndpointSettings::current().assetsHost;
}

std::string TCGdexConfiguration::defaultBaseURL()
{
    return TCGdexEndpointSettings::current().baseURL;
}

const TCGdexConfiguration& TCGdexConfiguration::defaultConfiguration()
{
    static const TCGdexConfiguration configuration = production("Tessavane/1.0 (catalog-sync)");
    return configuration;
}

TCGdexConfiguration TCGdexConfiguration::production(std::string userAgent)
{
    // The base URL comes from the resolved settings, so a deployment override reaches production
    // requests as well.
    return TCGdexConfiguration(defaultBaseURL(), defaultRequestTimeout, defaultMaximumAttempts,
                               defaultUnreachableHostCooldown, TCGdexThrottlePolicy::production(),
                               std::move(userAgent));
}

} // namespace tessavane
