/*
 * Writes the JSON text of a batch piece by piece, without building one document of the whole
 * batch. The head opens the object and the records array, the tail closes both, and the full
 * encoder places the records between the two, so a streamed file and one built in memory share the
 * same framing. The sorted key order lives in the string literals, so a new top-level key has to
 * be put in its alphabetical place by hand, in the head or in the tail.
 */
#include "models/phone_collection_sync/local_collection_batch.h"

#include "foundation/json/json_coding.h"
#include "models/cloud_sync/sync_json.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

std::string jsonString(std::string_view text)
{
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the library's default handler would throw and the batch could not be written.
    return JSONCoding::compactText(nlohmann::json(std::string(text)), nlohmann::json::error_handler_t::replace);
}

std::string imageText(const LocalCollectionImageDescriptor& image)
{
    return JSONCoding::compactText(nlohmann::json{{"byteCount", image.byteCount},
                                                  {"checksum", image.checksum},
                                                  {"entityID", image.entityID},
                                                  {"entityType", image.entityType},
                                                  {"kind", image.kind},
                                                  {"relativePath", image.relativePath}},
                                   nlohmann::json::error_handler_t::replace);
}

template <typename Item, typename Write>
void appendArray(std::string& text, const std::vector<Item>& items, Write&& write)
{
    text += '[';
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The comma goes before each item but the first, so an empty list comes out as "[]".
        if (index > 0) {
            text += ',';
        }
        text += write(items[index]);
    }
    text += ']';
}

} // namespace

std::string LocalCollectionSyncToken::make(std::string_view deviceID, std::int64_t revision, Timestamp at)
{
    return std::string(deviceID) + "|" + std::to_string(revision) + "|" + ISO8601::string(at);
}

std::string localCollectionBatchHead(const LocalCollectionBatch& batch)
{
    std::string text = "{\"collectionRevision\":" + std::to_string(batch.collectionRevision) +
                       ",\"deviceID\":" + jsonString(batch.deviceID) + ",\"images\":";
    appendArray(text, batch.images, imageText);
    // The text stops right after the records' opening bracket and is not valid JSON until the tail
    // follows.
    text += ",\"protocolVersion\":" + std::to_string(batch.protocolVersion) + ",\"records\":[";
    return text;
}

std::string localCollectionBatchTail(const LocalCollectionBatch& batch)
{
    return "],\"syncToken\":" + jsonString(batch.syncToken) + "}";
}

std::string encodeLocalCollectionBatch(const LocalCollectionBatch& batch)
{
    std::string text = localCollectionBatchHead(batch);
    for (std::size_t index = 0; index < batch.records.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        SyncJSON::appendEncoded(text, batch.records[index]);
    }
    text += localCollectionBatchTail(batch);
    return text;
}

} // namespace tessavane
