#include "foundation/text/localized_comparison.h"

#include "foundation/text/icu_conversion.h"

#include <memory>
#include <stdexcept>
#include <unicode/coll.h>

namespace tessavane::Text {
namespace {

struct CachedCollator {
    std::string localeName;
    std::unique_ptr<icu::Collator> collator;
};

// Collators are costly to create and not shareable between threads: one per thread, rebuilt when the
// current locale changes.
icu::Collator& numericCollator()
{
    thread_local CachedCollator cache;
    const auto localeName = icu_text::defaultLocaleName();
    if (!cache.collator || cache.localeName != localeName) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || !collator) {
            throw std::runtime_error("Unicode collation data is unavailable");
        }
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        cache = {localeName, std::move(collator)};
    }
    return *cache.collator;
}

} // namespace

std::weak_ordering localizedStandardCompare(std::string_view lhs, std::string_view rhs)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto result =
        numericCollator().compareUTF8(icu::StringPiece(lhs.data(), static_cast<int32_t>(lhs.size())),
                                      icu::StringPiece(rhs.data(), static_cast<int32_t>(rhs.size())), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode collation failed");
    }
    if (result == UCOL_LESS) {
        return std::weak_ordering::less;
    }
    return result == UCOL_GREATER ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace tessavane::Text
