/*
 * Stores, restores and hashes the evidence behind an energy card's type, and tells which
 * resolution sources rest on the catalog. The outer record holds a type and confidence for each
 * place a type was read, the resolved outcome, and optional detailed records. The title symbol
 * record is nested in it and has its own JSON pair and hash, which the outer functions rely on.
 * Crop fields of the title record are delegated to TypeSymbolCropFields in writing, reading and
 * hashing, so those three calls belong together.
 */
#include "models/recognition/energy_type_evidence.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"
#include "models/recognition/type_symbol_crop_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// These texts are what stored scans contain and what the hash takes in, so respelling one makes
// older records unreadable under that name. A new source needs a row here before it can be written
// or read.
constexpr auto energyTypeResolutionSourceNames = enumNames<EnergyTypeResolutionSource>(
    {.what = "energy type resolution source"},
    {
        {EnergyTypeResolutionSource::exactFooterCatalogIdentity, "exactFooterCatalogIdentity"},
        {EnergyTypeResolutionSource::footerCandidateConsensus, "footerCandidateConsensus"},
        {EnergyTypeResolutionSource::headerRowSymbol, "headerRowSymbol"},
        {EnergyTypeResolutionSource::titleSymbol, "titleSymbol"},
        {EnergyTypeResolutionSource::centerSymbol, "centerSymbol"},
        {EnergyTypeResolutionSource::consensus, "consensus"},
        {EnergyTypeResolutionSource::unknown, "unknown"},
    });

// One wording for both readers in this file, so the title record and the outer record treat their
// plain fields alike.
constexpr auto energyTypeEvidenceForKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(EnergyTypeResolutionSource source)
{
    return energyTypeResolutionSourceNames.toString(source);
}

// Returns an empty optional for text outside the table, for callers that want to test a name
// without catching an exception. The text "unknown" is in the table, so it gives a filled optional
// holding EnergyTypeResolutionSource::unknown.
std::optional<EnergyTypeResolutionSource> energyTypeResolutionSourceFromString(std::string_view text)
{
    return energyTypeResolutionSourceNames.fromString(text);
}

// True for an exact footer identity and for agreement among footer candidates. The plain consensus
// source gives false despite its similar name, as do the three symbol sources and unknown. A
// source added later counts as not authoritative until it is listed here.
bool isCatalogAuthoritative(EnergyTypeResolutionSource source)
{
    return source == EnergyTypeResolutionSource::exactFooterCatalogIdentity ||
           source == EnergyTypeResolutionSource::footerCandidateConsensus;
}

void to_json(nlohmann::json& json, const EnergyTitleSymbolEvidence& evidence)
{
    json = nlohmann::json::object();
    // Has to come after the object is created, since that assignment would wipe out the crop
    // fields. The keys below share the object with them, so a new key must not clash with one used
    // by the helper.
    TypeSymbolCropFields::put(json, evidence);
    json["basicTokenFound"] = evidence.basicTokenFound;
    json["energyTokenFound"] = evidence.energyTokenFound;
    json["gapCalculated"] = evidence.gapCalculated;
    json["cropObtained"] = evidence.cropObtained;
    json["classified"] = evidence.classified;
    json["holeCount"] = evidence.holeCount;
    json["occupancy"] = evidence.occupancy;
    JSONFields::putIfPresent(json, "topCandidates", evidence.topCandidates);
}

void from_json(const nlohmann::json& json, EnergyTitleSymbolEvidence& evidence)
{
    constexpr auto wording = energyTypeEvidenceForKey;
    // Counterpart of the put call in to_json; both sides must go through the helper so that the
    // crop fields survive a round trip.
    TypeSymbolCropFields::read(json, evidence);
    evidence.basicTokenFound = JSONFields::requiredBoolean(json, "basicTokenFound", wording);
    evidence.energyTokenFound = JSONFields::requiredBoolean(json, "energyTokenFound", wording);
    evidence.gapCalculated = JSONFields::requiredBoolean(json, "gapCalculated", wording);
    evidence.cropObtained = JSONFields::requiredBoolean(json, "cropObtained", wording);
    evidence.classified = JSONFields::requiredBoolean(json, "classified", wording);
    evidence.holeCount = JSONFields::requiredInteger(json, "holeCount", wording);
    evidence.occupancy = JSONFields::requiredNumber(json, "occupancy", wording);
    evidence.topCandidates = JSONFields::optionalText(json, "topCandidates", wording);
}

void to_json(nlohmann::json& json, EnergyTypeResolutionSource source)
{
    json = energyTypeResolutionSourceNames.encode(source);
}

void from_json(const nlohmann::json& json, EnergyTypeResolutionSource& source)
{
    source = energyTypeResolutionSourceNames.decode(json);
}

