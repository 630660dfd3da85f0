/*
 * Checks that dropped files are sorted into accepted images and rejected paths by extension alone,
 * with the dropped order kept in both lists.
 */
#include "models/scanning/desktop_image_drop.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(DesktopImageDropTest, AcceptsImageExtensionsInAnyCaseAndKeepsOrder)
{
    // Only the last extension of the file name counts, so "f.png.txt" is rejected, and so is
    // "dir.jpg/j", where the extension belongs to the folder.
    const Paths dropped{"/in/c.webp",    "/in/a.JPG",  "/in/d.tiff", "/in/b.Heic", "/in/e",
                        "/in/f.png.txt", "/in/g.jpeg", "/in/h.gif",  "/in/i.PNG",  "/in/dir.jpg/j"};
    const auto partition = DesktopImageDrop::partition(dropped);
    EXPECT_EQ(partition.accepted, (Paths{"/in/a.JPG", "/in/b.Heic", "/in/g.jpeg", "/in/i.PNG"}));
    EXPECT_EQ(partition.rejected,
              (Paths{"/in/c.webp", "/in/d.tiff", "/in/e", "/in/f.png.txt", "/in/h.gif", "/in/dir.jpg/j"}));
    EXPECT_EQ(DesktopImageDrop::partition({}), DesktopImageDrop::Partition{});
}

} // namespace
} // namespace tessavane
