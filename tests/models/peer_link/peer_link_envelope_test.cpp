#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_envelope.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Kind = PeerLinkMessageKind;

std::size_t payloadCount(const PeerLinkEnvelope& envelope)
{
    return envelope.hello.has_value() + envelope.capabilities.has_value() + envelope.captureRequest.has_value() +
           envelope.captureStarted.has_value() + envelope.photoReady.has_value() +
           envelope.captureCompleted.has_value() + envelope.flash.has_value() + envelope.zoom.has_value() +
           envelope.geometry.has_value() + envelope.permission.has_value() + envelope.error.has_value();
}

TEST(PeerLinkEnvelopeTest, DisconnectEncodesExactlyKindVersionAndStamp)
{
    const auto text = JSONCoding::encodeToString(encode(PeerLinkEnvelope::makeDisconnect()));
    const std::string prefix = R"({"kind":"disconnect","protocolVersion":3,"sentAt":")";
    ASSERT_TRUE(text.starts_with(prefix)) << text;
    ASSERT_TRUE(text.ends_with("Z\"}")) << text;
    const auto stamp = text.substr(prefix.size(), text.size() - prefix.size() - 2);
    EXPECT_EQ(stamp.size(), std::string("2026-03-01T09:30:00.250Z").size());
    EXPECT_TRUE(ISO8601::date(stamp));
}

TEST(PeerLinkEnvelopeTest, BuildersCarryVersionKindAndOnlyTheirPayload)
{
    const auto before = std::chrono::system_clock::now();
    const struct {
        PeerLinkEnvelope envelope;
        Kind kind;
        std::size_t payloads;
    } cases[] = {
        {PeerLinkEnvelope::makeHello({3, PeerLinkRole::desktop, "Desk", UUID::random()}), Kind::hello, 1},
        {PeerLinkEnvelope::makeCapabilities({}), Kind::capabilities, 1},
        {PeerLinkEnvelope::makeCaptureStarted({UUID::random()}), Kind::captureStarted, 1},
        {PeerLinkEnvelope::makePhotoReady({UUID::random(), 1, 2, 3}), Kind::photoReady, 1},
        {PeerLinkEnvelope::makeCaptureCompleted({}), Kind::captureCompleted, 1},
        {PeerLinkEnvelope::makeGeometry({}), Kind::geometry, 1},
        {PeerLinkEnvelope::makePermission(PeerLinkPermissionState::denied), Kind::permission, 1},
        {PeerLinkEnvelope::makeError({PeerLinkErrorCode::queueFull, "x"}), Kind::error, 1},
        {PeerLinkEnvelope::makeDisconnect(), Kind::disconnect, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(peerLinkMessageKindNames.toString(testCase.kind)));
        EXPECT_EQ(testCase.envelope.protocolVersion, 3);
        EXPECT_EQ(testCase.envelope.kind, testCase.kind);
        EXPECT_EQ(payloadCount(testCase.envelope), testCase.payloads);
        EXPECT_GE(testCase.envelope.sentAt, Timestamp(before));
        const auto decoded =
            decodePeerLinkEnvelope(JSONCoding::parse(JSONCoding::encodeToString(encode(testCase.envelope))));
        EXPECT_EQ(decoded.kind, testCase.kind);
        EXPECT_EQ(payloadCount(decoded), testCase.payloads);
    }
}

