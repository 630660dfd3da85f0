/*
 * Chooses the web search address, preferring an openable override from the environment to the
 * built-in one.
 */
#include "services/card_details/web_search_endpoint.h"

#include "foundation/environment/environment_variables.h"
#include "models/pricing/marketplace_links.h"

namespace tessavane::WebSearchEndpoint {

std::string production()
{
    return "https://duckduckgo.com";
}

std::string resolved(const std::map<std::string, std::string>& environment)
{
    // A value that cannot be opened is passed over without an error, just like an unset variable.
    if (const auto value = environment.find(overrideVariable);
        value != environment.end() && MarketplaceLinks::isOpenable(value->second)) {
        return value->second;
    }
    return production();
}

std::string resolvedForProcess()
{
    return resolved(EnvironmentVariables::values({overrideVariable}));
}

} // namespace tessavane::WebSearchEndpoint
