#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Layout of the collection page. Stored as the case name.
enum class CollectionViewStyle {
    grid,
    list,
};

std::string_view toString(CollectionViewStyle value);
// Case-sensitive; unknown text gives none.
std::optional<CollectionViewStyle> collectionViewStyleFromString(std::string_view text);

} // namespace tessavane
