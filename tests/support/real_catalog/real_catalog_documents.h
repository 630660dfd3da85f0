#pragma once

#include "data/providers/tcgdex/client/tcgdex_endpoint.h"

#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::testing {

// One answer of the card API: the resource and its JSON text.
struct RealCatalogDocument {
    TCGdexEndpoint endpoint;
    std::string bytes;
};

// The real catalog fixture as the English documents of the TCGdex card API that the catalog builder reads: the series
// list, the set list, every set with the briefs of its cards, and every card in full, in the API's shape (variants as
// flags, abbreviations as objects, absent values left out, artwork addresses on the asset host).
class RealCatalogDocuments {
public:
    // None when the fixture is absent or unreadable.
    static std::optional<RealCatalogDocuments> read();
    // Throws std::runtime_error for an export whose cards or sets name what it does not hold.
    static RealCatalogDocuments fromFixture(const nlohmann::json& fixture);

    const std::vector<RealCatalogDocument>& documents() const { return m_documents; }
    std::size_t setCount() const { return m_setCount; }
    std::size_t cardCount() const { return m_cardCount; }

    // The path a server answers the resource at: "/v2/en/cards/exu-!" (identifiers as they are, unescaped).
    static std::string servedPath(const TCGdexEndpoint& endpoint);
    // Every document into a catalog builder's document cache, as fetched from `baseURL`.
    void writeCache(const std::filesystem::path& cacheFolder, std::string_view baseURL) const;

private:
    std::vector<RealCatalogDocument> m_documents;
    std::size_t m_setCount = 0;
    std::size_t m_cardCount = 0;
};

} // namespace tessavane::testing
