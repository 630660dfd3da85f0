/*
 * Packs a finished recognition into a draft, hashes drafts, and moves them to and from JSON.
 * `fromResult` copies the result's fields and gathers the candidates' explanations into a map;
 * `decode` goes the other way, parsing text and running `from_json`, and turns failures into none.
 * The small templates above the members keep an absent map or record distinct from an empty one in
 * both JSON and hash. A new field has to be added to the writer, the reader and the hash, and to
 * `fromResult`, where it would otherwise be left at its default.
 */
#include "models/recognition/persisted_scan_draft.h"

#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// Collects the explanations by card identifier, skipping candidates without one. `emplace` leaves
// an existing entry alone, which is why the earlier of two candidates with the same identifier
// wins; assigning through the index operator would keep the later one.
std::optional<std::map<std::string, HybridMatchExplanation>>
draftExplanations(const std::vector<CardRecognitionCandidate>& candidates)
{
    std::map<std::string, HybridMatchExplanation> explanations;
    for (const auto& candidate : candidates) {
        if (candidate.explanation) {
            explanations.emplace(candidate.cardID.rawValue(), *candidate.explanation);
        }
    }
    // None makes `putDraftMap` leave the key out, where an empty map would be written as an empty
    // object.
    if (explanations.empty()) {
        return std::nullopt;
    }
    return explanations;
}

// Writes nothing for an absent map but an empty object for an empty one, so `draftMap` can restore
// the same state. The values are converted by their own `to_json`.
template <typename Value>
void putDraftMap(nlohmann::json& json, const char* key, const std::optional<std::map<std::string, Value>>& map)
{
    if (!map) {
        return;
    }
    auto object = nlohmann::json::object();
    for (const auto& [entryKey, value] : *map) {
        object[entryKey] = value;
    }
    json[key] = std::move(object);
}

template <typename Value>
std::optional<std::map<std::string, Value>> draftMap(const nlohmann::json& json, const char* key)
{
    const auto* object = JSONFields::optional(json, key);
    if (!object) {
        return std::nullopt;
    }
    // This has to be tested before the loop: `items()` also walks arrays, using the positions "0",
    // "1" and so on as keys, so a list would otherwise be read as a map.
    if (!object->is_object()) {
        throw JSONCoding::DecodingError(std::string("Expected an object: ") + key);
    }
    std::map<std::string, Value> map;
    for (const auto& [entryKey, value] : object->items()) {
        // One value that cannot be converted throws and abandons the whole map; entries are not
        // skipped singly.
        map.emplace(entryKey, value.template get<Value>());
    }
    return map;
}

std::optional<std::vector<RecognitionWarning>> draftWarnings(const nlohmann::json& json)
{
    const auto* list = JSONFields::optional(json, "warnings");
    if (!list) {
        return std::nullopt;
    }
    // Tested here so that the error is a DecodingError naming the field, rather than nlohmann's
    // own type error.
    if (!list->is_array()) {
        throw JSONCoding::DecodingError("Expected an array: warnings");
    }
    return list->get<std::vector<RecognitionWarning>>();
}

// Reads a record the draft cannot do without. A null is treated like a missing key, so it is not
// passed to the record's own reader.
template <typename Record> Record draftRecord(const nlohmann::json& json, const char* key)
{
    return JSONFields::required(json, key, JSONFields::Null::isMissing).get<Record>();
}

// The flag keeps an absent record apart from a present one, and the record is hashed only when it
// exists.
template <typename Record> void addDraftRecord(HashCombiner& combiner, const std::optional<Record>& record)
{
    combiner.add(record.has_value());
    if (record) {
        combiner.addHash(record->hashValue());
    }
}

} // namespace

// A recognition result supplies neither the field provenance nor a user card draft here, so both
// start as none. The hash text is taken by value and moved into the draft.
PersistedScanDraft PersistedScanDraft::fromResult(const CardRecognitionResult& result,
                                                  std::optional<std::string> perceptualHash)
{
    return {.scanned = result.scannedMetadata,
            .extracted = result.extractedMetadata,
            .classificationOutcome = result.classificationOutcome,
            .matchCategory = result.matchCategory,
            .lookupConfidence = result.lookupConfidence,
            .onlineLookupUnavailable = result.onlineLookupUnavailable,
            .warnings = result.warnings,
            .perceptualHash = std::move(perceptualHash),
            .fieldProvenance = std::nullopt,
            .userCardDraft = std::nullopt,
            .candidateExplanations = draftExplanations(result.candidates)};
}

