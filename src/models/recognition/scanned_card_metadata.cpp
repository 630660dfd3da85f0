/*
 * Turns extracted card metadata into the flat record shown for review, and hashes that record and
 * converts it to and from JSON. Extraction is normalised first, and the display values are then
 * derived from the normalised copy. The field list is repeated in the conversion, the hash, the
 * writer and the reader, so a new field has to be added to each of them. The JSON reader assigns
 * stored values as they are and does not normalise them again.
 */
#include "models/recognition/scanned_card_metadata.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "models/recognition/scan_production_type.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

constexpr auto scannedMetadataForKey = JSONFields::Wording::forKey;

// A known card class gives the label; otherwise the label comes from the card family, which may
// give none.
std::optional<std::string> scannedMetadataCardType(const ExtractedCardMetadata& metadata)
{
    if (metadata.cardClass) {
        return std::string(cardClassDisplayName(*metadata.cardClass));
    }
    return CardFamilyResolver::catalogSupertype(metadata.cardFamily);
}

std::optional<std::string> scannedMetadataStage(const ExtractedCardMetadata& metadata)
{
    // Checked before anything else, so stage words in the text of a card without evolution stages
    // are ignored.
    if (!usesEvolutionStage(metadata.resolvedFamily())) {
        return std::nullopt;
    }
    // A stage already extracted wins; the raw text is searched only when there is none.
    return metadata.stage ? metadata.stage : ScanMetadataNormalizer::parseStage(metadata.rawText);
}

std::vector<std::string> scannedMetadataTextList(const nlohmann::json& object, const char* key)
{
    const auto& list = JSONFields::required(object, key);
    // nlohmann::json lets a loop run over objects and single values too, so without this check a
    // plain "Tackle" would be read as a list of one.
    if (!list.is_array()) {
        throw JSONCoding::DecodingError(std::string("Expected a list for ") + key);
    }
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const auto& element : list) {
        texts.push_back(JSONFields::text(element, key, scannedMetadataForKey));
    }
    return texts;
}

void scannedMetadataAddTexts(HashCombiner& combiner, const std::vector<std::string>& texts)
{
    // Adding the length first marks where one list ends and the next begins. Attacks "a", "b" with
    // no abilities then feed the combiner differently from attack "a" with ability "b".
    combiner.add(texts.size());
    for (const auto& text : texts) {
        combiner.add(text);
    }
}

} // namespace

ScannedCardMetadata ScannedCardMetadata::fromExtracted(const ExtractedCardMetadata& extracted,
                                                       std::string_view language)
{
    // Works on a normalised copy and leaves the caller's metadata unchanged. Everything below
    // reads the copy; reading the argument instead would bring back uncleaned names and numbers.
    const auto normalized = ScanMetadataNormalizer::normalize(extracted);
    const auto& footer = normalized.energyFooter;
    const auto printedType = ScanProductionType::of(normalized);
    std::vector<std::string> abilities;
    for (const auto& ability : normalized.abilities) {
        abilities.push_back(ability.name);
    }
    // Designated initialisers must follow the declaration order of the struct, so a new field goes
    // in the same position in both. The footer's language code takes precedence over the language
    // passed in, and the set name stays absent without a footer.
    return {.title = normalized.probableName,
            .collectorNumber = normalized.collectorNumber,
            .setNumber = normalized.setTotal,
            .setName = footer ? footer->mappedSetTitle : std::nullopt,
            .hp = normalized.hp,
            .cardType = scannedMetadataCardType(normalized),
            .printedType = printedType ? std::optional(pokemonTypePrintedName(*printedType)) : std::nullopt,
            .stage = scannedMetadataStage(normalized),
            .language = footer && footer->languageCode ? *footer->languageCode : std::string(language),
            .rarity = std::nullopt,
            .regulationMark = normalized.regulationMark,
            .artist = normalized.illustrator,
            .year = ScanMetadataNormalizer::parseCopyrightYear(normalized.rawText),
            .attacks = ScanMetadataNormalizer::displayAttacks(normalized),
            .abilities = std::move(abilities),
            .editionHint = normalized.editionHint,
            .rawText = normalized.rawText};
}

