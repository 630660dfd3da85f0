/*
 * Reads a stored schema version strictly, falling back to 1 whenever the text is not entirely a
 * number that fits.
 */
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <charconv>

namespace tessavane {

std::int64_t InstalledCatalogIdentity::parseSchemaVersion(const std::optional<std::string>& stored)
{
    if (!stored || stored->empty()) {
        return 1;
    }
    std::string_view text = *stored;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes neither a "+" nor blanks; a lone sign or a sign followed by another sign is refused here.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return 1;
    }
    std::uint64_t magnitude = 0;
    // The end pointer must reach the end of the text, otherwise "12a" would pass as 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return 1;
    }
    constexpr std::uint64_t largest = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        // The negative range reaches one further than the positive. A magnitude of
        // 9223372036854775808 has no positive int64 form to negate, so INT64_MIN is returned
        // directly.
        if (magnitude > largest + 1) {
            return 1;
        }
        return magnitude == largest + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > largest) {
        return 1;
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace tessavane
