#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

using Timestamp = std::chrono::system_clock::time_point;

// The one formatter and parser of stored time stamps: UTC with milliseconds when written, lenient when read.
namespace ISO8601 {

std::string string(Timestamp instant);
std::string nowString();
// Accepts stamps with or without fractional seconds, then plain days ("2024-05-01", "2024/05/01") at UTC midnight.
std::optional<Timestamp> date(std::optional<std::string_view> text);
std::optional<std::string> calendarString(std::optional<Timestamp> instant);
// A stored "yyyy-MM-dd" day as midnight of the user's own time zone.
std::optional<Timestamp> localDay(std::optional<std::string_view> text);

} // namespace ISO8601

namespace DisplayDate {
// The Gregorian year of the instant in the current time zone.
std::optional<std::string> year(std::optional<Timestamp> instant);
} // namespace DisplayDate

} // namespace tessavane
