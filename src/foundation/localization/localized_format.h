#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessavane {

using FormatArgument = std::variant<std::int64_t, std::string>;

// Fills a format in the manner of the strings table's texts: "%lld", "%ld" and "%d" take a 64-bit integer,
// written with the current locale's digits and grouping; "%@" takes a text; "%1$lld" and "%2$@" name their
// argument by position; "%%" is a percent sign. Arguments are taken in the order of the specifiers.
// A specifier whose argument is missing or of the other kind stays in the text as written, so the caller can
// notice it; any other "%" sequence is kept unchanged.
std::string formatLocalized(std::string_view format, const std::vector<FormatArgument>& arguments);

// A count in the current locale ("1,234" in English).
std::string formatLocalizedInteger(std::int64_t value);

} // namespace tessavane
