/*
 * Converts browse kinds to and from their stored names through one table, and tells whether a
 * request carries a search.
 */
#include "models/catalog/catalog_browser_request.h"

#include "foundation/json/enum_names.h"
#include "foundation/text/text_folding.h"

#include <utility>

namespace tessavane {
namespace {

// Browser preferences compare the stored text with the literal "series" instead of using this
// table, so a renamed entry must be changed there too.
constexpr auto browseKindNames = enumNames<CatalogBrowseKind>({}, {
                                                                      {CatalogBrowseKind::series, "series"},
                                                                      {CatalogBrowseKind::sets, "sets"},
                                                                  });

} // namespace

std::string_view toString(CatalogBrowseKind kind)
{
    return browseKindNames.toString(kind);
}

std::optional<CatalogBrowseKind> catalogBrowseKindFromString(std::string_view text)
{
    return browseKindNames.fromString(text);
}

bool CatalogBrowserRequest::hasSearchText() const
{
    return !Text::isBlank(text);
}

} // namespace tessavane
