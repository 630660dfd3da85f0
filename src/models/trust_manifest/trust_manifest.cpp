/*
 * Converts the trust manifest between a parsed JSON document and its records. Reading starts in
 * fromJSON, which opens an ObjectReader on the root and passes each nested value to a decode
 * function that opens its own reader, so type and presence checks sit in one place. The first
 * member that does not fit throws TrustManifestRejection and no partial manifest is returned.
 * Writing goes the other way in toJSON, and the member names in both directions have to stay the
 * same for a manifest to survive the round trip.
 */
#include "models/trust_manifest/trust_manifest.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/trust_manifest/trust_manifest_rejection.h"

namespace tessavane {
namespace {

using nlohmann::json;

// One JSON object read member by member: absent required members name themselves, everything else that does
// not fit is malformed.
class ObjectReader {
public:
    // Keeps only a reference, so the JSON value must outlive the reader.
    explicit ObjectReader(const json& object)
        : m_object(object)
    {
        // find() on a non-object returns end(), so without this check an array such as [] would be
        // reported as a missing member instead of as malformed.
        if (!object.is_object()) {
            throw TrustManifestRejection::malformedJSON();
        }
    }

    // The rejection carries the bare key without its parent: a catalog without "sha256" gives
    // missingField("sha256").
    const json& required(const char* key) const
    {
        const auto member = m_object.find(key);
        if (member == m_object.end()) {
            throw TrustManifestRejection::missingField(key);
        }
        // A member that is there but null counts as a wrong type, not as a missing field.
        if (member->is_null()) {
            throw TrustManifestRejection::malformedJSON();
        }
        return *member;
    }

    // Absent and null both give a null pointer. Otherwise the pointer refers to the element inside
    // the document and stays valid only while that document is alive and unchanged.
    const json* optional(const char* key) const
    {
        const auto member = m_object.find(key);
        return member == m_object.end() || member->is_null() ? nullptr : &*member;
    }

    std::string text(const char* key) const { return textValue(required(key)); }
    std::int64_t integer(const char* key) const { return integerValue(required(key)); }

    std::optional<std::string> optionalText(const char* key) const
    {
        const json* value = optional(key);
        return value ? std::optional<std::string>(textValue(*value)) : std::nullopt;
    }

    std::optional<std::int64_t> optionalInteger(const char* key) const
    {
        const json* value = optional(key);
        return value ? std::optional<std::int64_t>(integerValue(*value)) : std::nullopt;
    }

    // A present value of another type is rejected rather than read as none, so 1 or "true" is
    // malformed.
    std::optional<bool> optionalBoolean(const char* key) const
    {
        const json* value = optional(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_boolean()) {
            throw TrustManifestRejection::malformedJSON();
        }
        return value->get<bool>();
    }

private:
    static std::string textValue(const json& value)
    {
        // Tested first because get() on another type would throw the JSON library's own exception
        // instead of a rejection.
        if (!value.is_string()) {
            throw TrustManifestRejection::malformedJSON();
        }
        return value.get<std::string>();
    }

    static std::int64_t integerValue(const json& value)
    {
        try {
            return JSONFields::integer(value, "");
        } catch (const JSONCoding::DecodingError&) {
            // Turns the shared decoder's error into a rejection, so a caller of the reader sees
            // the same failure for a bad number as for a bad text.
            throw TrustManifestRejection::malformedJSON();
        }
    }

