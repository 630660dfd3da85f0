/*
 * Codes, hashes and compares the text fields of a user-made card through one table of keys and
 * member pointers, so these operations cover the same fields under the same keys. The two finish
 * flags, the provenance map, the recognised text and the perceptual hash are outside the table and
 * handled by hand. The table's keys also serve as the provenance keys when user edits are marked.
 */
#include "models/scanning/user_created_card_draft.h"

#include "foundation/json/json_fields.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "models/collection/hash_combiner.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using DraftTextField = std::string UserCreatedCardDraft::*;

// The text fields with their keys, in declaration order.
constexpr std::array<std::pair<const char*, DraftTextField>, 19> userDraftTextFields{{
    {"title", &UserCreatedCardDraft::title},
    {"setName", &UserCreatedCardDraft::setName},
    {"collectorNumber", &UserCreatedCardDraft::collectorNumber},
    {"setTotal", &UserCreatedCardDraft::setTotal},
    {"rarity", &UserCreatedCardDraft::rarity},
    {"hp", &UserCreatedCardDraft::hp},
    {"stage", &UserCreatedCardDraft::stage},
    {"pokemonType", &UserCreatedCardDraft::pokemonType},
    {"weakness", &UserCreatedCardDraft::weakness},
    {"resistance", &UserCreatedCardDraft::resistance},
    {"retreatCost", &UserCreatedCardDraft::retreatCost},
    {"regulationMark", &UserCreatedCardDraft::regulationMark},
    {"illustrator", &UserCreatedCardDraft::illustrator},
    {"language", &UserCreatedCardDraft::language},
    {"copyrightYear", &UserCreatedCardDraft::copyrightYear},
    {"supertype", &UserCreatedCardDraft::supertype},
    {"evolvesFrom", &UserCreatedCardDraft::evolvesFrom},
    {"attacksText", &UserCreatedCardDraft::attacksText},
    {"abilitiesText", &UserCreatedCardDraft::abilitiesText},
}};

// A null counts as missing, so it is refused just like an absent key.
const nlohmann::json& userDraftRequired(const nlohmann::json& object, const char* key)
{
    return JSONFields::required(object, key, JSONFields::Null::isMissing);
}

std::map<std::string, OCRFieldProvenance> userDraftProvenance(const nlohmann::json& object)
{
    const auto& value = userDraftRequired(object, "fieldProvenance");
    // Checked first because items() also walks an array, with the indexes as keys, and would let
    // one pass as a map.
    if (!value.is_object()) {
        throw JSONCoding::DecodingError("Expected an object: fieldProvenance");
    }
    std::map<std::string, OCRFieldProvenance> provenance;
    for (const auto& [field, text] : value.items()) {
        // The conversion throws for a text that names no provenance, so one bad entry rejects the
        // whole draft.
        provenance.emplace(field, text.get<OCRFieldProvenance>());
    }
    return provenance;
}

} // namespace

bool UserCreatedCardDraft::canSave() const
{
    return !Text::isBlank(title);
}

UserCreatedCardDraft UserCreatedCardDraft::markingUserEdits(const UserCreatedCardDraft& prefilled) const
{
    // Works on a copy: neither this draft nor the prefilled one changes, and untouched fields keep
    // the provenance they had.
    auto marked = *this;
    for (const auto& [key, field] : userDraftTextFields) {
        const auto& edited = this->*field;
        // Compares by canonical equivalence, so an é stored as one code point or as e plus an
        // accent is no edit.
        if (Text::isCanonicallyEquivalent(edited, prefilled.*field)) {
            continue;
        }
        // Only an empty text becomes blank; a single space that replaced a value counts as
        // userEntered. The entry is overwritten or, if the field had none, created.
        marked.fieldProvenance[key] = edited.empty() ? OCRFieldProvenance::blank : OCRFieldProvenance::userEntered;
    }
    return marked;
}

std::string UserCreatedCardDraft::typeText(PokemonTypeClassification type)
{
    return pokemonTypePrintedName(type);
}

std::size_t UserCreatedCardDraft::hashValue() const
{
    HashCombiner combiner;
    for (const auto& [key, field] : userDraftTextFields) {
        combiner.add(this->*field);
    }
    // The entry count goes in ahead of the entries to mark how many follow before the recognised
    // text. The map iterates in key order, so equal maps feed the combiner the same sequence.
    combiner.add(holo).add(reverseHolo).add(fieldProvenance.size());
    for (const auto& [field, provenance] : fieldProvenance) {
        combiner.add(field).add(toString(provenance));
    }
    combiner.add(ocrText).add(perceptualHash);
    return combiner.value();
}

void to_json(nlohmann::json& json, const UserCreatedCardDraft& draft)
{
    json = nlohmann::json::object();
    for (const auto& [key, field] : userDraftTextFields) {
        json[key] = draft.*field;
    }
    json["holo"] = draft.holo;
    json["reverseHolo"] = draft.reverseHolo;
    // Written even when there are no entries, because reading requires the object to be present.
    json["fieldProvenance"] = nlohmann::json::object();
    for (const auto& [field, provenance] : draft.fieldProvenance) {
        json["fieldProvenance"][field] = provenance;
    }
    json["ocrText"] = draft.ocrText;
    // The one key that may be left out; reading accepts its absence.
    JSONFields::putIfPresent(json, "perceptualHash", draft.perceptualHash);
}

void from_json(const nlohmann::json& json, UserCreatedCardDraft& draft)
{
    // Fields are assigned as they are read, so an exception part-way leaves the draft partly
    // filled; a caller that catches it must not use the result.
    for (const auto& [key, field] : userDraftTextFields) {
        draft.*field = JSONFields::text(userDraftRequired(json, key), key);
    }
    draft.holo = JSONFields::boolean(userDraftRequired(json, "holo"), "holo");
    draft.reverseHolo = JSONFields::boolean(userDraftRequired(json, "reverseHolo"), "reverseHolo");
    draft.fieldProvenance = userDraftProvenance(json);
    draft.ocrText = JSONFields::text(userDraftRequired(json, "ocrText"), "ocrText");
    draft.perceptualHash = JSONFields::optionalText(json, "perceptualHash");
}

} // namespace tessavane
