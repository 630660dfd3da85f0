/*
 * Trims a search text and reduces each inner run of whitespace to one space, so spacing does not
 * distinguish queries.
 */
#include "domain/models/catalog/catalog_name_search.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

namespace tessavane {

std::string CatalogNameSearchEngine::normalizeQuery(std::string_view text)
{
    static const RegularExpression whitespaceRun("\\s+");
    return whitespaceRun.replacingAll(Text::trimmedView(text), " ");
}

} // namespace tessavane