    const json& m_object;
};

TrustManifest::Application decodeApplication(const json& value)
{
    const ObjectReader reader(value);
    // The values are matched to the struct's members by position, and neighbours share a type, so
    // reordering the struct would still compile and swap them. Braced values are evaluated left to
    // right, so a missing name is reported before a missing website.
    return {reader.text("name"), reader.text("website"), reader.optionalText("version"), reader.optionalText("build")};
}

TrustManifest::Links decodeLinks(const json& value)
{
    const ObjectReader reader(value);
    return {reader.optionalText("privacy"), reader.optionalText("support"), reader.optionalText("terms"),
            reader.optionalText("license"), reader.optionalText("documentation")};
}

TrustManifest::Service decodeService(const json& value)
{
    const ObjectReader reader(value);
    return {reader.optionalText("status")};
}

TrustManifest::Compatibility decodeCompatibility(const json& value)
{
    const ObjectReader reader(value);
    return {reader.text("minimumApplicationVersion"), reader.optionalText("maximumApplicationVersion")};
}

TrustManifest::Catalog decodeCatalog(const json& value)
{
    const ObjectReader reader(value);
    // The reading order decides which rejection is thrown when several members are wrong: an empty
    // catalog object reports "schemaVersion", the first one required.
    TrustManifest::Catalog catalog;
    catalog.schemaVersion = reader.integer("schemaVersion");
    catalog.release = reader.text("release");
    catalog.createdAt = reader.optionalText("createdAt");
    catalog.publishedAt = reader.optionalText("publishedAt");
    catalog.downloadUrl = reader.text("downloadUrl");
    catalog.releaseUrl = reader.optionalText("releaseUrl");
    catalog.sizeBytes = reader.integer("sizeBytes");
    catalog.sha256 = reader.text("sha256");
    catalog.contentType = reader.text("contentType");
    catalog.compression = reader.optionalText("compression");
    catalog.compatibility = decodeCompatibility(reader.required("compatibility"));
    return catalog;
}

TrustManifest::Cache decodeCache(const json& value)
{
    const ObjectReader reader(value);
    return {reader.optionalInteger("recommendedCheckIntervalSeconds"), reader.optionalBoolean("staleIfOffline")};
}

template <typename Value> void put(json& object, const char* key, const std::optional<Value>& value)
{
    JSONFields::putIfPresent(object, key, value);
}

} // namespace

TrustManifest TrustManifest::fromJSON(const json& document)
{
    // Checks only presence and type. Whether the values are acceptable, such as a manifestVersion
    // of 1, is left to TrustManifestValidator::validate.
    const ObjectReader reader(document);
    TrustManifest manifest;
    manifest.manifestVersion = reader.integer("manifestVersion");
    manifest.generatedAt = reader.optionalText("generatedAt");
    manifest.environment = reader.text("environment");
    manifest.application = decodeApplication(reader.required("application"));
    // The object itself is required although each of its members is optional: "links": {} is
    // accepted, a document without "links" is not.
    manifest.links = decodeLinks(reader.required("links"));
    // An absent or null section leaves the optional empty, while {} gives a Service without a
    // status. The two compare as different manifests.
    if (const json* service = reader.optional("service")) {
        manifest.service = decodeService(*service);
    }
    manifest.catalog = decodeCatalog(reader.required("catalog"));
    if (const json* cache = reader.optional("cache")) {
        manifest.cache = decodeCache(*cache);
    }
    manifest.checksumAlgorithm = reader.optionalText("checksumAlgorithm");
    if (const json* desktopInstall = reader.optional("desktopInstall")) {
        // The section's own decoder throws DecodingError, which is translated here so that callers
        // meet the same malformedJSON as for the other sections.
        try {
            manifest.desktopInstall = DesktopInstallConfiguration::fromJSON(*desktopInstall);
        } catch (const JSONCoding::DecodingError&) {
            throw TrustManifestRejection::malformedJSON();
        }
    }
    return manifest;
}

json TrustManifest::toJSON() const
{
    json applicationObject = {{"name", application.name}, {"website", application.website}};
    put(applicationObject, "version", application.version);
    put(applicationObject, "build", application.build);

    // A default json value is null, which fromJSON refuses for "links". Starting from an empty
    // object writes {} when no link is set.
    json linksObject = json::object();
    put(linksObject, "privacy", links.privacy);
    put(linksObject, "support", links.support);
    put(linksObject, "terms", links.terms);
    put(linksObject, "license", links.license);
    put(linksObject, "documentation", links.documentation);

    json compatibilityObject = {{"minimumApplicationVersion", catalog.compatibility.minimumApplicationVersion}};
    put(compatibilityObject, "maximumApplicationVersion", catalog.compatibility.maximumApplicationVersion);

    // Each inner pair starts with a text, so the list becomes an object and not an array. The
    // compatibility object is moved in and must be complete by this point.
    json catalogObject = {{"schemaVersion", catalog.schemaVersion},
                          {"release", catalog.release},
                          {"downloadUrl", catalog.downloadUrl},
                          {"sizeBytes", catalog.sizeBytes},
                          {"sha256", catalog.sha256},
                          {"contentType", catalog.contentType},
                          {"compatibility", std::move(compatibilityObject)}};
    put(catalogObject, "createdAt", catalog.createdAt);
    put(catalogObject, "publishedAt", catalog.publishedAt);
    put(catalogObject, "releaseUrl", catalog.releaseUrl);
    put(catalogObject, "compression", catalog.compression);

    // The nested objects are moved from here, so later additions to them have to come before this
    // statement. The order of the puts does not show in the result, because nlohmann::json keeps
    // its keys sorted.
    json document = {{"manifestVersion", manifestVersion},
                     {"environment", environment},
                     {"application", std::move(applicationObject)},
                     {"links", std::move(linksObject)},
                     {"catalog", std::move(catalogObject)}};
    put(document, "generatedAt", generatedAt);
    put(document, "checksumAlgorithm", checksumAlgorithm);
    if (service) {
        // Written even when the status is absent, so that a present but empty service reads back
        // as present. The cache below follows the same rule.
        json serviceObject = json::object();
        put(serviceObject, "status", service->status);
        document["service"] = std::move(serviceObject);
    }
    if (cache) {
        json cacheObject = json::object();
        put(cacheObject, "recommendedCheckIntervalSeconds", cache->recommendedCheckIntervalSeconds);
        put(cacheObject, "staleIfOffline", cache->staleIfOffline);
        document["cache"] = std::move(cacheObject);
    }
    if (desktopInstall) {
        document["desktopInstall"] = desktopInstall->toJSON();
    }
    return document;
}

} // namespace tessavane
