/*
 * Gives the type-symbol enums and the two detection records their text and JSON forms. Three
 * constexpr tables pair enumerators with texts, and an enum's text and JSON functions go through
 * the same table, so writing and reading stay in step. The record coders write their fields key by
 * key, leave out empty optionals and read the same keys back, relying on the enum overloads for
 * region, method and usage. A detection nests its diagnostics, so coding one also runs the
 * diagnostics coder. Nothing here keeps mutable state.
 */
#include "models/catalog/detected_type_classification.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <array>
#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// These texts are what the JSON carries. Changing one means JSON written with the old text no
// longer maps to that region, while renaming an enumerator and keeping its text leaves the format
// alone. A new enumerator needs its own row here.
constexpr auto regionNames = enumNames<TypeSymbolRegion>(
    {.what = "value", .notText = "Expected text"}, {
                                                       {TypeSymbolRegion::headerRow, "headerRow"},
                                                       {TypeSymbolRegion::energyCenter, "energyCenter"},
                                                       {TypeSymbolRegion::energyTitle, "energyTitle"},
                                                       {TypeSymbolRegion::hpTypeBadge, "hpTypeBadge"},
                                                       {TypeSymbolRegion::hpTypeBadgeLeading, "hpTypeBadgeLeading"},
                                                       {TypeSymbolRegion::artworkCenter, "artworkCenter"},
                                                   });

constexpr auto methodNames = enumNames<TypeSymbolMethod>({.what = "value", .notText = "Expected text"},
                                                         {
                                                             {TypeSymbolMethod::symbolTemplate, "symbolTemplate"},
                                                             {TypeSymbolMethod::fusedFeatures, "fusedFeatures"},
                                                         });

// These texts appear under the "usage" key of the diagnostics object, not in the detection itself.
constexpr auto usageNames = enumNames<TypeSymbolUsage>({.what = "value", .notText = "Expected text"},
                                                       {
                                                           {TypeSymbolUsage::reducer, "reducer"},
                                                           {TypeSymbolUsage::rankingOnly, "rankingOnly"},
                                                           {TypeSymbolUsage::ignored, "ignored"},
                                                       });

// Passed to the number, integer and boolean readers below so that their errors share one wording;
// the requiredValue and optionalValue calls go without it.
constexpr auto detectedTypeClassificationForKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(TypeSymbolRegion region)
{
    return regionNames.toString(region);
}

// The result is optional, so a caller must test it before use. JSON input takes the decode path
// instead, where a bad value ends in a thrown error.
std::optional<TypeSymbolRegion> typeSymbolRegionFromString(std::string_view text)
{
    return regionNames.fromString(text);
}

// Three of the six regions count; energyCenter, energyTitle and artworkCenter give false, and so
// would a newly added region until it is listed here.
bool isHeaderSymbol(TypeSymbolRegion region)
{
    return region == TypeSymbolRegion::headerRow || region == TypeSymbolRegion::hpTypeBadge ||
           region == TypeSymbolRegion::hpTypeBadgeLeading;
}

std::string_view toString(TypeSymbolMethod method)
{
    return methodNames.toString(method);
}

std::optional<TypeSymbolMethod> typeSymbolMethodFromString(std::string_view text)
{
    return methodNames.fromString(text);
}

std::string_view toString(TypeSymbolUsage usage)
{
    return usageNames.toString(usage);
}

std::optional<TypeSymbolUsage> typeSymbolUsageFromString(std::string_view text)
{
    return usageNames.fromString(text);
}

// The JSON library finds this overload through the enum's namespace. Without it, the library's
// default would write the enum as its underlying integer, so reordering enumerators would change
// the meaning of stored data.
void to_json(nlohmann::json& json, TypeSymbolRegion region)
{
    json = regionNames.encode(region);
}

void from_json(const nlohmann::json& json, TypeSymbolRegion& region)
{
    region = regionNames.decode(json);
}

void to_json(nlohmann::json& json, TypeSymbolMethod method)
{
    json = methodNames.encode(method);
}

void from_json(const nlohmann::json& json, TypeSymbolMethod& method)
{
    method = methodNames.decode(json);
}

void to_json(nlohmann::json& json, TypeSymbolUsage usage)
{
    json = usageNames.encode(usage);
}

void from_json(const nlohmann::json& json, TypeSymbolUsage& usage)
{
    usage = usageNames.decode(json);
}

// The key strings must match those in from_json below letter for letter, since a reader rejects an
// object that lacks a non-optional key. A field added here has to be added there too.
void to_json(nlohmann::json& json, const TypeSymbolClassificationDiagnostics& diagnostics)
{
    // Starting from an empty object drops whatever the target held. Otherwise an old "secondType"
    // could survive when the new value has none, and a target holding an array or string would
    // throw on keyed access.
    json = nlohmann::json::object();
    json["cropRegion"] = diagnostics.cropRegion;
    json["topType"] = diagnostics.topType;
    json["topScore"] = diagnostics.topScore;
    // Only the type is optional; its score is always written. With no runner-up and default
    // values, the object has "secondScore": 0 and no "secondType" key.
    JSONFields::putIfPresent(json, "secondType", diagnostics.secondType);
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
    JSONFields::putIfPresent(json, "thirdType", diagnostics.thirdType);
    json["thirdScore"] = diagnostics.thirdScore;
    json["usedInteriorMask"] = diagnostics.usedInteriorMask;
}

