/*
 * Turns a batch's text back into values in one pass: the stream hands each element of "records" to
 * the caller's handler and keeps the other members as an envelope, from which the outline is built
 * at the end. The handler therefore runs before the outline has been checked, and a fault further
 * on still throws, so work done with the records may not count as final until the read returns.
 * Decoding a whole batch is the same read with a handler that decodes and collects.
 */
#include "models/phone_collection_sync/local_collection_batch_reader.h"

#include "foundation/json/json_array_stream.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/cloud_sync/sync_json.h"

#include <nlohmann/json.hpp>

namespace tessavane::LocalCollectionBatchReader {
namespace {

using JSONCoding::DecodingError;

// All six members are required, so one faulty descriptor fails the batch and not just its image.
LocalCollectionImageDescriptor imageDescriptor(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw DecodingError("Expected an object: images");
    }
    return LocalCollectionImageDescriptor{.checksum = JSONFields::requiredText(json, "checksum"),
                                          .relativePath = JSONFields::requiredText(json, "relativePath"),
                                          .byteCount = JSONFields::requiredInteger(json, "byteCount"),
                                          .entityType = JSONFields::requiredText(json, "entityType"),
                                          .entityID = JSONFields::requiredText(json, "entityID"),
                                          .kind = JSONFields::requiredText(json, "kind")};
}

Outline outlineOf(const nlohmann::json& envelope)
{
    // The members below are looked up by key, so any other kind of JSON value is refused first.
    if (!envelope.is_object()) {
        throw DecodingError("Expected an object: batch");
    }
    Outline outline;
    outline.protocolVersion = JSONFields::requiredInteger(envelope, "protocolVersion");
    outline.deviceID = JSONFields::requiredText(envelope, "deviceID");
    outline.collectionRevision = JSONFields::requiredInteger(envelope, "collectionRevision");
    outline.syncToken = JSONFields::requiredText(envelope, "syncToken");
    const auto& images = JSONFields::required(envelope, "images");
    if (!images.is_array()) {
        throw DecodingError("Expected an array: images");
    }
    outline.images.reserve(images.size());
    for (const auto& image : images) {
        outline.images.push_back(imageDescriptor(image));
    }
    return outline;
}

} // namespace

Outline read(std::string_view text, const RecordHandler& onRecord)
{
    JSONCoding::JSONArrayStream::Options options;
    options.arrayPath = {"records"};
    options.depthLimit = maximumNesting;
    options.elementBytes = partBytes;
    // This bound follows the size of the text in hand, unlike the nesting and part bounds, which
    // are constants.
    options.inputBytes = text.size();
    JSONCoding::JSONArrayStream stream(std::move(options),
                                       [&](nlohmann::json&& value, std::size_t index) { onRecord(value, index); });
    stream.feed(text);
    stream.finish();
    // Without this check a text that has no records array would pass for a batch with no records,
    // since the handler is simply not called.
    if (!stream.readArray()) {
        throw DecodingError("Missing key: records");
    }
    return outlineOf(stream.envelope());
}

PersonalSyncRecord record(const nlohmann::json& value, std::size_t index)
{
    auto reading = SyncJSON::readRecordValue(value);
    if (!reading.record) {
        // The position is the only thing sure to identify the record here, because its name may be
        // what could not be read.
        throw DecodingError("Unreadable record at index " + std::to_string(index) + ": " + reading.problem);
    }
    return std::move(*reading.record);
}

LocalCollectionBatch decode(std::string_view text)
{
    std::vector<PersonalSyncRecord> records;
    // A record that does not decode throws out of the handler and ends the read, so the result
    // holds every record or there is no result.
    auto outline =
        read(text, [&](nlohmann::json& value, std::size_t index) { records.push_back(record(value, index)); });
    return LocalCollectionBatch{.protocolVersion = outline.protocolVersion,
                                .deviceID = std::move(outline.deviceID),
                                .collectionRevision = outline.collectionRevision,
                                .records = std::move(records),
                                .images = std::move(outline.images),
                                .syncToken = std::move(outline.syncToken)};
}

} // namespace tessavane::LocalCollectionBatchReader
