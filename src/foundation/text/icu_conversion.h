#pragma once

// ICU glue for foundation sources only: ICU is a private dependency, so no public header includes this file.

#include <stdexcept>
#include <string>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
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

// ICU's canonical composing (NFC) or decomposing (NFD) normalizer. ICU makes each once behind atomics of its own,
// which a thread sanitizer cannot see; the statics' guards order that first use before every other thread's.
inline const icu::Normalizer2& canonicalNormalizer(bool composed)
{
    const auto lookUp = [](bool composing) -> const icu::Normalizer2& {
        UErrorCode status = U_ZERO_ERROR;
        const auto* instance =
            composing ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status) || instance == nullptr) {
            throw std::runtime_error("Unicode normalization data is unavailable");
        }
        return *instance;
    };
    if (composed) {
        static const icu::Normalizer2& composing = lookUp(true);
        return composing;
    }
    static const icu::Normalizer2& decomposing = lookUp(false);
    return decomposing;
}

// ICU's root locale. ICU fills its table of common locales once behind atomics of its own as well; the static's guard
// orders that fill before any other thread reads a locale of it.
inline const icu::Locale& rootLocale()
{
    static const icu::Locale& root = icu::Locale::getRoot();
    return root;
}

} // namespace tessavane::icu_text
