/*
 * Stores, restores and hashes the evidence that a scanned card is an energy card, and decides
 * which strengths favour the energy pool. The strength enum travels as text through one table,
 * used by lookup, JSON and hashing alike. Writing and reading the record use the same fourteen
 * keys, eleven of them required. A field added to the struct joins equality by itself, but has to
 * be added by hand to both JSON functions and to the hash.
 */
#include "models/recognition/energy_category_evidence.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// The level none is a real row with its own text, so a stored "none" decodes to a value and is not
// treated as missing.
constexpr auto energyCategoryStrengthNames = enumNames<EnergyCategoryStrength>(
    {.what = "energy category strength"}, {
                                              {EnergyCategoryStrength::none, "none"},
                                              {EnergyCategoryStrength::weak, "weak"},
                                              {EnergyCategoryStrength::medium, "medium"},
                                              {EnergyCategoryStrength::strong, "strong"},
                                          });

constexpr auto energyCategoryEvidenceForKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(EnergyCategoryStrength strength)
{
    return energyCategoryStrengthNames.toString(strength);
}

// The lenient counterpart of from_json: unknown text gives an empty optional instead of an
// exception. An empty result differs from the level none: "none" gives an optional holding
// EnergyCategoryStrength::none, while "Medium" gives an empty one because the case differs.
std::optional<EnergyCategoryStrength> energyCategoryStrengthFromString(std::string_view text)
{
    return energyCategoryStrengthNames.fromString(text);
}

// Compares against named levels and not by order, so none and weak give false, medium and strong
// give true, and reordering the enum changes nothing. A level added later gives false until it is
// listed here.
bool prefersEnergyPool(EnergyCategoryStrength strength)
{
    return strength == EnergyCategoryStrength::medium || strength == EnergyCategoryStrength::strong;
}

void to_json(nlohmann::json& json, EnergyCategoryStrength strength)
{
    json = energyCategoryStrengthNames.encode(strength);
}

void from_json(const nlohmann::json& json, EnergyCategoryStrength& strength)
{
    strength = energyCategoryStrengthNames.decode(json);
}

// Flags and scores are written even at their defaults, because the reader insists on them. Just
// normalizedTitle, rawTitleText and cardClass may be left out.
void to_json(nlohmann::json& json, const EnergyCategoryEvidence& evidence)
{
    json = nlohmann::json::object();
    json["titleContainsEnergy"] = evidence.titleContainsEnergy;
    json["titleContainsBasic"] = evidence.titleContainsBasic;
    JSONFields::putIfPresent(json, "normalizedTitle", evidence.normalizedTitle);
    JSONFields::putIfPresent(json, "rawTitleText", evidence.rawTitleText);
    json["titleOCRConfidence"] = evidence.titleOCRConfidence;
    json["energyLayoutScore"] = evidence.energyLayoutScore;
    json["centerSymbolPresent"] = evidence.centerSymbolPresent;
    json["pokemonHPStructureDetected"] = evidence.pokemonHPStructureDetected;
    json["inferredSupertype"] = evidence.inferredSupertype;
    json["supertypeConfidence"] = evidence.supertypeConfidence;
    json["energyTokenFound"] = evidence.energyTokenFound;
    json["basicTokenFound"] = evidence.basicTokenFound;
    json["strength"] = evidence.strength;
    JSONFields::putIfPresent(json, "cardClass", evidence.cardClass);
}

void from_json(const nlohmann::json& json, EnergyCategoryEvidence& evidence)
{
    // Shared by the plain text, number and boolean reads below; the reads that name a type take no
    // wording.
    constexpr auto wording = energyCategoryEvidenceForKey;
    evidence.titleContainsEnergy = JSONFields::requiredBoolean(json, "titleContainsEnergy", wording);
    evidence.titleContainsBasic = JSONFields::requiredBoolean(json, "titleContainsBasic", wording);
    evidence.normalizedTitle = JSONFields::optionalText(json, "normalizedTitle", wording);
    evidence.rawTitleText = JSONFields::optionalText(json, "rawTitleText", wording);
    evidence.titleOCRConfidence = JSONFields::requiredNumber(json, "titleOCRConfidence", wording);
    evidence.energyLayoutScore = JSONFields::requiredNumber(json, "energyLayoutScore", wording);
    evidence.centerSymbolPresent = JSONFields::requiredBoolean(json, "centerSymbolPresent", wording);
    evidence.pokemonHPStructureDetected = JSONFields::requiredBoolean(json, "pokemonHPStructureDetected", wording);
    evidence.inferredSupertype = JSONFields::requiredValue<CardFamily>(json, "inferredSupertype");
    evidence.supertypeConfidence = JSONFields::requiredNumber(json, "supertypeConfidence", wording);
    evidence.energyTokenFound = JSONFields::requiredBoolean(json, "energyTokenFound", wording);
    evidence.basicTokenFound = JSONFields::requiredBoolean(json, "basicTokenFound", wording);
    evidence.strength = JSONFields::requiredValue<EnergyCategoryStrength>(json, "strength");
    evidence.cardClass = JSONFields::optionalValue<CardClass>(json, "cardClass");
}

// The order of the add calls is part of the result, so moving one changes the hash. Leaving a
// field out would not break equality, but records differing just in that field would then collide.
std::size_t EnergyCategoryEvidence::hashValue() const
{
    using RecognitionRecordHashing::storedName;
    HashCombiner combiner;
    combiner.add(titleContainsEnergy).add(titleContainsBasic).add(normalizedTitle).add(rawTitleText);
    combiner.add(titleOCRConfidence).add(energyLayoutScore).add(centerSymbolPresent).add(pokemonHPStructureDetected);
    combiner.add(toString(inferredSupertype)).add(supertypeConfidence).add(energyTokenFound).add(basicTokenFound);
    // strength has a value at all times and goes in through toString, while cardClass may be
    // absent and needs storedName, which accepts the optional.
    combiner.add(toString(strength)).add(storedName(cardClass));
    return combiner.value();
}

} // namespace tessavane
