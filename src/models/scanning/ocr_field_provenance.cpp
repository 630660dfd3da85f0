/*
 * Grades a recognized text field by its confidence and converts the grade to and from text and
 * JSON. All conversions share one name table, so a changed name affects stored values as well as
 * text.
 */
#include "models/scanning/ocr_field_provenance.h"

#include "foundation/json/enum_names.h"
#include "foundation/text/text_folding.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr auto ocrFieldProvenanceNames =
    enumNames<OCRFieldProvenance>({.what = "field provenance"}, {
                                                                    {OCRFieldProvenance::ocrConfident, "ocrConfident"},
                                                                    {OCRFieldProvenance::ocrUncertain, "ocrUncertain"},
                                                                    {OCRFieldProvenance::userEntered, "userEntered"},
                                                                    {OCRFieldProvenance::blank, "blank"},
                                                                });

} // namespace

std::string_view toString(OCRFieldProvenance provenance)
{
    return ocrFieldProvenanceNames.toString(provenance);
}

std::optional<OCRFieldProvenance> ocrFieldProvenanceFromString(std::string_view text)
{
    return ocrFieldProvenanceNames.fromString(text);
}

void to_json(nlohmann::json& json, OCRFieldProvenance provenance)
{
    json = ocrFieldProvenanceNames.encode(provenance);
}

void from_json(const nlohmann::json& json, OCRFieldProvenance& provenance)
{
    provenance = ocrFieldProvenanceNames.decode(json);
}

// The checks run in order: emptiness first, then a missing confidence, then the two thresholds
// from low to high. Both comparisons are strict, so a confidence exactly at a threshold gets the
// better treatment.
OCRFieldSnapshot OCRFieldSnapshot::from(const std::optional<std::string>& value, std::optional<double> confidence)
{
    const auto trimmedValue = value ? Text::trimmed(*value) : std::string();
    if (trimmedValue.empty()) {
        return {std::nullopt, confidence, OCRFieldProvenance::blank};
    }
    // Without a confidence there is nothing to compare, so the text counts as confident.
    if (!confidence) {
        return {trimmedValue, std::nullopt, OCRFieldProvenance::ocrConfident};
    }
    // The text is dropped but its confidence stays, and the uncertain grade tells this apart from
    // a blank field.
    if (*confidence < dropThreshold) {
        return {std::nullopt, confidence, OCRFieldProvenance::ocrUncertain};
    }
    if (*confidence < trustThreshold) {
        return {trimmedValue, confidence, OCRFieldProvenance::ocrUncertain};
    }
    return {trimmedValue, confidence, OCRFieldProvenance::ocrConfident};
}

} // namespace tessavane
