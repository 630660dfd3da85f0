/*
 * Decodes the bytes to UTF-16 through an ICU converter opened for this one call, then encodes the
 * result as UTF-8.
 */
#include "foundation/text/legacy_encoding.h"

#include "foundation/text/icu_conversion.h"

#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>

namespace tessavane::LegacyEncoding {
namespace {

// Lets unique_ptr close the C converter on every way out, including the exceptions.
struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

} // namespace

std::string windows1252ToUTF8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open("windows-1252", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error("the Windows-1252 converter is unavailable");
    }
    // The status is still a success here, which matters because ICU calls do nothing when handed a
    // failed one.
    const icu::UnicodeString unicode(text.data(), static_cast<int32_t>(text.size()), converter.get(), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Windows-1252 text could not be converted");
    }
    return icu_text::toUtf8(unicode);
}

} // namespace tessavane::LegacyEncoding
