/*
 * Reads single fields of the footer identity records, first fetching the value under its key and
 * then checking its type, with failures naming the key.
 */
#include "models/recognition/footer_identity_json.h"

#include <cmath>
#include <limits>

namespace tessavane::FooterIdentityJSON {

namespace {

// The required readers here fetch through this function, which keeps their treatment of null the
// same.
const nlohmann::json& footerIdentityRequired(const nlohmann::json& object, const char* key)
{
    return JSONFields::required(object, key, JSONFields::Null::isMissing);
}

} // namespace

std::string requiredText(const nlohmann::json& object, const char* key)
{
    return JSONFields::text(footerIdentityRequired(object, key), key);
}

double requiredNumber(const nlohmann::json& object, const char* key)
{
    return JSONFields::number(footerIdentityRequired(object, key), key);
}

bool requiredBoolean(const nlohmann::json& object, const char* key)
{
    return JSONFields::boolean(footerIdentityRequired(object, key), key);
}

std::optional<std::int64_t> optionalWholeNumber(const nlohmann::json& object, const char* key)
{
    const auto* value = JSONFields::optional(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // 2^63 itself does not fit, hence the strict upper bound.
        constexpr double limit = 9223372036854775808.0;
        // The range has to be checked before the cast, since converting a double outside the
        // target's range is undefined. The lower bound is inclusive because -2^63 does fit: 198.0
        // becomes 198, while 1e300 is whole but throws.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -limit && number < limit) {
            return static_cast<std::int64_t>(number);
        }
        throw JSONCoding::DecodingError(std::string("Expected an integer: ") + key);
    }
    return JSONFields::integer(*value, key);
}

} // namespace tessavane::FooterIdentityJSON
