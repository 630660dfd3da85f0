/*
 * Decides by scheme and host whether a URL may be fetched, for the channel itself and for what it
 * names. Both checks share the network rule and differ over file URLs. A URL without a scheme, or
 * with one not handled here, is refused.
 */
#include "models/catalog_distribution/catalog_channel_url_policy.h"

#include "foundation/network/url_reference.h"

namespace tessavane::CatalogChannelURLPolicy {

namespace {

bool isNetworkURLAllowed(const std::string& scheme, std::string_view url)
{
    if (scheme == "https") {
        const auto host = URLReference::host(url);
        return host && !host->empty();
    }
    if (scheme == "http") {
        const auto host = URLReference::host(url);
        // The host alone decides; the port and path play no part.
        return host && URLReference::isLoopbackHost(*host);
    }
    return false;
}

bool isFileURL(std::string_view url)
{
    return URLReference::filePath(url).has_value();
}

} // namespace

bool allowsChannel(std::string_view channelURL)
{
    const auto scheme = URLReference::scheme(channelURL);
    if (!scheme) {
        return false;
    }
    return *scheme == "file" ? isFileURL(channelURL) : isNetworkURLAllowed(*scheme, channelURL);
}

bool allowsChannelResource(std::string_view resourceURL, std::string_view channelURL)
{
    const auto scheme = URLReference::scheme(resourceURL);
    if (!scheme) {
        return false;
    }
    if (*scheme == "file") {
        // Both ends must be file URLs, so a channel read over the network cannot point at a local
        // file.
        return isFileURL(resourceURL) && isFileURL(channelURL);
    }
    return isNetworkURLAllowed(*scheme, resourceURL);
}

} // namespace tessavane::CatalogChannelURLPolicy
