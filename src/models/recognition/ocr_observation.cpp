/*
 * Builds a card's reading result from its observations, and hashes and converts both types to and
 * from JSON. `fromObservations` derives the combined text and the average once; after that they
 * are ordinary stored fields, which the reader takes as written and does not recompute. Code that
 * changes the observations of a finished result therefore has to bring both up to date itself.
 * Set-aside footer lines are not filled in by `fromObservations`.
 */
#include "models/recognition/ocr_observation.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"
#include "models/recognition/recognition_record_hashing.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane {

OCRCardResult OCRCardResult::fromObservations(std::vector<OCRObservation> observations)
{
    OCRCardResult result;
    double confidenceSum = 0;
    for (std::size_t index = 0; index < observations.size(); ++index) {
        // The separator goes before every text but the first, so "A" and "B" give "A", a line feed
        // and "B", with none at the end.
        if (index > 0) {
            result.combinedText += '\n';
        }
        result.combinedText += observations[index].text;
        confidenceSum += observations[index].confidence;
    }
    // Guards against dividing zero by zero, which would give NaN; the average then keeps its
    // default 0. Confidences 0.9 and 0.6 average to 0.75.
    if (!observations.empty()) {
        result.averageConfidence = confidenceSum / static_cast<double>(observations.size());
    }
    // Moved only now, because the loop and the division above still read the list.
    result.observations = std::move(observations);
    return result;
}

std::size_t OCRObservation::hashValue() const
{
    HashCombiner combiner;
    combiner.add(text).add(confidence).add(x).add(y).add(width).add(height);
    combiner.add(RecognitionRecordHashing::storedName(sourceRegion));
    return combiner.value();
}

std::size_t OCRCardResult::hashValue() const
{
    HashCombiner combiner;
    // The length goes in ahead of the elements to mark where the list ends and the next fields
    // begin.
    combiner.add(observations.size());
    for (const auto& observation : observations) {
        combiner.addHash(observation.hashValue());
    }
    combiner.add(combinedText).add(averageConfidence);
    combiner.add(setAsideFooterLines.size());
    for (const auto& line : setAsideFooterLines) {
        combiner.add(line);
    }
    return combiner.value();
}

void to_json(nlohmann::json& json, const OCRObservation& observation)
{
    json = nlohmann::json::object();
    json["text"] = observation.text;
    json["confidence"] = observation.confidence;
    json["x"] = observation.x;
    json["y"] = observation.y;
    json["width"] = observation.width;
    json["height"] = observation.height;
    JSONFields::putIfPresent(json, "sourceRegion", observation.sourceRegion);
}

void from_json(const nlohmann::json& json, OCRObservation& observation)
{
    observation.text = JSONFields::requiredText(json, "text");
    observation.confidence = JSONFields::requiredNumber(json, "confidence");
    observation.x = JSONFields::requiredNumber(json, "x");
    observation.y = JSONFields::requiredNumber(json, "y");
    observation.width = JSONFields::requiredNumber(json, "width");
    observation.height = JSONFields::requiredNumber(json, "height");
    observation.sourceRegion = JSONFields::optionalValue<CardOCRRegionKind>(json, "sourceRegion");
}

void to_json(nlohmann::json& json, const OCRCardResult& result)
{
    json = nlohmann::json::object();
    json["observations"] = result.observations;
    json["combinedText"] = result.combinedText;
    json["averageConfidence"] = result.averageConfidence;
    if (!result.setAsideFooterLines.empty()) {
        json["setAsideFooterLines"] = result.setAsideFooterLines;
    }
}

void from_json(const nlohmann::json& json, OCRCardResult& result)
{
    const auto& observations = JSONFields::required(json, "observations");
    // Checked before converting so that a wrong type is reported as a DecodingError; nlohmann's
    // own conversion would throw its own exception type.
    if (!observations.is_array()) {
        throw JSONCoding::DecodingError("Expected a list for observations");
    }
    result.observations = observations.get<std::vector<OCRObservation>>();
    result.combinedText = JSONFields::requiredText(json, "combinedText");
    result.averageConfidence = JSONFields::requiredNumber(json, "averageConfidence");
    // The key may be absent, so lines left in a reused result have to be dropped first.
    result.setAsideFooterLines.clear();
    if (const auto* lines = JSONFields::optional(json, "setAsideFooterLines"); lines && !lines->is_null()) {
        // The array test must come first: nlohmann iterates an object's values and treats a single
        // value as one element, so a lone text would pass the element test.
        if (!lines->is_array() || !std::ranges::all_of(*lines, [](const auto& line) { return line.is_string(); })) {
            throw JSONCoding::DecodingError("Expected a list of texts for setAsideFooterLines");
        }
        result.setAsideFooterLines = lines->get<std::vector<std::string>>();
    }
}

} // namespace tessavane
