/*
 * Grades a numeric match score into a confidence level and converts that level to and from text
 * and JSON. Grading is a chain of falling thresholds, while the text and JSON functions all go
 * through one name table, so a spelling changed there changes what is written and what is accepted
 * together.
 */
#include "models/recognition/scan_lookup_confidence.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr auto scanLookupConfidenceTexts =
    enumNames<ScanLookupConfidence>({"scan lookup confidence"}, {
                                                                    {ScanLookupConfidence::exact, "exact"},
                                                                    {ScanLookupConfidence::high, "high"},
                                                                    {ScanLookupConfidence::medium, "medium"},
                                                                    {ScanLookupConfidence::low, "low"},
                                                                    {ScanLookupConfidence::unresolved, "unresolved"},
                                                                });

} // namespace

std::string_view toString(ScanLookupConfidence value)
{
    return scanLookupConfidenceTexts.toString(value, "unresolved");
}

std::optional<ScanLookupConfidence> scanLookupConfidenceFromString(std::string_view text)
{
    return scanLookupConfidenceTexts.fromString(text);
}

ScanLookupConfidence scanLookupConfidenceFrom(double score, bool hasCollectorNumber, std::int64_t)
{
    // A score of 0.95 without a collector number fails this test but passes the next one, giving
    // high; 0.90 with a collector number gives high too.
    if (score >= 0.92 && hasCollectorNumber) {
        return ScanLookupConfidence::exact;
    }
    if (score >= 0.85) {
        return ScanLookupConfidence::high;
    }
    if (score >= 0.65) {
        return ScanLookupConfidence::medium;
    }
    if (score >= 0.35) {
        return ScanLookupConfidence::low;
    }
    // A NaN score also ends here, because each comparison with it is false.
    return ScanLookupConfidence::unresolved;
}

void to_json(nlohmann::json& json, ScanLookupConfidence value)
{
    json = scanLookupConfidenceTexts.encode(value);
}

void from_json(const nlohmann::json& json, ScanLookupConfidence& value)
{
    value = scanLookupConfidenceTexts.decode(json);
}

} // namespace tessavane
