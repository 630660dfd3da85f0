#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/remote_scanner_geometry.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

nlohmann::json parsed(const char* text)
{
    return JSONCoding::parse(text);
}

TEST(PeerLinkPayloadsTest, CapabilitiesLeaveAbsentZoomValuesOut)
{
    const auto capabilities = decodePeerLinkCapabilities(parsed(
        R"({"hasFlash":true,"hasTorch":false,"supportsRearCamera":true,"permission":"authorized","zoomMin":null})"));
    EXPECT_FALSE(capabilities.zoomMin);
    EXPECT_FALSE(capabilities.zoomMax);
    EXPECT_FALSE(capabilities.zoomFactor);
    const auto encoded = encode(capabilities);
    EXPECT_FALSE(encoded.contains("zoomMin"));
    EXPECT_EQ(decodePeerLinkCapabilities(encoded), capabilities);
}

TEST(PeerLinkPayloadsTest, RefusesWhatTheyCannotRead)
{
    const struct {
        const char* name;
        std::function<void()> decode;
    } cases[] = {
        {"unknown permission",
         [] {
             decodePeerLinkCapabilities(
                 parsed(R"({"hasFlash":true,"hasTorch":false,"supportsRearCamera":true,"permission":"granted"})"));
         }},
        {"missing torch",
         [] {
             decodePeerLinkCapabilities(
                 parsed(R"({"hasFlash":true,"supportsRearCamera":true,"permission":"authorized"})"));
         }},
        {"role in another case",
         [] {
             decodePeerLinkHello(parsed(
                 R"({"protocolVersion":3,"role":"MacBrowser","displayName":"x","sessionID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})"));
         }},
        {"link error as a code",
         [] { decodePeerLinkErrorPayload(parsed(R"({"code":"localNetworkDenied","detail":"x"})")); }},
        {"geometry without mirrored",
         [] {
             decodeRemoteScannerGeometry(parsed(
                 R"({"revision":1,"previewPixelWidth":1,"previewPixelHeight":1,"zoomFactor":1,"marquee":{"x":0,"y":0,"width":1,"height":1}})"));
         }},
        {"marquee without height", [] { decodeNormalizedCropRegion(parsed(R"({"x":0,"y":0,"width":1})")); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_THROW(testCase.decode(), JSONCoding::DecodingError);
    }
}

TEST(PeerLinkPayloadsTest, FlashModesTravelByTheirWireNames)
{
    for (const auto* mode : {"off", "auto", "on"}) {
        const auto command = decodePeerLinkFlashCommand(nlohmann::json{{"mode", mode}});
        EXPECT_EQ(encode(command)["mode"], mode);
    }
}

TEST(PeerLinkPayloadsTest, CaptureCompletedKeepsTheLargestRevision)
{
    PeerLinkCaptureCompleted completed;
    completed.captureID = UUID::random();
    completed.capturedAt = std::chrono::system_clock::now();
    completed.geometryRevision = 18'446'744'073'709'551'615ull;
    const auto decoded =
        decodePeerLinkCaptureCompleted(JSONCoding::parse(JSONCoding::encodeToString(encode(completed))));
    EXPECT_EQ(decoded.geometryRevision, completed.geometryRevision);
    EXPECT_FALSE(decoded.marqueeCropped);
}

TEST(PeerLinkResourceNameTest, ReadsTheCaptureIdOfPhotoNames)
{
    const auto id = UUID::random();
    const auto upper = id.uuidString();
    const struct {
        std::string name;
        bool found;
    } cases[] = {
        {"qvd-capture-" + upper + ".jpg", true},
        {"/tmp/folder/qvd-capture-" + upper + ".jpg", true},
        {"qvd-capture-" + id.lowercasedString() + ".jpg", true},
        {"qvd-capture-" + upper + ".JPG", false},
        {"qvd-capture-.jpg", false},
        {"qvd-catalog-" + upper + ".sqlite", false},
        {"qvd-capture-not-a-uuid.jpg", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto found = PeerLinkResourceName::captureID(testCase.name);
        EXPECT_EQ(found.has_value(), testCase.found);
        if (found) {
            EXPECT_EQ(*found, id);
        }
    }
}

TEST(RemoteScannerGeometryTest, StartsRoundedAndMarqueesAreUsableWithinTolerance)
{
    const auto geometry = RemoteScannerGeometry::initial(1279.5, 719.5, 1, {0.19, 0.19, 0.62, 0.62});
    EXPECT_EQ(geometry.previewPixelWidth, 1280);
    EXPECT_EQ(geometry.previewPixelHeight, 720);
    EXPECT_EQ(geometry.revision, 1u);
    EXPECT_FALSE(geometry.mirrored);

    EXPECT_TRUE((NormalizedCropRegion{0, 0, 1, 1}.isUsable()));
    EXPECT_TRUE((NormalizedCropRegion{-0.0005, 0, 1.0005, 1}.isUsable()));
    EXPECT_FALSE((NormalizedCropRegion{0, 0, 0.01, 1}.isUsable()));
    EXPECT_FALSE((NormalizedCropRegion{std::nan(""), 0, 0.5, 0.5}.isUsable()));

    auto big = geometry;
    big.revision = 18'000'000'000'000'000'000ull;
    EXPECT_EQ(
        decodeRemoteScannerGeometry(JSONCoding::parse(JSONCoding::encodeToString(encodeRemoteScannerGeometry(big)))),
        big);
}

} // namespace
} // namespace tessavane