// Fields are assigned one after another, so a throw partway leaves the earlier ones already
// changed. Decoding with json.get builds a new object, which is simply discarded on failure.
void from_json(const nlohmann::json& json, TypeSymbolClassificationDiagnostics& diagnostics)
{
    diagnostics.cropRegion = JSONFields::requiredValue<TypeSymbolRegion>(json, "cropRegion");
    diagnostics.topType = JSONFields::requiredValue<PokemonTypeClassification>(json, "topType");
    diagnostics.topScore = JSONFields::requiredNumber(json, "topScore", detectedTypeClassificationForKey);
    // A missing key gives an empty optional, the mirror of the writer leaving it out, so a value
    // without a second type survives a round trip.
    diagnostics.secondType = JSONFields::optionalValue<PokemonTypeClassification>(json, "secondType");
    diagnostics.secondScore = JSONFields::requiredNumber(json, "secondScore", detectedTypeClassificationForKey);
    diagnostics.scoreGap = JSONFields::requiredNumber(json, "scoreGap", detectedTypeClassificationForKey);
    diagnostics.confidence = JSONFields::requiredNumber(json, "confidence", detectedTypeClassificationForKey);
    diagnostics.glyphScore = JSONFields::requiredNumber(json, "glyphScore", detectedTypeClassificationForKey);
    diagnostics.edgeScore = JSONFields::requiredNumber(json, "edgeScore", detectedTypeClassificationForKey);
    diagnostics.radialScore = JSONFields::requiredNumber(json, "radialScore", detectedTypeClassificationForKey);
    diagnostics.colorScore = JSONFields::requiredNumber(json, "colorScore", detectedTypeClassificationForKey);
    diagnostics.grayscaleScore = JSONFields::requiredNumber(json, "grayscaleScore", detectedTypeClassificationForKey);
    diagnostics.occupancy = JSONFields::requiredNumber(json, "occupancy", detectedTypeClassificationForKey);
    diagnostics.usage = JSONFields::requiredValue<TypeSymbolUsage>(json, "usage");
    diagnostics.printedTCGEnergyOnly =
        JSONFields::requiredBoolean(json, "printedTCGEnergyOnly", detectedTypeClassificationForKey);
    diagnostics.cropPreparationMS =
        JSONFields::requiredNumber(json, "cropPreparationMS", detectedTypeClassificationForKey);
    diagnostics.segmentationMS = JSONFields::requiredNumber(json, "segmentationMS", detectedTypeClassificationForKey);
    diagnostics.comparisonMS = JSONFields::requiredNumber(json, "comparisonMS", detectedTypeClassificationForKey);
    diagnostics.totalMS = JSONFields::requiredNumber(json, "totalMS", detectedTypeClassificationForKey);
    // Read as an integer, unlike the measurements around it, because the field is a 64-bit count
    // and not a double.
    diagnostics.holeCount = JSONFields::requiredInteger(json, "holeCount", detectedTypeClassificationForKey);
    diagnostics.foregroundCoverage =
        JSONFields::requiredNumber(json, "foregroundCoverage", detectedTypeClassificationForKey);
    diagnostics.thirdType = JSONFields::optionalValue<PokemonTypeClassification>(json, "thirdType");
    diagnostics.thirdScore = JSONFields::requiredNumber(json, "thirdScore", detectedTypeClassificationForKey);
    diagnostics.usedInteriorMask =
        JSONFields::requiredBoolean(json, "usedInteriorMask", detectedTypeClassificationForKey);
}

// Writes seven keys at most: six are always present, and "diagnostics" appears only when the
// detection carries them.
void to_json(nlohmann::json& json, const DetectedTypeClassification& detection)
{
    json = nlohmann::json::object();
    json["type"] = detection.type;
    json["confidence"] = detection.confidence;
    // Region and method go through the enum overloads above, so they come out as texts such as
    // "headerRow" and "symbolTemplate".
    json["region"] = detection.region;
    json["method"] = detection.method;
    // Written even when empty, as [], because the reader requires the key.
    json["alternatives"] = detection.alternatives;
    json["sourcePreserved"] = detection.sourcePreserved;
    JSONFields::putIfPresent(json, "diagnostics", detection.diagnostics);
}

// The ranking decision is not part of the JSON: shouldRank derives it from the decoded confidence.
// A detection read back with 0.48 may rank, one with 0.47 may not.
void from_json(const nlohmann::json& json, DetectedTypeClassification& detection)
{
    detection.type = JSONFields::requiredValue<PokemonTypeClassification>(json, "type");
    detection.confidence = JSONFields::requiredNumber(json, "confidence", detectedTypeClassificationForKey);
    detection.region = JSONFields::requiredValue<TypeSymbolRegion>(json, "region");
    detection.method = JSONFields::requiredValue<TypeSymbolMethod>(json, "method");
    const auto& alternatives = JSONFields::required(json, "alternatives");
    // Checked by hand so that a wrong shape is reported as a DecodingError like the other failures
    // here; the library's own vector conversion would throw its own exception type for a
    // non-array.
    if (!alternatives.is_array()) {
        throw JSONCoding::DecodingError("Expected a list for alternatives");
    }
    // Replaces the whole list, keeping order and duplicates. An empty array is valid and gives an
    // empty list.
    detection.alternatives = alternatives.get<std::vector<PokemonTypeClassification>>();
    detection.sourcePreserved = JSONFields::requiredBoolean(json, "sourcePreserved", detectedTypeClassificationForKey);
    // When the key is present, the nested object must satisfy the diagnostics decoder in full, so
    // one missing score inside it fails the whole detection.
    detection.diagnostics = JSONFields::optionalValue<TypeSymbolClassificationDiagnostics>(json, "diagnostics");
}

} // namespace tessavane