// Each type may be missing but its confidence is written regardless, because the reader requires
// it: with no footer type, footerType is left out and footerConfidence still appears, 0 by default
// or whatever the record holds. The detailed symbol records are optional as a whole, and their
// inner keys matter just when the record is present.
void to_json(nlohmann::json& json, const EnergyTypeEvidence& evidence)
{
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "footerType", evidence.footerType);
    json["footerConfidence"] = evidence.footerConfidence;
    JSONFields::putIfPresent(json, "headerSymbolType", evidence.headerSymbolType);
    json["headerSymbolConfidence"] = evidence.headerSymbolConfidence;
    JSONFields::putIfPresent(json, "titleSymbolType", evidence.titleSymbolType);
    json["titleSymbolConfidence"] = evidence.titleSymbolConfidence;
    JSONFields::putIfPresent(json, "centerSymbolType", evidence.centerSymbolType);
    json["centerSymbolConfidence"] = evidence.centerSymbolConfidence;
    JSONFields::putIfPresent(json, "resolvedType", evidence.resolvedType);
    json["resolvedConfidence"] = evidence.resolvedConfidence;
    json["resolutionSource"] = evidence.resolutionSource;
    json["disagreement"] = evidence.disagreement;
    JSONFields::putIfPresent(json, "headerSymbol", evidence.headerSymbol);
    JSONFields::putIfPresent(json, "titleSymbol", evidence.titleSymbol);
    JSONFields::putIfPresent(json, "visualCenter", evidence.visualCenter);
    JSONFields::putIfPresent(json, "catalogCardName", evidence.catalogCardName);
    json["catalogTypeInvariantFailed"] = evidence.catalogTypeInvariantFailed;
}

// A stored type and its confidence are read independently, with no check that they fit together or
// that resolvedType agrees with resolutionSource. Reading restores what was stored and does not
// resolve the type again. If a key fails, the fields read before it keep their new values.
void from_json(const nlohmann::json& json, EnergyTypeEvidence& evidence)
{
    constexpr auto wording = energyTypeEvidenceForKey;
    evidence.footerType = JSONFields::optionalValue<PokemonTypeClassification>(json, "footerType");
    evidence.footerConfidence = JSONFields::requiredNumber(json, "footerConfidence", wording);
    evidence.headerSymbolType = JSONFields::optionalValue<PokemonTypeClassification>(json, "headerSymbolType");
    evidence.headerSymbolConfidence = JSONFields::requiredNumber(json, "headerSymbolConfidence", wording);
    evidence.titleSymbolType = JSONFields::optionalValue<PokemonTypeClassification>(json, "titleSymbolType");
    evidence.titleSymbolConfidence = JSONFields::requiredNumber(json, "titleSymbolConfidence", wording);
    evidence.centerSymbolType = JSONFields::optionalValue<PokemonTypeClassification>(json, "centerSymbolType");
    evidence.centerSymbolConfidence = JSONFields::requiredNumber(json, "centerSymbolConfidence", wording);
    evidence.resolvedType = JSONFields::optionalValue<PokemonTypeClassification>(json, "resolvedType");
    evidence.resolvedConfidence = JSONFields::requiredNumber(json, "resolvedConfidence", wording);
    evidence.resolutionSource = JSONFields::requiredValue<EnergyTypeResolutionSource>(json, "resolutionSource");
    evidence.disagreement = JSONFields::requiredBoolean(json, "disagreement", wording);
    evidence.headerSymbol = JSONFields::optionalValue<CardTypeSymbolEvidence>(json, "headerSymbol");
    evidence.titleSymbol = JSONFields::optionalValue<EnergyTitleSymbolEvidence>(json, "titleSymbol");
    evidence.visualCenter = JSONFields::optionalValue<DetectedTypeClassification>(json, "visualCenter");
    evidence.catalogCardName = JSONFields::optionalText(json, "catalogCardName", wording);
    evidence.catalogTypeInvariantFailed = JSONFields::requiredBoolean(json, "catalogTypeInvariantFailed", wording);
}

std::size_t EnergyTitleSymbolEvidence::hashValue() const
{
    HashCombiner combiner;
    // The crop fields go in first through the shared helper, and the record's own fields follow,
    // the same split as in the JSON functions.
    TypeSymbolCropFields::add(combiner, *this);
    combiner.add(basicTokenFound).add(energyTokenFound).add(gapCalculated);
    combiner.add(cropObtained).add(classified).add(holeCount).add(occupancy).add(topCandidates);
    return combiner.value();
}

std::size_t EnergyTypeEvidence::hashValue() const
{
    using RecognitionRecordHashing::storedName;
    HashCombiner combiner;
    // Optional types pass through storedName and the confidence follows each one, so the same type
    // found in the header instead of the title changes the sequence and normally the hash.
    combiner.add(storedName(footerType)).add(footerConfidence).add(storedName(headerSymbolType));
    combiner.add(headerSymbolConfidence).add(storedName(titleSymbolType)).add(titleSymbolConfidence);
    combiner.add(storedName(centerSymbolType)).add(centerSymbolConfidence).add(storedName(resolvedType));
    combiner.add(resolvedConfidence).add(toString(resolutionSource)).add(disagreement);
    // An absent record adds false and the filler 0. The flag is what separates that from a present
    // record whose own hash happens to be 0. The conditional also keeps hashValue from being
    // called on an empty optional.
    combiner.add(headerSymbol.has_value()).addHash(headerSymbol ? headerSymbol->hashValue() : 0);
    combiner.add(titleSymbol.has_value()).addHash(titleSymbol ? titleSymbol->hashValue() : 0);
    // visualCenter is handed over as an optional, so the helper deals with absence and no flag is
    // added here, unlike for the two symbol records above.
    RecognitionRecordHashing::addDetection(combiner, visualCenter);
    combiner.add(catalogCardName).add(catalogTypeInvariantFailed);
    return combiner.value();
}

} // namespace tessavane
