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
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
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
    breaks.setText(unicode);
    std::size_t count = 0;
    breaks.first();
    while (breaks.next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

} // namespace tessavane::Text
