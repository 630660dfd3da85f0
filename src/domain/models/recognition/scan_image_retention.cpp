/*
 * Converts the image retention choices to and from their text names by scanning one small table in
 * either direction.
 */
#include "domain/models/recognition/scan_image_retention.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<ScanImageRetention, std::string_view>, 4> names{{
    {ScanImageRetention::always, "always"},
    {ScanImageRetention::confirmedOnly, "confirmedOnly"},
    {ScanImageRetention::unidentifiedOnly, "unidentifiedOnly"},
    {ScanImageRetention::never, "never"},
}};

} // namespace

std::string_view toString(ScanImageRetention value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    // Reached only by a value without a row; the result is an empty view.
    return {};
}

std::optional<ScanImageRetention> scanImageRetentionFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        // Compares byte for byte, so "confirmedonly" does not match "confirmedOnly" and gives an
        // empty optional.
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
