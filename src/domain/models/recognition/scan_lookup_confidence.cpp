/*
 * Ties each lookup confidence to its stored text through one table that both functions share, so a
 * level added there is known to writing and reading alike.
 */
#include "domain/models/recognition/scan_lookup_confidence.h"

#include "foundation/json/enum_names.h"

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
    // A value the table does not list is written as "unresolved", the least firm level, so it
    // never passes for a resolved card. Reading has no such default and reports unknown text as an
    // empty optional.
    return scanLookupConfidenceTexts.toString(value, "unresolved");
}

std::optional<ScanLookupConfidence> scanLookupConfidenceFromString(std::string_view text)
{
    return scanLookupConfidenceTexts.fromString(text);
}

} // namespace tessavane
