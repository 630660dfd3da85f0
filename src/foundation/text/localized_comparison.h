#pragma once

#include <compare>
#include <string_view>

namespace tessavane::Text {

// The order of names in lists, as the user's locale sorts them: digits compare by numeric value ("Set 2" before
// "Set 10"), letter case only breaks ties. Canonically equivalent texts compare equal.
std::weak_ordering localizedStandardCompare(std::string_view lhs, std::string_view rhs);

} // namespace tessavane::Text
