/*
 * Converts warnings to their stored text and back through one table, which the plain string
 * functions and the JSON functions share, so both routes use the same spelling. The string lookup
 * reports an unknown text as an empty optional, while JSON decoding throws.
 */
#include "models/recognition/recognition_warning.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// These texts are the stored form: rewording one makes JSON written with the old text fail to
// decode.
constexpr auto recognitionWarningTexts =
    enumNames<RecognitionWarning>({.what = "recognition warning", .unknownAsJSON = true},
                                  {
                                      {RecognitionWarning::blurry, "blurry"},
                                      {RecognitionWarning::glare, "glare"},
                                      {RecognitionWarning::tooDark, "tooDark"},
                                      {RecognitionWarning::tooBright, "tooBright"},
                                      {RecognitionWarning::moveCloser, "moveCloser"},
                                      {RecognitionWarning::noCardDetected, "noCardDetected"},
                                      {RecognitionWarning::weakOCR, "weakOCR"},
                                      {RecognitionWarning::catalogEmpty, "catalogEmpty"},
                                      {RecognitionWarning::noCatalogMatch, "noCatalogMatch"},
                                      {RecognitionWarning::onlineLookupUnavailable, "onlineLookupUnavailable"},
                                  });

} // namespace

std::string_view toString(RecognitionWarning warning)
{
    return recognitionWarningTexts.toString(warning, "blurry");
}

std::optional<RecognitionWarning> recognitionWarningFromString(std::string_view text)
{
    return recognitionWarningTexts.fromString(text);
}

void to_json(nlohmann::json& json, RecognitionWarning warning)
{
    json = recognitionWarningTexts.encode(warning);
}

// nlohmann::json finds this pair by argument-dependent lookup, so both must stay in the enum's
// namespace; without them it would store enums as integers. When decoding throws, `warning` keeps
// its previous value.
void from_json(const nlohmann::json& json, RecognitionWarning& warning)
{
    warning = recognitionWarningTexts.decode(json);
}

} // namespace tessavane
