#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// Where a collection change came from; stored in collection_activity.source. "system" marks changes the program makes
// on its own behalf (applied sync records, writes with sync queueing off).
enum class CollectionActivitySource {
    manual,
    scan,
    import,
    restore,
    system,
    audit,
};

// Declaration order.
inline constexpr std::array<CollectionActivitySource, 6> allCollectionActivitySources{
    CollectionActivitySource::manual,  CollectionActivitySource::scan,   CollectionActivitySource::import,
    CollectionActivitySource::restore, CollectionActivitySource::system, CollectionActivitySource::audit};

std::string_view toString(CollectionActivitySource value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<CollectionActivitySource> collectionActivitySourceFromString(std::string_view text);

} // namespace tessavane
