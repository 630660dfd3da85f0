/*
 * Converts text to UTF-16, normalizes it with the composing or decomposing ICU normalizer and
 * converts it back. The equivalence test builds on the decomposed form.
 */
#include "foundation/text/unicode_normalization.h"

#include "foundation/text/icu_conversion.h"

#include <stdexcept>

namespace tessavane::Text {
namespace {

std::string normalized(std::string_view text, bool composed)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto result = icu_text::canonicalNormalizer(composed).normalize(icu_text::toUnicode(text), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalization failed");
    }
    return icu_text::toUtf8(result);
}

} // namespace

std::string nfc(std::string_view text)
{
    return normalized(text, true);
}

std::string nfd(std::string_view text)
{
    return normalized(text, false);
}

bool isCanonicallyEquivalent(std::string_view lhs, std::string_view rhs)
{
    // Identical bytes settle the question without normalizing. Otherwise both sides need the same
    // form; either one would serve.
    return lhs == rhs || nfd(lhs) == nfd(rhs);
}

} // namespace tessavane::Text
