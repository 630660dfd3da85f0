/*
 * Converts sort keys to and from text through one shared table, so both directions keep the same
 * spellings. A new SetCardSort value needs a row here and an entry in the header's
 * allSetCardSorts, since neither list is derived from the enum.
 */
#include "models/catalog/set_card_browse.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto names = enumNames<SetCardSort>({}, {
                                                      {SetCardSort::setOrder, "setOrder"},
                                                      {SetCardSort::name, "name"},
                                                      {SetCardSort::hp, "hp"},
                                                      {SetCardSort::foilType, "foilType"},
                                                      {SetCardSort::rarity, "rarity"},
                                                  });

} // namespace

std::string_view toString(SetCardSort sort)
{
    return names.toString(sort);
}

std::optional<SetCardSort> setCardSortFromString(std::string_view text)
{
    return names.fromString(text);
}

} // namespace tessavane
