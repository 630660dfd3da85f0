/*
 * Builds marketplace search texts and addresses, and decides which links may be opened. A search
 * destination is tried in steps: the marketplace's template, the web search, then the endpoint's
 * root, with each of the first two kept only if it parses as an absolute URL.
 */
#include "models/pricing/marketplace_links.h"

#include "foundation/network/url_reference.h"
#include "foundation/text/percent_encoding.h"

namespace tessavane::MarketplaceLinks {
namespace {

constexpr std::string_view placeholder = "{query}";

// Copies the pattern piece by piece in a single pass, resuming after each placeholder. Inserted
// text is never scanned again, so a value that itself holds "{query}" cannot loop. The pattern
// "a{query}b{query}" with "x" gives "axbx".
std::string replacingPlaceholders(std::string_view pattern, std::string_view value)
{
    std::string result;
    std::size_t start = 0;
    while (true) {
        const auto found = pattern.find(placeholder, start);
        if (found == std::string_view::npos) {
            result.append(pattern.substr(start));
            return result;
        }
        result.append(pattern.substr(start, found - start));
        result.append(value);
        start = found + placeholder.size();
    }
}

bool isURL(std::string_view text)
{
    return URLReference::absolute(text).has_value();
}

// Scheme and host of the endpoint; the endpoint as it stands when it has none.
std::string rootAddress(std::string_view endpoint)
{
    const auto scheme = URLReference::scheme(endpoint);
    const auto host = URLReference::host(endpoint);
    if (!scheme || !host || host->empty()) {
        return std::string(endpoint);
    }
    const bool bracketed = host->find(':') != std::string::npos;
    return *scheme + "://" + (bracketed ? "[" + *host + "]" : *host) + "/";
}

} // namespace

std::string searchText(const CatalogCardDetail& catalog)
{
    std::string text = catalog.card.name + " " + catalog.set.name;
    if (catalog.card.collectorNumber && !catalog.card.collectorNumber->empty()) {
        text += " " + *catalog.card.collectorNumber;
    }
    if (catalog.rarity && !catalog.rarity->name.empty()) {
        text += " " + catalog.rarity->name;
    }
    return text;
}

std::string searchDestination(const Marketplace& marketplace, std::string_view searchText,
                              std::string_view webSearchEndpoint)
{
    // Encoded once, before any insertion, so that characters such as "&" in the text cannot end
    // the query value early.
    const std::string encoded = PercentEncoding::encodedQueryValue(searchText);
    if (marketplace.searchURLTemplate) {
        std::string candidate = replacingPlaceholders(*marketplace.searchURLTemplate, encoded);
        if (isURL(candidate)) {
            return candidate;
        }
    }
    std::string endpoint(webSearchEndpoint);
    // Drops all trailing slashes so that the path appended below starts with just one.
    while (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.pop_back();
    }
    std::string webSearch = endpoint + "/search?q=" + encoded;
    if (isURL(webSearch)) {
        return webSearch;
    }
    return rootAddress(webSearchEndpoint);
}

bool isOpenable(std::string_view url)
{
    const auto scheme = URLReference::scheme(url);
    // The scheme alone is not enough: the whole text must also parse as an absolute URL.
    return scheme && (*scheme == "http" || *scheme == "https") && isURL(url);
}

} // namespace tessavane::MarketplaceLinks
