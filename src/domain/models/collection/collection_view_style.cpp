/*
 * Maps CollectionViewStyle to its text and back through a single table.
 */
#include "domain/models/collection/collection_view_style.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// Both directions read this table, so a style added here can be written and read back without
// touching either function.
constexpr auto names = enumNames<CollectionViewStyle>({}, {
                                                              {CollectionViewStyle::grid, "grid"},
                                                              {CollectionViewStyle::list, "list"},
                                                          });

} // namespace

std::string_view toString(CollectionViewStyle value)
{
    return names.toString(value);
}

std::optional<CollectionViewStyle> collectionViewStyleFromString(std::string_view text)
{
    return names.fromString(text);
}

} // namespace tessavane
