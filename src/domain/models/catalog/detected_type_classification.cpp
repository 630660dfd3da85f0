/*
 * Converts type detections and their diagnostics to JSON and back, along with the three enums they
 * use. Each enum has a name table whose positions stand for its numeric values: toString indexes
 * the table and enumFromName searches it. The record readers fetch their fields through the
 * required and optional helpers, and nested enums and diagnostics return to the from_json
 * functions here through get. Only the second and third type and the diagnostics may be left out
 * of the input.
 */
#include "domain/models/catalog/detected_type_classification.h"

#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// The order is binding: an index is cast straight to the enum, so "headerRow" at 0 must belong to
// the constant with value 0. Moving a name would change what stored text means without a compile
// error.
constexpr std::array<std::string_view, 6> regionNames{"headerRow",   "energyCenter",       "energyTitle",
                                                      "hpTypeBadge", "hpTypeBadgeLeading", "artworkCenter"};
constexpr std::array<std::string_view, 2> methodNames{"symbolTemplate", "fusedFeatures"};
constexpr std::array<std::string_view, 3> usageNames{"reducer", "rankingOnly", "ignored"};

// Enum appears only in the return type, so callers must name it, while N is deduced from the
// table.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<std::string_view, N>& names, std::string_view text)
{
    for (std::size_t index = 0; index < N; ++index) {
        if (names[index] == text) {
            // "hpTypeBadge" stands at index 3 and so becomes the region with value 3.
            return static_cast<Enum>(index);
        }
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
Enum decodeEnum(const std::array<std::string_view, N>& names, const nlohmann::json& json)
{
    // Checked before get, so that a number or null fails as a DecodingError and not with the
    // library's own exception.
    if (!json.is_string()) {
        throw JSONCoding::DecodingError("Expected text");
    }
    const auto value = enumFromName<Enum>(names, json.get<std::string>());
    if (!value) {
        throw JSONCoding::DecodingError("Unknown value: " + json.get<std::string>());
    }
    return *value;
}

// Tests presence only: a key that holds null passes and is left for the type check that follows.
const nlohmann::json& requiredValue(const nlohmann::json& json, const char* key)
{
    if (!json.is_object() || !json.contains(key)) {
        throw JSONCoding::DecodingError(std::string("Missing key: ") + key);
    }
    return json.at(key);
}

double requiredDouble(const nlohmann::json& json, const char* key)
{
    const auto& value = requiredValue(json, key);
    // Whole numbers pass too, so a score written as 1 reads as 1.0.
    if (!value.is_number()) {
        throw JSONCoding::DecodingError(std::string("Expected a number for ") + key);
    }
    return value.get<double>();
}

std::int64_t requiredInteger(const nlohmann::json& json, const char* key)
{
    const auto& value = requiredValue(json, key);
    // A number written with a fraction, even 3.0, is refused and not truncated.
    if (!value.is_number_integer()) {
        throw JSONCoding::DecodingError(std::string("Expected an integer for ") + key);
    }
    return value.get<std::int64_t>();
}

bool requiredBool(const nlohmann::json& json, const char* key)
{
    const auto& value = requiredValue(json, key);
    // The numbers 0 and 1 are not accepted for false and true.
    if (!value.is_boolean()) {
        throw JSONCoding::DecodingError(std::string("Expected a boolean for ") + key);
    }
    return value.get<bool>();
}

// Leaves the type check to the from_json of T, as the enum readers here do through decodeEnum.
// Plain numbers and booleans have their own helpers, because get alone would convert between
// number types or throw the library's exception.
template <typename T> T required(const nlohmann::json& json, const char* key)
{
    return requiredValue(json, key).get<T>();
}

// contains returns false for anything but an object, so such input looks like an absent key. The
// record readers therefore fetch a required key before they call this.
template <typename T> std::optional<T> optionalValue(const nlohmann::json& json, const char* key)
{
    if (!json.contains(key) || json.at(key).is_null()) {
        return std::nullopt;
    }
    return json.at(key).get<T>();
}

// An empty optional leaves no key behind, which optionalValue reads back as nullopt.
template <typename T> void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value)
{
    if (value) {
        json[key] = *value;
    }
}

} // namespace

