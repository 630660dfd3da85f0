/*
 * Gives the set identity values their stored names, their hashes and their JSON form. Three name
 * tables serve the enumerations: toString, to_json and from_json all read the same table, and the
 * struct hashes take in the names through toString. The structs nest, so writing or reading a
 * resolution runs through its match and candidates down to the enumerations. Writers leave absent
 * optionals out, and readers check presence and kind key by key, so the two sides must change
 * together whenever a field is added.
 */
#include "models/recognition/catalog_set_identity.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/collection/hash_combiner.h"
#include "models/recognition/footer_identity_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// The strings are a storage format as well as display names: scans written earlier decode only
// while their strings stay here unchanged. A new case needs its row in this table, since encoding,
// decoding and hashing all go through it.
constexpr auto setCodeProvenanceNames = enumNames<CatalogSetCodeProvenance>(
    {.what = "set code provenance"}, {
                                         {CatalogSetCodeProvenance::catalogAbbreviation, "catalogAbbreviation"},
                                         {CatalogSetCodeProvenance::catalogSetCode, "catalogSetCode"},
                                         {CatalogSetCodeProvenance::catalogProviderSetID, "catalogProviderSetID"},
                                         {CatalogSetCodeProvenance::fuzzyCatalogVocabulary, "fuzzyCatalogVocabulary"},
                                         {CatalogSetCodeProvenance::visualSetSymbol, "visualSetSymbol"},
                                         {CatalogSetCodeProvenance::printedTotal, "printedTotal"},
                                     });

// These names are stored one by one in a candidate's evidence list, so renaming one makes every
// stored candidate that carries it unreadable, not just the single entry.
constexpr auto setIdentityEvidenceNames = enumNames<CatalogSetIdentityEvidence>(
    {.what = "set identity evidence"}, {
                                           {CatalogSetIdentityEvidence::setCodeExact, "setCodeExact"},
                                           {CatalogSetIdentityEvidence::setCodeFuzzy, "setCodeFuzzy"},
                                           {CatalogSetIdentityEvidence::printedTotalMatch, "printedTotalMatch"},
                                           {CatalogSetIdentityEvidence::printedTotalMismatch, "printedTotalMismatch"},
                                           {CatalogSetIdentityEvidence::languageMatch, "languageMatch"},
                                           {CatalogSetIdentityEvidence::visualSetSymbolMatch, "visualSetSymbolMatch"},
                                       });

// "unknown" and "unused" are stored as different names because they record different outcomes: a
// set that could not be compared, and a total that was not applied to the candidates.
constexpr auto setTotalCompatibilityNames = enumNames<CatalogSetTotalCompatibility>(
    {.what = "set total compatibility"}, {
                                             {CatalogSetTotalCompatibility::match, "match"},
                                             {CatalogSetTotalCompatibility::mismatch, "mismatch"},
                                             {CatalogSetTotalCompatibility::unknown, "unknown"},
                                             {CatalogSetTotalCompatibility::unused, "unused"},
                                         });

// Reads one of a resolution's two candidate lists. The key must be there and a null counts as
// missing, while an empty list is valid and gives an empty vector.
std::vector<CatalogSetIdentityCandidate> setIdentityCandidateList(const nlohmann::json& object, const char* key)
{
    const auto& list = JSONFields::required(object, key, JSONFields::Null::isMissing);
    // Checked before the conversion so that a wrong kind of value fails as a DecodingError naming
    // the key, rather than as the JSON library's own type error.
    if (!list.is_array()) {
        throw JSONCoding::DecodingError(std::string("Expected a list for ") + key);
    }
    return list.get<std::vector<CatalogSetIdentityCandidate>>();
}

} // namespace

std::string_view toString(CatalogSetCodeProvenance provenance)
{
    return setCodeProvenanceNames.toString(provenance);
}

std::string_view toString(CatalogSetIdentityEvidence evidence)
{
    return setIdentityEvidenceNames.toString(evidence);
}

std::string_view toString(CatalogSetTotalCompatibility compatibility)
{
    return setTotalCompatibilityNames.toString(compatibility);
}

std::size_t CatalogSetCodeMatch::hashValue() const
{
    HashCombiner combiner;
    // The provenance is hashed by its name, so reordering the enumeration leaves the hash input as
    // it was.
    combiner.add(setID).add(setTitle).add(normalizedCode).add(toString(provenance));
    FooterIdentityJSON::addNumber(combiner, confidence);
    return combiner.value();
}

bool CatalogSetIdentityCandidate::hasEvidence(CatalogSetIdentityEvidence kind) const
{
    // One occurrence is enough; the evidence list may hold repeats and its order does not matter
    // here.
    return std::find(evidence.begin(), evidence.end(), kind) != evidence.end();
}

