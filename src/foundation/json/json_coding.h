#pragma once

#include "foundation/time/iso8601.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tessavane {

// The program's JSON conventions: sorted keys (nlohmann's default object), compact output, ISO-8601 dates.
namespace JSONCoding {

class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact text with sorted keys. Throws AppError.malformedProviderResponse("local") for text that is not
// valid UTF-8, and DecodingError-free std::invalid_argument for numbers JSON cannot hold (NaN, infinity).
std::string encodeToString(const nlohmann::json& value);

nlohmann::json encodeDate(Timestamp instant);
// Throws DecodingError "Unrecognized date: <text>" for empty or unparsable text.
Timestamp decodeDate(const nlohmann::json& value);

// Parses text; throws DecodingError with the parser's message on malformed input.
nlohmann::json parse(std::string_view text);

} // namespace JSONCoding

} // namespace tessavane
