/*
 * Converts the image retention setting to and from its stored text through one constexpr name
 * table, so that writing and reading share the same spellings. A separate fixed list hands out the
 * cases for callers that need to go through them.
 */
#include "models/recognition/scan_image_retention.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto scanImageRetentionNames =
    enumNames<ScanImageRetention>({}, {
                                          {ScanImageRetention::always, "always"},
                                          {ScanImageRetention::confirmedOnly, "confirmedOnly"},
                                          {ScanImageRetention::unidentifiedOnly, "unidentifiedOnly"},
                                          {ScanImageRetention::never, "never"},
                                      });

} // namespace

std::string_view toString(ScanImageRetention value)
{
    return scanImageRetentionNames.toString(value);
}

std::optional<ScanImageRetention> scanImageRetentionFromString(std::string_view text)
{
    return scanImageRetentionNames.fromString(text);
}

const std::array<ScanImageRetention, 4>& allScanImageRetentions()
{
    // Static storage keeps the returned reference valid after the call. A new case has to be added
    // here and to the name table as well.
    static constexpr std::array<ScanImageRetention, 4> cases{
        ScanImageRetention::always, ScanImageRetention::confirmedOnly, ScanImageRetention::unidentifiedOnly,
        ScanImageRetention::never};
    return cases;
}

} // namespace tessavane
