#pragma once

#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The strict reading shared by the footer identity records: a null under a required key counts as missing, and a
// whole-number field takes only whole numbers (198 or 198.0, never 198.5).
namespace FooterIdentityJSON {

std::string requiredText(const nlohmann::json& object, const char* key);
double requiredNumber(const nlohmann::json& object, const char* key);
bool requiredBoolean(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> optionalWholeNumber(const nlohmann::json& object, const char* key);

template <typename Enum> Enum requiredEnum(const nlohmann::json& object, const char* key)
{
    return JSONFields::required(object, key, JSONFields::Null::isMissing).get<Enum>();
}

// Numbers hash by value, so 0 and -0, which compare equal, hash alike.
inline void addNumber(HashCombiner& combiner, double value)
{
    combiner.add(value == 0 ? 0.0 : value);
}

inline void addOptionalNumber(HashCombiner& combiner, const std::optional<double>& value)
{
    combiner.add(value.has_value());
    if (value) {
        addNumber(combiner, *value);
    }
}

} // namespace FooterIdentityJSON

} // namespace tessavane
