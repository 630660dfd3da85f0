/*
 * Finds an artifact's hash by cutting the text into lines and each line into fields with one
 * shared splitter, and reads the stored switch for automatic replacement.
 */
#include "models/catalog_distribution/catalog_package_hash_list.h"

#include "foundation/text/utf8_validation.h"

#include <algorithm>
#include <vector>

namespace tessavane {

namespace {

// The pieces are views into `text`, so its bytes must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        // Drops empty pieces, so "a  b" split at blanks gives "a" and "b".
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::optional<std::string> CatalogPackageHashList::packageHash(std::string_view bytes, std::string_view artifact)
{
    if (!UTF8::isValid(bytes)) {
        return std::nullopt;
    }
    for (const auto line : split(bytes, '\n')) {
        const auto fields = split(line, ' ');
        if (fields.size() > 1 && fields.back() == artifact) {
            // Returned as written; neither its length nor its digits are checked here.
            return std::string(fields.front());
        }
    }
    return std::nullopt;
}

bool CatalogAutoReplaceSetting::replacesExactMatches(const std::optional<std::string>& storedValue)
{
    return storedValue == "1";
}

} // namespace tessavane
