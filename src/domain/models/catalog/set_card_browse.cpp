#include "domain/models/catalog/set_card_browse.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<SetCardSort, std::string_view>, 5> names{{
    {SetCardSort::setOrder, "setOrder"},
    {SetCardSort::name, "name"},
    {SetCardSort::hp, "hp"},
    {SetCardSort::foilType, "foilType"},
    {SetCardSort::rarity, "rarity"},
}};

} // namespace

std::string_view toString(SetCardSort sort)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == sort) {
            return name;
        }
    }
    return {};
}

std::optional<SetCardSort> setCardSortFromString(std::string_view text)
{
    for (const auto& [sort, name] : names) {
        if (name == text) {
            return sort;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
