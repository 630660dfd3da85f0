/*
 * Decodes the JSON text of a card's condition evidence into CardConditionEvidence, or gives none
 * when any part does not fit. The work is layered: small readers check one JSON type, the enum
 * readers match text against a table, the record readers combine both, and evidence assembles the
 * whole. A failure at any depth throws, and the public function at the end turns that into
 * nullopt, so a caller gets a complete result or nothing. The parsed document stays alive
 * throughout, which lets the readers pass references into it.
 */
#include "domain/models/condition/card_condition_evidence.h"

#include "foundation/json/enum_names.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace tessavane {

namespace {

using Json = nlohmann::json;

// Thrown inside the decoder only; the public entry turns it into none.
struct EvidenceDecodingFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Checks presence only: a key holding null is returned as found, and the type reader applied to it
// then throws. The object check comes first, so a wrongly typed parent is reported as such and not
// as a missing key.
const Json& required(const Json& object, const char* key)
{
    if (!object.is_object()) {
        throw EvidenceDecodingFailure("not an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw EvidenceDecodingFailure(std::string("missing key ") + key);
    }
    return *found;
}

// A missing key and a JSON null both mean absent.
const Json* optionalValue(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    // The pointer refers into the document and is valid only as long as that lives; callers use it
    // at once.
    return &*found;
}

// Whole numbers pass too, so 1 reads as 1.0. A number inside a string, such as "0.5", is refused.
double asDouble(const Json& value)
{
    if (!value.is_number()) {
        throw EvidenceDecodingFailure("expected a number");
    }
    return value.get<double>();
}

// Integral floats such as 3.0 are accepted; 3.5 is not an integer.
std::int64_t asInt(const Json& value)
{
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound stays just under the largest 64-bit integer, about 9.22e18, because casting a
        // larger double is undefined. 1e19 has no fraction, yet it is refused here.
        if (std::trunc(number) == number && std::fabs(number) < 9.2e18) {
            return static_cast<std::int64_t>(number);
        }
    }
    throw EvidenceDecodingFailure("expected an integer");
}

// Numbers do not stand in for booleans: 0 and 1 are refused.
bool asBool(const Json& value)
{
    if (!value.is_boolean()) {
        throw EvidenceDecodingFailure("expected a boolean");
    }
    return value.get<bool>();
}

// Returns a reference to the string inside the JSON value, so it must not outlive the document.
const std::string& asString(const Json& value)
{
    if (!value.is_string()) {
        throw EvidenceDecodingFailure("expected a string");
    }
    return value.get_ref<const std::string&>();
}

// Works with any table that offers fromString, and the return type follows from that table's
// enumeration. Text without a member fails the whole decoding instead of falling back to a
// default.
template <typename Names> auto asCase(const Json& value, const Names& names)
{
    const std::string& text = asString(value);
    if (const auto member = names.fromString(text)) {
        return *member;
    }
    throw EvidenceDecodingFailure("unknown case " + text);
}

// Keeps the order of the array and is all or nothing: one bad element throws and the partly filled
// list is dropped. An empty array gives an empty list. Item has to be named by the caller, since
// it cannot be deduced from the arguments.
template <typename Item, typename Decode> std::vector<Item> asList(const Json& value, Decode decode)
{
    if (!value.is_array()) {
        throw EvidenceDecodingFailure("expected an array");
    }
    std::vector<Item> items;
    items.reserve(value.size());
    for (const Json& element : value) {
        items.push_back(decode(element));
    }
    return items;
}

// Like the enum readers below, it keeps its table as a function-local constant, so each can use
// the name "names" without a clash.
CardSide side(const Json& value)
{
    static constexpr auto names = enumNames<CardSide>({}, {{CardSide::front, "front"}, {CardSide::back, "back"}});
    return asCase(value, names);
}

CardCorner corner(const Json& value)
{
    static constexpr auto names = enumNames<CardCorner>({}, {{CardCorner::topLeft, "topLeft"},
                                                             {CardCorner::topRight, "topRight"},
                                                             {CardCorner::bottomLeft, "bottomLeft"},
                                                             {CardCorner::bottomRight, "bottomRight"}});
    return asCase(value, names);
}

CardEdge edge(const Json& value)
{
    static constexpr auto names = enumNames<CardEdge>(
        {},
        {{CardEdge::top, "top"}, {CardEdge::right, "right"}, {CardEdge::bottom, "bottom"}, {CardEdge::left, "left"}});
    return asCase(value, names);
}

// "unavailable" is an explicit value that the text must state; leaving the band out is an error,
// since centering requires the key.
CenteringGradeBand centeringBand(const Json& value)
{
    static constexpr auto names = enumNames<CenteringGradeBand>({}, {{CenteringGradeBand::excellent, "excellent"},
                                                                     {CenteringGradeBand::good, "good"},
                                                                     {CenteringGradeBand::fair, "fair"},
                                                                     {CenteringGradeBand::poor, "poor"},
                                                                     {CenteringGradeBand::unavailable, "unavailable"}});
    return asCase(value, names);
}

// Corners and edges have separate vocabularies: "sharp" belongs here and "clean" to edges, while
// "whitening" and "uncertain" are in both.
CornerObservation cornerObservation(const Json& value)
{
    static constexpr auto names = enumNames<CornerObservation>({}, {{CornerObservation::sharp, "sharp"},
                                                                    {CornerObservation::minorWear, "minorWear"},
                                                                    {CornerObservation::whitening, "whitening"},
                                                                    {CornerObservation::rounding, "rounding"},
                                                                    {CornerObservation::crease, "crease"},
                                                                    {CornerObservation::damage, "damage"},
                                                                    {CornerObservation::uncertain, "uncertain"}});
    return asCase(value, names);
}

EdgeObservation edgeObservation(const Json& value)
{
    static constexpr auto names = enumNames<EdgeObservation>({}, {{EdgeObservation::clean, "clean"},
                                                                  {EdgeObservation::whitening, "whitening"},
                                                                  {EdgeObservation::chipping, "chipping"},
                                                                  {EdgeObservation::fraying, "fraying"},
                                                                  {EdgeObservation::dent, "dent"},
                                                                  {EdgeObservation::wear, "wear"},
                                                                  {EdgeObservation::peeling, "peeling"},
                                                                  {EdgeObservation::cut, "cut"},
                                                                  {EdgeObservation::uncertain, "uncertain"}});
    return asCase(value, names);
}

// "unknown" is read only when the text says so. A defect type that is not listed does not become
// unknown; it fails the decoding.
CardDefectType defectType(const Json& value)
{
    static constexpr auto names = enumNames<CardDefectType>({}, {{CardDefectType::whitening, "whitening"},
                                                                 {CardDefectType::scratch, "scratch"},
                                                                 {CardDefectType::scuff, "scuff"},
                                                                 {CardDefectType::crease, "crease"},
                                                                 {CardDefectType::dent, "dent"},
                                                                 {CardDefectType::stain, "stain"},
                                                                 {CardDefectType::edgeWear, "edgeWear"},
                                                                 {CardDefectType::cornerWear, "cornerWear"},
                                                                 {CardDefectType::rounding, "rounding"},
                                                                 {CardDefectType::chipping, "chipping"},
                                                                 {CardDefectType::printLine, "printLine"},
                                                                 {CardDefectType::miscut, "miscut"},
                                                                 {CardDefectType::discoloration, "discoloration"},
                                                                 {CardDefectType::surfaceDamage, "surfaceDamage"},
                                                                 {CardDefectType::unknown, "unknown"}});
    return asCase(value, names);
}

// Serves defects directly and corners and edges through optionalSeverity, so a new level added
// here reaches all three.
DefectSeverity severity(const Json& value)
{
    static constexpr auto names = enumNames<DefectSeverity>(
        {},
        {{DefectSeverity::minor, "minor"}, {DefectSeverity::moderate, "moderate"}, {DefectSeverity::severe, "severe"}});
    return asCase(value, names);
}

// Shared by the warnings of the image quality and the notes of a surface, so both accept the same
// set of texts.
ConditionQualityWarning warning(const Json& value)
{
    static constexpr auto names =
        enumNames<ConditionQualityWarning>({}, {{ConditionQualityWarning::blurry, "blurry"},
                                                {ConditionQualityWarning::tooDark, "tooDark"},
                                                {ConditionQualityWarning::tooBright, "tooBright"},
                                                {ConditionQualityWarning::glare, "glare"},
                                                {ConditionQualityWarning::poorPerspective, "poorPerspective"},
                                                {ConditionQualityWarning::lowCoverage, "lowCoverage"},
                                                {ConditionQualityWarning::lowResolution, "lowResolution"},
                                                {ConditionQualityWarning::sleeveOrHolder, "sleeveOrHolder"},
                                                {ConditionQualityWarning::slabbed, "slabbed"},
                                                {ConditionQualityWarning::missingBack, "missingBack"},
                                                {ConditionQualityWarning::surfaceLimited, "surfaceLimited"}});
    return asCase(value, names);
}

// A different scale from centeringBand: "high" is valid here and "good" is not, though both know
// "unavailable".
AnalysisConfidenceBand confidenceBand(const Json& value)
{
    static constexpr auto names =
        enumNames<AnalysisConfidenceBand>({}, {{AnalysisConfidenceBand::high, "high"},
                                               {AnalysisConfidenceBand::medium, "medium"},
                                               {AnalysisConfidenceBand::low, "low"},
                                               {AnalysisConfidenceBand::unavailable, "unavailable"}});
    return asCase(value, names);
}

// The values are matched by position, so their order must follow the members of NormalizedRect.
// They all have the same type, and swapping two would still compile.
NormalizedRect rect(const Json& value)
{
    return {asDouble(required(value, "x")), asDouble(required(value, "y")), asDouble(required(value, "width")),
            asDouble(required(value, "height"))};
}

// Also filled by position. Each share goes through asInt, so 55 and 55.0 both read as 55, while
// 55.5 fails.
CenteringRatios ratios(const Json& value)
{
    return {asInt(required(value, "left")), asInt(required(value, "right")), asInt(required(value, "top")),
            asInt(required(value, "bottom"))};
}

// The ratios may be absent, but the band, the available flag and the four borders must be there
// even then; a source without a measurement still has to write them.
CenteringEvidence centering(const Json& value)
{
    CenteringEvidence evidence;
    evidence.side = side(required(value, "side"));
    // Absent or null ratios leave the field as it was constructed. A ratios object that is present
    // but lacks "top" still throws.
    if (const Json* present = optionalValue(value, "ratios")) {
        evidence.ratios = ratios(*present);
    }
    evidence.band = centeringBand(required(value, "band"));
    evidence.confidence = asDouble(required(value, "confidence"));
    evidence.available = asBool(required(value, "available"));
    evidence.leftBorder = asDouble(required(value, "leftBorder"));
    evidence.rightBorder = asDouble(required(value, "rightBorder"));
    evidence.topBorder = asDouble(required(value, "topBorder"));
    evidence.bottomBorder = asDouble(required(value, "bottomBorder"));
    return evidence;
}

// Takes the whole record, not the severity value, because absence can only be seen from the
// parent. A severity that is present but unlisted still fails.
std::optional<DefectSeverity> optionalSeverity(const Json& value)
{
    if (const Json* present = optionalValue(value, "severity")) {
        return severity(*present);
    }
    return std::nullopt;
}

// Severity is the one member that may be missing. Members are read in the order written, so with
// several faults the first of them is the one thrown.
CornerEvidence cornerEvidence(const Json& value)
{
    CornerEvidence evidence;
    evidence.corner = corner(required(value, "corner"));
    evidence.side = side(required(value, "side"));
    evidence.observation = cornerObservation(required(value, "observation"));
    evidence.severity = optionalSeverity(value);
    evidence.confidence = asDouble(required(value, "confidence"));
    evidence.region = rect(required(value, "region"));
    evidence.glareLimited = asBool(required(value, "glareLimited"));
    return evidence;
}

// Follows cornerEvidence member for member but reads the edge position and the edge vocabulary; a
// change to the fields they share is needed in both.
EdgeEvidence edgeEvidence(const Json& value)
{
    EdgeEvidence evidence;
    evidence.edge = edge(required(value, "edge"));
    evidence.side = side(required(value, "side"));
    evidence.observation = edgeObservation(required(value, "observation"));
    evidence.severity = optionalSeverity(value);
    evidence.confidence = asDouble(required(value, "confidence"));
    evidence.region = rect(required(value, "region"));
    evidence.glareLimited = asBool(required(value, "glareLimited"));
    return evidence;
}

SurfaceEvidence surface(const Json& value)
{
    SurfaceEvidence evidence;
    evidence.side = side(required(value, "side"));
    evidence.limited = asBool(required(value, "limited"));
    evidence.glareCoverage = asDouble(required(value, "glareCoverage"));
    evidence.majorDefectsDetected = asBool(required(value, "majorDefectsDetected"));
    evidence.confidence = asDouble(required(value, "confidence"));
    // The notes are warning codes and not free text. The key is required, so a surface without
    // notes must write an empty array.
    evidence.notes = asList<ConditionQualityWarning>(required(value, "notes"), warning);
    return evidence;
}

// Here the optional parts are reversed compared with corners and edges: the severity is required
// and the region may be absent. Two defects with the same id are both kept, as asList looks for no
// duplicates.
DetectedCardDefect defect(const Json& value)
{
    DetectedCardDefect found;
    found.id = ConditionDefectID(asString(required(value, "id")));
    found.type = defectType(required(value, "type"));
    found.severity = severity(required(value, "severity"));
    found.confidence = asDouble(required(value, "confidence"));
    if (const Json* present = optionalValue(value, "region")) {
        found.region = rect(*present);
    }
    found.side = side(required(value, "side"));
    return found;
}

// Filled by position, with two booleans side by side: swapping the first two reads would compile
// and exchange sleeve and slab.
ConditionObstruction obstruction(const Json& value)
{
    return {asBool(required(value, "sleeveOrHolder")), asBool(required(value, "slab")),
            asDouble(required(value, "confidence"))};
}

ConditionImageQuality imageQuality(const Json& value)
{
    ConditionImageQuality quality;
    quality.sharpness = asDouble(required(value, "sharpness"));
    quality.blurScore = asDouble(required(value, "blurScore"));
    quality.brightness = asDouble(required(value, "brightness"));
    quality.contrast = asDouble(required(value, "contrast"));
    quality.glareCoverage = asDouble(required(value, "glareCoverage"));
    quality.coverage = asDouble(required(value, "coverage"));
    // The pixel sizes are integers, unlike the scores above: 1200.0 is accepted and 1200.5 fails
    // the decoding.
    quality.width = asInt(required(value, "width"));
    quality.height = asInt(required(value, "height"));
    quality.band = confidenceBand(required(value, "band"));
    quality.warnings = asList<ConditionQualityWarning>(required(value, "warnings"), warning);
    return quality;
}

// Separates absent from broken. A missing key or null gives nullopt without calling decode, while
// a present value must decode fully: "centering": null is none, but "centering": {} throws because
// its side is missing.
template <typename Record, typename Decode>
std::optional<Record> optionalRecord(const Json& value, const char* key, Decode decode)
{
    if (const Json* present = optionalValue(value, key)) {
        return decode(*present);
    }
    return std::nullopt;
}

CardConditionEvidence evidence(const Json& value)
{
    // The first lookups are for optional keys, and optionalValue treats a value that is no object
    // as merely lacking them, so the type is checked up front.
    if (!value.is_object()) {
        throw EvidenceDecodingFailure("not an object");
    }
    CardConditionEvidence decoded;
    decoded.centering = optionalRecord<CenteringEvidence>(value, "centering", centering);
    decoded.backCentering = optionalRecord<CenteringEvidence>(value, "backCentering", centering);
    // The three lists are required even when nothing was found; only the two centerings and the
    // two surfaces may be left out.
    decoded.corners = asList<CornerEvidence>(required(value, "corners"), cornerEvidence);
    decoded.edges = asList<EdgeEvidence>(required(value, "edges"), edgeEvidence);
    decoded.frontSurface = optionalRecord<SurfaceEvidence>(value, "frontSurface", surface);
    decoded.backSurface = optionalRecord<SurfaceEvidence>(value, "backSurface", surface);
    decoded.defects = asList<DetectedCardDefect>(required(value, "defects"), defect);
    decoded.imageQuality = imageQuality(required(value, "imageQuality"));
    decoded.obstruction = obstruction(required(value, "obstruction"));
    // Read as its own flag and not derived from the defects, so it can be set without a defect of
    // type miscut.
    decoded.possibleMiscut = asBool(required(value, "possibleMiscut"));
    return decoded;
}

} // namespace

std::optional<CardConditionEvidence> decodeCardConditionEvidence(std::string_view jsonText)
{
    // With no callback and exceptions switched off, malformed or empty text comes back as a
    // discarded value, which must be tested before the document is used.
    const Json document = Json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    // Only the decoder's own failure and the JSON library's exceptions become nullopt; any other
    // exception, such as running out of memory, passes to the caller. The failure's message is
    // dropped, so the caller learns that decoding failed but not where.
    try {
        return evidence(document);
    } catch (const EvidenceDecodingFailure&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace tessavane
