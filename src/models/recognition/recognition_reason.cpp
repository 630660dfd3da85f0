/*
 * Maps each recognition reason to its stored text and back through one constant table. The text
 * functions and the JSON functions both read that table, so a reason has the same spelling in
 * either form. They differ on unknown input: the text lookup returns an empty optional, while the
 * JSON reader throws.
 */
#include "models/recognition/recognition_reason.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Each enumerator has one row, and a new enumerator needs its own. The texts are the stored form:
// renaming one makes values written under the old text unreadable, while reordering the
// enumerators leaves stored values valid, because no position is written.
constexpr auto recognitionReasonNames = enumNames<RecognitionReason>(
    {.what = "recognition reason"}, {
                                        {RecognitionReason::nameExact, "nameExact"},
                                        {RecognitionReason::nameFuzzy, "nameFuzzy"},
                                        {RecognitionReason::cardFamilyMatch, "cardFamilyMatch"},
                                        {RecognitionReason::cardClassMatch, "cardClassMatch"},
                                        {RecognitionReason::cardClassMismatch, "cardClassMismatch"},
                                        {RecognitionReason::collectorExact, "collectorExact"},
                                        {RecognitionReason::collectorClose, "collectorClose"},
                                        {RecognitionReason::collectorMismatch, "collectorMismatch"},
                                        {RecognitionReason::hpMatch, "hpMatch"},
                                        {RecognitionReason::hpMismatch, "hpMismatch"},
                                        {RecognitionReason::stageMatch, "stageMatch"},
                                        {RecognitionReason::stageMismatch, "stageMismatch"},
                                        {RecognitionReason::regulationMatch, "regulationMatch"},
                                        {RecognitionReason::setTotalMatch, "setTotalMatch"},
                                        {RecognitionReason::setTotalMismatch, "setTotalMismatch"},
                                        {RecognitionReason::attackMatch, "attackMatch"},
                                        {RecognitionReason::illustratorMatch, "illustratorMatch"},
                                        {RecognitionReason::visualStrong, "visualStrong"},
                                        {RecognitionReason::visualWeak, "visualWeak"},
                                        {RecognitionReason::artworkMatch, "artworkMatch"},
                                        {RecognitionReason::footerMatch, "footerMatch"},
                                        {RecognitionReason::headerMatch, "headerMatch"},
                                        {RecognitionReason::symbolMatch, "symbolMatch"},
                                        {RecognitionReason::editionEvidence, "editionEvidence"},
                                        {RecognitionReason::possibleShadowless, "possibleShadowless"},
                                        {RecognitionReason::possiblePromoStamp, "possiblePromoStamp"},
                                        {RecognitionReason::visualUnavailable, "visualUnavailable"},
                                        {RecognitionReason::typeMatch, "typeMatch"},
                                        {RecognitionReason::typeMismatch, "typeMismatch"},
                                        {RecognitionReason::typeSymbolMatch, "typeSymbolMatch"},
                                        {RecognitionReason::setCodeMatch, "setCodeMatch"},
                                        {RecognitionReason::setCodeMismatch, "setCodeMismatch"},
                                    });

} // namespace

std::string_view toString(RecognitionReason reason)
{
    return recognitionReasonNames.toString(reason);
}

// Suits callers that can carry on without a reason: "hpMatch" gives RecognitionReason::hpMatch,
// whereas "HPMatch" gives an empty optional.
std::optional<RecognitionReason> recognitionReasonFromString(std::string_view text)
{
    return recognitionReasonNames.fromString(text);
}

// The JSON library finds this pair by argument-dependent lookup, so both must stay in the
// namespace of the enumeration. Without them it would write an enumerator as its underlying
// number, tying stored data to the declaration order. Lists of reasons pass through the same pair
// element by element.
void to_json(nlohmann::json& json, RecognitionReason reason)
{
    json = recognitionReasonNames.encode(reason);
}

void from_json(const nlohmann::json& json, RecognitionReason& reason)
{
    // The assignment happens only after decoding succeeds, so a throw leaves the caller's value as
    // it was.
    reason = recognitionReasonNames.decode(json);
}

} // namespace tessavane
