/*
 * Moves type-symbol evidence between its structs and JSON and hashes it. Three name tables turn
 * enumerations into text and back, and small rectangle helpers serve both the region conversion
 * and its hash. The evidence conversion hands its crop fields to TypeSymbolCropFields and reaches
 * the region and the candidates through their own overloads here, so a change to either shape
 * alters stored evidence as well. Reading fills the target field by field and throws at the first
 * bad key, which leaves earlier fields already overwritten. No state is shared beyond the constant
 * tables.
 */
#include "models/recognition/card_type_symbol_evidence.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"
#include "models/recognition/type_symbol_crop_fields.h"

#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

// Encoding and decoding share this one table, so whatever text is written can be read back.
// Changing a text here makes records stored under the old one fail to decode.
constexpr auto headerTypeSymbolStatusNames = enumNames<HeaderTypeSymbolStatus>(
    {.what = "header type symbol status"}, {
                                               {HeaderTypeSymbolStatus::detected, "detected"},
                                               {HeaderTypeSymbolStatus::typeSymbolUnavailable, "typeSymbolUnavailable"},
                                               {HeaderTypeSymbolStatus::multipleSymbols, "multipleSymbols"},
                                               {HeaderTypeSymbolStatus::layoutUnsupported, "layoutUnsupported"},
                                           });

constexpr auto headerTypeSymbolLayoutProfileNames = enumNames<HeaderTypeSymbolLayoutProfile>(
    {.what = "header type symbol layout profile"},
    {
        {HeaderTypeSymbolLayoutProfile::pokemonStandardHP, "pokemonStandardHP"},
        {HeaderTypeSymbolLayoutProfile::energyHeader, "energyHeader"},
        {HeaderTypeSymbolLayoutProfile::unknownCautious, "unknownCautious"},
    });

constexpr auto cardTypeSymbolSourceNames = enumNames<CardTypeSymbolSource>(
    {.what = "card type symbol source"}, {
                                             {CardTypeSymbolSource::headerRowSymbol, "headerRowSymbol"},
                                             {CardTypeSymbolSource::centerDiagnostic, "centerDiagnostic"},
                                         });

constexpr auto cardTypeSymbolEvidenceForKey = JSONFields::Wording::forKey;

// A rectangle at 0.8, 0.05 sized 0.1 by 0.06 becomes [[0.8, 0.05], [0.1, 0.06]]: origin first,
// then size, the order symbolEvidenceRect reads back.
nlohmann::json symbolEvidenceRectJSON(const NormalizedRect& rect)
{
    return nlohmann::json::array(
        {nlohmann::json::array({rect.x, rect.y}), nlohmann::json::array({rect.width, rect.height})});
}

const nlohmann::json& symbolEvidencePair(const nlohmann::json& value, const char* key)
{
    // The array and size tests must come before the indexing: a const JSON array does no bounds
    // check, and indexing a non-array would raise the library's own error instead of
    // DecodingError. Integers count as numbers, so [0, 1] passes.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw JSONCoding::DecodingError(std::string("Expected [[x, y], [width, height]] for key ") + key);
    }
    return value;
}

// A flat [x, y, width, height] fails on its size of four; a flat [0.1, 0.2] gets past the outer
// check but fails in symbolEvidencePair, since 0.1 is not an array.
NormalizedRect symbolEvidenceRect(const nlohmann::json& value, const char* key)
{
    if (!value.is_array() || value.size() != 2) {
        throw JSONCoding::DecodingError(std::string("Expected [[x, y], [width, height]] for key ") + key);
    }
    const auto& origin = symbolEvidencePair(value[0], key);
    const auto& size = symbolEvidencePair(value[1], key);
    return {.x = origin[0].get<double>(),
            .y = origin[1].get<double>(),
            .width = size[0].get<double>(),
            .height = size[1].get<double>()};
}

std::optional<NormalizedRect> symbolEvidenceOptionalRect(const nlohmann::json& object, const char* key)
{
    // A missing or null key gives no rectangle, but a value that is present and malformed still
    // throws.
    const auto* value = JSONFields::optional(object, key);
    return value ? std::optional<NormalizedRect>(symbolEvidenceRect(*value, key)) : std::nullopt;
}

