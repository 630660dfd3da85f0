/*
 * Reads unsigned 64-bit JSON fields, required or optional, through one shared check, and turns
 * pixel counts into integers.
 */
#include "models/peer_link/peer_link_json.h"

#include "foundation/json/json_fields.h"

#include <cmath>
#include <string>

namespace tessavane::PeerLinkJSON {
namespace {

std::uint64_t unsignedFieldValue(const nlohmann::json& value, const char* key)
{
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    // A non-negative number may be stored as signed when the JSON was built from a signed value.
    // Negative numbers and fractions, even 3.0, end in the throw.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    throw JSONCoding::DecodingError(std::string("Expected an unsigned integer: ") + key);
}

} // namespace

std::uint64_t requiredUnsigned(const nlohmann::json& object, const char* key)
{
    return unsignedFieldValue(JSONFields::required(object, key), key);
}

std::optional<std::uint64_t> optionalUnsigned(const nlohmann::json& object, const char* key)
{
    const auto* value = JSONFields::optional(object, key);
    return value ? std::optional(unsignedFieldValue(*value, key)) : std::nullopt;
}

std::int64_t roundedPixels(double value)
{
    const double rounded = std::round(value);
    // 2^63 itself does not fit.
    if (!(rounded > -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
        return 0;
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace tessavane::PeerLinkJSON
