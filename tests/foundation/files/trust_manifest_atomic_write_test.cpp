/*
 * Checks that a write makes the missing parent folders, replaces the target as a whole and leaves
 * no other file beside it. The tests read the target back with contentsOf and list its folder with
 * namesIn, where a leftover would show as a second name.
 */
#include "foundation/files/trust_manifest_atomic_write.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tessavane {
namespace {

// A file that can't be opened reads as an empty text, so a missing target shows up as a failed
// comparison.
std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

// The order of the names is unspecified, so comparing the whole list works only while one name is
// expected.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(TrustManifestAtomicWriteTest, CreatesTheFolderAndReplacesWithoutLeavingTemporaryFiles)
{
    const testing::TemporaryDirectory root;
    const auto target = root.path() / "VellorCatalog" / "manifest" / "trust-manifest-state.json";

    TrustManifestAtomicWrite::write("{\"a\":1}", target);
    TrustManifestAtomicWrite::write("{\"b\":2}", target);

    EXPECT_EQ(contentsOf(target), "{\"b\":2}");
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"trust-manifest-state.json"});
}

TEST(TrustManifestAtomicWriteTest, AFailedReplaceKeepsTheTargetAndLeavesNothingBehind)
{
    const testing::TemporaryDirectory root;
    const auto target = root.path() / "notices.json";
    // A file can't be renamed over a directory, which makes the last step of the write fail.
    std::filesystem::create_directory(target);
    std::ofstream(target / "inside") << "kept";

    EXPECT_THROW(TrustManifestAtomicWrite::write("[]", target), std::filesystem::filesystem_error);

    EXPECT_EQ(contentsOf(target / "inside"), "kept");
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"notices.json"});
}

} // namespace
} // namespace tessavane
