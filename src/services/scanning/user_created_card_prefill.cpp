/*
 * Fills the form for a new card from two readings of one scan. Where both readings carry a field,
 * the scanned value usually wins and the extracted one fills the gap; attacks and abilities go the
 * other way round. Title, numbers and HP are then blanked when their confidence is below the drop
 * threshold. The provenance map is built last, from the texts already in the draft.
 */
#include "services/scanning/user_created_card_prefill.h"

#include "foundation/text/text_folding.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <string_view>
#include <vector>

namespace tessavane {
namespace {

// Only a missing first value lets the second through; a first value that is present but empty
// still wins.
std::string userPrefillFirstOf(const std::optional<std::string>& first, const std::optional<std::string>& second)
{
    if (first) {
        return *first;
    }
    return second.value_or("");
}

// Zero is a number like any other and gives "0"; only two missing values give empty text.
std::string userPrefillNumber(std::optional<std::int64_t> first, std::optional<std::int64_t> second = std::nullopt)
{
    const auto number = first ? first : second;
    return number ? std::to_string(*number) : std::string();
}

// Empty when recognition was too unsure of it to offer it at all.
std::string userPrefillUnlessDropped(std::string value, std::optional<double> confidence)
{
    // The comparison is strict, so a value exactly at the threshold stays, and so does one without
    // a confidence.
    return confidence && *confidence < OCRFieldSnapshot::dropThreshold ? std::string() : value;
}

OCRFieldProvenance userPrefillProvenance(const std::string& value, std::optional<double> confidence)
{
    return OCRFieldSnapshot::from(value, confidence).provenance;
}

// For fields that come without a confidence: text that is not blank counts as confidently read.
OCRFieldProvenance userPrefillPresence(const std::string& value)
{
    return Text::isBlank(value) ? OCRFieldProvenance::blank : OCRFieldProvenance::ocrConfident;
}

std::string userPrefillJoinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        joined += (index == 0 ? "" : "\n") + lines[index];
    }
    return joined;
}

// The same boundary as userPrefillUnlessDropped, used for list entries, which are left out one by
// one.
bool userPrefillKept(std::optional<double> confidence)
{
    return !confidence || *confidence >= OCRFieldSnapshot::dropThreshold;
}

// An attack "Ember" with damage "30" becomes the line "Ember — 30", the form that the card service
// splits again when the draft is saved. An attack without damage gives its name alone.
std::string userPrefillAttacks(const ScannedCardMetadata& scanned, const ExtractedCardMetadata& extracted)
{
    std::vector<std::string> lines;
    for (const auto& attack : extracted.attacks) {
        if (!userPrefillKept(attack.confidence)) {
            continue;
        }
        const bool hasDamage = attack.damage && !attack.damage->empty();
        lines.push_back(hasDamage ? attack.name + " \u2014 " + *attack.damage : attack.name);
    }
    // The scanned lines step in only when no extracted attack was kept, whether none was read or
    // all were dropped; the two lists are never mixed.
    return userPrefillJoinedLines(lines.empty() ? scanned.attacks : lines);
}

std::string userPrefillAbilities(const ScannedCardMetadata& scanned, const ExtractedCardMetadata& extracted)
{
    std::vector<std::string> lines;
    for (const auto& ability : extracted.abilities) {
        if (userPrefillKept(ability.confidence)) {
            lines.push_back(ability.name);
        }
    }
    return userPrefillJoinedLines(lines.empty() ? scanned.abilities : lines);
}

// Confidence for the type's provenance only; the type itself comes from CatalogTypeResolver. A
// catalog type decides even when an energy type is present too.
std::optional<double> userPrefillTypeConfidence(const ExtractedCardMetadata& extracted)
{
    if (extracted.catalogType) {
        return extracted.catalogType->confidence;
    }
    if (extracted.energyType) {
        return extracted.energyType->resolvedConfidence;
    }
    return std::nullopt;
}

