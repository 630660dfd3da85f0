#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"
#include "models/catalog/catalog_language.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// One resource of the card API in one catalog language.
class TCGdexEndpoint {
public:
    enum class Kind { series, sets, set, cards, card, taxonomy };

    enum class TaxonomyResource {
        types,
        rarities,
        categories,
        illustrators,
        stages,
        hp,
        retreats,
        dexIDs,
        energyTypes,
        regulationMarks,
        suffixes,
        trainerTypes,
        variants,
    };

    using QueryItem = std::pair<std::string, std::string>;

    static TCGdexEndpoint series(CatalogLanguage language);
    static TCGdexEndpoint sets(CatalogLanguage language);
    static TCGdexEndpoint set(std::string id, CatalogLanguage language);
    static TCGdexEndpoint cards(CatalogLanguage language);
    static TCGdexEndpoint card(std::string id, CatalogLanguage language);
    static TCGdexEndpoint taxonomy(TaxonomyResource resource, CatalogLanguage language);

    static const std::array<TaxonomyResource, 13>& allTaxonomyResources();
    // The path segment: "types", "dex-ids", "regulation-marks"...
    static std::string_view rawValue(TaxonomyResource resource);
    // Exactly one of the path segments (case-sensitive), else none.
    static std::optional<TaxonomyResource> taxonomyResourceFromRawValue(std::string_view text);

    Kind kind() const { return m_kind; }
    CatalogLanguage language() const { return m_language; }
    // The segments after the base path; an identifier is one segment, as given.
    std::vector<std::string> pathComponents() const;
    TCGdexRequestClass requestClass() const;
    // The request URL on the base; each segment percent-encoded on its own, so an identifier stays one segment.
    // Throws CatalogProviderError::invalidRequest for a base that is no URL and for the identifiers "", "." and "..".
    std::string url(std::string_view baseURL, const std::vector<QueryItem>& query = {}) const;

    friend bool operator==(const TCGdexEndpoint&, const TCGdexEndpoint&) = default;

private:
    TCGdexEndpoint(Kind kind, CatalogLanguage language, std::string id = {},
                   TaxonomyResource resource = TaxonomyResource::types)
        : m_kind(kind)
        , m_language(language)
        , m_id(std::move(id))
        , m_resource(resource)
    {
    }

    Kind m_kind;
    CatalogLanguage m_language;
    std::string m_id;
    TaxonomyResource m_resource;
};

} // namespace tessavane