std::string_view toString(TypeSymbolRegion region)
{
    // The value serves directly as the index, so it must lie between 0 and 5, the range of the
    // table.
    return regionNames[static_cast<std::size_t>(region)];
}

std::optional<TypeSymbolRegion> typeSymbolRegionFromString(std::string_view text)
{
    return enumFromName<TypeSymbolRegion>(regionNames, text);
}

// energyCenter, energyTitle and artworkCenter give false, and so would a newly added region until
// it is listed here.
bool isHeaderSymbol(TypeSymbolRegion region)
{
    return region == TypeSymbolRegion::headerRow || region == TypeSymbolRegion::hpTypeBadge ||
           region == TypeSymbolRegion::hpTypeBadgeLeading;
}

std::string_view toString(TypeSymbolMethod method)
{
    return methodNames[static_cast<std::size_t>(method)];
}

std::optional<TypeSymbolMethod> typeSymbolMethodFromString(std::string_view text)
{
    return enumFromName<TypeSymbolMethod>(methodNames, text);
}

std::string_view toString(TypeSymbolUsage usage)
{
    return usageNames[static_cast<std::size_t>(usage)];
}

std::optional<TypeSymbolUsage> typeSymbolUsageFromString(std::string_view text)
{
    return enumFromName<TypeSymbolUsage>(usageNames, text);
}

void to_json(nlohmann::json& json, TypeSymbolRegion region)
{
    json = std::string(toString(region));
}

void from_json(const nlohmann::json& json, TypeSymbolRegion& region)
{
    // The assignment happens only after decodeEnum returns, so a refused value leaves region
    // unchanged.
    region = decodeEnum<TypeSymbolRegion>(regionNames, json);
}

void to_json(nlohmann::json& json, TypeSymbolMethod method)
{
    json = std::string(toString(method));
}

void from_json(const nlohmann::json& json, TypeSymbolMethod& method)
{
    method = decodeEnum<TypeSymbolMethod>(methodNames, json);
}

void to_json(nlohmann::json& json, TypeSymbolUsage usage)
{
    json = std::string(toString(usage));
}

void from_json(const nlohmann::json& json, TypeSymbolUsage& usage)
{
    usage = decodeEnum<TypeSymbolUsage>(usageNames, json);
}

void to_json(nlohmann::json& json, const TypeSymbolClassificationDiagnostics& diagnostics)
{
    json = nlohmann::json::object();
    json["cropRegion"] = diagnostics.cropRegion;
    json["topType"] = diagnostics.topType;
    json["topScore"] = diagnostics.topScore;
    // The second and third type may be missing from the output while their scores are written
    // regardless, so the presence of secondScore does not show that there was a second type.
    putOptional(json, "secondType", diagnostics.secondType);
    json["secondScore"] = diagnostics.secondScore;
    json["scoreGap"] = diagnostics.scoreGap;
    json["confidence"] = diagnostics.confidence;
    json["glyphScore"] = diagnostics.glyphScore;
    json["edgeScore"] = diagnostics.edgeScore;
    json["radialScore"] = diagnostics.radialScore;
    json["colorScore"] = diagnostics.colorScore;
    json["grayscaleScore"] = diagnostics.grayscaleScore;
    json["occupancy"] = diagnostics.occupancy;
    json["usage"] = diagnostics.usage;
    json["printedTCGEnergyOnly"] = diagnostics.printedTCGEnergyOnly;
    json["cropPreparationMS"] = diagnostics.cropPreparationMS;
    json["segmentationMS"] = diagnostics.segmentationMS;
    json["comparisonMS"] = diagnostics.comparisonMS;
    json["totalMS"] = diagnostics.totalMS;
    json["holeCount"] = diagnostics.holeCount;
    json["foregroundCoverage"] = diagnostics.foregroundCoverage;
    putOptional(json, "thirdType", diagnostics.thirdType);
    json["thirdScore"] = diagnostics.thirdScore;
    json["usedInteriorMask"] = diagnostics.usedInteriorMask;
}

