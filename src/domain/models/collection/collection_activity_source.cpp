/*
 * Converts the source of a collection activity to and from its text, using one table for both
 * directions.
 */
#include "domain/models/collection/collection_activity_source.h"

#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CollectionActivitySource, std::string_view>, 6> collectionActivitySourceNames{{
    {CollectionActivitySource::manual, "manual"},
    {CollectionActivitySource::scan, "scan"},
    {CollectionActivitySource::import, "import"},
    {CollectionActivitySource::restore, "restore"},
    {CollectionActivitySource::system, "system"},
    {CollectionActivitySource::audit, "audit"},
}};

} // namespace

std::string_view toString(CollectionActivitySource value)
{
    for (const auto& [candidate, name] : collectionActivitySourceNames) {
        if (candidate == value) {
            return name;
        }
    }
    // Empty for a value without a row; that text does not read back as a source.
    return {};
}

// Compares whole names with case, so "scan" gives the scan source, while "Scan" or an empty text
// gives no value.
std::optional<CollectionActivitySource> collectionActivitySourceFromString(std::string_view text)
{
    for (const auto& [value, name] : collectionActivitySourceNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
