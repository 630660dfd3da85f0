#include "models/catalog/catalog_name_search.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

namespace tessavane {

std::string CatalogNameSearchEngine::normalizeQuery(std::string_view text)
{
    // Control characters break words as blanks do: a NUL would otherwise cut the text short in a full-text query.
    static const RegularExpression blankRun("[\\s\\p{Cc}]+");
    return Text::trimmed(blankRun.replacingAll(text, " "));
}

} // namespace tessavane
