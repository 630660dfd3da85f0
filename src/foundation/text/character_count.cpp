/*
 * Both functions convert the text to UTF-16 and walk the calling thread's ICU iterator over it,
 * giving the iterator its new text on each call before reading any boundary.
 */
#include "foundation/text/character_count.h"

#include "foundation/text/icu_conversion.h"

#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>

namespace tessavane::Text {
namespace {

// Break iterators are costly to create and not shareable between threads: one per thread.
icu::BreakIterator& characterBreaks()
{
    // When creation throws, the variable stays uninitialized, so the thread's next call tries
    // again.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu_text::rootLocale(), status));
        if (U_FAILURE(status) || !created) {
            throw std::runtime_error("Unicode character break data is unavailable");
        }
        return created;
    }();
    return *iterator;
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const auto unicode = icu_text::toUnicode(text);
    auto& breaks = characterBreaks();
    // The iterator keeps a reference to this string, so `unicode` must stay alive and unchanged
    // during the walk.
    breaks.setText(unicode);
    std::size_t count = 0;
    breaks.first();
    // The walk starts at boundary 0, so each further boundary closes exactly one character.
    while (breaks.next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> result;
    if (text.empty()) {
        return result;
    }
    const auto unicode = icu_text::toUnicode(text);
    auto& breaks = characterBreaks();
    breaks.setText(unicode);
    int32_t start = breaks.first();
    // Boundaries are UTF-16 offsets, so the slices are cut from `unicode` and not from the UTF-8
    // input; the end of one character is the start of the next.
    for (int32_t end = breaks.next(); end != icu::BreakIterator::DONE; start = end, end = breaks.next()) {
        result.push_back(icu_text::toUtf8(unicode.tempSubStringBetween(start, end)));
    }
    return result;
}

} // namespace tessavane::Text
