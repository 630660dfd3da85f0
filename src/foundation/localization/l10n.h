#pragma once

#include <string>
#include <string_view>

namespace tessavane::L10n {

// The text of a key in the application's strings table, or the key itself when the table has none.
std::string text(std::string_view key);

} // namespace tessavane::L10n
