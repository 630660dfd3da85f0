/*
 * Turns the facts read from one scanned card into JSON and back, hashes them, and settles on one
 * card family. Writing and reading mirror each other by key name, and hashing walks the same
 * fields, so a field added to the record has to be entered in all three places. Nested attacks and
 * abilities go through their own conversions and hashes, which the card record calls for each list
 * element. Absent optionals survive a round trip as absent, while the three lists and the raw text
 * have to be there on reading.
 */
#include "models/recognition/extracted_card_metadata.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace tessavane {
namespace {

// Passed to the field readers below, so the text of a decoding failure is formed the same way for
// every plain field of these records.
constexpr auto extractedCardMetadataForKey = JSONFields::Wording::forKey;

// Reads a list that has to be present and builds it in a local vector, so a bad element throws
// before the caller's field is assigned. An empty list is valid and gives an empty vector.
template <typename Element>
std::vector<Element> extractedCardMetadataRequiredList(const nlohmann::json& object, const char* key)
{
    const auto& list = JSONFields::required(object, key);
    // A null is not an array either, so it is refused here and not taken for an empty list.
    if (!list.is_array()) {
        throw JSONCoding::DecodingError(std::string("Expected a list for ") + key);
    }
    std::vector<Element> elements;
    elements.reserve(list.size());
    for (const auto& element : list) {
        // Strings take the checked reader because the library's own get would report a wrong type
        // with its own exception instead of a DecodingError naming the key.
        if constexpr (std::is_same_v<Element, std::string>) {
            elements.push_back(JSONFields::text(element, key, extractedCardMetadataForKey));
        } else {
            // Records are converted by the from_json overload of their type, so one attack without
            // a name fails the whole list.
            elements.push_back(element.get<Element>());
        }
    }
    return elements;
}

// A missing class maps to unknown, which lets the family lookup end in a value and not in an empty
// optional.
CardFamily extractedCardMetadataFamilyOfClass(const std::optional<CardClass>& cardClass)
{
    return cardClass ? cardClassFamily(*cardClass) : CardFamily::unknown;
}

} // namespace

CardFamily ExtractedCardMetadata::resolvedFamily() const
{
    // Both conditions must hold. Strong evidence for another supertype, or weak evidence for
    // energy, decides nothing here and falls through to the parsed values.
    if (energyCategory && prefersEnergyPool(energyCategory->strength) &&
        energyCategory->inferredSupertype == CardFamily::energy) {
        return CardFamily::energy;
    }
    // A stored unknown counts the same as no family. With cardFamily unknown and a cardClass
    // belonging to energy, the result is therefore energy, taken from the class.
    if (cardFamily && *cardFamily != CardFamily::unknown) {
        return *cardFamily;
    }
    return extractedCardMetadataFamilyOfClass(cardClass);
}

void to_json(nlohmann::json& json, const ExtractedCardAttack& attack)
{
    // Starting from an empty object drops whatever the target held, so an absent damage or
    // confidence cannot leave an old key behind.
    json = nlohmann::json::object();
    json["name"] = attack.name;
    JSONFields::putIfPresent(json, "damage", attack.damage);
    JSONFields::putIfPresent(json, "confidence", attack.confidence);
}

// Fields are assigned one after another, so a throw on a later key leaves the earlier ones already
// overwritten. Callers should discard the target after a failure.
void from_json(const nlohmann::json& json, ExtractedCardAttack& attack)
{
    attack.name = JSONFields::requiredText(json, "name", extractedCardMetadataForKey);
    attack.damage = JSONFields::optionalText(json, "damage", extractedCardMetadataForKey);
    attack.confidence = JSONFields::optionalNumber(json, "confidence", extractedCardMetadataForKey);
}

void to_json(nlohmann::json& json, const ExtractedCardAbility& ability)
{
    json = nlohmann::json::object();
    json["name"] = ability.name;
    JSONFields::putIfPresent(json, "confidence", ability.confidence);
}