// Only the scanned title is normalised here; the extracted name is used as it stands.
std::string userPrefillTitle(const ScannedCardMetadata& scanned, const ExtractedCardMetadata& extracted)
{
    if (scanned.title) {
        return ScanMetadataNormalizer::normalizeTitle(*scanned.title);
    }
    return extracted.probableName.value_or("");
}

// Finds "reverse" anywhere in the hint and in any letter case, so "Reverse Holo" gives true; no
// hint gives false.
bool userPrefillIsReverse(const std::optional<std::string>& editionHint)
{
    return editionHint && Text::lowercased(*editionHint).find("reverse") != std::string::npos;
}

} // namespace

UserCreatedCardDraft UserCreatedCardPrefill::from(const ScannedCardMetadata& scanned,
                                                  const ExtractedCardMetadata& extracted,
                                                  const std::optional<std::string>& perceptualHash)
{
    UserCreatedCardDraft draft;
    draft.title = userPrefillUnlessDropped(userPrefillTitle(scanned, extracted), extracted.nameConfidence);
    draft.collectorNumber = userPrefillUnlessDropped(
        userPrefillFirstOf(scanned.collectorNumber, extracted.collectorNumber), extracted.collectorConfidence);
    // Number and total stand or fall together, because one collector confidence judges both.
    draft.setTotal = userPrefillUnlessDropped(userPrefillFirstOf(scanned.setNumber, extracted.setTotal),
                                              extracted.collectorConfidence);
    draft.hp = userPrefillUnlessDropped(userPrefillNumber(scanned.hp, extracted.hp), extracted.hpConfidence);
    draft.setName = scanned.setName.value_or("");
    draft.rarity = scanned.rarity.value_or("");
    draft.stage = userPrefillFirstOf(scanned.stage, extracted.stage);
    const auto type = CatalogTypeResolver::userCreatedPrefillType(extracted);
    draft.pokemonType = type ? UserCreatedCardDraft::typeText(*type) : std::string();
    draft.weakness = extracted.weakness.value_or("");
    draft.resistance = extracted.resistance.value_or("");
    draft.retreatCost = userPrefillNumber(extracted.retreatCost);
    draft.regulationMark = userPrefillFirstOf(scanned.regulationMark, extracted.regulationMark);
    draft.illustrator = userPrefillFirstOf(scanned.artist, extracted.illustrator);
    draft.language = scanned.language.value_or("");
    draft.copyrightYear = userPrefillNumber(scanned.year);
    draft.attacksText = userPrefillAttacks(scanned, extracted);
    draft.abilitiesText = userPrefillAbilities(scanned, extracted);
    // Neither reading is asked about a plain holo finish, so it starts off; the edition hint can
    // set only the reverse one.
    draft.holo = false;
    draft.reverseHolo = userPrefillIsReverse(scanned.editionHint);
    draft.ocrText = scanned.rawText.empty() ? extracted.rawText : scanned.rawText;
    draft.perceptualHash = perceptualHash;

    // Has to follow the assignments above: a text blanked by the threshold is judged here as
    // empty. Fields without an entry, such as weakness or rarity, carry no judgement.
    draft.fieldProvenance = {
        {"title", userPrefillProvenance(draft.title, extracted.nameConfidence)},
        {"collectorNumber", userPrefillProvenance(draft.collectorNumber, extracted.collectorConfidence)},
        {"setTotal", userPrefillProvenance(draft.setTotal, extracted.collectorConfidence)},
        {"hp", userPrefillProvenance(draft.hp, extracted.hpConfidence)},
        {"pokemonType", userPrefillProvenance(draft.pokemonType, userPrefillTypeConfidence(extracted))},
        {"stage", userPrefillPresence(draft.stage)},
        {"regulationMark", userPrefillPresence(draft.regulationMark)},
        {"illustrator", userPrefillPresence(draft.illustrator)},
    };
    return draft;
}

} // namespace tessavane
