#pragma once

#include <string>
#include <string_view>

namespace tessavane::CatalogIdentityNormalizer {

// Trimmed, lower-cased with the default case mapping and with every run of white space turned into one blank.
// Diacritics and punctuation stay.
std::string fold(std::string_view text);

// Trimmed, lower-cased and without any white space; a number made only of numeric characters loses its leading
// zeros ("007" gives "7", "000" gives "0"), while one holding a letter keeps them ("007a").
std::string collectorNumber(std::string_view text);

} // namespace tessavane::CatalogIdentityNormalizer
