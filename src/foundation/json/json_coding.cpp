#include "foundation/json/json_coding.h"

#include "foundation/errors/app_error.h"

#include <cmath>

namespace tessavane::JSONCoding {
namespace {

void rejectNonFiniteNumbers(const nlohmann::json& value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw std::invalid_argument("JSON cannot encode a non-finite number");
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            rejectNonFiniteNumbers(element);
        }
    }
}

} // namespace

std::string compactText(const nlohmann::json& value, nlohmann::json::error_handler_t invalidUTF8)
{
    auto text = value.dump(-1, ' ', false, invalidUTF8);
    // Outside strings the compact form has no "/", and inside them nlohmann leaves it bare.
    if (text.find('/') == std::string::npos) {
        return text;
    }
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '/') {
            escaped += '\\';
        }
        escaped += character;
    }
    return escaped;
}

std::string encodeToString(const nlohmann::json& value)
{
    rejectNonFiniteNumbers(value);
    try {
        return compactText(value);
    } catch (const nlohmann::json::type_error&) {
        throw AppError::malformedProviderResponse("local");
    }
}

nlohmann::json encodeDate(Timestamp instant)
{
    return ISO8601::string(instant);
}

Timestamp decodeDate(const nlohmann::json& value)
{
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    const auto parsed = ISO8601::date(text);
    if (!parsed) {
        throw DecodingError("Unrecognized date: " + text);
    }
    return *parsed;
}

nlohmann::json parse(std::string_view text)
{
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
}

} // namespace tessavane::JSONCoding