void symbolEvidencePutRect(nlohmann::json& object, const char* key, const std::optional<NormalizedRect>& rect)
{
    if (rect) {
        object[key] = symbolEvidenceRectJSON(*rect);
    }
}

void symbolEvidenceAddRect(HashCombiner& combiner, const std::optional<NormalizedRect>& rect)
{
    // The flag keeps an absent rectangle apart from one of four zeros. It also keeps neighbours
    // apart: with only the title row set the sequence is true, four numbers, false; with only the
    // HP set it is false, true, four numbers.
    combiner.add(rect.has_value());
    if (rect) {
        combiner.add(rect->x).add(rect->y).add(rect->width).add(rect->height);
    }
}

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

std::string_view toString(HeaderTypeSymbolLayoutProfile profile)
{
    return headerTypeSymbolLayoutProfileNames.toString(profile);
}

void to_json(nlohmann::json& json, HeaderTypeSymbolLayoutProfile profile)
{
    json = headerTypeSymbolLayoutProfileNames.encode(profile);
}

void from_json(const nlohmann::json& json, HeaderTypeSymbolLayoutProfile& profile)
{
    profile = headerTypeSymbolLayoutProfileNames.decode(json);
}

std::string_view toString(CardTypeSymbolSource source)
{
    return cardTypeSymbolSourceNames.toString(source);
}

void to_json(nlohmann::json& json, CardTypeSymbolSource source)
{
    json = cardTypeSymbolSourceNames.encode(source);
}

void from_json(const nlohmann::json& json, CardTypeSymbolSource& source)
{
    source = cardTypeSymbolSourceNames.decode(json);
}

void to_json(nlohmann::json& json, const TypeScore& score)
{
    json = nlohmann::json::object();
    json["type"] = score.type;
    json["score"] = score.score;
}

void from_json(const nlohmann::json& json, TypeScore& score)
{
    score.type = JSONFields::requiredValue<PokemonTypeClassification>(json, "type");
    score.score = JSONFields::requiredNumber(json, "score", cardTypeSymbolEvidenceForKey);
}

void to_json(nlohmann::json& json, const HeaderTypeSymbolRegion& region)
{
    json = nlohmann::json::object();
    json["cardFamily"] = region.cardFamily;
    json["layoutProfile"] = region.layoutProfile;
    json["searchRect"] = symbolEvidenceRectJSON(region.searchRect);
    json["expectedScaleRangeMin"] = region.expectedScaleRangeMin;
    json["expectedScaleRangeMax"] = region.expectedScaleRangeMax;
    symbolEvidencePutRect(json, "titleRowBounds", region.titleRowBounds);
    symbolEvidencePutRect(json, "hpBounds", region.hpBounds);
    json["layoutConfidence"] = region.layoutConfidence;
}

void from_json(const nlohmann::json& json, HeaderTypeSymbolRegion& region)
{
    region.cardFamily = JSONFields::requiredValue<CardFamily>(json, "cardFamily");
    region.layoutProfile = JSONFields::requiredValue<HeaderTypeSymbolLayoutProfile>(json, "layoutProfile");
    // The search rectangle is required, unlike the two bounds below, so a missing key fails in
    // JSONFields::required before the shape is checked.
    region.searchRect = symbolEvidenceRect(JSONFields::required(json, "searchRect"), "searchRect");
    region.expectedScaleRangeMin =
        JSONFields::requiredNumber(json, "expectedScaleRangeMin", cardTypeSymbolEvidenceForKey);
    region.expectedScaleRangeMax =
        JSONFields::requiredNumber(json, "expectedScaleRangeMax", cardTypeSymbolEvidenceForKey);
    region.titleRowBounds = symbolEvidenceOptionalRect(json, "titleRowBounds");
    region.hpBounds = symbolEvidenceOptionalRect(json, "hpBounds");
    region.layoutConfidence = JSONFields::requiredNumber(json, "layoutConfidence", cardTypeSymbolEvidenceForKey);
}