void from_json(const nlohmann::json& json, ExtractedCardAbility& ability)
{
    ability.name = JSONFields::requiredText(json, "name", extractedCardMetadataForKey);
    ability.confidence = JSONFields::optionalNumber(json, "confidence", extractedCardMetadataForKey);
}

// The key strings are the stored format. Renaming one here without the reader makes a required
// field fail and an optional one silently read as absent.
void to_json(nlohmann::json& json, const ExtractedCardMetadata& metadata)
{
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "probableName", metadata.probableName);
    JSONFields::putIfPresent(json, "cardFamily", metadata.cardFamily);
    JSONFields::putIfPresent(json, "cardClass", metadata.cardClass);
    JSONFields::putIfPresent(json, "collectorNumber", metadata.collectorNumber);
    JSONFields::putIfPresent(json, "setTotal", metadata.setTotal);
    JSONFields::putIfPresent(json, "hp", metadata.hp);
    JSONFields::putIfPresent(json, "stage", metadata.stage);
    JSONFields::putIfPresent(json, "regulationMark", metadata.regulationMark);
    JSONFields::putIfPresent(json, "illustrator", metadata.illustrator);
    // The lists are written even when empty, because the reader demands their keys. A default
    // record thus yields exactly four keys: attackNames, attacks, abilities and rawText, the first
    // three holding empty arrays.
    json["attackNames"] = metadata.attackNames;
    json["attacks"] = metadata.attacks;
    json["abilities"] = metadata.abilities;
    JSONFields::putIfPresent(json, "weakness", metadata.weakness);
    JSONFields::putIfPresent(json, "resistance", metadata.resistance);
    JSONFields::putIfPresent(json, "retreatCost", metadata.retreatCost);
    JSONFields::putIfPresent(json, "editionHint", metadata.editionHint);
    json["rawText"] = metadata.rawText;
    JSONFields::putIfPresent(json, "nameConfidence", metadata.nameConfidence);
    JSONFields::putIfPresent(json, "classConfidence", metadata.classConfidence);
    JSONFields::putIfPresent(json, "hpConfidence", metadata.hpConfidence);
    JSONFields::putIfPresent(json, "collectorConfidence", metadata.collectorConfidence);
    JSONFields::putIfPresent(json, "stageConfidence", metadata.stageConfidence);
    JSONFields::putIfPresent(json, "detectedType", metadata.detectedType);
    JSONFields::putIfPresent(json, "energyCategory", metadata.energyCategory);
    JSONFields::putIfPresent(json, "energyFooter", metadata.energyFooter);
    JSONFields::putIfPresent(json, "energyType", metadata.energyType);
    JSONFields::putIfPresent(json, "catalogType", metadata.catalogType);
}

