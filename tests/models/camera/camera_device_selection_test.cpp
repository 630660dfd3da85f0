/*
 * Exercises the path a camera takes from discovery to use: filtering the discovered devices,
 * noticing changes, choosing a default, resolving a stored preference and ordering the menu.
 * Identifiers are what ties the steps together; a preference is stored as one, and duplicates are
 * recognised by it. Connection matters when a device is published or chosen, but not when two
 * lists are compared for changes. The shared sample devices are constant, and a test that needs a
 * variant alters its own copy.
 */
#include "models/camera/camera_device_selection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// An empty name falls back to the identifier, which keeps the samples distinguishable and clear of
// the generic phone names that publishing filters out.
CameraDevice cameraSelectionDevice(std::string id, CameraDeviceKind kind, std::string name = {}, bool connected = true)
{
    return CameraDevice{id, name.empty() ? id : name, connected, kind};
}

std::vector<std::string> cameraSelectionIDs(const std::vector<CameraDevice>& devices)
{
    std::vector<std::string> ids;
    for (const auto& device : devices) {
        ids.push_back(device.uniqueID);
    }
    return ids;
}

// The letters double as identifiers and names, so the tables below can state their expected
// results as single letters.
const auto cameraExternalA = cameraSelectionDevice("A", CameraDeviceKind::external);
const auto cameraBuiltInB = cameraSelectionDevice("B", CameraDeviceKind::builtIn);
const auto cameraContinuityC = cameraSelectionDevice("C", CameraDeviceKind::phoneCamera);
const auto cameraUnknownU = cameraSelectionDevice("U", CameraDeviceKind::unknown);

TEST(CameraDeviceKindText, RoundTripsCaseNamesAndRejectsOthers)
{
    for (const auto kind : {CameraDeviceKind::builtIn, CameraDeviceKind::external, CameraDeviceKind::phoneCamera,
                            CameraDeviceKind::unknown}) {
        EXPECT_EQ(cameraDeviceKind(toString(kind)), kind);
    }
    EXPECT_EQ(cameraDeviceKind("BuiltIn"), std::nullopt);
}

// The whole name is compared after trimming and without regard to case: " iPhone\n" and "MOBILE
// CAMERA" are dropped, while "Remote iPhone Camera" merely contains such a name and stays. The
// kind phoneCamera exempts a device from this filter. The webcam is dropped for another reason, as
// it is not connected.
TEST(CameraDevicePublishing, DropsGenericPhoneEntriesUnlessContinuity)
{
    const std::vector<CameraDevice> discovered{
        cameraSelectionDevice("phone", CameraDeviceKind::external, " iPhone\n"),
        cameraSelectionDevice("continuity-phone", CameraDeviceKind::phoneCamera, " iPhone\n"),
        cameraSelectionDevice("remote", CameraDeviceKind::external, "Remote iPhone Camera"),
        cameraSelectionDevice("mobile", CameraDeviceKind::unknown, "MOBILE CAMERA"),
        cameraSelectionDevice("gone", CameraDeviceKind::external, "Webcam", false),
    };
    EXPECT_EQ(cameraSelectionIDs(CameraDeviceCatalog::publishedSources(discovered)),
              (std::vector<std::string>{"continuity-phone", "remote"}));
}

// When an identifier repeats, the earlier entry wins together with its name, and the remaining
// devices keep their discovery order.
TEST(CameraDevicePublishing, PublishesTheFirstDeviceOfAnIdentifier)
{
    const auto first = cameraSelectionDevice("same", CameraDeviceKind::external, "First");
    const auto second = cameraSelectionDevice("same", CameraDeviceKind::external, "Second");
    const auto published = CameraDeviceCatalog::publishedSources({first, cameraBuiltInB, second});
    ASSERT_EQ(published.size(), 2U);
    EXPECT_EQ(published[0], first);
    EXPECT_EQ(published[1], cameraBuiltInB);
}

TEST(CameraDevicePublishing, DetectsChangesByIdentifiersNamesAndKindsOnly)
{
    auto disconnectedA = cameraExternalA;
    disconnectedA.isConnected = false;
    auto renamedA = cameraExternalA;
    renamedA.localizedName = "Renamed";
    struct Case {
        std::vector<CameraDevice> current;
        std::vector<CameraDevice> discovered;
        bool changed;
    };
    // In the first row just the connection state of A differs, which does not count as a change.
    // Swapping two devices does, because the lists are compared in order.
    const std::vector<Case> cases{
        {{disconnectedA, cameraBuiltInB}, {cameraExternalA, cameraBuiltInB}, false},
        {{cameraBuiltInB, cameraExternalA}, {cameraExternalA, cameraBuiltInB}, true},
        {{}, {}, false},
        {{cameraExternalA}, {renamedA}, true},
        {{cameraExternalA}, {cameraExternalA, cameraBuiltInB}, true},
    };
    for (const auto& entry : cases) {
        const auto result = CameraDeviceCatalog::applyingDiscovery(entry.current, entry.discovered);
        EXPECT_EQ(result.changed, entry.changed) << cameraSelectionIDs(entry.current).size();
        // The returned list is the filtered discovery result even when nothing changed, so a
        // caller gets the current connection states in either case.
        EXPECT_EQ(result.devices, CameraDeviceCatalog::publishedSources(entry.discovered));
    }
}

