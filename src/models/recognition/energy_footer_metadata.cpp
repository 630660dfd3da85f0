/*
 * Judges whether a footer alone identifies a printing, and stores, restores and hashes the footer
 * record. The judgement is computed from the fields on each call and is not stored, so it follows
 * later changes to the codes or the confidence. The JSON pair shares fifteen keys, of which five
 * are required. The nested catalog resolution is carried along as its own JSON value and its own
 * hash.
 */
#include "models/recognition/energy_footer_metadata.h"

#include "models/recognition/footer_identity_json.h"

#include <nlohmann/json.hpp>

namespace tessavane {

// Needs four things at once: a set code in either form, a collector number, spatial pairing and
// enough confidence. The threshold is inclusive: a paired footer with just a raw code and a number
// passes at 0.72 and fails at 0.71. Mapping fields play no part, so an unmapped footer can be
// strong.
bool EnergyFooterMetadata::isStrongPrintingIdentity() const
{
    const bool hasSetCode = normalizedSetCode.has_value() || rawSetCode.has_value();
    return hasSetCode && collectorNumber.has_value() && pairedSpatially && confidence >= strongIdentityConfidence;
}

std::size_t EnergyFooterMetadata::hashValue() const
{
    HashCombiner combiner;
    combiner.add(rawOCRText).add(rawSetCode).add(normalizedSetCode).add(collectorNumber).add(collectorTotal);
    // The presence flag goes in ahead of the optional name, so an absent provenance still leaves a
    // mark in the hash and the pointer-style access below runs just when there is a value.
    combiner.add(setSymbolCandidate).add(mappedSetID).add(mappedSetTitle).add(mappingProvenance.has_value());
    if (mappingProvenance) {
        combiner.add(toString(*mappingProvenance));
    }
    FooterIdentityJSON::addNumber(combiner, mappingConfidence);
    FooterIdentityJSON::addNumber(combiner, collectorConfidence);
    FooterIdentityJSON::addNumber(combiner, confidence);
    combiner.add(pairedSpatially).add(languageCode).add(identityResolution.has_value());
    if (identityResolution) {
        // The nested record is reduced to its own hash first and added as a ready hash, so its
        // fields need no listing here.
        combiner.addHash(identityResolution->hashValue());
    }
    return combiner.value();
}

void to_json(nlohmann::json& json, const EnergyFooterMetadata& footer)
{
    json = nlohmann::json::object();
    // Written even when empty, because the reader requires the key. A default footer therefore
    // gives five keys: this text, three confidences of 0 and pairedSpatially as false.
    json["rawOCRText"] = footer.rawOCRText;
    JSONFields::putIfPresent(json, "rawSetCode", footer.rawSetCode);
    JSONFields::putIfPresent(json, "normalizedSetCode", footer.normalizedSetCode);
    JSONFields::putIfPresent(json, "collectorNumber", footer.collectorNumber);
    JSONFields::putIfPresent(json, "collectorTotal", footer.collectorTotal);
    JSONFields::putIfPresent(json, "setSymbolCandidate", footer.setSymbolCandidate);
    JSONFields::putIfPresent(json, "mappedSetID", footer.mappedSetID);
    JSONFields::putIfPresent(json, "mappedSetTitle", footer.mappedSetTitle);
    JSONFields::putIfPresent(json, "mappingProvenance", footer.mappingProvenance);
    json["mappingConfidence"] = footer.mappingConfidence;
    json["collectorConfidence"] = footer.collectorConfidence;
    json["confidence"] = footer.confidence;
    json["pairedSpatially"] = footer.pairedSpatially;
    JSONFields::putIfPresent(json, "languageCode", footer.languageCode);
    JSONFields::putIfPresent(json, "identityResolution", footer.identityResolution);
}

// Reads the keys in struct order and replaces each field in place, so a missing optional clears an
// old value instead of keeping it.
void from_json(const nlohmann::json& json, EnergyFooterMetadata& footer)
{
    footer.rawOCRText = FooterIdentityJSON::requiredText(json, "rawOCRText");
    footer.rawSetCode = JSONFields::optionalText(json, "rawSetCode");
    footer.normalizedSetCode = JSONFields::optionalText(json, "normalizedSetCode");
    footer.collectorNumber = JSONFields::optionalText(json, "collectorNumber");
    footer.collectorTotal = JSONFields::optionalText(json, "collectorTotal");
    footer.setSymbolCandidate = JSONFields::optionalText(json, "setSymbolCandidate");
    footer.mappedSetID = JSONFields::optionalText(json, "mappedSetID");
    footer.mappedSetTitle = JSONFields::optionalText(json, "mappedSetTitle");
    footer.mappingProvenance = JSONFields::optionalValue<CatalogSetCodeProvenance>(json, "mappingProvenance");
    footer.mappingConfidence = FooterIdentityJSON::requiredNumber(json, "mappingConfidence");
    footer.collectorConfidence = FooterIdentityJSON::requiredNumber(json, "collectorConfidence");
    footer.confidence = FooterIdentityJSON::requiredNumber(json, "confidence");
    footer.pairedSpatially = FooterIdentityJSON::requiredBoolean(json, "pairedSpatially");
    footer.languageCode = JSONFields::optionalText(json, "languageCode");
    footer.identityResolution = JSONFields::optionalValue<CatalogSetIdentityResolution>(json, "identityResolution");
}

} // namespace tessavane
