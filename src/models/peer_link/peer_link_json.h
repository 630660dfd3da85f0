#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace tessavane::PeerLinkJSON {

// The link's field readers beside JSONFields; each throws JSONCoding::DecodingError naming the key. An optional key
// holding null reads as absent.
std::uint64_t requiredUnsigned(const nlohmann::json& object, const char* key);
std::optional<std::uint64_t> optionalUnsigned(const nlohmann::json& object, const char* key);

// A pixel count rounded half away from zero; values outside the signed 64-bit range or NaN give 0.
std::int64_t roundedPixels(double value);

} // namespace tessavane::PeerLinkJSON