std::size_t HeaderTypeSymbolRegion::hashValue() const
{
    HashCombiner combiner;
    // Names rather than enumerator values go in, so reordering an enumeration leaves the hash
    // unchanged.
    combiner.add(toString(cardFamily)).add(toString(layoutProfile));
    symbolEvidenceAddRect(combiner, searchRect);
    combiner.add(expectedScaleRangeMin).add(expectedScaleRangeMax);
    symbolEvidenceAddRect(combiner, titleRowBounds);
    symbolEvidenceAddRect(combiner, hpBounds);
    combiner.add(layoutConfidence);
    return combiner.value();
}

void to_json(nlohmann::json& json, const CardTypeSymbolEvidence& evidence)
{
    json = nlohmann::json::object();
    // The object must exist before this call, because the helper adds its keys to it; detectedType
    // through height are its share and are not written below.
    TypeSymbolCropFields::put(json, evidence);
    json["topCandidates"] = evidence.topCandidates;
    json["source"] = evidence.source;
    json["status"] = evidence.status;
    JSONFields::putIfPresent(json, "region", evidence.region);
    JSONFields::putIfPresent(json, "classification", evidence.classification);
    json["layoutConfidence"] = evidence.layoutConfidence;
    json["extractionMS"] = evidence.extractionMS;
    json["segmentationMS"] = evidence.segmentationMS;
    json["classificationMS"] = evidence.classificationMS;
    json["totalMS"] = evidence.totalMS;
}

void from_json(const nlohmann::json& json, CardTypeSymbolEvidence& evidence)
{
    TypeSymbolCropFields::read(json, evidence);
    const auto& candidates = JSONFields::required(json, "topCandidates");
    // Checked by hand so that a wrong type raises DecodingError with the key; the vector
    // conversion would raise the library's own exception. An empty array is accepted.
    if (!candidates.is_array()) {
        throw JSONCoding::DecodingError("Expected an array for key topCandidates");
    }
    evidence.topCandidates = candidates.get<std::vector<TypeScore>>();
    evidence.source = JSONFields::requiredValue<CardTypeSymbolSource>(json, "source");
    evidence.status = JSONFields::requiredValue<HeaderTypeSymbolStatus>(json, "status");
    evidence.region = JSONFields::optionalValue<HeaderTypeSymbolRegion>(json, "region");
    evidence.classification = JSONFields::optionalValue<DetectedTypeClassification>(json, "classification");
    const auto number = [&json](const char* key) {
        return JSONFields::requiredNumber(json, key, cardTypeSymbolEvidenceForKey);
    };
    // All five numbers are required: evidence without, say, segmentationMS does not decode, rather
    // than getting a zero.
    evidence.layoutConfidence = number("layoutConfidence");
    evidence.extractionMS = number("extractionMS");
    evidence.segmentationMS = number("segmentationMS");
    evidence.classificationMS = number("classificationMS");
    evidence.totalMS = number("totalMS");
}

std::size_t CardTypeSymbolEvidence::hashValue() const
{
    HashCombiner combiner;
    TypeSymbolCropFields::add(combiner, *this);
    // The count goes in before the elements so that the end of the list is marked and later fields
    // cannot be taken for another candidate.
    combiner.add(topCandidates.size());
    for (const auto& candidate : topCandidates) {
        combiner.add(toString(candidate.type)).add(candidate.score);
    }
    // The presence flag separates an absent region from a present one, whose finished hash is then
    // folded in as a single value.
    combiner.add(toString(source)).add(toString(status)).add(region.has_value());
    if (region) {
        combiner.addHash(region->hashValue());
    }
    RecognitionRecordHashing::addDetection(combiner, classification);
    // The timings belong here because the defaulted equality compares them too: two readings of
    // one card that differ only in totalMS are different values.
    combiner.add(layoutConfidence).add(extractionMS).add(segmentationMS).add(classificationMS).add(totalMS);
    return combiner.value();
}

} // namespace tessavane
