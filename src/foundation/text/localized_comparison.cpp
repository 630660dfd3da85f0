#include "foundation/text/localized_comparison.h"

#include "foundation/text/icu_conversion.h"

#include <memory>
#include <stdexcept>
#include <string_view>
#include <unicode/coll.h>

namespace tessavane::Text {
namespace {

struct CachedCollator {
    std::string localeName;
    std::unique_ptr<icu::Collator> collator;
};

// A POSIX locale ("C", "C.UTF-8") reaches ICU as "en_US_POSIX", whose collation orders by code point (every
// capital before any small letter). It names no language, so lists sort by the root collation instead.
icu::Locale collationLocale()
{
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::string_view variant = locale.getVariant();
    if (variant == "POSIX" || std::string_view(locale.getLanguage()).empty()) {
        return icu_text::rootLocale();
    }
    return locale;
}

// Collators are costly to create and not shareable between threads: one per thread, rebuilt when the
// current locale changes.
std::unique_ptr<icu::Collator> makeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status) || !collator) {
        throw std::runtime_error("Unicode collation data is unavailable");
    }
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    return collator;
}

icu::Collator& numericCollator()
{
    thread_local CachedCollator cache;
    const auto localeName = icu_text::defaultLocaleName();
    if (!cache.collator || cache.localeName != localeName) {
        auto collator = makeCollator();
        UErrorCode status = U_ZERO_ERROR;
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        cache = {localeName, std::move(collator)};
    }
    return *cache.collator;
}

// Secondary strength: base letters and accents count, letter case does not.
icu::Collator& caseInsensitiveCollator()
{
    thread_local CachedCollator cache;
    const auto localeName = icu_text::defaultLocaleName();
    if (!cache.collator || cache.localeName != localeName) {
        auto collator = makeCollator();
        collator->setStrength(icu::Collator::SECONDARY);
        cache = {localeName, std::move(collator)};
    }
    return *cache.collator;
}

std::weak_ordering compareWith(icu::Collator& collator, std::string_view lhs, std::string_view rhs)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto result = collator.compareUTF8(icu::StringPiece(lhs.data(), static_cast<int32_t>(lhs.size())),
                                             icu::StringPiece(rhs.data(), static_cast<int32_t>(rhs.size())), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode collation failed");
    }
    if (result == UCOL_LESS) {
        return std::weak_ordering::less;
    }
    return result == UCOL_GREATER ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::string sortKeyWith(icu::Collator& collator, std::string_view text)
{
    const auto unicode = icu_text::toUnicode(text);
    std::string key(static_cast<std::size_t>(unicode.length()) * 2 + 16, '\0');
    auto length =
        collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (static_cast<std::size_t>(length) > key.size()) {
        key.resize(static_cast<std::size_t>(length));
        length = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    }
    // The key ends in a zero byte, which plain string order need not see.
    key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return key;
}

} // namespace

std::weak_ordering localizedStandardCompare(std::string_view lhs, std::string_view rhs)
{
    return compareWith(numericCollator(), lhs, rhs);
}

std::weak_ordering localizedCaseInsensitiveCompare(std::string_view lhs, std::string_view rhs)
{
    return compareWith(caseInsensitiveCollator(), lhs, rhs);
}

std::string localizedCaseInsensitiveSortKey(std::string_view text)
{
    return sortKeyWith(caseInsensitiveCollator(), text);
}

std::string localizedStandardSortKey(std::string_view text)
{
    return sortKeyWith(numericCollator(), text);
}

} // namespace tessavane::Text