TEST(CameraDeviceDefault, PrefersContinuityThenBuiltInThenExternalThenAny)
{
    auto disconnectedC = cameraContinuityC;
    disconnectedC.isConnected = false;
    struct Case {
        std::vector<CameraDevice> devices;
        std::optional<std::string> expected;
    };
    // The kind outranks the position: in the first row the phone camera C wins from last place.
    // Unknown kinds are used when nothing better is there, and a disconnected device is not chosen
    // even if it is the sole entry.
    const std::vector<Case> cases{
        {{cameraExternalA, cameraBuiltInB, cameraContinuityC}, "C"},
        {{cameraExternalA, cameraBuiltInB}, "B"},
        {{cameraUnknownU, cameraExternalA}, "A"},
        {{cameraUnknownU}, "U"},
        {{}, std::nullopt},
        {{disconnectedC}, std::nullopt},
        {{disconnectedC, cameraExternalA}, "A"},
    };
    for (const auto& entry : cases) {
        const auto device = CameraDeviceResolver::preferredDefault(entry.devices);
        // The choice is reduced to its identifier, so an empty result and a chosen device can be
        // compared in one expression.
        EXPECT_EQ(device ? std::optional(device->uniqueID) : std::nullopt, entry.expected);
    }
}

TEST(CameraDeviceResolution, ResolvesThePreferenceOrFallsBackToTheDefault)
{
    auto disconnectedA = cameraExternalA;
    disconnectedA.isConnected = false;
    struct Case {
        std::optional<std::string> preferred;
        std::vector<CameraDevice> available;
        std::optional<std::string> expected;
        bool preferredMissing;
    };
    // No preference, an empty one and the remote scanner's id all mean that no local camera was
    // asked for, so the default is used and nothing is reported missing. A named camera that is
    // absent or disconnected is reported missing, whether or not a fallback exists: the last row
    // has no device to offer and still sets the flag.
    const std::vector<Case> cases{
        {"A", {cameraBuiltInB, cameraExternalA}, "A", false},
        {std::nullopt, {cameraExternalA, cameraBuiltInB}, "B", false},
        {"", {cameraExternalA, cameraBuiltInB}, "B", false},
        {std::string(remoteScannerCameraID), {cameraExternalA, cameraBuiltInB}, "B", false},
        {"A", {disconnectedA, cameraBuiltInB}, "B", true},
        {"missing", {cameraExternalA}, "A", true},
        {"A", {disconnectedA}, std::nullopt, true},
    };
    for (const auto& entry : cases) {
        const auto resolution = CameraDeviceResolver::resolvedDevice(entry.preferred, entry.available);
        EXPECT_EQ(resolution.device ? std::optional(resolution.device->uniqueID) : std::nullopt, entry.expected)
            << entry.preferred.value_or("<none>");
        EXPECT_EQ(resolution.preferredMissing, entry.preferredMissing) << entry.preferred.value_or("<none>");
    }
}

TEST(CameraDeviceMenu, SanitizesThePreferenceWithoutTouchingOtherTexts)
{
    EXPECT_EQ(DesktopScanCameraSource::sanitizedPreferredID(std::nullopt), std::nullopt);
    EXPECT_EQ(DesktopScanCameraSource::sanitizedPreferredID(""), std::nullopt);
    EXPECT_EQ(DesktopScanCameraSource::sanitizedPreferredID(std::string(remoteScannerCameraID)), std::nullopt);
    // Surrounding spaces are kept, because an identifier must match the device's own text exactly.
    EXPECT_EQ(DesktopScanCameraSource::sanitizedPreferredID(" Cam "), " Cam ");
}

// The remote scanner goes even though its kind is external like E1 and E2. Those two share a rank
// and must keep their input order, which needs a stable sort.
TEST(CameraDeviceMenu, DropsTheRemoteScannerAndOrdersByKindStably)
{
    const auto e1 = cameraSelectionDevice("E1", CameraDeviceKind::external);
    const auto e2 = cameraSelectionDevice("E2", CameraDeviceKind::external);
    const auto remote = cameraSelectionDevice(std::string(remoteScannerCameraID), CameraDeviceKind::external);
    EXPECT_EQ(
        cameraSelectionIDs(DesktopScanCameraSource::menuDevices({e1, cameraBuiltInB, remote, e2, cameraContinuityC})),
        (std::vector<std::string>{"C", "B", "E1", "E2"}));
}

} // namespace
} // namespace tessavane
