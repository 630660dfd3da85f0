/*
 * Converts a catalog type resolution to and from JSON and hashes it. One name table backs the
 * text, JSON and hash forms of the source enum, so a spelling change there alters stored records
 * as well as hashes. The record's JSON functions mirror each other key for key, and the hash
 * covers the same fields as the defaulted equality, so equal resolutions are meant to hash alike.
 */
#include "models/recognition/catalog_type_resolution.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"
#include "models/recognition/recognition_record_hashing.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// A new enumerator needs a row here, since toString, encode and decode have no other source of
// names. Row texts are the stored form, so enumerators can be reordered freely but not respelled.
constexpr auto catalogTypeResolutionSourceNames = enumNames<CatalogTypeResolutionSource>(
    {.what = "catalog type resolution source"},
    {
        {CatalogTypeResolutionSource::exactCatalogIdentity, "exactCatalogIdentity"},
        {CatalogTypeResolutionSource::footerCandidateConsensus, "footerCandidateConsensus"},
        {CatalogTypeResolutionSource::headerSymbolFallback, "headerSymbolFallback"},
        {CatalogTypeResolutionSource::unknown, "unknown"},
    });

constexpr auto catalogTypeResolutionForKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(CatalogTypeResolutionSource source)
{
    return catalogTypeResolutionSourceNames.toString(source);
}

// Found by nlohmann's argument-dependent lookup when the record assigns json["source"]; without
// this overload the library would store the enum as an integer.
void to_json(nlohmann::json& json, CatalogTypeResolutionSource source)
{
    json = catalogTypeResolutionSourceNames.encode(source);
}

void from_json(const nlohmann::json& json, CatalogTypeResolutionSource& source)
{
    source = catalogTypeResolutionSourceNames.decode(json);
}

void to_json(nlohmann::json& json, const CatalogTypeResolution& resolution)
{
    // Starts from a fresh object, dropping whatever the target held; a string key on an array or
    // number would throw. A default resolution ends up with five keys: source "unknown",
    // confidence 0 and the three flags as false.
    json = nlohmann::json::object();
    JSONFields::putIfPresent(json, "type", resolution.type);
    json["source"] = resolution.source;
    json["confidence"] = resolution.confidence;
    JSONFields::putIfPresent(json, "catalogCardID", resolution.catalogCardID);
    JSONFields::putIfPresent(json, "catalogCardName", resolution.catalogCardName);
    json["visualFallbackInvoked"] = resolution.visualFallbackInvoked;
    json["visualFallbackUsed"] = resolution.visualFallbackUsed;
    json["visualIgnoredBecauseIdentity"] = resolution.visualIgnoredBecauseIdentity;
}

// Fields are assigned as they are read, so a throw on a later key leaves the earlier ones already
// overwritten.
void from_json(const nlohmann::json& json, CatalogTypeResolution& resolution)
{
    constexpr auto wording = catalogTypeResolutionForKey;
    resolution.type = JSONFields::optionalValue<PokemonTypeClassification>(json, "type");
    resolution.source = JSONFields::requiredValue<CatalogTypeResolutionSource>(json, "source");
    resolution.confidence = JSONFields::requiredNumber(json, "confidence", wording);
    resolution.catalogCardID = JSONFields::optionalText(json, "catalogCardID", wording);
    resolution.catalogCardName = JSONFields::optionalText(json, "catalogCardName", wording);
    resolution.visualFallbackInvoked = JSONFields::requiredBoolean(json, "visualFallbackInvoked", wording);
    resolution.visualFallbackUsed = JSONFields::requiredBoolean(json, "visualFallbackUsed", wording);
    resolution.visualIgnoredBecauseIdentity =
        JSONFields::requiredBoolean(json, "visualIgnoredBecauseIdentity", wording);
}

std::size_t CatalogTypeResolution::hashValue() const
{
    HashCombiner combiner;
    combiner.add(RecognitionRecordHashing::storedName(type)).add(toString(source)).add(confidence);
    combiner.add(catalogCardID).add(catalogCardName).add(visualFallbackInvoked).add(visualFallbackUsed);
    combiner.add(visualIgnoredBecauseIdentity);
    return combiner.value();
}

} // namespace tessavane