std::size_t CatalogSetIdentityCandidate::hashValue() const
{
    HashCombiner combiner;
    combiner.add(setID).add(setTitle).add(normalizedCode).add(toString(provenance));
    combiner.add(printedTotal).add(catalogTotal);
    FooterIdentityJSON::addNumber(combiner, codeSimilarity);
    FooterIdentityJSON::addNumber(combiner, confidenceBeforeTotal);
    FooterIdentityJSON::addNumber(combiner, confidenceAfterTotal);
    // The length goes in before the entries, which marks where the variable part begins and how
    // far it runs. The entries are then hashed in list order, in line with operator==, for which
    // the same evidence in another order is a different candidate.
    combiner.add(toString(totalCompatibility)).add(evidence.size());
    for (const auto kind : evidence) {
        combiner.add(toString(kind));
    }
    return combiner.value();
}

std::size_t CatalogSetIdentityResolution::hashValue() const
{
    HashCombiner combiner;
    // The presence flag separates an absent match, which contributes 0, from a present match whose
    // own hash happens to be 0.
    combiner.addHash(match ? match->hashValue() : 0).add(match.has_value());
    combiner.add(printedTotalOCR).add(normalizedPrintedTotal).add(printedTotalUsable);
    // The lists go in at a fixed order, each led by its size. Without the sizes, one candidate
    // before the total and none after would feed the same values as none before and one after;
    // with them the inputs start 1 and 0 respectively.
    for (const auto* list : {&candidatesBeforeTotal, &candidatesAfterTotal}) {
        combiner.add(list->size());
        for (const auto& candidate : *list) {
            combiner.addHash(candidate.hashValue());
        }
    }
    combiner.add(resolvedSetIDBeforeTotal).add(resolvedSetIDAfterTotal);
    FooterIdentityJSON::addOptionalNumber(combiner, confidenceBeforeTotal);
    FooterIdentityJSON::addOptionalNumber(combiner, confidenceAfterTotal);
    combiner.add(didChangeResolvedSet);
    return combiner.value();
}

void to_json(nlohmann::json& json, CatalogSetCodeProvenance provenance)
{
    // The JSON library finds this overload for every provenance it writes, including those inside
    // structs. Without it the library would store the enumeration's number.
    json = setCodeProvenanceNames.encode(provenance);
}

void from_json(const nlohmann::json& json, CatalogSetCodeProvenance& provenance)
{
    provenance = setCodeProvenanceNames.decode(json);
}

void to_json(nlohmann::json& json, CatalogSetIdentityEvidence evidence)
{
    json = setIdentityEvidenceNames.encode(evidence);
}

void from_json(const nlohmann::json& json, CatalogSetIdentityEvidence& evidence)
{
    // Called once for each entry when an evidence list is read, so one unrecognised name fails the
    // whole list and the candidate around it.
    evidence = setIdentityEvidenceNames.decode(json);
}

void to_json(nlohmann::json& json, CatalogSetTotalCompatibility compatibility)
{
    json = setTotalCompatibilityNames.encode(compatibility);
}

void from_json(const nlohmann::json& json, CatalogSetTotalCompatibility& compatibility)
{
    compatibility = setTotalCompatibilityNames.decode(json);
}

void to_json(nlohmann::json& json, const CatalogSetCodeMatch& match)
{
    // Starts from a fresh object, so nothing the JSON value held before survives.
    json = nlohmann::json::object();
    json["setID"] = match.setID;
    json["setTitle"] = match.setTitle;
    json["normalizedCode"] = match.normalizedCode;
    json["provenance"] = match.provenance;
    json["confidence"] = match.confidence;
}

void from_json(const nlohmann::json& json, CatalogSetCodeMatch& match)
{
    using FooterIdentityJSON::requiredEnum;
    // Fields are overwritten one after another, so a failure part-way leaves the match with some
    // new and some old values; after a throw it must not be used.
    match.setID = FooterIdentityJSON::requiredText(json, "setID");
    match.setTitle = FooterIdentityJSON::requiredText(json, "setTitle");
    match.normalizedCode = FooterIdentityJSON::requiredText(json, "normalizedCode");
    match.provenance = requiredEnum<CatalogSetCodeProvenance>(json, "provenance");
    match.confidence = FooterIdentityJSON::requiredNumber(json, "confidence");
}

void to_json(nlohmann::json& json, const CatalogSetIdentityCandidate& candidate)
{
    json = nlohmann::json::object();
    json["setID"] = candidate.setID;
    json["setTitle"] = candidate.setTitle;
    json["normalizedCode"] = candidate.normalizedCode;
    json["provenance"] = candidate.provenance;
    JSONFields::putIfPresent(json, "printedTotal", candidate.printedTotal);
    JSONFields::putIfPresent(json, "catalogTotal", candidate.catalogTotal);
    json["codeSimilarity"] = candidate.codeSimilarity;
    json["confidenceBeforeTotal"] = candidate.confidenceBeforeTotal;
    json["confidenceAfterTotal"] = candidate.confidenceAfterTotal;
    json["totalCompatibility"] = candidate.totalCompatibility;
    // Written even when empty, as an empty list, because the reader insists on this key.
    json["evidence"] = candidate.evidence;
}

