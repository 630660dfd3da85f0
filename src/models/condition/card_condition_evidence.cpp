/*
 * Converts the evidence of a condition analysis to JSON text and back. Each record type has an
 * encode and a decode function, and encodeEvidence and decodeEvidence combine them into one
 * document, with shared helpers for lists, optional records and the fields that corners and edges
 * have in common. Decoders signal a fault by throwing, which abandons the whole document, and only
 * decodeCardConditionEvidence turns that into none. Key strings are written out separately on both
 * sides, so a renamed key must change in its encoder and its decoder together.
 */
#include "models/condition/card_condition_evidence.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/condition/condition_evidence_names.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {

namespace {

using Json = nlohmann::json;
namespace Names = ConditionEvidenceNames;
using JSONFields::required;

// Item has to be named by the caller because it appears only in the return type. An empty array
// gives an empty list, while one bad element throws and drops the elements already read.
template <typename Item, typename Decode> std::vector<Item> decodedList(const Json& value, Decode decode)
{
    // Needed because the library also iterates other values: an object would yield its members'
    // values, null would yield nothing, and a number would yield itself once, all passing for
    // lists.
    if (!value.is_array()) {
        throw JSONCoding::DecodingError("Expected an array");
    }
    std::vector<Item> items;
    items.reserve(value.size());
    for (const Json& element : value) {
        items.push_back(decode(element));
    }
    return items;
}

template <typename Item, typename Encode> Json encodedList(const std::vector<Item>& items, Encode encode)
{
    // Starts as an array, not as a default null value, so that an empty list is written as [] and
    // is accepted again by decodedList.
    Json list = Json::array();
    for (const Item& item : items) {
        list.push_back(encode(item));
    }
    return list;
}

double requiredDouble(const Json& object, const char* key)
{
    return JSONFields::number(required(object, key), key);
}

std::int64_t requiredWhole(const Json& object, const char* key)
{
    return JSONFields::wholeNumber(required(object, key), key);
}

bool requiredFlag(const Json& object, const char* key)
{
    return JSONFields::boolean(required(object, key), key);
}

Json encodeRect(const NormalizedRect& rect)
{
    // The library turns a brace list of pairs that each start with a string into an object, not
    // into an array of arrays.
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

NormalizedRect decodeRect(const Json& value)
{
    // The four numbers are handed over by position, so exchanging two of them would compile and
    // silently distort the region. Braced values are evaluated left to right, which makes x the
    // first to report a fault.
    return {requiredDouble(value, "x"), requiredDouble(value, "y"), requiredDouble(value, "width"),
            requiredDouble(value, "height")};
}

Json encodeRatios(const CenteringRatios& ratios)
{
    return {{"left", ratios.left}, {"right", ratios.right}, {"top", ratios.top}, {"bottom", ratios.bottom}};
}

CenteringRatios decodeRatios(const Json& value)
{
    // Follows the declaration order of CenteringRatios: left, right, top, bottom. All four have
    // the same type, so the compiler cannot catch a wrong order.
    return {requiredWhole(value, "left"), requiredWhole(value, "right"), requiredWhole(value, "top"),
            requiredWhole(value, "bottom")};
}

Json encodeCentering(const CenteringEvidence& evidence)
{
    Json json{{"side", Names::side.encode(evidence.side)}, {"band", Names::centeringBand.encode(evidence.band)},
              {"confidence", evidence.confidence},         {"available", evidence.available},
              {"leftBorder", evidence.leftBorder},         {"rightBorder", evidence.rightBorder},
              {"topBorder", evidence.topBorder},           {"bottomBorder", evidence.bottomBorder}};
    // The key is left out when there are no ratios, which decodeCentering reads back as an absent
    // optional.
    if (evidence.ratios) {
        json["ratios"] = encodeRatios(*evidence.ratios);
    }
    return json;
}

CenteringEvidence decodeCentering(const Json& value)
{
    CenteringEvidence evidence;
    evidence.side = Names::side.decode(required(value, "side"));
    // The pointer is null when the key is missing or null. Ratios that are present but incomplete
    // still throw, so they are not mistaken for absent ones.
    if (const Json* present = JSONFields::optional(value, "ratios")) {
        evidence.ratios = decodeRatios(*present);
    }
    evidence.band = Names::centeringBand.decode(required(value, "band"));
    evidence.confidence = requiredDouble(value, "confidence");
    evidence.available = requiredFlag(value, "available");
    evidence.leftBorder = requiredDouble(value, "leftBorder");
    evidence.rightBorder = requiredDouble(value, "rightBorder");
    evidence.topBorder = requiredDouble(value, "topBorder");
    evidence.bottomBorder = requiredDouble(value, "bottomBorder");
    return evidence;
}

// Only a missing or null severity counts as absent; an unknown severity text fails the document
// instead of being dropped.
std::optional<DefectSeverity> decodeOptionalSeverity(const Json& value)
{
    if (const Json* present = JSONFields::optional(value, "severity")) {
        return Names::severity.decode(*present);
    }
    return std::nullopt;
}

// Corners and edges are observed alike: these fields beside the place each names.
template <typename Evidence, typename ObservationNames>
Json encodedSpot(const Evidence& evidence, const ObservationNames& observations)
{
    // Works for both evidence types because they use the same member names; the observation table
    // is passed in since each type has its own observation enumeration. The caller then adds the
    // "corner" or "edge" key.
    Json json{{"side", Names::side.encode(evidence.side)},
              {"observation", observations.encode(evidence.observation)},
              {"confidence", evidence.confidence},
              {"region", encodeRect(evidence.region)},
              {"glareLimited", evidence.glareLimited}};
    if (evidence.severity) {
        json["severity"] = Names::severity.encode(*evidence.severity);
    }
    return json;
}

// Read after the place, in the order a fault is reported.
template <typename Evidence, typename ObservationNames>
void decodeSpot(const Json& value, const ObservationNames& observations, Evidence& evidence)
{
    // Fills the caller's record in place and leaves its corner or edge alone, which the caller has
    // already set.
    evidence.side = Names::side.decode(required(value, "side"));
    evidence.observation = observations.decode(required(value, "observation"));
    evidence.severity = decodeOptionalSeverity(value);
    evidence.confidence = requiredDouble(value, "confidence");
    evidence.region = decodeRect(required(value, "region"));
    evidence.glareLimited = requiredFlag(value, "glareLimited");
}

Json encodeCorner(const CornerEvidence& evidence)
{
    Json json = encodedSpot(evidence, Names::cornerObservation);
    json["corner"] = Names::corner.encode(evidence.corner);
    return json;
}

CornerEvidence decodeCorner(const Json& value)
{
    CornerEvidence evidence;
    // The place is read first: when both "corner" and "side" are bad, the fault thrown is the one
    // for "corner".
    evidence.corner = Names::corner.decode(required(value, "corner"));
    decodeSpot(value, Names::cornerObservation, evidence);
    return evidence;
}

Json encodeEdge(const EdgeEvidence& evidence)
{
    Json json = encodedSpot(evidence, Names::edgeObservation);
    json["edge"] = Names::edge.encode(evidence.edge);
    return json;
}

EdgeEvidence decodeEdge(const Json& value)
{
    EdgeEvidence evidence;
    evidence.edge = Names::edge.decode(required(value, "edge"));
    decodeSpot(value, Names::edgeObservation, evidence);
    return evidence;
}

// Gives encodedList a plain function to call on each warning; surface notes and image quality
// warnings are both written through it.
Json encodeWarning(ConditionQualityWarning warning)
{
    return Names::warning.encode(warning);
}

ConditionQualityWarning decodeWarning(const Json& value)
{
    return Names::warning.decode(value);
}

Json encodeSurface(const SurfaceEvidence& evidence)
{
    return {{"side", Names::side.encode(evidence.side)}, {"limited", evidence.limited},
            {"glareCoverage", evidence.glareCoverage},   {"majorDefectsDetected", evidence.majorDefectsDetected},
            {"confidence", evidence.confidence},         {"notes", encodedList(evidence.notes, encodeWarning)}};
}

SurfaceEvidence decodeSurface(const Json& value)
{
    SurfaceEvidence evidence;
    evidence.side = Names::side.decode(required(value, "side"));
    evidence.limited = requiredFlag(value, "limited");
    evidence.glareCoverage = requiredDouble(value, "glareCoverage");
    evidence.majorDefectsDetected = requiredFlag(value, "majorDefectsDetected");
    evidence.confidence = requiredDouble(value, "confidence");
    // The order of the notes is kept, which matters because comparing two records compares their
    // vectors element by element.
    evidence.notes = decodedList<ConditionQualityWarning>(required(value, "notes"), decodeWarning);
    return evidence;
}

Json encodeDefect(const DetectedCardDefect& defect)
{
    Json json{{"id", defect.id.rawValue()},
              {"type", Names::defectType.encode(defect.type)},
              {"severity", Names::severity.encode(defect.severity)},
              {"confidence", defect.confidence},
              {"side", Names::side.encode(defect.side)}};
    // A defect may have no region; leaving the key out keeps that distinct from a region whose
    // numbers are all 0.
    if (defect.region) {
        json["region"] = encodeRect(*defect.region);
    }
    return json;
}

DetectedCardDefect decodeDefect(const Json& value)
{
    DetectedCardDefect defect;
    defect.id = ConditionDefectID(JSONFields::text(required(value, "id"), "id"));
    defect.type = Names::defectType.decode(required(value, "type"));
    defect.severity = Names::severity.decode(required(value, "severity"));
    defect.confidence = requiredDouble(value, "confidence");
    // Read between confidence and side, following the member order of DetectedCardDefect, so the
    // first fault in that order is the one thrown.
    if (const Json* present = JSONFields::optional(value, "region")) {
        defect.region = decodeRect(*present);
    }
    defect.side = Names::side.decode(required(value, "side"));
    return defect;
}

Json encodeObstruction(const ConditionObstruction& obstruction)
{
    return {{"sleeveOrHolder", obstruction.sleeveOrHolder},
            {"slab", obstruction.slab},
            {"confidence", obstruction.confidence}};
}

ConditionObstruction decodeObstruction(const Json& value)
{
    // Matches the member order of ConditionObstruction; the two flags are adjacent and of one
    // type, so swapping them would go unnoticed by the compiler.
    return {requiredFlag(value, "sleeveOrHolder"), requiredFlag(value, "slab"), requiredDouble(value, "confidence")};
}

Json encodeImageQuality(const ConditionImageQuality& quality)
{
    return {{"sharpness", quality.sharpness},
            {"blurScore", quality.blurScore},
            {"brightness", quality.brightness},
            {"contrast", quality.contrast},
            {"glareCoverage", quality.glareCoverage},
            {"coverage", quality.coverage},
            {"width", quality.width},
            {"height", quality.height},
            {"band", Names::confidenceBand.encode(quality.band)},
            {"warnings", encodedList(quality.warnings, encodeWarning)}};
}

ConditionImageQuality decodeImageQuality(const Json& value)
{
    ConditionImageQuality quality;
    quality.sharpness = requiredDouble(value, "sharpness");
    quality.blurScore = requiredDouble(value, "blurScore");
    quality.brightness = requiredDouble(value, "brightness");
    quality.contrast = requiredDouble(value, "contrast");
    quality.glareCoverage = requiredDouble(value, "glareCoverage");
    quality.coverage = requiredDouble(value, "coverage");
    // Width and height are the only fields here read as whole numbers; the measurements above them
    // may have fractions.
    quality.width = requiredWhole(value, "width");
    quality.height = requiredWhole(value, "height");
    quality.band = Names::confidenceBand.decode(required(value, "band"));
    quality.warnings = decodedList<ConditionQualityWarning>(required(value, "warnings"), decodeWarning);
    return quality;
}

// Adds the key only when there is a value, so an absent record leaves no null behind in the stored
// text.
template <typename Record, typename Encode>
void putOptional(Json& object, const char* key, const std::optional<Record>& value, Encode encode)
{
    if (value) {
        object[key] = encode(*value);
    }
}

// The call inside decltype is never run; it only supplies the record type. A missing or null key
// gives none, but a present value that decode rejects throws through to the caller.
template <typename Decode> auto decodedOptional(const Json& object, const char* key, Decode decode)
{
    using Record = decltype(decode(object));
    const Json* present = JSONFields::optional(object, key);
    return present ? std::optional<Record>(decode(*present)) : std::nullopt;
}

Json encodeEvidence(const CardConditionEvidence& evidence)
{
    Json json{{"corners", encodedList(evidence.corners, encodeCorner)},
              {"edges", encodedList(evidence.edges, encodeEdge)},
              {"defects", encodedList(evidence.defects, encodeDefect)},
              {"imageQuality", encodeImageQuality(evidence.imageQuality)},
              {"obstruction", encodeObstruction(evidence.obstruction)},
              {"possibleMiscut", evidence.possibleMiscut}};
    // These are added after the fixed keys, yet that does not affect the text: the library's
    // default object type keeps its keys sorted.
    putOptional(json, "centering", evidence.centering, encodeCentering);
    putOptional(json, "backCentering", evidence.backCentering, encodeCentering);
    putOptional(json, "frontSurface", evidence.frontSurface, encodeSurface);
    putOptional(json, "backSurface", evidence.backSurface, encodeSurface);
    return json;
}

// Reads the fields in the declaration order of CardConditionEvidence and stops at the first fault,
// so a partly filled record is never returned. The four centering and surface records may be
// absent; the other six keys are required, with an empty list for no corners, edges or defects.
CardConditionEvidence decodeEvidence(const Json& value)
{
    CardConditionEvidence decoded;
    decoded.centering = decodedOptional(value, "centering", decodeCentering);
    decoded.backCentering = decodedOptional(value, "backCentering", decodeCentering);
    decoded.corners = decodedList<CornerEvidence>(required(value, "corners"), decodeCorner);
    decoded.edges = decodedList<EdgeEvidence>(required(value, "edges"), decodeEdge);
    decoded.frontSurface = decodedOptional(value, "frontSurface", decodeSurface);
    decoded.backSurface = decodedOptional(value, "backSurface", decodeSurface);
    decoded.defects = decodedList<DetectedCardDefect>(required(value, "defects"), decodeDefect);
    decoded.imageQuality = decodeImageQuality(required(value, "imageQuality"));
    decoded.obstruction = decodeObstruction(required(value, "obstruction"));
    decoded.possibleMiscut = requiredFlag(value, "possibleMiscut");
    return decoded;
}

} // namespace

std::string encodeCardConditionEvidence(const CardConditionEvidence& evidence)
{
    return JSONCoding::encodeToString(encodeEvidence(evidence));
}

std::optional<CardConditionEvidence> decodeCardConditionEvidence(std::string_view jsonText)
{
    // The last argument turns parse exceptions off, so broken text gives a discarded value that
    // must be tested before anything is read from it.
    const Json document = Json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    // Both the decoders' own faults and the library's type errors end as none. For example,
    // {"corners": {}} parses and passes both absent centerings, then decodedList throws because an
    // object is not an array, and the result is none.
    try {
        return decodeEvidence(document);
    } catch (const JSONCoding::DecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace tessavane
