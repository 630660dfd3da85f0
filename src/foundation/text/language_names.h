#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessavane::Text {

// A language's name as the major spreadsheet and office locales write it (English, German, French, Spanish,
// Italian, Portuguese, Dutch, Polish, Swedish, Danish, Norwegian, Finnish, Czech, Turkish, Russian, Japanese, Korean
// and both Chinese scripts): "Englisch", "anglais", "inglés", "英語", ... for "en". Each name once, in that order of
// locales; none for a code the locale data does not know.
std::vector<std::string> languageNamesInLocales(std::string_view languageCode);

} // namespace tessavane::Text
