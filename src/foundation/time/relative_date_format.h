#pragma once

#include <chrono>
#include <string>

namespace tessavane::RelativeDateFormat {

// `date` relative to `now` in words of the current locale, naming the moment where the language has a name for
// it ("now", "yesterday", "5 minutes ago", "in 2 hours"), in the largest whole unit that fits, units in full.
std::string named(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now);

} // namespace tessavane::RelativeDateFormat
