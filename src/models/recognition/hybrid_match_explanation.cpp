/*
 * Hashes match signals and whole explanations and converts both to and from JSON. One status name
 * table serves the text functions, the JSON converters and the signal hash, so the three agree on
 * the wording. An explanation is handled by handing each signal to the signal's own hash or
 * converter, and only the texts and the overall confidence are dealt with directly. Signals
 * declared optional may be absent in JSON, while the others must be there, so a field that changes
 * between the two kinds has to move in the hash, the writer and the reader together.
 */
#include "models/recognition/hybrid_match_explanation.h"

#include "foundation/json/enum_names.h"
#include "models/recognition/footer_identity_json.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// The texts are what gets stored. Changing one makes documents written with the old text fail to
// decode, and it also changes the hash of signals with that status.
constexpr auto hybridMatchStatusNames = enumNames<HybridMatchSignal::Status>(
    {.what = "match signal status"}, {
                                         {HybridMatchSignal::Status::match, "match"},
                                         {HybridMatchSignal::Status::mismatch, "mismatch"},
                                         {HybridMatchSignal::Status::fuzzy, "fuzzy"},
                                         {HybridMatchSignal::Status::unavailable, "unavailable"},
                                     });

// The presence flag goes in before the signal. Without it, a signal S in `cardClass` with `type`
// absent would feed the combiner the same sequence as the reverse; with it the two give true, S,
// false and false, true, S.
void addHybridMatchSignal(HashCombiner& combiner, const std::optional<HybridMatchSignal>& signal)
{
    combiner.add(signal.has_value());
    if (signal) {
        combiner.addHash(signal->hashValue());
    }
}

// A null under the key counts as a missing key, so it is refused here instead of being handed on
// to the signal's own reader.
HybridMatchSignal requiredHybridMatchSignal(const nlohmann::json& object, const char* key)
{
    return JSONFields::required(object, key, JSONFields::Null::isMissing).get<HybridMatchSignal>();
}

} // namespace

std::string_view toString(HybridMatchSignal::Status status)
{
    return hybridMatchStatusNames.toString(status);
}

std::optional<HybridMatchSignal::Status> hybridMatchSignalStatusFromString(std::string_view text)
{
    return hybridMatchStatusNames.fromString(text);
}

std::size_t HybridMatchSignal::hashValue() const
{
    HashCombiner combiner;
    combiner.add(toString(status));
    FooterIdentityJSON::addOptionalNumber(combiner, score);
    FooterIdentityJSON::addOptionalNumber(combiner, confidence);
    combiner.add(detail);
    return combiner.value();
}

std::size_t HybridMatchExplanation::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardName).add(collectorNumber).add(setTotal);
    // The list holds pointers, so the signals are hashed in place rather than copied. The plain
    // and the optional signals need separate loops because their types differ.
    for (const auto* signal : {&collectorNumberSignal, &setTotalSignal, &title, &hp, &stage}) {
        combiner.addHash(signal->hashValue());
    }
    for (const auto* signal : {&cardClass, &type, &setCode, &language}) {
        addHybridMatchSignal(combiner, *signal);
    }
    combiner.addHash(imageSimilarity.hashValue());
    FooterIdentityJSON::addNumber(combiner, overallConfidence);
    return combiner.value();
}

// nlohmann finds this pair by the enum's namespace. Without it the library would fall back to
// writing the status as its integer value, and reordering the enumerators would then change the
// meaning of stored data.
void to_json(nlohmann::json& json, HybridMatchSignal::Status status)
{
    json = hybridMatchStatusNames.encode(status);
}

void from_json(const nlohmann::json& json, HybridMatchSignal::Status& status)
{
    status = hybridMatchStatusNames.decode(json);
}

void to_json(nlohmann::json& json, const HybridMatchSignal& signal)
{
    // Starting from an empty object drops whatever the target held before. A fuzzy signal with
    // score 0.8 and nothing else becomes {"status": "fuzzy", "score": 0.8}.
    json = nlohmann::json::object();
    json["status"] = signal.status;
    JSONFields::putIfPresent(json, "score", signal.score);
    JSONFields::putIfPresent(json, "confidence", signal.confidence);
    JSONFields::putIfPresent(json, "detail", signal.detail);
}

void from_json(const nlohmann::json& json, HybridMatchSignal& signal)
{
    // Each field is assigned, the absent ones with none, so reading into a signal that was used
    // before leaves no old value behind.
    signal.status = FooterIdentityJSON::requiredEnum<HybridMatchSignal::Status>(json, "status");
    signal.score = JSONFields::optionalNumber(json, "score");
    signal.confidence = JSONFields::optionalNumber(json, "confidence");
    signal.detail = JSONFields::optionalText(json, "detail");
}

void to_json(nlohmann::json& json, const HybridMatchExplanation& explanation)
{
    json = nlohmann::json::object();
    json["cardName"] = explanation.cardName;
    JSONFields::putIfPresent(json, "collectorNumber", explanation.collectorNumber);
    JSONFields::putIfPresent(json, "setTotal", explanation.setTotal);
    json["collectorNumberSignal"] = explanation.collectorNumberSignal;
    json["setTotalSignal"] = explanation.setTotalSignal;
    json["title"] = explanation.title;
    json["hp"] = explanation.hp;
    json["stage"] = explanation.stage;
    JSONFields::putIfPresent(json, "cardClass", explanation.cardClass);
    JSONFields::putIfPresent(json, "type", explanation.type);
    JSONFields::putIfPresent(json, "setCode", explanation.setCode);
    JSONFields::putIfPresent(json, "language", explanation.language);
    json["imageSimilarity"] = explanation.imageSimilarity;
    json["overallConfidence"] = explanation.overallConfidence;
}

void from_json(const nlohmann::json& json, HybridMatchExplanation& explanation)
{
    explanation.cardName = FooterIdentityJSON::requiredText(json, "cardName");
    explanation.collectorNumber = JSONFields::optionalText(json, "collectorNumber");
    explanation.setTotal = JSONFields::optionalText(json, "setTotal");
    // These five signals must be present even when nothing was compared; that case is carried by
    // the status unavailable, not by leaving the key out.
    explanation.collectorNumberSignal = requiredHybridMatchSignal(json, "collectorNumberSignal");
    explanation.setTotalSignal = requiredHybridMatchSignal(json, "setTotalSignal");
    explanation.title = requiredHybridMatchSignal(json, "title");
    explanation.hp = requiredHybridMatchSignal(json, "hp");
    explanation.stage = requiredHybridMatchSignal(json, "stage");
    explanation.cardClass = JSONFields::optionalValue<HybridMatchSignal>(json, "cardClass");
    explanation.type = JSONFields::optionalValue<HybridMatchSignal>(json, "type");
    explanation.setCode = JSONFields::optionalValue<HybridMatchSignal>(json, "setCode");
    explanation.language = JSONFields::optionalValue<HybridMatchSignal>(json, "language");
    explanation.imageSimilarity = requiredHybridMatchSignal(json, "imageSimilarity");
    explanation.overallConfidence = FooterIdentityJSON::requiredNumber(json, "overallConfidence");
}

} // namespace tessavane