void from_json(const nlohmann::json& json, ExtractedCardMetadata& metadata)
{
    constexpr auto wording = extractedCardMetadataForKey;
    metadata.probableName = JSONFields::optionalText(json, "probableName", wording);
    metadata.cardFamily = JSONFields::optionalValue<CardFamily>(json, "cardFamily");
    metadata.cardClass = JSONFields::optionalValue<CardClass>(json, "cardClass");
    metadata.collectorNumber = JSONFields::optionalText(json, "collectorNumber", wording);
    metadata.setTotal = JSONFields::optionalText(json, "setTotal", wording);
    metadata.hp = JSONFields::optionalInteger(json, "hp", wording);
    metadata.stage = JSONFields::optionalText(json, "stage", wording);
    metadata.regulationMark = JSONFields::optionalText(json, "regulationMark", wording);
    metadata.illustrator = JSONFields::optionalText(json, "illustrator", wording);
    // Unlike the optionals around them, these three throw when the key is missing, so a record
    // stored without a list is rejected and not read as having none.
    metadata.attackNames = extractedCardMetadataRequiredList<std::string>(json, "attackNames");
    metadata.attacks = extractedCardMetadataRequiredList<ExtractedCardAttack>(json, "attacks");
    metadata.abilities = extractedCardMetadataRequiredList<ExtractedCardAbility>(json, "abilities");
    metadata.weakness = JSONFields::optionalText(json, "weakness", wording);
    metadata.resistance = JSONFields::optionalText(json, "resistance", wording);
    metadata.retreatCost = JSONFields::optionalInteger(json, "retreatCost", wording);
    metadata.editionHint = JSONFields::optionalText(json, "editionHint", wording);
    metadata.rawText = JSONFields::requiredText(json, "rawText", wording);
    metadata.nameConfidence = JSONFields::optionalNumber(json, "nameConfidence", extractedCardMetadataForKey);
    metadata.classConfidence = JSONFields::optionalNumber(json, "classConfidence", extractedCardMetadataForKey);
    metadata.hpConfidence = JSONFields::optionalNumber(json, "hpConfidence", extractedCardMetadataForKey);
    metadata.collectorConfidence = JSONFields::optionalNumber(json, "collectorConfidence", extractedCardMetadataForKey);
    metadata.stageConfidence = JSONFields::optionalNumber(json, "stageConfidence", extractedCardMetadataForKey);
    metadata.detectedType = JSONFields::optionalValue<DetectedTypeClassification>(json, "detectedType");
    metadata.energyCategory = JSONFields::optionalValue<EnergyCategoryEvidence>(json, "energyCategory");
    metadata.energyFooter = JSONFields::optionalValue<EnergyFooterMetadata>(json, "energyFooter");
    metadata.energyType = JSONFields::optionalValue<EnergyTypeEvidence>(json, "energyType");
    metadata.catalogType = JSONFields::optionalValue<CatalogTypeResolution>(json, "catalogType");
}

std::size_t ExtractedCardAttack::hashValue() const
{
    HashCombiner combiner;
    combiner.add(name).add(damage).add(confidence);
    return combiner.value();
}

std::size_t ExtractedCardAbility::hashValue() const
{
    HashCombiner combiner;
    combiner.add(name).add(confidence);
    return combiner.value();
}

// Combines the fields in a fixed order. Each optional nested record contributes a presence flag
// and a hash, and each list its length and then its elements.
std::size_t ExtractedCardMetadata::hashValue() const
{
    using RecognitionRecordHashing::storedName;
    HashCombiner combiner;
    combiner.add(probableName).add(storedName(cardFamily)).add(storedName(cardClass)).add(collectorNumber);
    combiner.add(setTotal).add(hp).add(stage).add(regulationMark).add(illustrator);
    // The length goes in before the elements to mark where a list ends. One attack with hash h and
    // no ability feeds 1, h, 0, while one ability with hash h and no attack feeds 0, 1, h; without
    // the lengths both would feed only h.
    combiner.add(attackNames.size());
    for (const auto& attackName : attackNames) {
        combiner.add(attackName);
    }
    combiner.add(attacks.size());
    for (const auto& attack : attacks) {
        combiner.addHash(attack.hashValue());
    }
    combiner.add(abilities.size());
    for (const auto& ability : abilities) {
        combiner.addHash(ability.hashValue());
    }
    combiner.add(weakness).add(resistance).add(retreatCost).add(editionHint).add(rawText);
    combiner.add(nameConfidence).add(classConfidence).add(hpConfidence).add(collectorConfidence).add(stageConfidence);
    RecognitionRecordHashing::addDetection(combiner, detectedType);
    // The flag keeps an absent record, fed as false and 0, apart from a present one whose own hash
    // happens to be 0, fed as true and 0.
    combiner.add(energyCategory.has_value()).addHash(energyCategory ? energyCategory->hashValue() : 0);
    combiner.add(energyFooter.has_value()).addHash(energyFooter ? energyFooter->hashValue() : 0);
    combiner.add(energyType.has_value()).addHash(energyType ? energyType->hashValue() : 0);
    combiner.add(catalogType.has_value()).addHash(catalogType ? catalogType->hashValue() : 0);
    return combiner.value();
}

} // namespace tessavane
