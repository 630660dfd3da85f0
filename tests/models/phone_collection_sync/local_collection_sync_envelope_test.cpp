/*
 * Pins the JSON form of collection sync messages in both directions, and the file names from which
 * a transfer ID can be read back. Envelopes come from the builders or are filled in by hand, then
 * pass through encode. The round trips go on through compact text, a parse and
 * decodeLocalCollectionSyncEnvelope, and compare the result with the start. Refusal cases begin
 * from one valid encoding and spoil it. The tests share only constants and helpers without state,
 * so they do not depend on their order.
 */
#include "foundation/json/json_coding.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using Envelope = LocalCollectionSyncEnvelope;

const UUID transfer = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

// An nlohmann::json object keeps its members sorted by key, so expected lists must be written in
// alphabetical order, whatever order the encoder sets them in.
std::vector<std::string> keysOf(const nlohmann::json& json)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    return keys;
}

// Takes the object by value, so a shared base such as valid stays unchanged for the next case. An
// existing member is overwritten and a missing one is added.
nlohmann::json with(nlohmann::json json, const char* key, nlohmann::json value)
{
    json[key] = std::move(value);
    return json;
}

LocalCollectionBatchBeginPayload batchPayload()
{
    return {.transferID = transfer,
            .byteCount = 1200,
            .checksum = std::string(64, 'a'),
            .recordCount = 3,
            .collectionRevision = 9,
            .kind = "local"};
}

