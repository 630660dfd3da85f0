/*
 * Hashes visual evidence and results, and converts evidence to and from JSON. One name table
 * serves toString, both JSON directions of the availability and the text fed to the hash, so
 * changing a name there changes stored JSON and hashes together. A result's hash takes in the
 * finished hash of its evidence.
 */
#include "models/recognition/visual_recognition_evidence.h"

#include "foundation/json/enum_names.h"
#include "models/recognition/footer_identity_json.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr auto visualAvailabilityNames = enumNames<VisualMatchAvailability>(
    {.what = "visual match availability"}, {
                                               {VisualMatchAvailability::matched, "matched"},
                                               {VisualMatchAvailability::unavailable, "unavailable"},
                                               {VisualMatchAvailability::skipped, "skipped"},
                                           });

// Widening lets the distance go through the same optional-number hashing as the similarities. A
// double holds every float value exactly, so distinct distances stay distinct; an absent one stays
// absent.
std::optional<double> evidenceWidenedDistance(const std::optional<float>& distance)
{
    return distance ? std::optional<double>(*distance) : std::nullopt;
}

} // namespace

std::string_view toString(VisualMatchAvailability availability)
{
    return visualAvailabilityNames.toString(availability);
}

// Equal records must hash alike, so only fields that the defaulted == compares may be fed in here.
std::size_t VisualRecognitionEvidence::hashValue() const
{
    HashCombiner combiner;
    FooterIdentityJSON::addOptionalNumber(combiner, perceptualHashSimilarity);
    FooterIdentityJSON::addOptionalNumber(combiner, wholeCardSimilarity);
    FooterIdentityJSON::addOptionalNumber(combiner, evidenceWidenedDistance(wholeCardDistance));
    // Pointers keep the optionals from being copied into the list. The list needs one element
    // type, which is why the float distance is added separately above.
    for (const auto* similarity :
         {&artworkSimilarity, &headerSimilarity, &footerSimilarity, &setSymbolSimilarity, &editionSimilarity}) {
        FooterIdentityJSON::addOptionalNumber(combiner, *similarity);
    }
    combiner.add(toString(availability));
    return combiner.value();
}

std::size_t VisualRecognitionResult::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardID.rawValue());
    FooterIdentityJSON::addOptionalNumber(combiner, score);
    // The count goes in ahead of the reasons, so an empty list still contributes a value.
    combiner.addHash(evidence.hashValue()).add(reasons.size());
    for (const auto reason : reasons) {
        combiner.add(toString(reason));
    }
    return combiner.value();
}

void to_json(nlohmann::json& json, VisualMatchAvailability availability)
{
    json = visualAvailabilityNames.encode(availability);
}

void from_json(const nlohmann::json& json, VisualMatchAvailability& availability)
{
    availability = visualAvailabilityNames.decode(json);
}

void to_json(nlohmann::json& json, const VisualRecognitionEvidence& evidence)
{
    // Replaces whatever the value held, so no key of an earlier object survives beside the ones
    // written below.
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "perceptualHashSimilarity", evidence.perceptualHashSimilarity);
    JSONFields::putIfPresent(json, "wholeCardSimilarity", evidence.wholeCardSimilarity);
    JSONFields::putIfPresent(json, "wholeCardDistance", evidence.wholeCardDistance);
    JSONFields::putIfPresent(json, "artworkSimilarity", evidence.artworkSimilarity);
    JSONFields::putIfPresent(json, "headerSimilarity", evidence.headerSimilarity);
    JSONFields::putIfPresent(json, "footerSimilarity", evidence.footerSimilarity);
    JSONFields::putIfPresent(json, "setSymbolSimilarity", evidence.setSymbolSimilarity);
    JSONFields::putIfPresent(json, "editionSimilarity", evidence.editionSimilarity);
    json["availability"] = evidence.availability;
}

// Each field is assigned, absent ones included, so a reused record keeps no old similarity. The
// availability is read last: if that throws, the similarities have already been overwritten.
void from_json(const nlohmann::json& json, VisualRecognitionEvidence& evidence)
{
    evidence.perceptualHashSimilarity = JSONFields::optionalNumber(json, "perceptualHashSimilarity");
    evidence.wholeCardSimilarity = JSONFields::optionalNumber(json, "wholeCardSimilarity");
    const auto distance = JSONFields::optionalNumber(json, "wholeCardDistance");
    // Narrowing a double that came from a float gives back that same float; a number with more
    // precision is rounded.
    evidence.wholeCardDistance = distance ? std::optional(static_cast<float>(*distance)) : std::nullopt;
    evidence.artworkSimilarity = JSONFields::optionalNumber(json, "artworkSimilarity");
    evidence.headerSimilarity = JSONFields::optionalNumber(json, "headerSimilarity");
    evidence.footerSimilarity = JSONFields::optionalNumber(json, "footerSimilarity");
    evidence.setSymbolSimilarity = JSONFields::optionalNumber(json, "setSymbolSimilarity");
    evidence.editionSimilarity = JSONFields::optionalNumber(json, "editionSimilarity");
    evidence.availability = FooterIdentityJSON::requiredEnum<VisualMatchAvailability>(json, "availability");
}

} // namespace tessavane