void from_json(const nlohmann::json& json, TypeSymbolClassificationDiagnostics& diagnostics)
{
    // Fields are written straight into the target, so after an exception it holds a mix of new and
    // old values. When the call comes through get, the target is a fresh object that is dropped in
    // that case.
    diagnostics.cropRegion = required<TypeSymbolRegion>(json, "cropRegion");
    diagnostics.topType = required<PokemonTypeClassification>(json, "topType");
    diagnostics.topScore = requiredDouble(json, "topScore");
    diagnostics.secondType = optionalValue<PokemonTypeClassification>(json, "secondType");
    diagnostics.secondScore = requiredDouble(json, "secondScore");
    diagnostics.scoreGap = requiredDouble(json, "scoreGap");
    diagnostics.confidence = requiredDouble(json, "confidence");
    diagnostics.glyphScore = requiredDouble(json, "glyphScore");
    diagnostics.edgeScore = requiredDouble(json, "edgeScore");
    diagnostics.radialScore = requiredDouble(json, "radialScore");
    diagnostics.colorScore = requiredDouble(json, "colorScore");
    diagnostics.grayscaleScore = requiredDouble(json, "grayscaleScore");
    diagnostics.occupancy = requiredDouble(json, "occupancy");
    diagnostics.usage = required<TypeSymbolUsage>(json, "usage");
    diagnostics.printedTCGEnergyOnly = requiredBool(json, "printedTCGEnergyOnly");
    diagnostics.cropPreparationMS = requiredDouble(json, "cropPreparationMS");
    diagnostics.segmentationMS = requiredDouble(json, "segmentationMS");
    diagnostics.comparisonMS = requiredDouble(json, "comparisonMS");
    diagnostics.totalMS = requiredDouble(json, "totalMS");
    // Unlike the scores and timings around it, this must be an integer in the JSON.
    diagnostics.holeCount = requiredInteger(json, "holeCount");
    diagnostics.foregroundCoverage = requiredDouble(json, "foregroundCoverage");
    diagnostics.thirdType = optionalValue<PokemonTypeClassification>(json, "thirdType");
    diagnostics.thirdScore = requiredDouble(json, "thirdScore");
    diagnostics.usedInteriorMask = requiredBool(json, "usedInteriorMask");
}

void to_json(nlohmann::json& json, const DetectedTypeClassification& detection)
{
    json = nlohmann::json::object();
    json["type"] = detection.type;
    json["confidence"] = detection.confidence;
    json["region"] = detection.region;
    json["method"] = detection.method;
    // An empty list is still written, as an empty array, because the reader requires the key.
    json["alternatives"] = detection.alternatives;
    json["sourcePreserved"] = detection.sourcePreserved;
    putOptional(json, "diagnostics", detection.diagnostics);
}

void from_json(const nlohmann::json& json, DetectedTypeClassification& detection)
{
    detection.type = required<PokemonTypeClassification>(json, "type");
    detection.confidence = requiredDouble(json, "confidence");
    detection.region = required<TypeSymbolRegion>(json, "region");
    detection.method = required<TypeSymbolMethod>(json, "method");
    const auto& alternatives = requiredValue(json, "alternatives");
    // Without this check, get on a value that is not an array would throw the library's exception
    // instead of a DecodingError.
    if (!alternatives.is_array()) {
        throw JSONCoding::DecodingError("Expected a list for alternatives");
    }
    detection.alternatives = alternatives.get<std::vector<PokemonTypeClassification>>();
    detection.sourcePreserved = requiredBool(json, "sourcePreserved");
    // The diagnostics may be absent or null as a whole. Once present, they must hold each of their
    // required keys, or the entire detection fails to decode.
    detection.diagnostics = optionalValue<TypeSymbolClassificationDiagnostics>(json, "diagnostics");
}

} // namespace tessavane
