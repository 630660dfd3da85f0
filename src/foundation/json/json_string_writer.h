#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tessavane::JSONCoding {

// Appends `value` as a JSON string exactly as compactText and prettyText write one, "/" as "\/" included, without
// building a document: for writers that emit many members. Text that is not valid UTF-8 follows `invalidUTF8`, as
// in compactText.
void appendString(std::string& text, std::string_view value,
                  nlohmann::json::error_handler_t invalidUTF8 = nlohmann::json::error_handler_t::strict);

} // namespace tessavane::JSONCoding
