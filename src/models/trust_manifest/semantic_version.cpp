/*
 * Reads a version of one to three dot-separated integers from the first space-separated word of a
 * text. Missing components are zero, so "1.2 beta" gives 1, 2, 0, while "1.2.3-beta" gives none
 * because "3-beta" is no integer.
 */
#include "models/trust_manifest/semantic_version.h"

#include <limits>
#include <vector>

namespace tessavane {
namespace {

std::vector<std::string_view> pieces(std::string_view text, char separator)
{
    std::vector<std::string_view> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without the minimum, a missing separator would make the next start wrap to zero and the
        // loop run on.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        // Empty pieces are skipped, so "1..2" splits into "1" and "2".
        if (end > start) {
            found.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return found;
}

// Decimal digits with an optional leading sign, within the signed 64-bit range.
std::optional<std::int64_t> integer(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (const char character : text) {
        if (character < '0' || character > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(character - '0');
        // Tested before multiplying, so the magnitude cannot pass the limit. For a limit ending in
        // 5807, a last digit 7 still fits and 8 does not.
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // The lowest value is returned directly, as its magnitude has no positive signed
        // counterpart to negate.
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text)
{
    const auto words = pieces(text, ' ');
    // A text of spaces only has no words; it is used whole and then fails as an integer.
    const std::string_view word = words.empty() ? text : words.front();
    const auto components = pieces(word, '.');
    if (components.empty() || components.size() > 3) {
        return std::nullopt;
    }
    std::int64_t numbers[3] = {0, 0, 0};
    for (std::size_t index = 0; index < components.size(); ++index) {
        const auto number = integer(components[index]);
        if (!number) {
            return std::nullopt;
        }
        numbers[index] = *number;
    }
    return SemanticVersion{numbers[0], numbers[1], numbers[2]};
}

} // namespace tessavane
