/*
 * Checks release identifiers and turns them into numbers that can be compared.
 */
#include "models/catalog_distribution/catalog_release_identifier.h"

namespace tessavane::CatalogReleaseIdentifier {

bool isValid(std::string_view text)
{
    // The size test comes first, so front() is never called on an empty text.
    if (text.size() != 7 || text.front() != 'r') {
        return false;
    }
    for (const char character : text.substr(1)) {
        if (character < '0' || character > '9') {
            return false;
        }
    }
    return true;
}

std::int64_t ordinal(std::string_view text)
{
    // The result 0 is not proof of a bad identifier, as "r000000" gives it too.
    if (!isValid(text)) {
        return 0;
    }
    std::int64_t value = 0;
    for (const char character : text.substr(1)) {
        // "r000123" runs through 0, 0, 0, 1, 12, 123; six digits reach 999999 at most, so the
        // value cannot overflow.
        value = value * 10 + (character - '0');
    }
    return value;
}

} // namespace tessavane::CatalogReleaseIdentifier
