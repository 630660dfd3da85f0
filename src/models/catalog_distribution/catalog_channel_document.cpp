/*
 * Maps the JSON of a channel document onto plain structs, checking presence and type of the fields
 * but not their meaning. Both forms are read in one pass, so whether a document is complete for
 * its form is left to the caller, as are release identifiers and kinds.
 */
#include "models/catalog_distribution/catalog_channel_document.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// Release, artifact and catalog hash are required in each list element; a single element without
// one of them makes the whole decode throw.
CatalogChannelRelease decodeRelease(const nlohmann::json& object)
{
    using namespace JSONFields;
    CatalogChannelRelease release;
    release.release = requiredText(object, "release");
    release.schemaVersion = optionalInteger(object, "schemaVersion");
    release.kind = optionalText(object, "kind");
    release.artifact = requiredText(object, "artifact");
    release.url = optionalText(object, "url");
    release.packageSHA256 = optionalText(object, "packageSHA256");
    release.catalogSHA256 = requiredText(object, "catalogSHA256");
    release.baseRelease = optionalText(object, "baseRelease");
    return release;
}

} // namespace

CatalogChannelDocument CatalogChannelDocument::decode(std::string_view bytes)
{
    using namespace JSONFields;
    nlohmann::json root;
    try {
        root = JSONCoding::parse(bytes);
    } catch (const JSONCoding::DecodingError& error) {
        // Rethrown as the same type with a prefix, so the message tells malformed JSON from a
        // field error while callers still catch one type.
        throw JSONCoding::DecodingError(std::string("Invalid JSON: ") + error.what());
    }
    CatalogChannelDocument document;
    document.schemaVersion = requiredInteger(root, "schemaVersion");
    document.catalogId = optionalText(root, "catalogId");
    if (const auto* releases = optional(root, "releases")) {
        if (!releases->is_array()) {
            throw JSONCoding::DecodingError("Expected an array: releases");
        }
        // Engages the optional before the loop, so that "releases": [] stays distinct from a
        // document without the key.
        document.releases.emplace();
        for (const auto& element : *releases) {
            document.releases->push_back(decodeRelease(element));
        }
    }
    document.release = optionalText(root, "release");
    document.schemaName = optionalText(root, "schemaName");
    document.artifact = optionalText(root, "artifact");
    document.catalogFile = optionalText(root, "catalogFile");
    document.catalogSHA256 = optionalText(root, "catalogSHA256");
    document.packageSHA256 = optionalText(root, "packageSHA256");
    document.kind = optionalText(root, "kind");
    document.baseRelease = optionalText(root, "baseRelease");
    return document;
}

} // namespace tessavane
