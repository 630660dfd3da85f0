/*
 * Converts browse kinds to and from their names through one table, and tells whether a request
 * carries search text.
 */
#include "domain/models/catalog/catalog_browser_request.h"

#include "foundation/text/text_folding.h"

#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CatalogBrowseKind, std::string_view>, 2> browseKindNames{{
    {CatalogBrowseKind::series, "series"},
    {CatalogBrowseKind::sets, "sets"},
}};

} // namespace

std::string_view toString(CatalogBrowseKind kind)
{
    for (const auto& [candidate, name] : browseKindNames) {
        if (candidate == kind) {
            return name;
        }
    }
    // A kind without a row gives an empty name, not an error.
    return {};
}

// The comparison is exact and case-sensitive, so "Sets" or an empty text gives nullopt.
std::optional<CatalogBrowseKind> catalogBrowseKindFromString(std::string_view text)
{
    for (const auto& [kind, name] : browseKindNames) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

bool CatalogBrowserRequest::hasSearchText() const
{
    return !Text::isBlank(text);
}

} // namespace tessavane
