/*
 * Converts activity sources to and from their text through a single table, so both directions
 * agree. Reading is the only one that can fail, and it answers with an empty optional.
 */
#include "models/collection/collection_activity_source.h"

#include "foundation/json/enum_names.h"

#include <utility>

namespace tessavane {
namespace {

// Each text is what a stored source reads as, so changing one here makes rows written with the old
// text come back as none.
constexpr auto collectionActivitySourceNames =
    enumNames<CollectionActivitySource>({}, {
                                                {CollectionActivitySource::manual, "manual"},
                                                {CollectionActivitySource::scan, "scan"},
                                                {CollectionActivitySource::import, "import"},
                                                {CollectionActivitySource::restore, "restore"},
                                                {CollectionActivitySource::system, "system"},
                                                {CollectionActivitySource::audit, "audit"},
                                            });

} // namespace

std::string_view toString(CollectionActivitySource value)
{
    return collectionActivitySourceNames.toString(value);
}

std::optional<CollectionActivitySource> collectionActivitySourceFromString(std::string_view text)
{
    return collectionActivitySourceNames.fromString(text);
}

} // namespace tessavane
