#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessavane {

// Reading and writing the members of stored JSON objects. Every failure is a JSONCoding::DecodingError naming the key.
namespace JSONFields {

// How a value of the wrong type is reported: "Expected an integer: key" or "Expected an integer for key".
enum class Wording { colon, forKey };

// Whether a JSON null under a required key counts as the key missing.
enum class Null { isValue, isMissing };

// Throws "Expected an object" when `object` is not one, "Missing key: <key>" when the key is absent.
const nlohmann::json& required(const nlohmann::json& object, const char* key, Null null = Null::isValue);
// None when the key is absent, holds null, or `object` is not an object.
const nlohmann::json* optional(const nlohmann::json& object, const char* key);

// Whole numbers that fit 64 signed bits; 1.5 and 2^63 are not integers.
std::int64_t integer(const nlohmann::json& value, const char* key, Wording wording = Wording::colon);
// As integer, and also a float whose fraction is zero (3.0); 3.5 is not a whole number.
std::int64_t wholeNumber(const nlohmann::json& value, const char* key, Wording wording = Wording::colon);
double number(const nlohmann::json& value, const char* key, Wording wording = Wording::colon);
bool boolean(const nlohmann::json& value, const char* key, Wording wording = Wording::colon);
std::string text(const nlohmann::json& value, const char* key, Wording wording = Wording::colon);
// A text holding a hyphenated UUID in either case; throws "Invalid UUID for key: <key>" for another text.
UUID uuid(const nlohmann::json& value, const char* key);

std::int64_t requiredInteger(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
double requiredNumber(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
bool requiredBoolean(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
std::string requiredText(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
UUID requiredUUID(const nlohmann::json& object, const char* key);
// Throws "Unrecognized date: <text>" for a value that is not a stamp.
Timestamp requiredDate(const nlohmann::json& object, const char* key, Null null = Null::isValue);

std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key,
                                            Wording wording = Wording::colon);
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key,
                                        Wording wording = Wording::colon);
std::optional<double> optionalNumber(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
std::optional<bool> optionalBoolean(const nlohmann::json& object, const char* key, Wording wording = Wording::colon);
std::optional<Timestamp> optionalDate(const nlohmann::json& object, const char* key);

// nlohmann's own conversion; its errors pass through unchanged.
template <typename Value> Value requiredValue(const nlohmann::json& object, const char* key)
{
    return required(object, key).get<Value>();
}

template <typename Value> std::optional<Value> optionalValue(const nlohmann::json& object, const char* key)
{
    const auto* value = optional(object, key);
    return value ? std::optional<Value>(value->get<Value>()) : std::nullopt;
}

// nlohmann's conversion with its failures reported as "Invalid value for key: <key>".
template <typename Value> Value converted(const nlohmann::json& value, const char* key)
{
    try {
        return value.get<Value>();
    } catch (const nlohmann::json::exception&) {
        throw JSONCoding::DecodingError(std::string("Invalid value for key: ") + key);
    }
}

// Into an existing field: null counts as missing, and conversion failures read "Invalid value for key: <key>".
template <typename Value> void decodeRequired(const nlohmann::json& object, const char* key, Value& field)
{
    field = converted<Value>(required(object, key, Null::isMissing), key);
}

// Absent and null both clear the field.
template <typename Value>
void decodeOptional(const nlohmann::json& object, const char* key, std::optional<Value>& field)
{
    const auto* value = optional(object, key);
    field = value ? std::optional<Value>(converted<Value>(*value, key)) : std::nullopt;
}

// Absent values leave the key out.
template <typename Value> void putIfPresent(nlohmann::json& object, const char* key, const std::optional<Value>& value)
{
    if (value) {
        object[key] = *value;
    }
}

void putDateIfPresent(nlohmann::json& object, const char* key, const std::optional<Timestamp>& value);

} // namespace JSONFields

} // namespace tessavane
