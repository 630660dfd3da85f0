/*
 * Converts variant export records, and the document that holds them, to and from JSON. The record
 * encoder and decoder spell the same ten keys by hand, so a renamed key has to change in both or
 * files already written stop decoding. Lists are read by passing each element to the record
 * decoder, and the document encoder builds its list from the record encoder in the same way.
 */
#include "models/owned_variants/owned_variant_export_record.h"

#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane::OwnedVariantExportCoding {

nlohmann::json encode(const OwnedVariantExportRecord& record)
{
    nlohmann::json object{
        {"cardID", record.cardID},
        {"provider", record.provider},
        {"providerCardID", record.providerCardID},
        {"variantID", record.variantID},
        {"providerVariantKey", record.providerVariantKey},
        {"displayName", record.displayName},
        {"provenance", record.provenance},
    };
    JSONFields::putIfPresent(object, "hydratedAt", record.hydratedAt);
    JSONFields::putIfPresent(object, "providerUpdatedAt", record.providerUpdatedAt);
    JSONFields::putIfPresent(object, "documentChecksum", record.documentChecksum);
    return object;
}

OwnedVariantExportRecord decode(const nlohmann::json& object)
{
    // Braced initializers run in order, so when several required keys are missing the exception
    // comes from the first one listed here.
    return OwnedVariantExportRecord{
        .cardID = JSONFields::requiredText(object, "cardID"),
        .provider = JSONFields::requiredText(object, "provider"),
        .providerCardID = JSONFields::requiredText(object, "providerCardID"),
        .variantID = JSONFields::requiredText(object, "variantID"),
        .providerVariantKey = JSONFields::requiredText(object, "providerVariantKey"),
        .displayName = JSONFields::requiredText(object, "displayName"),
        .provenance = JSONFields::requiredText(object, "provenance"),
        .hydratedAt = JSONFields::optionalText(object, "hydratedAt"),
        .providerUpdatedAt = JSONFields::optionalText(object, "providerUpdatedAt"),
        .documentChecksum = JSONFields::optionalText(object, "documentChecksum"),
    };
}

std::vector<OwnedVariantExportRecord> decodeList(const nlohmann::json& array)
{
    // A nlohmann::json object can be iterated too, and null iterates as empty. Without this check
    // an object's values would be taken for records and null for an empty list.
    if (!array.is_array()) {
        throw JSONCoding::DecodingError("Expected an array");
    }
    std::vector<OwnedVariantExportRecord> records;
    records.reserve(array.size());
    for (const auto& object : array) {
        // An exception from one element leaves the function, so a single bad record rejects the
        // entire list.
        records.push_back(decode(object));
    }
    return records;
}

nlohmann::json encode(const CatalogEnrichmentExportDocument& document)
{
    // An explicit array makes a document without records write [], where a default-constructed
    // value would write null.
    auto records = nlohmann::json::array();
    for (const auto& record : document.records) {
        records.push_back(encode(record));
    }
    return {{"format", document.format},
            {"version", document.version},
            {"exportedAt", document.exportedAt},
            {"records", std::move(records)}};
}

} // namespace tessavane::OwnedVariantExportCoding
