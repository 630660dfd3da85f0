#pragma once

#include "foundation/time/iso8601.h"

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessavane {

// The program's JSON conventions: sorted keys (nlohmann's default object), compact output, ISO-8601 dates.
namespace JSONCoding {

class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact text with sorted keys and "/" written as "\/", as the system's encoder writes it (nlohmann never
// escapes it). Texts that are not valid UTF-8 follow `invalidUTF8`: strict throws nlohmann's type_error, replace
// writes U+FFFD in place of each bad sequence.
std::string compactText(const nlohmann::json& value,
                        nlohmann::json::error_handler_t invalidUTF8 = nlohmann::json::error_handler_t::strict);

// compactText, refusing what JSON cannot hold. Throws AppError::malformedProviderResponse("local") for text that is not
// valid UTF-8, and DecodingError-free std::invalid_argument for numbers JSON cannot hold (NaN, infinity).
std::string encodeToString(const nlohmann::json& value);

nlohmann::json encodeDate(Timestamp instant);
// Throws DecodingError "Unrecognized date: <text>" for empty or unparsable text.
Timestamp decodeDate(const nlohmann::json& value);

// Containers one inside another (the outermost counts 1) beyond which JSON from outside is refused: more than any
// document of the program needs, few enough that the library's recursive walks (comparison, writing) stay shallow.
inline constexpr int maximumDepth = 64;

// The one reader of JSON text from outside (files, servers, peers). Throws DecodingError with the parser's message on
// malformed input, and "JSON nested deeper than <limit> levels" for deeper input, refused before any of it is built.
// JSON arriving in pieces, or too large to hold whole, goes through JSONArrayStream instead.
nlohmann::json parse(std::string_view text, int depthLimit = maximumDepth);
// As parse, none where parse throws.
std::optional<nlohmann::json> parseIfValid(std::string_view text, int depthLimit = maximumDepth);

// Sees each value as it is read: the library's parse event, its depth (the members of the outermost container at 1)
// and the value; returning false leaves it out of the document, so a large part can go straight into another form.
using ParseFilter = std::function<bool(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed)>;
// As parse, reading the text from `input` as it goes instead of holding it whole; a container deeper than the limit
// is refused when it opens. DecodingError thrown by the filter comes out as it is.
nlohmann::json parse(std::istream& input, int depthLimit, const ParseFilter& filter);

} // namespace JSONCoding

} // namespace tessavane
