/*
 * Converts a backup manifest to a JSON object and back. Encoding leaves no key out and writes zero
 * or false for values that are unset, while decoding throws on a missing required member and
 * leaves an absent optional one unset. Reading from a stream takes two steps: a parse callback
 * first lifts the checksum entries out of the document into a separate map, then the object
 * decoder handles what remains, and the map is placed in its result last.
 */
#include "models/portability/backup_manifest.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane::BackupManifestCoding {

nlohmann::json encode(const BackupManifest& manifest)
{
    // An unset count is written as 0, so the difference between unset and zero is lost: a manifest
    // decoded without "physicalQuantity" and encoded again reads back as 0 and no longer compares
    // equal to the first.
    const auto count = [](const std::optional<std::int64_t>& value) { return value.value_or(0); };
    return nlohmann::json{
        {"format", manifest.format},
        {"version", manifest.version},
        {"createdAt", manifest.createdAt},
        {"appVersion", manifest.appVersion},
        {"schemaVersion", manifest.schemaVersion},
        {"includesImages", manifest.includesImages},
        {"includesAnalytics", manifest.includesAnalytics.value_or(false)},
        {"includesCatalogCache", manifest.includesCatalogCache},
        {"itemCount", manifest.itemCount},
        {"imageCount", manifest.imageCount},
        {"scanCount", manifest.scanCount},
        {"physicalQuantity", count(manifest.physicalQuantity)},
        {"collectionPhotoReferences", count(manifest.collectionPhotoReferences)},
        {"collectionPhotoFiles", count(manifest.collectionPhotoFiles)},
        {"collectionPhotoMissing", count(manifest.collectionPhotoMissing)},
        {"scanOriginalReferences", count(manifest.scanOriginalReferences)},
        {"scanOriginalFiles", count(manifest.scanOriginalFiles)},
        {"scanOriginalMissing", count(manifest.scanOriginalMissing)},
        {"scanOriginalIntentionallyNotRetained", count(manifest.scanOriginalIntentionallyNotRetained)},
        {"analyticsEventCount", count(manifest.analyticsEventCount)},
        {"valuationSnapshotCount", count(manifest.valuationSnapshotCount)},
        {"quantityEventCount", count(manifest.quantityEventCount)},
        {"checksums", manifest.checksums},
    };
}

BackupManifest decode(const nlohmann::json& object)
{
    // Members are read in this order, so when several are missing or wrong the first one here
    // decides which error is thrown.
    BackupManifest manifest;
    manifest.format = JSONFields::requiredText(object, "format");
    manifest.version = JSONFields::requiredInteger(object, "version");
    manifest.createdAt = JSONFields::requiredText(object, "createdAt");
    manifest.appVersion = JSONFields::requiredText(object, "appVersion");
    manifest.schemaVersion = JSONFields::requiredInteger(object, "schemaVersion");
    manifest.includesImages = JSONFields::requiredBoolean(object, "includesImages");
    manifest.includesAnalytics = JSONFields::optionalBoolean(object, "includesAnalytics");
    manifest.includesCatalogCache = JSONFields::requiredBoolean(object, "includesCatalogCache");
    manifest.itemCount = JSONFields::requiredInteger(object, "itemCount");
    manifest.imageCount = JSONFields::requiredInteger(object, "imageCount");
    manifest.scanCount = JSONFields::requiredInteger(object, "scanCount");
    manifest.physicalQuantity = JSONFields::optionalInteger(object, "physicalQuantity");
    manifest.collectionPhotoReferences = JSONFields::optionalInteger(object, "collectionPhotoReferences");
    manifest.collectionPhotoFiles = JSONFields::optionalInteger(object, "collectionPhotoFiles");
    manifest.collectionPhotoMissing = JSONFields::optionalInteger(object, "collectionPhotoMissing");
    manifest.scanOriginalReferences = JSONFields::optionalInteger(object, "scanOriginalReferences");
    manifest.scanOriginalFiles = JSONFields::optionalInteger(object, "scanOriginalFiles");
    manifest.scanOriginalMissing = JSONFields::optionalInteger(object, "scanOriginalMissing");
    manifest.scanOriginalIntentionallyNotRetained =
        JSONFields::optionalInteger(object, "scanOriginalIntentionallyNotRetained");
    manifest.analyticsEventCount = JSONFields::optionalInteger(object, "analyticsEventCount");
    manifest.valuationSnapshotCount = JSONFields::optionalInteger(object, "valuationSnapshotCount");
    manifest.quantityEventCount = JSONFields::optionalInteger(object, "quantityEventCount");
    // This is a reference into `object`, not a copy, so `object` has to stay alive through the
    // loop below.
    const auto& checksums = JSONFields::required(object, "checksums");
    if (!checksums.is_object()) {
        throw JSONCoding::DecodingError("Expected an object: checksums");
    }
    for (const auto& [path, digest] : checksums.items()) {
        manifest.checksums.emplace(path, JSONFields::text(digest, "checksums"));
    }
    return manifest;
}

BackupManifest decode(std::istream& input, int depthLimit)
{
    using Event = nlohmann::json::parse_event_t;
    // The callback captures these four by reference and carries its state in them from one parser
    // event to the next, so they must outlive the parse.
    std::map<std::string, std::string> checksums;
    std::string member;
    bool inChecksums = false;
    std::string path;
    const auto takeChecksums = [&](int depth, Event event, nlohmann::json& parsed) {
        // Depth 1 covers the manifest's own keys and plain values, and also the start and end of
        // an object that is the value of one of them. The keys and values inside such an object
        // arrive at depth 2.
        if (depth == 1) {
            if (event == Event::key) {
                member = parsed.get<std::string>();
                // A repeated member counts as the last one, as in a document.
                if (member == "checksums") {
                    checksums.clear();
                }
            }
            // Turns on only when an object starts right after the key "checksums" and off when
            // that object ends. For a list or a number under that key it stays off, the value
            // stays in the document, and the object decoder rejects it.
            inChecksums =
                event == Event::object_start ? member == "checksums" : inChecksums && event != Event::object_end;
            // Keeping everything at this depth leaves "checksums" in the document as an empty
            // object, which the object decoder still needs to find.
            return true;
        }
        // The root object's own start and end, and the contents of other members, pass through
        // untouched.
        if (!inChecksums || depth != 2) {
            return true;
        }
        if (event == Event::key) {
            // The text can be moved out because returning false makes the parser drop the key. The
            // value event for it still follows, and that is where the saved path is used.
            path = std::move(parsed.get_ref<std::string&>());
            return false;
        }
        // A nested list or object announces itself with a start event instead of a value event, so
        // it is refused here before any of its contents are read.
        if (event != Event::value || !parsed.is_string()) {
            static_cast<void>(JSONFields::text(parsed, "checksums"));
            // Ensures that an entry which is not a text never reaches the insertion below, even if
            // the call above returns.
            throw JSONCoding::DecodingError("Expected a text: checksums");
        }
        // Assigning makes the last digest win when a path is repeated, as it would in a parsed
        // document; a plain insert would keep the first.
        checksums.insert_or_assign(std::move(path), std::move(parsed.get_ref<std::string&>()));
        return false;
    };
    // Still checks that "checksums" is present and is an object, although its entries are already
    // gone. The map must be moved in afterwards, since this result carries an empty one.
    auto manifest = decode(JSONCoding::parse(input, depthLimit, takeChecksums));
    manifest.checksums = std::move(checksums);
    return manifest;
}

} // namespace tessavane::BackupManifestCoding