std::size_t ScannedCardMetadata::hashValue() const
{
    // Equality compares all fields, and the hash draws on those same fields, so equal records hash
    // alike. Anything added here that equality ignores would break lookups in hashed containers.
    HashCombiner combiner;
    combiner.add(title).add(collectorNumber).add(setNumber).add(setName).add(hp).add(cardType).add(printedType);
    combiner.add(stage).add(language).add(rarity).add(regulationMark).add(artist).add(year);
    scannedMetadataAddTexts(combiner, attacks);
    scannedMetadataAddTexts(combiner, abilities);
    combiner.add(editionHint).add(rawText);
    return combiner.value();
}

void to_json(nlohmann::json& json, const ScannedCardMetadata& metadata)
{
    // Replaces whatever the target held, so no old keys survive, and gives an object even when no
    // optional field is present.
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "title", metadata.title);
    JSONFields::putIfPresent(json, "collectorNumber", metadata.collectorNumber);
    JSONFields::putIfPresent(json, "setNumber", metadata.setNumber);
    JSONFields::putIfPresent(json, "setName", metadata.setName);
    JSONFields::putIfPresent(json, "hp", metadata.hp);
    JSONFields::putIfPresent(json, "cardType", metadata.cardType);
    JSONFields::putIfPresent(json, "printedType", metadata.printedType);
    JSONFields::putIfPresent(json, "stage", metadata.stage);
    JSONFields::putIfPresent(json, "language", metadata.language);
    JSONFields::putIfPresent(json, "rarity", metadata.rarity);
    JSONFields::putIfPresent(json, "regulationMark", metadata.regulationMark);
    JSONFields::putIfPresent(json, "artist", metadata.artist);
    JSONFields::putIfPresent(json, "year", metadata.year);
    // Written even when empty, because the reader requires both lists: a card without attacks
    // stores [] and not a missing key.
    json["attacks"] = metadata.attacks;
    json["abilities"] = metadata.abilities;
    JSONFields::putIfPresent(json, "editionHint", metadata.editionHint);
    json["rawText"] = metadata.rawText;
}

void from_json(const nlohmann::json& json, ScannedCardMetadata& metadata)
{
    constexpr auto wording = scannedMetadataForKey;
    // Fields are assigned one after another, so a throw further down leaves the record partly
    // filled; it should not be used after a failure.
    metadata.title = JSONFields::optionalText(json, "title", wording);
    metadata.collectorNumber = JSONFields::optionalText(json, "collectorNumber", wording);
    metadata.setNumber = JSONFields::optionalText(json, "setNumber", wording);
    metadata.setName = JSONFields::optionalText(json, "setName", wording);
    metadata.hp = JSONFields::optionalInteger(json, "hp", wording);
    metadata.cardType = JSONFields::optionalText(json, "cardType", wording);
    metadata.printedType = JSONFields::optionalText(json, "printedType", wording);
    metadata.stage = JSONFields::optionalText(json, "stage", wording);
    metadata.language = JSONFields::optionalText(json, "language", wording);
    metadata.rarity = JSONFields::optionalText(json, "rarity", wording);
    metadata.regulationMark = JSONFields::optionalText(json, "regulationMark", wording);
    metadata.artist = JSONFields::optionalText(json, "artist", wording);
    metadata.year = JSONFields::optionalInteger(json, "year", wording);
    metadata.attacks = scannedMetadataTextList(json, "attacks");
    metadata.abilities = scannedMetadataTextList(json, "abilities");
    metadata.editionHint = JSONFields::optionalText(json, "editionHint", wording);
    // Required like the two lists, though it may be an empty text; the writer puts it out
    // unconditionally.
    metadata.rawText = JSONFields::requiredText(json, "rawText", wording);
}

} // namespace tessavane
