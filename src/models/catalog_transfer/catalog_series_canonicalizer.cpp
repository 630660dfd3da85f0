/*
 * Finds the longest known series ID that an identifier extends, trying each known ID as a byte
 * prefix and then checking the character that follows it.
 */
#include "models/catalog_transfer/catalog_series_canonicalizer.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

namespace tessavane {

bool CatalogSeriesCanonicalizer::hasSeriesBoundary(std::string_view identifier, std::string_view prefix)
{
    // Guards the substr below, which throws when the prefix is longer than the identifier. That
    // the prefix really matches is left to the caller.
    if (identifier.size() <= prefix.size()) {
        return false;
    }
    // Static, so the pattern is built once, on the first call.
    static const RegularExpression boundary("^[\\p{N}.\\-]");
    return boundary.isFound(identifier.substr(prefix.size()));
}

std::optional<std::string>
CatalogSeriesCanonicalizer::longestProperPrefix(std::string_view identifier,
                                                const std::unordered_set<std::string>& knownSeriesIDs)
{
    const auto trimmedID = Text::trimmed(identifier);
    if (trimmedID.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> longest;
    // The set's order does not matter: two different prefixes of one identifier never have the
    // same length.
    for (const auto& known : knownSeriesIDs) {
        // A byte prefix of valid UTF-8 ends on a character boundary, so it is also a prefix in characters.
        const bool isProperPrefix = known.size() < trimmedID.size() && trimmedID.compare(0, known.size(), known) == 0;
        if (isProperPrefix && hasSeriesBoundary(trimmedID, known) && (!longest || known.size() > longest->size())) {
            longest = known;
        }
    }
    return longest;
}

} // namespace tessavane
