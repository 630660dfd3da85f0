#pragma once

// ICU glue for foundation sources only: ICU is a private dependency, so no public header includes this file.

#include <string>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tessavane::icu_text {

// Invalid UTF-8 sequences become U+FFFD.
inline icu::UnicodeString toUnicode(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// The name of ICU's current default locale, used to notice when a cached per-locale object is stale.
inline std::string defaultLocaleName()
{
    return icu::Locale::getDefault().getName();
}

} // namespace tessavane::icu_text
