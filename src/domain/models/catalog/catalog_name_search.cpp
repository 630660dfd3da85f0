#include "domain/models/catalog/catalog_name_search.h"

#include "domain/models/common/trimmed_text.h"
#include "foundation/text/regular_expression.h"

namespace tessavane {

std::string CatalogNameSearchEngine::normalizeQuery(std::string_view text)
{
    static const RegularExpression whitespaceRun("\\s+");
    return whitespaceRun.replacingAll(trimmedWhitespaceAndNewlines(text), " ");
}

} // namespace tessavane
