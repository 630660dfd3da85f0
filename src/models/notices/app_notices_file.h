#pragma once

#include "models/notices/app_notice.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The notices file: one JSON array of notices, compact with sorted keys and "/" escaped, upper-case ids, dates in
// UTC to the whole second, and no "destination" key for a notice without one.
namespace AppNoticesFile {

// Throws nlohmann's type_error for text that is not valid UTF-8.
std::string encode(const std::vector<AppNotice>& notices);

// The whole list or nothing: throws JSONCoding::DecodingError for malformed JSON, a missing required key, a value
// of the wrong type, an unknown category, severity or destination, or a date that is not a whole-second
// ISO-8601 date-time.
std::vector<AppNotice> decode(std::string_view bytes);

// A date-time "yyyy-MM-ddTHH:mm:ss" followed by "Z" or a "±HH:MM" offset, nothing else; none otherwise.
std::optional<Timestamp> date(std::string_view text);

} // namespace AppNoticesFile

} // namespace tessavane
