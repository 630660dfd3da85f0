/*
 * Asks for a whole number before text, so 25.0 becomes the integer 25, while 1.5 falls through to
 * the text read and fails as a String mismatch.
 */
#include "data/providers/tcgdex/records/tcgdex_flexible_string.h"

#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

namespace tessavane {

TCGdexFlexibleString TCGdexFlexibleString::decode(const TCGdexJSONReader& reader)
{
    if (const auto integer = reader.integerIfWhole()) {
        return {*integer};
    }
    return {reader.text()};
}

std::string TCGdexFlexibleString::text() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*integer);
    }
    return std::get<std::string>(value);
}

} // namespace tessavane
