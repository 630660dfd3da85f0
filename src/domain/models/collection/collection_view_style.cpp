#include "domain/models/collection/collection_view_style.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CollectionViewStyle, std::string_view>, 2> names{{
    {CollectionViewStyle::grid, "grid"},
    {CollectionViewStyle::list, "list"},
}};

} // namespace

std::string_view toString(CollectionViewStyle value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<CollectionViewStyle> collectionViewStyleFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