TEST(PeerLinkEnvelopeTest, AnEnvelopeCarryingEveryPayloadKeepsItsExactText)
{
    const auto capture = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const auto at = *ISO8601::date("2026-03-01T09:30:00.250Z");
    PeerLinkEnvelope envelope;
    envelope.kind = Kind::captureCompleted;
    envelope.hello = PeerLinkHello{3, PeerLinkRole::desktop, "Desk", capture};
    envelope.capabilities = PeerLinkCapabilities{.hasFlash = true, .zoomMax = 4};
    envelope.captureRequest = PeerLinkCaptureRequest{capture, 2, at, 7, NormalizedCropRegion{0.1, 0.2, 0.5, 0.25}};
    envelope.captureStarted = PeerLinkCaptureStarted{capture};
    envelope.photoReady = PeerLinkPhotoReady{capture, 1, 2, 3};
    envelope.captureCompleted = PeerLinkCaptureCompleted{capture, 4, 3, 12, 1.5, "Phone", at, true, 7};
    envelope.flash = PeerLinkFlashCommand{PeerLinkFlashMode::on};
    envelope.zoom = PeerLinkZoomCommand{2};
    envelope.geometry = RemoteScannerGeometry{};
    envelope.permission = PeerLinkPermissionState::denied;
    envelope.error = PeerLinkErrorPayload{PeerLinkErrorCode::queueFull, "x"};
    envelope.sentAt = at;

    const auto text = JSONCoding::encodeToString(encode(envelope));
    EXPECT_EQ(
        text,
        R"({"capabilities":{"hasFlash":true,"hasTorch":false,"permission":"notDetermined","supportsRearCamera":false,"zoomMax":4.0},)"
        R"("captureCompleted":{"byteCount":12,"captureID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","capturedAt":"2026-03-01T09:30:00.250Z","deviceName":"Phone","geometryRevision":7,"height":3,"marqueeCropped":true,"transferDurationMS":1.5,"width":4},)"
        R"("captureRequest":{"captureID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","geometryRevision":7,"marquee":{"height":0.25,"width":0.5,"x":0.1,"y":0.2},)"
        R"("requestedAt":"2026-03-01T09:30:00.250Z","sequence":2},)"
        R"("captureStarted":{"captureID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("error":{"code":"queueFull","detail":"x"},)"
        R"("flash":{"mode":"on"},)"
        R"("geometry":{"marquee":{"height":0.0,"width":0.0,"x":0.0,"y":0.0},)"
        R"("mirrored":false,"previewPixelHeight":0,"previewPixelWidth":0,"revision":1,"zoomFactor":1.0},)"
        R"("hello":{"displayName":"Desk","protocolVersion":3,"role":"macBrowser","sessionID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},)"
        R"("kind":"captureCompleted","permission":"denied","photoReady":{"byteCount":1,"captureID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","height":3,"width":2},)"
        R"("protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z","zoom":{"factor":2.0}})");
    EXPECT_EQ(decodePeerLinkEnvelope(JSONCoding::parse(text)), envelope);
}

TEST(PeerLinkEnvelopeTest, DecodingRefusesMissingOrUnknownRequiredKeys)
{
    const char* refused[] = {
        R"({"kind":"hello","protocolVersion":3})",
        R"({"protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z"})",
        R"({"kind":"Hello","protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z"})",
        R"({"kind":"shutter","protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z"})",
        R"({"kind":"flash","protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z","flash":{"mode":"torch"}})",
        R"({"kind":"error","protocolVersion":3,"sentAt":"2026-03-01T09:30:00.250Z","error":{"code":"timedOut","detail":"x"}})",
    };
    for (const auto* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodePeerLinkEnvelope(JSONCoding::parse(text)), JSONCoding::DecodingError);
    }
}

TEST(PeerLinkEnvelopeTest, DecodingKeepsOtherVersionsAndIgnoresStrays)
{
    const auto envelope = decodePeerLinkEnvelope(JSONCoding::parse(
        R"({"kind":"flash","protocolVersion":4,"sentAt":"2026-03-01T09:30:00Z","hello":null,"zoom":{"factor":2},"extra":1})"));
    EXPECT_EQ(envelope.protocolVersion, 4);
    EXPECT_FALSE(envelope.hello);
    EXPECT_FALSE(envelope.flash);
    ASSERT_TRUE(envelope.zoom);
    EXPECT_EQ(envelope.zoom->factor, 2);
}

TEST(PeerLinkBuildTest, WritesVersionAndMessageTypes)
{
    EXPECT_EQ(PeerLinkBuild::versionText(std::nullopt, std::nullopt), "0 (0)");
    EXPECT_EQ(PeerLinkBuild::versionText("1.0", std::nullopt), "1.0 (0)");
    EXPECT_EQ(PeerLinkBuild::versionText("2.3", "41"), "2.3 (41)");
    EXPECT_EQ(PeerLinkBuild::supportedMessageTypes(),
              "hello,capabilities,captureRequest,captureStarted,photoReady,captureCompleted,flash,zoom,geometry,"
              "permission,error,disconnect,heartbeat");
}

} // namespace
} // namespace tessavane
