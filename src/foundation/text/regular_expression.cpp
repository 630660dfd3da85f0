/*
 * Wraps ICU's regular expressions behind a UTF-8 interface. The constructor compiles the pattern
 * once; each search then converts its text to UTF-16, creates a matcher of its own from the shared
 * pattern and converts any resulting text back to UTF-8.
 */
#include "foundation/text/regular_expression.h"

#include "foundation/text/icu_conversion.h"

#include <stdexcept>
#include <unicode/regex.h>

namespace tessavane {

// Defined here so that the header needs no ICU types.
struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;

    // Matchers hold per-search state, so each search gets its own.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& text) const
    {
        UErrorCode status = U_ZERO_ERROR;
        // The matcher refers to `text` without copying it, so callers keep the converted text in a
        // local that outlives the matcher.
        std::unique_ptr<icu::RegexMatcher> created(pattern->matcher(text, status));
        if (U_FAILURE(status) || !created) {
            throw std::runtime_error("Regular expression matcher could not be created");
        }
        return created;
    }
};

RegularExpression::RegularExpression(std::string_view pattern, Case letterCase)
    : m_compiled(std::make_unique<Compiled>())
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const uint32_t flags = letterCase == Case::insensitive ? UREGEX_CASE_INSENSITIVE : 0;
    m_compiled->pattern.reset(icu::RegexPattern::compile(icu_text::toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !m_compiled->pattern) {
        throw std::invalid_argument("Invalid regular expression: " + std::string(pattern));
    }
}

// Defaulted here, where Compiled is complete, as unique_ptr must be able to delete it. A
// moved-from object holds no pattern and may only be assigned to or destroyed.
RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

bool RegularExpression::isFound(std::string_view text) const
{
    const auto unicode = icu_text::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m_compiled->matcher(unicode)->find(status);
    // An ICU error during the search counts as no match; failing to create the matcher throws.
    return U_SUCCESS(status) && found;
}

bool RegularExpression::matchesWhole(std::string_view text) const
{
    const auto unicode = icu_text::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    // Unlike find, this must consume the text to its end: "\d+" is found in "12a" but does not
    // match it whole.
    const bool matched = m_compiled->matcher(unicode)->matches(status);
    return U_SUCCESS(status) && matched;
}

std::optional<std::vector<std::string>> RegularExpression::firstMatch(std::string_view text) const
{
    const auto unicode = icu_text::toUnicode(text);
    auto matcher = m_compiled->matcher(unicode);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::vector<std::string> groups;
    // groupCount() leaves out group 0, hence "<=". "(a)|(b)" on "b" gives "b", "", "b".
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        groups.push_back(icu_text::toUtf8(matcher->group(group, status)));
    }
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return groups;
}

std::string RegularExpression::replacingAll(std::string_view text, std::string_view replacementTemplate) const
{
    const auto unicode = icu_text::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    // The template is read when a match is replaced, so a reference to an absent group goes
    // unnoticed in a text without matches.
    const auto replaced = m_compiled->matcher(unicode)->replaceAll(icu_text::toUnicode(replacementTemplate), status);
    if (U_FAILURE(status)) {
        throw std::invalid_argument("Invalid replacement template: " + std::string(replacementTemplate));
    }
    return icu_text::toUtf8(replaced);
}

} // namespace tessavane
