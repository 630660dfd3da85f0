/*
 * Converts candidate discovery sources to text and JSON and back by way of one table, so a source
 * written by either route has the same name. The JSON functions are free functions beside the
 * enum, where nlohmann looks them up.
 */
#include "models/recognition/candidate_discovery_source.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// The texts match the case names today but are separate literals: renaming a case must leave its
// text alone, or records stored under the old name no longer decode.
constexpr auto discoverySourceNames = enumNames<CandidateDiscoverySource>(
    {.what = "candidate discovery source"},
    {
        {CandidateDiscoverySource::collectorNumberAndTotal, "collectorNumberAndTotal"},
        {CandidateDiscoverySource::collectorNumber, "collectorNumber"},
        {CandidateDiscoverySource::setAndCollector, "setAndCollector"},
        {CandidateDiscoverySource::nameLike, "nameLike"},
        {CandidateDiscoverySource::nameFTS, "nameFTS"},
        {CandidateDiscoverySource::visualFallback, "visualFallback"},
        {CandidateDiscoverySource::onlineLookup, "onlineLookup"},
    });

} // namespace

std::string_view toString(CandidateDiscoverySource source)
{
    return discoverySourceNames.toString(source);
}

std::optional<CandidateDiscoverySource> candidateDiscoverySourceFromString(std::string_view text)
{
    return discoverySourceNames.fromString(text);
}

void to_json(nlohmann::json& json, CandidateDiscoverySource source)
{
    json = discoverySourceNames.encode(source);
}

// Unlike the text lookup, which returns none, a failed decode leaves by exception before the
// target is assigned.
void from_json(const nlohmann::json& json, CandidateDiscoverySource& source)
{
    source = discoverySourceNames.decode(json);
}

} // namespace tessavane
