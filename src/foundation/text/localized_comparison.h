#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace tessavane::Text {

// The order of names in lists, as the user's locale sorts them: digits compare by numeric value ("Set 2" before
// "Set 10"), letter case only breaks ties. Canonically equivalent texts compare equal.
std::weak_ordering localizedStandardCompare(std::string_view lhs, std::string_view rhs);
// A byte key whose plain order is `localizedStandardCompare`'s: for sorting many names, each keyed once.
std::string localizedStandardSortKey(std::string_view text);

// The order of names as the user's locale sorts them, letter case ignored (accents still count).
std::weak_ordering localizedCaseInsensitiveCompare(std::string_view lhs, std::string_view rhs);
// A byte key whose plain order is `localizedCaseInsensitiveCompare`'s: for sorting many names, each keyed once.
std::string localizedCaseInsensitiveSortKey(std::string_view text);

} // namespace tessavane::Text