void from_json(const nlohmann::json& json, CatalogSetIdentityCandidate& candidate)
{
    using FooterIdentityJSON::requiredEnum;
    candidate.setID = FooterIdentityJSON::requiredText(json, "setID");
    candidate.setTitle = FooterIdentityJSON::requiredText(json, "setTitle");
    candidate.normalizedCode = FooterIdentityJSON::requiredText(json, "normalizedCode");
    candidate.provenance = requiredEnum<CatalogSetCodeProvenance>(json, "provenance");
    // The two totals are the candidate's only optional keys; a set without a printed total reads
    // back as having none, not as 0.
    candidate.printedTotal = FooterIdentityJSON::optionalWholeNumber(json, "printedTotal");
    candidate.catalogTotal = FooterIdentityJSON::optionalWholeNumber(json, "catalogTotal");
    candidate.codeSimilarity = FooterIdentityJSON::requiredNumber(json, "codeSimilarity");
    candidate.confidenceBeforeTotal = FooterIdentityJSON::requiredNumber(json, "confidenceBeforeTotal");
    candidate.confidenceAfterTotal = FooterIdentityJSON::requiredNumber(json, "confidenceAfterTotal");
    candidate.totalCompatibility = requiredEnum<CatalogSetTotalCompatibility>(json, "totalCompatibility");
    const auto& evidence = JSONFields::required(json, "evidence", JSONFields::Null::isMissing);
    // As with the candidate lists, a value that is not a list is turned into a DecodingError
    // before the library converts it.
    if (!evidence.is_array()) {
        throw JSONCoding::DecodingError("Expected a list for evidence");
    }
    // Converts entry by entry in stored order and keeps repeats, so a candidate compares equal to
    // the one that was written.
    candidate.evidence = evidence.get<std::vector<CatalogSetIdentityEvidence>>();
}

void to_json(nlohmann::json& json, const CatalogSetIdentityResolution& resolution)
{
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "match", resolution.match);
    JSONFields::putIfPresent(json, "printedTotalOCR", resolution.printedTotalOCR);
    JSONFields::putIfPresent(json, "normalizedPrintedTotal", resolution.normalizedPrintedTotal);
    json["printedTotalUsable"] = resolution.printedTotalUsable;
    // Both lists are written whole, even when empty or alike, since neither can be left out on
    // reading.
    json["candidatesBeforeTotal"] = resolution.candidatesBeforeTotal;
    json["candidatesAfterTotal"] = resolution.candidatesAfterTotal;
    JSONFields::putIfPresent(json, "resolvedSetIDBeforeTotal", resolution.resolvedSetIDBeforeTotal);
    JSONFields::putIfPresent(json, "resolvedSetIDAfterTotal", resolution.resolvedSetIDAfterTotal);
    JSONFields::putIfPresent(json, "confidenceBeforeTotal", resolution.confidenceBeforeTotal);
    JSONFields::putIfPresent(json, "confidenceAfterTotal", resolution.confidenceAfterTotal);
    json["didChangeResolvedSet"] = resolution.didChangeResolvedSet;
}

void from_json(const nlohmann::json& json, CatalogSetIdentityResolution& resolution)
{
    // Absent when the resolution had no winner. The nested match is read by its own from_json,
    // with all its keys required once it is present.
    resolution.match = JSONFields::optionalValue<CatalogSetCodeMatch>(json, "match");
    resolution.printedTotalOCR = JSONFields::optionalText(json, "printedTotalOCR");
    resolution.normalizedPrintedTotal = FooterIdentityJSON::optionalWholeNumber(json, "normalizedPrintedTotal");
    resolution.printedTotalUsable = FooterIdentityJSON::requiredBoolean(json, "printedTotalUsable");
    resolution.candidatesBeforeTotal = setIdentityCandidateList(json, "candidatesBeforeTotal");
    resolution.candidatesAfterTotal = setIdentityCandidateList(json, "candidatesAfterTotal");
    resolution.resolvedSetIDBeforeTotal = JSONFields::optionalText(json, "resolvedSetIDBeforeTotal");
    resolution.resolvedSetIDAfterTotal = JSONFields::optionalText(json, "resolvedSetIDAfterTotal");
    resolution.confidenceBeforeTotal = JSONFields::optionalNumber(json, "confidenceBeforeTotal");
    resolution.confidenceAfterTotal = JSONFields::optionalNumber(json, "confidenceAfterTotal");
    // Taken as stored, not worked out again from the two resolved identifiers; the same holds for
    // printedTotalUsable. Code that edits a resolution has to keep these fields in step itself.
    resolution.didChangeResolvedSet = FooterIdentityJSON::requiredBoolean(json, "didChangeResolvedSet");
}

} // namespace tessavane
