/*
 * One function serves both bases: it splits off the sign, prints magnitudes below the base as
 * whole bytes, divides larger ones down to a fitting unit, and then trims the formatted number.
 */
#include "foundation/text/byte_count_format.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace tessavane::ByteCountFormat {
namespace {

constexpr std::array<const char*, 5> largerUnits{"KB", "MB", "GB", "TB", "PB"};

int fractionDigitsFor(std::size_t unitIndex)
{
    return unitIndex == 0 ? 0 : unitIndex == 1 ? 1 : 2;
}

std::string withoutTrailingZeros(std::string number)
{
    // Without this check a whole number would lose its own zeros, and "100" would become "1".
    if (number.find('.') == std::string::npos) {
        return number;
    }
    while (number.back() == '0') {
        number.pop_back();
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    return number;
}

std::string grouped(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Working from the right keeps the remaining positions valid after each insertion: "1023"
    // takes its comma at position 1 and becomes "1,023".
    for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3) {
        digits.insert(static_cast<std::size_t>(position), ",");
    }
    return digits;
}

std::string byteCountFormatted(std::int64_t bytes, double base)
{
    if (bytes == 0) {
        return "Zero KB";
    }
    const std::string sign = bytes < 0 ? "-" : "";
    // Unsigned negation is defined even for the smallest int64_t, whose magnitude does not fit the
    // signed type.
    const std::uint64_t magnitude =
        bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    if (static_cast<double>(magnitude) < base) {
        return sign + grouped(magnitude) + (magnitude == 1 ? " byte" : " bytes");
    }
    double value = static_cast<double>(magnitude) / base;
    std::size_t unit = 0;
    // A value that rounds up to the next unit is shown in that unit ("1 MB", never "1000 KB").
    while (unit + 1 < largerUnits.size()) {
        // Tests the value as rounded for this unit: with base 1000, 999600 bytes are 999.6 KB,
        // which rounds to 1000, so the value moves on to 0.9996 MB and prints as "1 MB".
        const double scale = std::pow(10.0, fractionDigitsFor(unit));
        if (std::round(value * scale) / scale < base) {
            break;
        }
        value /= base;
        ++unit;
    }
    const auto number = fmt::format("{:.{}f}", value, fractionDigitsFor(unit));
    return sign + withoutTrailingZeros(number) + " " + largerUnits[unit];
}

} // namespace

std::string memory(std::int64_t bytes)
{
    return byteCountFormatted(bytes, 1024.0);
}

std::string file(std::int64_t bytes)
{
    return byteCountFormatted(bytes, 1000.0);
}

} // namespace tessavane::ByteCountFormat