TEST(LocalCollectionSyncEnvelopeTest, BuildersWriteVersionOneOnlyTheirPayloadAndUpperCaseIDs)
{
    const auto request = encode(Envelope::statusRequest());
    // Comparing the whole key list also proves that unset payloads leave no null members behind.
    EXPECT_EQ(keysOf(request), (std::vector<std::string>{"kind", "protocolVersion", "sentAt"}));
    EXPECT_EQ(request["protocolVersion"], 1);
    EXPECT_EQ(request["kind"], "collectionStatusRequest");

    EXPECT_FALSE(encode(Envelope::manifestRequest(std::nullopt)).contains("manifestQueryID"));
    const auto manifest = encode(Envelope::manifestResponse(LocalCollectionManifest{.deviceID = "d"}, transfer));
    EXPECT_EQ(manifest["manifestQueryID"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(manifest["manifest"].contains("lastSyncToken"));
    EXPECT_EQ(manifest["manifest"]["schemaVersion"], 8);

    const auto begin = encode(Envelope::batchBeginMessage(batchPayload()));
    const auto end = encode(Envelope::batchEndMessage(batchPayload()));
    // The end message repeats the begin payload under the same batchBegin key, so a receiver has
    // to tell the two apart by kind.
    EXPECT_EQ(begin["batchBegin"], end["batchBegin"]);
    EXPECT_EQ(end["kind"], "collectionBatchEnd");
    EXPECT_EQ(begin["batchBegin"]["transferID"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(keysOf(end), (std::vector<std::string>{"batchBegin", "kind", "protocolVersion", "sentAt"}));

    // The text form has no spaces and keeps its keys sorted. No value in this message may contain
    // a space, or the first check would fail for the wrong reason.
    const auto text = JSONCoding::encodeToString(encode(Envelope::imagesNeededMessage({"b", "a"})));
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_LT(text.find("\"imagesNeeded\""), text.find("\"kind\""));
}

TEST(LocalCollectionSyncEnvelopeTest, EveryMessageSurvivesItsOwnEncoding)
{
    LocalCollectionStatusPayload status{.deviceID = "desk", .deviceName = "Desk", .trusted = true};
    const Envelope envelopes[] = {
        Envelope::statusResponse(status),
        Envelope::syncRequest({.transferID = transfer, .lastReceivedRevision = 4, .knownImageHashes = {"h"}}),
        Envelope::imageBeginMessage(
            {.transferID = transfer, .checksum = "c", .relativePath = "Images/Collection/i/front.jpg", .byteCount = 5}),
        Envelope::completeMessage({.transferID = transfer, .deviceID = "desk", .syncToken = "t"}),
        Envelope::errorMessage({.code = "peerNotTrusted", .detail = "untrusted"}),
        Envelope::cancel(),
    };
    for (const auto& envelope : envelopes) {
        const auto decoded =
            decodeLocalCollectionSyncEnvelope(JSONCoding::parse(JSONCoding::encodeToString(encode(envelope))));
        EXPECT_EQ(decoded, envelope) << toString(envelope.kind);
    }
}

TEST(LocalCollectionSyncEnvelopeTest, AnEnvelopeCarryingEveryMemberKeepsItsExactText)
{
    Envelope envelope;
    // This envelope sets many payloads at once under a single kind. The encoder writes whatever is
    // set and does not match payloads against the kind.
    envelope.kind = LocalCollectionSyncMessageKind::collectionProgress;
    envelope.status = LocalCollectionStatusPayload{.deviceID = "desk", .deviceName = "Desk", .trusted = true};
    envelope.manifest = LocalCollectionManifest{.deviceID = "d"};
    envelope.changesRequest = LocalCollectionChangesRequest{.transferID = transfer, .lastReceivedRevision = 4};
    envelope.batchBegin = batchPayload();
    envelope.imageBegin = LocalCollectionImageBeginPayload{
        .transferID = transfer, .checksum = "c", .relativePath = "Images/Collection/i/front.jpg", .byteCount = 5};
    envelope.imagesNeeded = LocalCollectionImagesNeededPayload{.hashes = {"b", "a"}};
    envelope.progress = LocalCollectionProgressPayload{
        .stage = "records", .completed = 1, .total = 3, .imagesCompleted = 0, .imagesTotal = 2};
    envelope.complete = LocalCollectionCompletePayload{.transferID = transfer, .deviceID = "desk", .syncToken = "t"};
    envelope.error = LocalCollectionErrorPayload{.code = "peerNotTrusted", .detail = "untrusted"};
    envelope.manifestQueryID = transfer;
    // A fixed time makes the text reproducible, and its 250 milliseconds show that the fraction is
    // kept.
    envelope.sentAt = *ISO8601::date("2026-01-05T07:03:00.250Z");

    const auto text = JSONCoding::encodeToString(encode(envelope));
    // The adjacent raw strings join into one line of JSON. Object keys are sorted at each level,
    // while the hashes array keeps its order b, a. Slashes are escaped, zero counts and empty
    // arrays are written out, and the unset lastSyncToken is left out.
    EXPECT_EQ(
        text,
        R"({"batchBegin":{"byteCount":1200,"checksum":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","collectionRevision":9,"kind":"local","recordCount":3,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("changesRequest":{"knownImageHashes":[],"lastReceivedRevision":4,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("complete":{"collectionRevision":0,"conflicts":0,"deviceID":"desk","downloaded":0,"imagesTransferred":0,"syncToken":"t","transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","uploaded":0},)"
        R"("error":{"code":"peerNotTrusted","detail":"untrusted"},)"
        R"("imageBegin":{"byteCount":5,"checksum":"c","relativePath":"Images\/Collection\/i\/front.jpg","transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("imagesNeeded":{"hashes":["b","a"]},)"
        R"("kind":"collectionProgress","manifest":{"collectionRevision":0,"deviceID":"d","deviceName":"","entities":{"cardFlags":0,"collectionItems":0,"locations":0,"personalImages":0,"setGoals":0,"tombstones":0,"userCards":0,"wishlistItems":0},)"
        R"("personalImageHashes":[],"protocolVersion":1,"schemaVersion":8},)"
        R"("manifestQueryID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","progress":{"completed":1,"imagesCompleted":0,"imagesTotal":2,"stage":"records","total":3},)"
        R"("protocolVersion":1,"sentAt":"2026-01-05T07:03:00.250Z","status":{"collectionItemCount":0,"collectionRevision":0,"deviceID":"desk","deviceName":"Desk","protocolVersion":1,"setGoalCount":0,"trusted":true,"userCardCount":0,"wishlistItemCount":0}})");
    EXPECT_EQ(decodeLocalCollectionSyncEnvelope(JSONCoding::parse(text)), envelope);
}

TEST(LocalCollectionSyncEnvelopeTest, DecodingRefusesWhatIsNotAWholeEnvelope)
{
    const auto valid = encode(Envelope::statusRequest());
    // Each entry but the last is the valid request with one member changed, so a refusal can only
    // come from that change. Kind names are case-sensitive, and a required member inside a payload
    // may not be null.
    const std::pair<const char*, nlohmann::json> refused[] = {
        {"unknown kind", with(valid, "kind", "collectionShrug")},
        {"kind in another case", with(valid, "kind", "CollectionStatusRequest")},
        {"empty sentAt", with(valid, "sentAt", "")},
        {"version as text", with(valid, "protocolVersion", "1")},
        {"payload field null", with(valid, "error", nlohmann::json{{"code", nullptr}, {"detail", "x"}})},
        {"bad query id", with(valid, "manifestQueryID", "not-a-uuid")},
        {"not an object", nlohmann::json::array()},
    };
    for (const auto& [name, json] : refused) {
        EXPECT_THROW(decodeLocalCollectionSyncEnvelope(json), JSONCoding::DecodingError) << name;
    }
    auto withoutSentAt = valid;
    withoutSentAt.erase("sentAt");
    EXPECT_THROW(decodeLocalCollectionSyncEnvelope(withoutSentAt), JSONCoding::DecodingError);

    // An unknown member is ignored, a null payload reads as absent, and collectionProgress is
    // accepted without its progress. Code that handles a decoded message must therefore test for
    // the payload, whatever the kind says.
    auto lenient = valid;
    lenient["kind"] = "collectionProgress";
    lenient["extra"] = 1;
    lenient["status"] = nullptr;
    const auto decoded = decodeLocalCollectionSyncEnvelope(lenient);
    EXPECT_EQ(decoded.kind, LocalCollectionSyncMessageKind::collectionProgress);
    EXPECT_FALSE(decoded.progress);
    EXPECT_FALSE(decoded.status);
    // Another version is decoded and handed on as it stands, so turning away a peer because of its
    // version is left to the caller.
    lenient["protocolVersion"] = 7;
    EXPECT_EQ(decodeLocalCollectionSyncEnvelope(lenient).protocolVersion, 7);
}

TEST(LocalCollectionSyncProtocolTest, TransferIDsComeOnlyFromTheirOwnNames)
{
    const std::string upper = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    const std::string lower = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    // The bool says whether the name must yield transfer. The UUID is read in either case and a
    // leading directory is ignored, but prefix and extension must match in case, and the extension
    // must end the name.
    const std::pair<std::string, bool> records[] = {
        {"qvd-colrec-" + upper + ".json", true},
        {"qvd-colrec-" + lower + ".json", true},
        {"/tmp/CollectionSyncIncoming/qvd-colrec-" + upper + ".json", true},
        {"qvd-colrec-" + upper + ".JSON", false},
        {"QVD-COLREC-" + upper + ".json", false},
        {"qvd-colrec-" + upper + ".json.part", false},
        {"qvd-colrec-.json", false},
        {"qvd-colrec-not-a-uuid.json", false},
        {"qvd-colimg-" + upper + ".bin", false},
        {"qvd-colrec-" + upper + ".bin", false},
    };
    for (const auto& [name, found] : records) {
        // A name without an ID gives an empty result, which compares unequal to transfer, so one
        // comparison serves both outcomes.
        EXPECT_EQ(LocalCollectionSyncProtocol::recordTransferID(name) == transfer, found) << name;
    }
    EXPECT_EQ(LocalCollectionSyncProtocol::imageTransferID("qvd-colimg-" + lower + ".bin"), transfer);
    EXPECT_FALSE(LocalCollectionSyncProtocol::imageTransferID("qvd-colrec-" + upper + ".json"));
}

} // namespace
} // namespace tessavane
