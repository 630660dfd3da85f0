/*
 * Works out how long to wait before a request is repeated, either from a server's header value or
 * from the attempt number. duration() tries the text as a decimal number first and as an HTTP date
 * second; exponentialBackoff() computes a randomised wait. Both pass seconds through
 * fromSeconds(), which refuses values that a duration cannot hold.
 */
#include "data/providers/tcgdex/client/tcgdex_retry_after_parser.h"

#include "data/providers/tcgdex/client/tcgdex_date_parser.h"
#include "foundation/text/text_folding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace tessavane::TCGdexRetryAfterParser {
namespace {

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Optional sign, digits, optional fraction, optional exponent: nothing else.
bool isDecimalNumber(std::string_view text)
{
    std::size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        ++position;
    }
    const auto integerStart = position;
    while (position < text.size() && isDigit(text[position])) {
        ++position;
    }
    // At least one digit must come before the point, so ".5" is refused while "0.5" passes. Words
    // such as "inf" and "nan", which from_chars would accept, also stop here.
    if (position == integerStart) {
        return false;
    }
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && isDigit(text[position])) {
            ++position;
        }
    }
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            ++position;
        }
        const auto exponentStart = position;
        while (position < text.size() && isDigit(text[position])) {
            ++position;
        }
        if (position == exponentStart) {
            return false;
        }
    }
    return position == text.size();
}

// None for waits too long to hold as a duration.
std::optional<CatalogDuration> fromSeconds(double seconds)
{
    // Half the largest count leaves a margin, so neither the rounding nor the cast below can
    // overflow. With a 64-bit count the limit is about 4.6e9 seconds.
    constexpr double limit = static_cast<double>(std::numeric_limits<CatalogDuration::rep>::max()) / 1e9 / 2;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > limit) {
        return std::nullopt;
    }
    return CatalogDuration(static_cast<CatalogDuration::rep>(std::llround(seconds * 1e9)));
}

} // namespace

std::optional<CatalogDuration> duration(std::optional<std::string_view> value,
                                        std::chrono::system_clock::time_point now)
{
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const auto text = Text::trimmedView(*value);
    if (isDecimalNumber(text)) {
        // from_chars takes no leading "+"; the sign has been checked already.
        const auto digits = text.front() == '+' ? text.substr(1) : text;
        double seconds = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        // A well-formed number can still be out of range for a double, for example "1e999"; that
        // gives none.
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        // Turns the negative zero read from "-0" into plain zero.
        return fromSeconds(seconds == 0 ? 0 : seconds);
    }
    const auto date = TCGdexDateParser::httpDate(text);
    if (!date) {
        return std::nullopt;
    }
    const auto nowStamp = Timestamp(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()));
    // A date that is not ahead gives none, whereas the number "0" gives a wait of zero; callers
    // can tell the two apart.
    if (*date <= nowStamp) {
        return std::nullopt;
    }
    const auto ahead = *date - nowStamp;
    return CatalogDuration(static_cast<CatalogDuration::rep>(ahead.count()));
}

CatalogDuration exponentialBackoff(int attempt)
{
    // A double holds every integer up to 2^53 exactly, so dividing the draw by this count gives
    // evenly spaced fractions with both 0 and 1 possible.
    constexpr std::uint64_t steps = std::uint64_t{1} << 53;
    // Each thread has its own seeded engine, so no lock is needed around the draw.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::uint64_t> distribution(0, steps);
    const double jitter = static_cast<double>(distribution(engine)) / static_cast<double>(steps) * 0.25;
    // Attempt 0 waits 1 to 1.25 s, attempt 3 waits 8 to 8.25 s. Once the power passes the limit,
    // the longest duration is returned instead of none.
    const double seconds = std::ldexp(1.0, attempt) + jitter;
    return fromSeconds(seconds).value_or(CatalogDuration::max());
}

} // namespace tessavane::TCGdexRetryAfterParser