std::optional<PersistedScanDraft> PersistedScanDraft::decode(std::string_view text)
{
    // Parsing and conversion both sit inside the try, so broken JSON, a missing required key and a
    // single wrong value deep in an explanation all end the same way: no draft at all, not a
    // partly filled one.
    try {
        return JSONCoding::parse(text).get<PersistedScanDraft>();
    } catch (const std::exception&) {
        // Old or damaged drafts are read as none; the caller carries on without one.
        return std::nullopt;
    }
}

std::size_t PersistedScanDraft::hashValue() const
{
    using RecognitionRecordHashing::storedName;
    HashCombiner combiner;
    combiner.addHash(scanned.hashValue()).addHash(extracted.hashValue());
    combiner.add(storedName(classificationOutcome)).add(storedName(matchCategory)).add(storedName(lookupConfidence));
    // For a list or map the presence flag comes first, then the size, then the entries. An absent
    // warning list adds only false, an empty one adds true and 0, so the two feed the combiner
    // differently.
    combiner.add(onlineLookupUnavailable).add(warnings.has_value());
    if (warnings) {
        combiner.add(warnings->size());
        for (const auto warning : *warnings) {
            combiner.add(toString(warning));
        }
    }
    combiner.add(perceptualHash).add(fieldProvenance.has_value());
    if (fieldProvenance) {
        combiner.add(fieldProvenance->size());
        // std::map iterates in key order, so equal maps give the same hash however they were
        // filled.
        for (const auto& [field, provenance] : *fieldProvenance) {
            combiner.add(field).add(toString(provenance));
        }
    }
    addDraftRecord(combiner, userCardDraft);
    combiner.add(candidateExplanations.has_value());
    if (candidateExplanations) {
        combiner.add(candidateExplanations->size());
        for (const auto& [cardID, explanation] : *candidateExplanations) {
            combiner.add(cardID).addHash(explanation.hashValue());
        }
    }
    return combiner.value();
}

void to_json(nlohmann::json& json, const PersistedScanDraft& draft)
{
    json = nlohmann::json::object();
    json["scanned"] = draft.scanned;
    json["extracted"] = draft.extracted;
    JSONFields::putIfPresent(json, "classificationOutcome", draft.classificationOutcome);
    JSONFields::putIfPresent(json, "matchCategory", draft.matchCategory);
    JSONFields::putIfPresent(json, "lookupConfidence", draft.lookupConfidence);
    JSONFields::putIfPresent(json, "onlineLookupUnavailable", draft.onlineLookupUnavailable);
    // An empty but present list is written as an empty array, which `draftWarnings` reads back as
    // present and empty.
    if (draft.warnings) {
        auto warnings = nlohmann::json::array();
        for (const auto warning : *draft.warnings) {
            warnings.push_back(warning);
        }
        json["warnings"] = std::move(warnings);
    }
    JSONFields::putIfPresent(json, "perceptualHash", draft.perceptualHash);
    putDraftMap(json, "fieldProvenance", draft.fieldProvenance);
    JSONFields::putIfPresent(json, "userCardDraft", draft.userCardDraft);
    putDraftMap(json, "candidateExplanations", draft.candidateExplanations);
}

// Fields are filled in turn, so an exception can leave the target half read. `decode` is not
// affected, because `get` builds a fresh draft that is dropped when the exception passes through.
void from_json(const nlohmann::json& json, PersistedScanDraft& draft)
{
    draft.scanned = draftRecord<ScannedCardMetadata>(json, "scanned");
    draft.extracted = draftRecord<ExtractedCardMetadata>(json, "extracted");
    draft.classificationOutcome = JSONFields::optionalValue<ScanClassificationOutcome>(json, "classificationOutcome");
    draft.matchCategory = JSONFields::optionalValue<RecognitionMatchCategory>(json, "matchCategory");
    draft.lookupConfidence = JSONFields::optionalValue<ScanLookupConfidence>(json, "lookupConfidence");
    draft.onlineLookupUnavailable = JSONFields::optionalBoolean(json, "onlineLookupUnavailable");
    draft.warnings = draftWarnings(json);
    draft.perceptualHash = JSONFields::optionalText(json, "perceptualHash");
    draft.fieldProvenance = draftMap<OCRFieldProvenance>(json, "fieldProvenance");
    draft.userCardDraft = JSONFields::optionalValue<UserCreatedCardDraft>(json, "userCardDraft");
    draft.candidateExplanations = draftMap<HybridMatchExplanation>(json, "candidateExplanations");
}

} // namespace tessavane
