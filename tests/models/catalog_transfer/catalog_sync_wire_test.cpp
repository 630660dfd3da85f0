#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/catalog_transfer/catalog_sync_records.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using testing::CapturedLog;

CatalogSyncEnvelope decodeEnvelopeText(const std::string& text)
{
    return decodeCatalogSyncEnvelope(JSONCoding::parse(text));
}

CatalogManifest wireManifest(std::string version, std::string fingerprint, std::int64_t schema = 8)
{
    CatalogManifest value;
    value.schemaVersion = schema;
    value.catalogVersion = std::move(version);
    value.contentFingerprint = std::move(fingerprint);
    value.createdAt = *ISO8601::date("2026-01-05T07:03:00.000Z");
    value.cardCount = 120;
    value.setCount = 4;
    value.seriesCount = 2;
    return value;
}

TEST(CatalogSyncEnvelopeTest, StatusRequestCarriesOnlyKindVersionAndTime)
{
    const auto json = encode(CatalogSyncEnvelopes::statusRequest());
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "protocolVersion", "sentAt"}));
    EXPECT_EQ(json["kind"], "catalogStatusRequest");
    EXPECT_EQ(json["protocolVersion"], 1);
}

TEST(CatalogSyncEnvelopeTest, EveryPayloadSurvivesItsJSONForm)
{
    const auto transfer = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    CatalogStatusPayload status{true, "Studio", "v2026.01.05.0703", 8, 120,
                                4,    true,     "abcdef0123",       2, *ISO8601::date("2026-01-05T07:03:00.000Z")};
    const std::vector<CatalogSyncEnvelope> envelopes{
        CatalogSyncEnvelopes::statusResponse(status),
        CatalogSyncEnvelopes::manifestResponse(wireManifest("v1", "f1")),
        CatalogSyncEnvelopes::snapshotOffer(wireManifest("v1", "f1")),
        CatalogSyncEnvelopes::snapshotBegin({transfer, 262'145, "sum", 2, 262'144, "v1", 8, "f1", "chunks"}),
        CatalogSyncEnvelopes::snapshotEnd({transfer, 262'145, "sum", "v1", 8, "f1"}),
        CatalogSyncEnvelopes::progress({transfer, 10, 40, 0.25}),
        CatalogSyncEnvelopes::complete({transfer, "v1", 120, 4}),
        CatalogSyncEnvelopes::error({"not-connected", "sharing-disabled"}),
        CatalogSyncEnvelopes::snapshotCancel(),
    };
    for (const auto& envelope : envelopes) {
        SCOPED_TRACE(std::string(toString(envelope.kind)));
        const auto text = JSONCoding::encodeToString(encode(envelope));
        auto decoded = decodeEnvelopeText(text);
        EXPECT_EQ(JSONCoding::encodeToString(encode(decoded)), text);
        // Milliseconds are what travels.
        decoded.sentAt = envelope.sentAt;
        EXPECT_EQ(decoded, envelope);
    }
    const auto begin = encode(envelopes[3]);
    EXPECT_EQ(begin["snapshotBegin"]["transferID"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(CatalogSyncEnvelopeTest, AnEnvelopeCarryingEveryPayloadKeepsItsExactText)
{
    const auto transfer = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    CatalogSyncEnvelope envelope;
    envelope.kind = CatalogSyncMessageKind::catalogSnapshotChunk;
    envelope.status =
        CatalogStatusPayload{true, "Studio", "v1", 8, 120, 4, true, "f1", 2, wireManifest("v1", "f1").createdAt};
    envelope.manifest = wireManifest("v1", "f1");
    envelope.snapshotBegin = CatalogSnapshotBeginPayload{transfer, 5, "sum", 1, 5, "v1", 8, "f1", "chunks"};
    envelope.snapshotChunk = CatalogSnapshotChunkMeta{transfer, 3, 5};
    envelope.snapshotEnd = CatalogSnapshotEndPayload{transfer, 5, "sum", "v1", 8, "f1"};
    envelope.progress = CatalogSyncProgressPayload{transfer, 1, 5, 0.5};
    envelope.complete = CatalogSyncCompletePayload{transfer, "v1", 120, 4};
    envelope.error = CatalogSyncErrorPayload{"not-connected", "sharing-disabled"};
    envelope.sentAt = *ISO8601::date("2026-01-05T07:03:00.250Z");

    const auto text = JSONCoding::encodeToString(encode(envelope));
    EXPECT_EQ(
        text,
        R"({"complete":{"cardCount":120,"catalogVersion":"v1","setCount":4,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("error":{"code":"not-connected","detail":"sharing-disabled"},)"
        R"("kind":"catalogSnapshotChunk","manifest":{"cardCount":120,"catalogVersion":"v1","checksum":"","contentFingerprint":"f1","createdAt":"2026-01-05T07:03:00.000Z","databaseSize":0,"pricingRecordCount":0,"schemaVersion":8,"seriesCount":2,"setCount":4,"source":""},)"
        R"("progress":{"bytesTotal":5,"bytesTransferred":1,"fraction":0.5,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("protocolVersion":1,"sentAt":"2026-01-05T07:03:00.250Z","snapshotBegin":{"byteCount":5,"catalogVersion":"v1","checksum":"sum","chunkCount":1,"chunkSize":5,"fingerprint":"f1","schemaVersion":8,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","transport":"chunks"},)"
        R"("snapshotChunk":{"byteCount":5,"index":3,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("snapshotEnd":{"byteCount":5,"catalogVersion":"v1","checksum":"sum","fingerprint":"f1","schemaVersion":8,"transferID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("status":{"cardCount":120,"catalogUpdatedAt":"2026-01-05T07:03:00.000Z","catalogVersion":"v1","contentFingerprint":"f1","deviceName":"Studio","schemaVersion":8,"seriesCount":2,"setCount":4,"sharingEnabled":true,"trusted":true}})");
    EXPECT_EQ(decodeEnvelopeText(text), envelope);
}

TEST(CatalogSyncEnvelopeTest, DecodingIsStrictAboutRequiredFieldsOnly)
{
    const std::string sentAt = R"("sentAt":"2026-01-05T07:03:00Z")";
    const struct {
        const char* name;
        std::string text;
        bool decodes;
    } cases[] = {
        {"plain request", R"({"kind":"catalogStatusRequest","protocolVersion":1,)" + sentAt + "}", true},
        {"another version decodes", R"({"kind":"catalogStatusRequest","protocolVersion":2,)" + sentAt + "}", true},
        {"null payload is absent",
         R"({"kind":"catalogStatusResponse","protocolVersion":1,"status":null,"extra":{"a":1},)" + sentAt + "}", true},
        {"capitalised kind", R"({"kind":"CatalogStatusRequest","protocolVersion":1,)" + sentAt + "}", false},
        {"unknown kind", R"({"kind":"catalogPing","protocolVersion":1,)" + sentAt + "}", false},
        {"no time", R"({"kind":"catalogStatusRequest","protocolVersion":1})", false},
        {"empty time", R"({"kind":"catalogStatusRequest","protocolVersion":1,"sentAt":""})", false},
        {"version as text", R"({"kind":"catalogStatusRequest","protocolVersion":"1",)" + sentAt + "}", false},
        {"begin without transport",
         R"({"kind":"catalogSnapshotBegin","protocolVersion":1,"snapshotBegin":{"transferID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","byteCount":5,"checksum":"c","chunkCount":1,"chunkSize":262144,"catalogVersion":"v","schemaVersion":8,"fingerprint":"f","future":true},)" +
             sentAt + "}",
         true},
        {"begin with a bad UUID",
         R"({"kind":"catalogSnapshotBegin","protocolVersion":1,"snapshotBegin":{"transferID":"nope","byteCount":5,"checksum":"c","chunkCount":1,"chunkSize":262144,"catalogVersion":"v","schemaVersion":8,"fingerprint":"f"},)" +
             sentAt + "}",
         false},
        {"status with only its required keys",
         R"({"kind":"catalogStatusResponse","protocolVersion":1,"status":{"sharingEnabled":true,"deviceName":"d","schemaVersion":8,"cardCount":1,"setCount":1,"trusted":false},)" +
             sentAt + "}",
         true},
        {"status without trust",
         R"({"kind":"catalogStatusResponse","protocolVersion":1,"status":{"sharingEnabled":true,"deviceName":"d","schemaVersion":8,"cardCount":1,"setCount":1},)" +
             sentAt + "}",
         false},
        {"chunk index beyond 32 bits",
         R"({"kind":"catalogSnapshotChunk","protocolVersion":1,"snapshotChunk":{"transferID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","index":4294967296,"byteCount":1},)" +
             sentAt + "}",
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.decodes) {
            EXPECT_NO_THROW(decodeEnvelopeText(testCase.text));
        } else {
            EXPECT_THROW(decodeEnvelopeText(testCase.text), JSONCoding::DecodingError);
        }
    }
    EXPECT_FALSE(decodeEnvelopeText(cases[2].text).status.has_value());
    const auto bare = decodeEnvelopeText(cases[10].text).status;
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->seriesCount, std::nullopt);
    EXPECT_EQ(bare->contentFingerprint, std::nullopt);
    const auto reencoded = encode(decodeEnvelopeText(cases[0].text));
    EXPECT_EQ(reencoded["sentAt"], "2026-01-05T07:03:00.000Z");
}

TEST(CatalogChunkFrameTest, EncodesIndexAndLengthBigEndian)
{
    const CatalogChunkFrame frame{1, {0xAA, 0xBB, 0xCC}};
    const std::vector<std::uint8_t> expected{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(frame.encoded(), expected);
    EXPECT_EQ(CatalogChunkFrame::decode(expected), frame);
    const std::vector<std::uint8_t> index258{'Q', 'V', 'D', 'K', 0, 0, 1, 2, 0, 0, 0, 0};
    EXPECT_EQ(CatalogChunkFrame::decode(index258).index, 258u);
}

TEST(CatalogSyncProtocolTest, ChunkCountsAndAnnouncedSizes)
{
    EXPECT_EQ(CatalogSyncProtocol::chunkCount(0, 262'144), 1);
    EXPECT_EQ(CatalogSyncProtocol::chunkCount(262'144, 262'144), 1);
    EXPECT_EQ(CatalogSyncProtocol::chunkCount(262'145, 262'144), 2);

    const struct {
        std::int64_t byteCount;
        std::int64_t chunkSize;
        std::int64_t chunkCount;
        bool accepted;
    } cases[] = {
        {262'145, 262'144, 2, true},
        {0, 262'144, 1, true},
        {std::int64_t{8} << 30, 524'288, 16'384, true},
        {-1, 262'144, 1, false},
        {std::int64_t{1} << 62, 262'144, (std::int64_t{1} << 62) / 262'144, false},
        {(std::int64_t{8} << 30) + 1, 524'288, 16'385, false},
        {10, 0, 1, false},
        {10, 524'289, 1, false},
        {262'145, 262'144, 1, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.byteCount);
        EXPECT_EQ(
            CatalogSyncProtocol::isAcceptableAnnouncement(testCase.byteCount, testCase.chunkSize, testCase.chunkCount),
            testCase.accepted);
    }
}

TEST(CatalogSyncErrorTest, WireCodesMapBackToErrors)
{
    using Kind = CatalogSyncError::Kind;
    const struct {
        const char* code;
        Kind kind;
    } cases[] = {
        {"mac-older", Kind::desktopCatalogOlder},
        {"catalogOlderThanLocal", Kind::desktopCatalogOlder},
        {"MAC-OLDER", Kind::transferFailed},
        {"integrityCheckFailed", Kind::corrupt},
        {"not-connected", Kind::notConnected},
        {"import-failed", Kind::atomicReplaceFailed},
        {"incompatible-schema", Kind::incompatibleSchema},
        {"incompatible-protocol", Kind::transferFailed},
        {"unknown", Kind::transferFailed},
        {"", Kind::transferFailed},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        EXPECT_EQ(CatalogSyncError::fromWire(testCase.code).kind(), testCase.kind);
    }
    EXPECT_EQ(CatalogSyncError::fromWire("schemaMismatch"), CatalogSyncError::incompatibleSchema(0));
    EXPECT_NE(CatalogSyncError::incompatibleSchema(7), CatalogSyncError::incompatibleSchema(9));
    EXPECT_EQ(CatalogSyncError::incompatibleSchema(7).failureCode(), CatalogSyncFailureCode::schemaMismatch);
}

TEST(CatalogSyncErrorTest, EveryErrorTravelsAsItsFailureCode)
{
    // Sending an error and reading its code back lands on the same failure code, whatever the case lost.
    for (int kind = 0; kind <= static_cast<int>(CatalogSyncError::Kind::versionInFuture); ++kind) {
        const auto error = kind == 0   ? CatalogSyncError::incompatibleSchema(7)
                           : kind == 1 ? CatalogSyncError::importFailed("disk")
                                       : CatalogSyncError(static_cast<CatalogSyncError::Kind>(kind));
        SCOPED_TRACE(error.what());
        const auto sent = std::string(toString(error.failureCode()));
        EXPECT_EQ(CatalogSyncError::fromWire(sent).failureCode(), error.failureCode());
    }
    EXPECT_EQ(CatalogSyncError::transferFailed().failureCode(), CatalogSyncFailureCode::unknown);
    EXPECT_EQ(userMessageKey(CatalogSyncFailureCode::integrityCheckFailed), "catalog_sync.invalid_snapshot");
    EXPECT_EQ(userMessageKey(CatalogSyncFailureCode::duplicateTransfer), "catalog_sync.sync_failed");
    EXPECT_EQ(userMessageKey(CatalogSyncFailureCode::catalogOlderThanLocal), "catalog_sync.mac_older");
}

TEST(CatalogVersionTest, ComparesNumbersPositionByPosition)
{
    const struct {
        const char* lhs;
        const char* rhs;
        std::strong_ordering order;
    } cases[] = {
        {"v2025.03.07.0905", "v2025.03.07.0910", std::strong_ordering::less},
        {"1.2", "1.2.0.0", std::strong_ordering::equal},
        {"", "v0", std::strong_ordering::equal},
        {"1.10", "1.9", std::strong_ordering::greater},
        {"v2025.03.07", "v2025.3.7.0", std::strong_ordering::equal},
        {"v2025.03.07.0905", "v2025.03.07", std::strong_ordering::greater},
        {"99999999999999999999.2", "0.1", std::strong_ordering::greater},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.lhs) + " / " + testCase.rhs);
        EXPECT_EQ(CatalogVersion::compare(testCase.lhs, testCase.rhs), testCase.order);
    }
}

TEST(CatalogVersionDecisionTest, SchemaThenFingerprintThenVersion)
{
    using Decision = CatalogVersionDecision;
    const struct {
        const char* name;
        std::optional<CatalogManifest> local;
        std::optional<CatalogManifest> remote;
        Decision decision;
        bool logged;
    } cases[] = {
        {"remote missing", std::nullopt, std::nullopt, Decision::remoteMissing, false},
        {"schema before fingerprint", wireManifest("v1", "same", 7), wireManifest("v1", "same"),
         Decision::schemaMismatch, false},
        {"local missing", std::nullopt, wireManifest("v1", "a"), Decision::localMissing, false},
        {"same content, other version", wireManifest("v1", "same"), wireManifest("v2", "same"), Decision::identical,
         false},
        {"remote newer", wireManifest("v2026.01.01.0000", "a"), wireManifest("v2026.02.01.0000", "b"),
         Decision::remoteNewer, false},
        {"local newer", wireManifest("v2026.02.01.0000", "abcdefghij"), wireManifest("v2026.01.01.0000", "b"),
         Decision::localNewer, true},
        {"same version, other content", wireManifest("v1", "a"), wireManifest("v1", "b"),
         Decision::versionFingerprintConflict, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CapturedLog log;
        EXPECT_EQ(CatalogVersionDecisions::resolve(testCase.local, testCase.remote, 8), testCase.decision);
        EXPECT_EQ(log.messages().size(), testCase.logged ? 1u : 0u);
    }
    CapturedLog log;
    CatalogVersionDecisions::resolve(wireManifest("v2", "abcdefghij"), wireManifest("v1", "0123456789"), 8);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0],
              "[catalog.sync.manifest] version-fingerprint-conflict localVersion=v2 remoteVersion=v1 "
              "localFingerprint=abcdefgh remoteFingerprint=01234567");
}

TEST(CatalogPeerCatalogCountsTest, TheManifestCountsUnlessItNamesAnotherCatalog)
{
    CatalogStatusPayload status;
    status.cardCount = 7;
    status.setCount = 1;
    status.contentFingerprint = "status-print";
    const auto other = wireManifest("v1", "manifest-print");
    EXPECT_EQ(CatalogPeerCatalogCounts::resolve(status, other).cards, 7);
    status.contentFingerprint.reset();
    EXPECT_EQ(CatalogPeerCatalogCounts::resolve(status, other).cards, 120);
    EXPECT_EQ(CatalogPeerCatalogCounts::resolve(status, std::nullopt).series, std::nullopt);
    EXPECT_EQ(CatalogPeerCatalogCounts::resolve(std::nullopt, std::nullopt), CatalogPeerCatalogCounts{});
}

TEST(CatalogSyncPersistentStateTest, AStateLeftInProgressReadsAsInterrupted)
{
    const auto now = *ISO8601::date("2026-01-05T07:03:00.000Z");
    CatalogSyncPersistentState sending;
    sending.currentSyncState = CatalogSyncRuntimeState::sending;
    const auto resolved = sending.resolvingStaleLaunchState(now);
    EXPECT_EQ(resolved.currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(resolved.lastSyncFailureCode, CatalogSyncFailureCode::transferInterrupted);
    EXPECT_EQ(resolved.lastSyncFailureAt, now);
    ASSERT_TRUE(resolved.lastSyncFailureMessage.has_value());
    EXPECT_NE(*resolved.lastSyncFailureMessage, "catalog_sync.transfer_interrupted");

    CatalogSyncPersistentState completed;
    completed.currentSyncState = CatalogSyncRuntimeState::completed;
    EXPECT_EQ(completed.resolvingStaleLaunchState(now), completed);
}

TEST(CatalogSyncLogTest, LinesKeepTheirFixedFormats)
{
    CapturedLog log;
    CatalogSyncLog::failure(CatalogSyncFailureCode::unknown, "serve", "desktop");
    CatalogSyncLog::discovery("desktop", std::nullopt, false);
    CatalogSyncLog::discovery("desktop", std::string(), true);
    CatalogSyncLog::validation("v1", "abcde", 1.2349);
    CatalogSyncLog::install("v1", 0, 0.0004);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "[catalog.sync.failure] role=desktop stage=serve code=unknown",
                                  "[catalog.sync.discovery] role=desktop peer=- connected=false",
                                  "[catalog.sync.discovery] role=desktop peer= connected=true",
                                  "[catalog.sync.validation] version=v1 fingerprint=abcde durationMs=1234",
                                  "[catalog.sync.install] version=v1 cards=0 durationMs=0",
                              }));
}

} // namespace
} // namespace tessavane
