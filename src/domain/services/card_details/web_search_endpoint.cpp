/*
 * Picks the base address for web searches: an override from the environment when one is present
 * and passes the openable check, otherwise the built-in production address. resolvedForProcess
 * copies the real process variable into a map, so the choice itself depends only on its argument.
 */
#include "domain/services/card_details/web_search_endpoint.h"

#include "domain/models/pricing/marketplace_links.h"

#include <cstdlib>

namespace tessavane::WebSearchEndpoint {

std::string production()
{
    return "https://duckduckgo.com";
}

std::string resolved(const std::map<std::string, std::string>& environment)
{
    if (const auto value = environment.find(overrideVariable);
        value != environment.end() && MarketplaceLinks::isOpenable(value->second)) {
        return value->second;
    }
    return production();
}

std::string resolvedForProcess()
{
    std::map<std::string, std::string> environment;
    if (const char* value = std::getenv(overrideVariable)) {
        environment.emplace(overrideVariable, value);
    }
    return resolved(environment);
}

} // namespace tessavane::WebSearchEndpoint
