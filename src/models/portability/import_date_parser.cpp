#include "models/portability/import_date_parser.h"

namespace tessavane::ImportDateParser {

std::optional<Timestamp> parseCSV(std::optional<std::string_view> text)
{
    if (!text || text->empty() || text->find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return ISO8601::date(text->substr(0, 10));
}

} // namespace tessavane::ImportDateParser
