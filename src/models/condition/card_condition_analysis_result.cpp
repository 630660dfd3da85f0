/*
 * Turns a suggested condition range and the stage timings of a run into JSON text and back. Both
 * decoders pass a lambda to decodedOrNone, which parses the text, runs the lambda on the document
 * and turns decoding failures into none. The timings use one key table for writing and reading.
 */
#include "models/condition/card_condition_analysis_result.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {

namespace {

using Json = nlohmann::json;

RawCardCondition decodedCondition(const Json& object, const char* key)
{
    return decodeRawCardCondition(JSONFields::requiredText(object, key));
}

// Pairs a JSON key with a pointer to the member it belongs to, so one loop can write or read every
// timing.
struct TimingKey {
    const char* key;
    double ConditionStageTimings::*field;
};

// A new timing needs a row here and a larger array size; decoding then requires its key as well,
// even from text stored earlier.
constexpr std::array<TimingKey, 7> timingKeys{{
    {"normalizationMS", &ConditionStageTimings::normalizationMS},
    {"centeringMS", &ConditionStageTimings::centeringMS},
    {"cornersMS", &ConditionStageTimings::cornersMS},
    {"edgesMS", &ConditionStageTimings::edgesMS},
    {"surfaceMS", &ConditionStageTimings::surfaceMS},
    {"fusionMS", &ConditionStageTimings::fusionMS},
    {"totalMS", &ConditionStageTimings::totalMS},
}};

// Decoding failures of any kind read as none.
template <typename Decode> auto decodedOrNone(std::string_view jsonText, Decode decode)
{
    using Record = decltype(decode(Json()));
    // With exceptions turned off, malformed text comes back as a discarded value, which must be
    // caught before decode runs.
    const Json document = Json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        return std::optional<Record>();
    }
    // Only these two exception kinds become none; others, such as a failed allocation, reach the
    // caller.
    try {
        return std::optional<Record>(decode(document));
    } catch (const JSONCoding::DecodingError&) {
        return std::optional<Record>();
    } catch (const nlohmann::json::exception&) {
        return std::optional<Record>();
    }
}

} // namespace

std::string encodeSuggestedConditionRange(const SuggestedConditionRange& range)
{
    return JSONCoding::encodeToString({{"minimum", std::string(toString(range.minimum))},
                                       {"maximum", std::string(toString(range.maximum))},
                                       {"allowMint", range.allowMint}});
}

std::optional<SuggestedConditionRange> decodeSuggestedConditionRange(std::string_view jsonText)
{
    return decodedOrNone(jsonText, [](const Json& json) {
        // Values go to members by position, and both conditions have the same type, so swapping
        // them would still compile.
        return SuggestedConditionRange{decodedCondition(json, "minimum"), decodedCondition(json, "maximum"),
                                       JSONFields::requiredBoolean(json, "allowMint")};
    });
}

std::string encodeConditionStageTimings(const ConditionStageTimings& timings)
{
    Json json = Json::object();
    for (const auto& [key, field] : timingKeys) {
        json[key] = timings.*field;
    }
    return JSONCoding::encodeToString(json);
}

std::optional<ConditionStageTimings> decodeConditionStageTimings(std::string_view jsonText)
{
    return decodedOrNone(jsonText, [](const Json& json) {
        ConditionStageTimings timings;
        for (const auto& [key, field] : timingKeys) {
            timings.*field = JSONFields::requiredNumber(json, key);
        }
        return timings;
    });
}

} // namespace tessavane
