/*
 * Reads typed members out of JSON objects and reports mismatches as DecodingError. Lookup and
 * conversion are separate steps: required and optional find the member, and integer, number,
 * boolean, text and uuid check its type before converting. The requiredX and optionalX functions
 * chain the two. Nothing is coerced between kinds, so the text "5" is not a number and 1 is not a
 * boolean.
 */
#include "foundation/json/json_fields.h"

#include <cmath>
#include <limits>

namespace tessavane::JSONFields {
namespace {

JSONCoding::DecodingError wrongType(const char* expected, const char* key, Wording wording)
{
    return JSONCoding::DecodingError(std::string(expected) + (wording == Wording::colon ? ": " : " for ") + key);
}

} // namespace

// Returns a reference into the object, valid only while that member exists. Under Null::isValue a
// null is returned like any other value, and a typed reader then reports the wrong type instead of
// a missing key.
const nlohmann::json& required(const nlohmann::json& object, const char* key, Null null)
{
    if (!object.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    // find is used because operator[] on a const object requires the key to exist.
    const auto found = object.find(key);
    if (found == object.end() || (null == Null::isMissing && found->is_null())) {
        throw JSONCoding::DecodingError(std::string("Missing key: ") + key);
    }
    return *found;
}

// The pointer leads into the object and must not outlive the member. Null stands for absence, so a
// caller cannot tell a missing key from a null one.
const nlohmann::json* optional(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::int64_t integer(const nlohmann::json& value, const char* key, Wording wording)
{
    // nlohmann counts unsigned values as integers too, and its parser stores 5 as unsigned and -5
    // as signed. The signed case is taken first; the unsigned one needs a range check, since
    // 9223372036854775808 would not fit.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    throw wrongType("Expected an integer", key, wording);
}

std::int64_t wholeNumber(const nlohmann::json& value, const char* key, Wording wording)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is outside the signed range.
        constexpr double limit = 9223372036854775808.0;
        // The range is tested before the cast, because converting a double that does not fit is
        // undefined behaviour. The lower bound is inclusive, as -2^63 fits exactly. 3.0 gives 3,
        // while 3.5 and 1e300 are refused; NaN fails the first comparison.
        if (std::trunc(number) == number && number >= -limit && number < limit) {
            return static_cast<std::int64_t>(number);
        }
        throw wrongType("Expected an integer", key, wording);
    }
    return integer(value, key, wording);
}

double number(const nlohmann::json& value, const char* key, Wording wording)
{
    if (!value.is_number()) {
        throw wrongType("Expected a number", key, wording);
    }
    // Integers are accepted as well; beyond 2^53 they may be rounded to the nearest double.
    return value.get<double>();
}

bool boolean(const nlohmann::json& value, const char* key, Wording wording)
{
    if (!value.is_boolean()) {
        throw wrongType("Expected a boolean", key, wording);
    }
    return value.get<bool>();
}

std::string text(const nlohmann::json& value, const char* key, Wording wording)
{
    if (!value.is_string()) {
        throw wrongType("Expected a text", key, wording);
    }
    return value.get<std::string>();
}

UUID uuid(const nlohmann::json& value, const char* key)
{
    // A value that is not a string already fails in text with "Expected a text", so the message
    // below is only for strings that do not parse.
    if (const auto parsed = UUID::fromString(text(value, key))) {
        return *parsed;
    }
    throw JSONCoding::DecodingError(std::string("Invalid UUID for key: ") + key);
}

std::int64_t requiredInteger(const nlohmann::json& object, const char* key, Wording wording)
{
    return integer(required(object, key), key, wording);
}

double requiredNumber(const nlohmann::json& object, const char* key, Wording wording)
{
    return number(required(object, key), key, wording);
}

bool requiredBoolean(const nlohmann::json& object, const char* key, Wording wording)
{
    return boolean(required(object, key), key, wording);
}

std::string requiredText(const nlohmann::json& object, const char* key, Wording wording)
{
    return text(required(object, key), key, wording);
}

UUID requiredUUID(const nlohmann::json& object, const char* key)
{
    return uuid(required(object, key), key);
}

Timestamp requiredDate(const nlohmann::json& object, const char* key, Null null)
{
    // The choice for null matters here: isMissing reports the key by name, while isValue passes
    // the null on to decodeDate, whose message does not name the key.
    return JSONCoding::decodeDate(required(object, key, null));
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key, Wording wording)
{
    const auto* value = optional(object, key);
    // Only absence and null give an empty result. A member of the wrong type still throws, here
    // and in the other optional readers.
    return value ? std::optional(integer(*value, key, wording)) : std::nullopt;
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key, Wording wording)
{
    const auto* value = optional(object, key);
    return value ? std::optional(text(*value, key, wording)) : std::nullopt;
}

std::optional<double> optionalNumber(const nlohmann::json& object, const char* key, Wording wording)
{
    const auto* value = optional(object, key);
    return value ? std::optional(number(*value, key, wording)) : std::nullopt;
}

std::optional<bool> optionalBoolean(const nlohmann::json& object, const char* key, Wording wording)
{
    const auto* value = optional(object, key);
    return value ? std::optional(boolean(*value, key, wording)) : std::nullopt;
}

std::optional<Timestamp> optionalDate(const nlohmann::json& object, const char* key)
{
    const auto* value = optional(object, key);
    return value ? std::optional(JSONCoding::decodeDate(*value)) : std::nullopt;
}

void putDateIfPresent(nlohmann::json& object, const char* key, const std::optional<Timestamp>& value)
{
    // Without a value the object is left as it is, so a date already stored under the key stays.
    if (value) {
        object[key] = JSONCoding::encodeDate(*value);
    }
}

} // namespace tessavane::JSONFields
