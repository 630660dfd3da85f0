/*
 * Converts the view style to and from its text through one shared name table, so both directions
 * agree.
 */
#include "models/collection/collection_view_style.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A new style needs its row here to have a text; changing an existing text stops the old one from
// being recognised.
constexpr auto collectionViewStyleNames = enumNames<CollectionViewStyle>({}, {
                                                                                 {CollectionViewStyle::grid, "grid"},
                                                                                 {CollectionViewStyle::list, "list"},
                                                                             });

} // namespace

std::string_view toString(CollectionViewStyle value)
{
    return collectionViewStyleNames.toString(value);
}

// Gives none for text outside the table, leaving the fallback to the caller.
std::optional<CollectionViewStyle> collectionViewStyleFromString(std::string_view text)
{
    return collectionViewStyleNames.fromString(text);
}

} // namespace tessavane
