#pragma once

#include <cstdint>
#include <string_view>

namespace tessavane::CatalogReleaseIdentifier {

// "r" followed by exactly six ASCII digits, the whole text, case-sensitive ("r000123").
bool isValid(std::string_view text);
// The value of the six digits (r000123 gives 123); 0 for a text that is not a release identifier.
std::int64_t ordinal(std::string_view text);

} // namespace tessavane::CatalogReleaseIdentifier
