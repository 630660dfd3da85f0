#pragma once

#include <string>
#include <unicode/locid.h>

namespace tessavane::testing {

// Sets ICU's default locale (the program's "current locale") for one test and restores it after.
class ScopedICULocale {
public:
    explicit ScopedICULocale(const char* name)
        : m_previous(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~ScopedICULocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previous, status);
    }
    ScopedICULocale(const ScopedICULocale&) = delete;
    ScopedICULocale& operator=(const ScopedICULocale&) = delete;

private:
    icu::Locale m_previous;
};

} // namespace tessavane::testing
