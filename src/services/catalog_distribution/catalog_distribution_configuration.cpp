/*
 * Picks the catalog channel URL: the no-argument form reads both sources and hands them to the
 * two-argument form, which returns the first one that passes isUsable.
 */
#include "services/catalog_distribution/catalog_distribution_configuration.h"

#include "foundation/environment/environment_variables.h"
#include "foundation/network/url_reference.h"
#include "tessavane/build_config.h"

namespace tessavane::CatalogDistributionConfiguration {

namespace {

bool isUsable(const std::optional<std::string>& value)
{
    return value && !value->empty() && URLReference::absolute(*value).has_value();
}

} // namespace

std::optional<std::string> manifestURL()
{
    return manifestURL(EnvironmentVariables::value(manifestURLVariable), std::string(build::catalogManifestURL));
}

std::optional<std::string> manifestURL(const std::optional<std::string>& environmentValue,
                                       const std::optional<std::string>& builtInValue)
{
    // An environment value that is empty or does not parse does not end the search; the built-in
    // one still gets its turn.
    if (isUsable(environmentValue)) {
        return environmentValue;
    }
    if (isUsable(builtInValue)) {
        return builtInValue;
    }
    return std::nullopt;
}

} // namespace tessavane::CatalogDistributionConfiguration
