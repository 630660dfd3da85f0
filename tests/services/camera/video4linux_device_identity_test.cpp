/*
 * Builds a small sysfs tree in a temporary directory and checks which identifier, shown name and
 * kind a /dev/videoN node gets from it. The fixture's constructor lays out the cameras, and each
 * test passes the tree's root to the lookup. Expected identifiers join the sysfs name and the bus
 * path with an @ and leave the node number out.
 */
#include "services/camera/video4linux_device_identity.h"
#include "support/test_environment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

// A small sysfs tree: two cameras on USB ports, one fixed (a laptop's) and one removable, and a node without entries.
class Video4LinuxDeviceIdentityTest : public ::testing::Test {
protected:
    Video4LinuxDeviceIdentityTest()
    {
        addCamera("video0", "Integrated Camera", "pci0000:00/0000:00:14.0/usb1/1-5", "fixed");
        addCamera("video2", "USB Webcam", "pci0000:00/0000:00:14.0/usb1/1-2", "removable");
    }

    void write(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void addCamera(const std::string& node, const std::string& name, const std::string& port,
                   const std::string& removable)
    {
        // The interface folder repeats the port's last part: usb1/1-5 gives usb1/1-5/1-5:1.0,
        // which is how the expected identifier ends.
        const auto interface = root / "devices" / port / (std::filesystem::path(port).filename().string() + ":1.0");
        std::filesystem::create_directories(interface);
        // This entry sits one level above the folder the device link leads to, so the lookup has
        // to go up to find it.
        write(root / "devices" / port / "removable", removable + "\n");
        write(root / "class" / "video4linux" / node / "name", name + "\n");
        // Writing the name first created the node folder; the link cannot be made without it.
        std::filesystem::create_directory_symlink(interface, root / "class" / "video4linux" / node / "device");
    }

    testing::TemporaryDirectory scratch;
    // Must stay below scratch, since members are initialised in order and this one reads its path.
    std::filesystem::path root = scratch.path();
};

TEST_F(Video4LinuxDeviceIdentityTest, NamesCamerasByNameAndBusPathWithTheirPortKind)
{
    const auto builtIn = Video4LinuxDeviceIdentity::identify("/dev/video0", "Integrated Camera: Integrated C", root);
    EXPECT_EQ(builtIn.uniqueID, "Integrated Camera@pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.0");
    EXPECT_EQ(builtIn.localizedName, "Integrated Camera: Integrated C");
    EXPECT_EQ(builtIn.kind, CameraDeviceKind::builtIn);

    const auto external = Video4LinuxDeviceIdentity::identify("/dev/video2", "", root);
    EXPECT_EQ(external.uniqueID, "USB Webcam@pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    EXPECT_EQ(external.localizedName, "USB Webcam");
    EXPECT_EQ(external.kind, CameraDeviceKind::external);
}

TEST_F(Video4LinuxDeviceIdentityTest, KeepsTheIdentifierWhenTheNodeNumberChanges)
{
    const auto before = Video4LinuxDeviceIdentity::identify("/dev/video2", "USB Webcam", root);
    // Only the class entry moves; the device folder its link points at stays where it was.
    std::filesystem::rename(root / "class" / "video4linux" / "video2", root / "class" / "video4linux" / "video4");
    const auto after = Video4LinuxDeviceIdentity::identify("/dev/video4", "USB Webcam", root);
    EXPECT_EQ(after.uniqueID, before.uniqueID);
}

TEST_F(Video4LinuxDeviceIdentityTest, FallsBackToTheGivenNameAsExternalWithoutSysfsEntries)
{
    // The tree has no video9, so there is no bus path to append and the name alone becomes the
    // identifier.
    const auto unknown = Video4LinuxDeviceIdentity::identify("/dev/video9", "Virtual Camera", root);
    EXPECT_EQ(unknown.uniqueID, "Virtual Camera");
    EXPECT_EQ(unknown.kind, CameraDeviceKind::external);
}

} // namespace
} // namespace tessavane
