/*
 * Describes a catalog request as a kind, a language and, where needed, an identifier or a taxonomy
 * resource, and turns it into a scheduling class and a request URL. The named factories go through
 * the private constructor, so an identifier is stored just for a single set or card. url() checks
 * the base and the identifier, rebuilds the base path segment by segment and appends what
 * pathComponents() returns. Identifiers stay unescaped until that last step; escaping them earlier
 * would escape them twice.
 */
#include "data/providers/tcgdex/client/tcgdex_endpoint.h"

#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "models/catalog_ingest/catalog_provider_error.h"

namespace tessavane {
namespace {

// Indexed by the numeric value of TaxonomyResource, so the order here must match the enum's
// declaration order; a swapped pair would silently request the wrong list.
constexpr std::array<std::string_view, 13> taxonomyNames{
    "types",   "rarities",     "categories",       "illustrators", "stages",        "hp",       "retreats",
    "dex-ids", "energy-types", "regulation-marks", "suffixes",     "trainer-types", "variants",
};

} // namespace

TCGdexEndpoint TCGdexEndpoint::series(CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::series, language);
}

TCGdexEndpoint TCGdexEndpoint::sets(CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::sets, language);
}

TCGdexEndpoint TCGdexEndpoint::set(std::string id, CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::set, language, std::move(id));
}

TCGdexEndpoint TCGdexEndpoint::cards(CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::cards, language);
}

TCGdexEndpoint TCGdexEndpoint::card(std::string id, CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::card, language, std::move(id));
}

TCGdexEndpoint TCGdexEndpoint::taxonomy(TaxonomyResource resource, CatalogLanguage language)
{
    return TCGdexEndpoint(Kind::taxonomy, language, {}, resource);
}

// taxonomyResourceFromRawValue() searches this list, so a new enumerator must be added here as
// well as to the enum and the name table, and the size 13 raised in each place.
const std::array<TCGdexEndpoint::TaxonomyResource, 13>& TCGdexEndpoint::allTaxonomyResources()
{
    static constexpr std::array<TaxonomyResource, 13> all{
        TaxonomyResource::types,           TaxonomyResource::rarities, TaxonomyResource::categories,
        TaxonomyResource::illustrators,    TaxonomyResource::stages,   TaxonomyResource::hp,
        TaxonomyResource::retreats,        TaxonomyResource::dexIDs,   TaxonomyResource::energyTypes,
        TaxonomyResource::regulationMarks, TaxonomyResource::suffixes, TaxonomyResource::trainerTypes,
        TaxonomyResource::variants,
    };
    return all;
}

std::string_view TCGdexEndpoint::rawValue(TaxonomyResource resource)
{
    return taxonomyNames[static_cast<std::size_t>(resource)];
}

std::optional<TCGdexEndpoint::TaxonomyResource> TCGdexEndpoint::taxonomyResourceFromRawValue(std::string_view text)
{
    for (const auto resource : allTaxonomyResources()) {
        if (rawValue(resource) == text) {
            return resource;
        }
    }
    return std::nullopt;
}

// The language code comes first, and a single set or card reuses the list's segment with its id
// behind it: language code, "sets", id. The id is returned raw, so callers that build a URL must
// encode it.
std::vector<std::string> TCGdexEndpoint::pathComponents() const
{
    std::vector<std::string> components{std::string(catalogLanguageCode(m_language))};
    switch (m_kind) {
    case Kind::series:
        components.emplace_back("series");
        break;
    case Kind::sets:
        components.emplace_back("sets");
        break;
    case Kind::set:
        components.emplace_back("sets");
        components.push_back(m_id);
        break;
    case Kind::cards:
        components.emplace_back("cards");
        break;
    case Kind::card:
        components.emplace_back("cards");
        components.push_back(m_id);
        break;
    case Kind::taxonomy:
        components.emplace_back(rawValue(m_resource));
        break;
    }
    return components;
}

// The set list and a single set get separate classes although their paths both start with "sets",
// while the card list and a single card share one.
TCGdexRequestClass TCGdexEndpoint::requestClass() const
{
    switch (m_kind) {
    case Kind::series:
        return TCGdexRequestClass::series;
    case Kind::sets:
        return TCGdexRequestClass::setList;
    case Kind::set:
        return TCGdexRequestClass::setDetail;
    case Kind::cards:
    case Kind::card:
        return TCGdexRequestClass::card;
    case Kind::taxonomy:
        return TCGdexRequestClass::taxonomy;
    }
    return TCGdexRequestClass::other;
}

std::string TCGdexEndpoint::url(std::string_view baseURL, const std::vector<QueryItem>& query) const
{
    const auto base = TCGdexURL::parse(baseURL);
    if (!base || base->host.empty()) {
        throw CatalogProviderError::invalidRequest();
    }
    const bool hasIdentifier = m_kind == Kind::set || m_kind == Kind::card;
    // An identifier from an answer or a peer must not climb out of its resource or name another one.
    if (hasIdentifier && (m_id.empty() || m_id == "." || m_id == "..")) {
        throw CatalogProviderError::invalidRequest();
    }
    // Decoding before the segments are encoded again keeps an escaped base stable: "%20" becomes a
    // blank and then "%20" once more, not "%2520".
    std::string basePath = TCGdexURL::percentDecoded(base->path);
    if (!basePath.empty() && basePath.back() == '/') {
        basePath.pop_back();
    }
    std::string path;
    std::size_t start = 0;
    // The bound includes size(), so an empty path runs once and adds nothing. "/v2" gives the
    // segments "" and "v2", joined back to "/v2"; at the last segment end equals size() and start
    // moves past it.
    while (start <= basePath.size()) {
        const auto end = std::min(basePath.find('/', start), basePath.size());
        if (start > 0) {
            path += '/';
        }
        path += TCGdexURL::percentEncodedPathSegment(std::string_view(basePath).substr(start, end - start));
        start = end + 1;
    }
    for (const auto& component : pathComponents()) {
        path += '/';
        path += TCGdexURL::percentEncodedPathSegment(component);
    }
    // The authority is copied whole, with its port and user part, while a query or fragment on the
    // base is dropped.
    std::string result = base->scheme + "://" + base->authority + path;
    if (!query.empty()) {
        result += '?';
        // Items keep their given order and repeated names are all sent; an empty value still gets
        // its "=".
        for (std::size_t index = 0; index < query.size(); ++index) {
            if (index > 0) {
                result += '&';
            }
            result += TCGdexURL::percentEncodedQueryComponent(query[index].first);
            result += '=';
            result += TCGdexURL::percentEncodedQueryComponent(query[index].second);
        }
    }
    return result;
}

} // namespace tessavane
