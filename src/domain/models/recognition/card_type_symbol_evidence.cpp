/*
 * Converts header type symbol evidence to and from JSON and hashes it. The status enum has one
 * name table, which toString, the text lookup and its JSON pair all use; the evidence functions
 * reach that same table when they come to the status field. The equality in the header is
 * defaulted and follows the fields by itself, but a new field has to be added by hand to to_json,
 * from_json and hashValue.
 */
#include "domain/models/recognition/card_type_symbol_evidence.h"

#include "domain/models/recognition/recognition_record_hashing.h"
#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// These texts are the stored form of the status, so evidence written under an old text would no
// longer decode after one is changed.
constexpr auto headerTypeSymbolStatusNames = enumNames<HeaderTypeSymbolStatus>(
    {.what = "header type symbol status"}, {
                                               {HeaderTypeSymbolStatus::detected, "detected"},
                                               {HeaderTypeSymbolStatus::typeSymbolUnavailable, "typeSymbolUnavailable"},
                                               {HeaderTypeSymbolStatus::multipleSymbols, "multipleSymbols"},
                                               {HeaderTypeSymbolStatus::layoutUnsupported, "layoutUnsupported"},
                                           });

constexpr auto cardTypeSymbolEvidenceForKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(HeaderTypeSymbolStatus status)
{
    return headerTypeSymbolStatusNames.toString(status);
}

std::optional<HeaderTypeSymbolStatus> headerTypeSymbolStatusFromString(std::string_view text)
{
    return headerTypeSymbolStatusNames.fromString(text);
}

void to_json(nlohmann::json& json, HeaderTypeSymbolStatus status)
{
    json = headerTypeSymbolStatusNames.encode(status);
}

void from_json(const nlohmann::json& json, HeaderTypeSymbolStatus& status)
{
    status = headerTypeSymbolStatusNames.decode(json);
}

void to_json(nlohmann::json& json, const CardTypeSymbolEvidence& evidence)
{
    // Starts from a fresh object, so keys the target held before do not survive.
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "detectedType", evidence.detectedType);
    json["confidence"] = evidence.confidence;
    json["cropQuality"] = evidence.cropQuality;
    json["x"] = evidence.x;
    json["y"] = evidence.y;
    json["width"] = evidence.width;
    json["height"] = evidence.height;
    json["status"] = evidence.status;
    JSONFields::putIfPresent(json, "classification", evidence.classification);
}

// Fills the target field by field, so a failure leaves the earlier fields already overwritten: a
// throw at "width" comes after detectedType, confidence, cropQuality, x and y have been replaced.
// Decode into a temporary where the old evidence must survive.
void from_json(const nlohmann::json& json, CardTypeSymbolEvidence& evidence)
{
    evidence.detectedType = JSONFields::optionalValue<PokemonTypeClassification>(json, "detectedType");
    evidence.confidence = JSONFields::requiredNumber(json, "confidence", cardTypeSymbolEvidenceForKey);
    evidence.cropQuality = JSONFields::requiredNumber(json, "cropQuality", cardTypeSymbolEvidenceForKey);
    evidence.x = JSONFields::requiredNumber(json, "x", cardTypeSymbolEvidenceForKey);
    evidence.y = JSONFields::requiredNumber(json, "y", cardTypeSymbolEvidenceForKey);
    evidence.width = JSONFields::requiredNumber(json, "width", cardTypeSymbolEvidenceForKey);
    evidence.height = JSONFields::requiredNumber(json, "height", cardTypeSymbolEvidenceForKey);
    evidence.status = JSONFields::requiredValue<HeaderTypeSymbolStatus>(json, "status");
    evidence.classification = JSONFields::optionalValue<DetectedTypeClassification>(json, "classification");
}

std::size_t CardTypeSymbolEvidence::hashValue() const
{
    HashCombiner combiner;
    combiner.add(RecognitionRecordHashing::storedName(detectedType)).add(confidence).add(cropQuality);
    // The status goes in by name, so reordering the enumerators does not change what it
    // contributes.
    combiner.add(x).add(y).add(width).add(height).add(toString(status));
    RecognitionRecordHashing::addDetection(combiner, classification);
    return combiner.value();
}

} // namespace tessavane
