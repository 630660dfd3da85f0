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
