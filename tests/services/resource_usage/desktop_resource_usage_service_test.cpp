/*
 * Checks how much disk space a workspace folder is said to use, and which paths count as inside
 * it. Most tests build a real tree in a temporary folder, take the expected total from the file
 * system through allocatedBytes, and compare it with the service's answer. ErrorLines listens to
 * the log in the same scope, so a test can tell a reported problem from a silent one. A root that
 * cannot be measured gives no value, which is distinct from the 0 of an empty folder. The last
 * test works on path strings alone and creates nothing.
 */
#include "services/resource_usage/desktop_resource_usage_service.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::writeFile;

// The field st_blocks counts units of 512 bytes whatever block size the file system uses, so 24
// blocks give 12288 bytes. lstat measures a link itself and not its target. If the call fails, the
// expectation is recorded and the zeroed struct makes the result 0.
std::int64_t allocatedBytes(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

// Error lines of the "app" category written while it lives.
class ErrorLines {
public:
    // The observer captures this object's address, so the object has to stay where it was built
    // until the destructor has run.
    ErrorLines()
        : m_token(AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.level == AppLogLevel::error && record.category == AppLogCategory::app) {
                m_lines.push_back(record.message);
            }
        }))
    {
    }
    // Runs before the members are destroyed, so the observer is unregistered while m_lines still
    // exists.
    ~ErrorLines() { AppLogger::removeObserver(m_token); }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    // Declared before m_token, whose initializer registers the observer: the vector then exists
    // before a first record can arrive.
    std::vector<std::string> m_lines;
    int m_token;
};

TEST(DesktopResourceUsageServiceTest, RootThatIsNoFolderGivesNoValueAndOneErrorLine)
{
    TemporaryDirectory folder;
    writeFile(folder / "file.txt", "not a folder");
    const struct {
        fs::path root;
        std::string line;
    } cases[] = {
        {folder / "absent", "Workspace directory is missing at " + (folder / "absent").string()},
        {folder / "file.txt", "Workspace path is not a directory: " + (folder / "file.txt").string()},
    };
    for (const auto& testCase : cases) {
        // A new observer per case, so the second case does not also see the line of the first.
        ErrorLines errors;
        EXPECT_EQ(DesktopResourceUsageService::workspaceDiskUsage(testCase.root), std::nullopt) << testCase.root;
        EXPECT_EQ(errors.lines(), std::vector<std::string>{testCase.line});
    }
}

TEST(DesktopResourceUsageServiceTest, AddsAllocatedSizesOfEveryRegularFileIncludingHiddenAndNested)
{
    TemporaryDirectory root;
    // An existing but empty folder is a valid answer of 0, not a missing value.
    EXPECT_EQ(DesktopResourceUsageService::workspaceDiskUsage(root.path()), 0);

    fs::create_directories(root / "images/cards/.cache");
    fs::create_directories(root / "Empty.bundle/Contents");
    writeFile(root / "catalog.sqlite", std::string(70'000, 'c'));
    writeFile(root / ".hidden", std::string(5'000, 'h'));
    writeFile(root / "images/cards/.cache/thumb.png", std::string(9'000, 't'));
    writeFile(root / "Empty.bundle/Contents/Info.plist", std::string(100, 'p'));
    // A named pipe is no regular file. It is left out of the expected sum, so it must add nothing.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);

    // Summed from the file system because allocation differs between machines: 5000 bytes may take
    // 8192 on one and another amount elsewhere. The blocks of the folders themselves are not part
    // of the sum.
    std::int64_t expected = 0;
    for (const auto* file :
         {"catalog.sqlite", ".hidden", "images/cards/.cache/thumb.png", "Empty.bundle/Contents/Info.plist"}) {
        expected += allocatedBytes(root / file);
    }
    // Without this, a file system that reports no blocks would let the comparison below pass as 0
    // against 0.
    ASSERT_GT(expected, 0);

    ErrorLines errors;
    EXPECT_EQ(DesktopResourceUsageService::workspaceDiskUsage(root.path()), expected);
    EXPECT_TRUE(errors.lines().empty());
}

TEST(DesktopResourceUsageServiceTest, SparseFileCountsItsAllocatedBlocksNotItsLength)
{
    TemporaryDirectory root;
    const fs::path sparse = root / "sparse.bin";
    {
        std::ofstream stream(sparse, std::ios::binary);
        stream << "x";
    }
    // Lengthens the file to 536870912 bytes without writing data. The stream was closed by the
    // scope above, so its one byte is already in the file.
    fs::resize_file(sparse, 512LL * 1024 * 1024);

    const auto usage = DesktopResourceUsageService::workspaceDiskUsage(root.path());
    ASSERT_TRUE(usage.has_value());
    EXPECT_EQ(*usage, allocatedBytes(sparse));
    // Adding up lengths would give 512 MiB, so the 1 MiB bound separates the two ways of counting.
    EXPECT_LT(*usage, 1024 * 1024);
}

TEST(DesktopResourceUsageServiceTest, SymbolicLinksAddNothingAndAreNotFollowed)
{
    TemporaryDirectory outside;
    fs::create_directories(outside / "big");
    writeFile(outside / "big/large.bin", std::string(300'000, 'l'));
    writeFile(outside / "large.bin", std::string(300'000, 'l'));

    TemporaryDirectory root;
    fs::create_directories(root / "images");
    writeFile(root / "images/card.jpg", std::string(20'000, 'j'));
    const auto before = DesktopResourceUsageService::workspaceDiskUsage(root.path());
    ASSERT_TRUE(before.has_value());

    fs::create_symlink(outside / "large.bin", root / "file-outside");
    fs::create_directory_symlink(outside / "big", root / "folder-outside");
    fs::create_symlink(root / "images/card.jpg", root / "file-inside");
    // This link lies in the folder it points to. Following it would count card.jpg again, or not
    // come to an end.
    fs::create_directory_symlink(root / "images", root / "images/loop");
    fs::create_symlink(root / "gone", root / "dangling");

    EXPECT_EQ(DesktopResourceUsageService::workspaceDiskUsage(root.path()), before);
}

TEST(DesktopResourceUsageServiceTest, UnreadableSubfolderIsSkippedSilently)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    TemporaryDirectory root;
    writeFile(root / "kept.bin", std::string(8'000, 'k'));
    fs::create_directories(root / "locked");
    writeFile(root / "locked/hidden.bin", std::string(8'000, 'h'));
    // With no permission bits left the folder cannot be listed, and what it holds is left out of
    // the sum.
    fs::permissions(root / "locked", fs::perms::none);

    ErrorLines errors;
    // An expectation and not an assertion, so a mismatch still reaches the line that restores the
    // permissions.
    EXPECT_EQ(DesktopResourceUsageService::workspaceDiskUsage(root.path()), allocatedBytes(root / "kept.bin"));
    EXPECT_TRUE(errors.lines().empty());
    // Has to happen before root goes out of scope, since an ordinary user cannot empty a folder
    // without permissions.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

TEST(DesktopResourceUsageServiceTest, WithinWorkspaceMeansTheRootOrBelowItsSeparator)
{
    // The comparison goes by whole path elements after resolving dots: TessavaneOld shares only a
    // text prefix with the root, and /data/Tessavane/../other/a.jpg becomes /data/other/a.jpg,
    // which is outside. A trailing separator on either side changes nothing, and the root "/"
    // holds every absolute path.
    const struct {
        const char* entry;
        const char* root;
        bool inside;
    } cases[] = {
        {"/data/Tessavane", "/data/Tessavane", true},
        {"/data/Tessavane/", "/data/Tessavane", true},
        {"/data/Tessavane/images/a.jpg", "/data/Tessavane", true},
        {"/data/Tessavane/images/a.jpg", "/data/Tessavane/", true},
        {"/data/TessavaneOld/a.jpg", "/data/Tessavane", false},
        {"/data/Tessavane/../other/a.jpg", "/data/Tessavane", false},
        {"/data/Tessavane/./images/../a.jpg", "/data/./Tessavane", true},
        {"/data", "/data/Tessavane", false},
        {"/anything", "/", true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DesktopResourceUsageService::isWithinWorkspace(testCase.entry, testCase.root), testCase.inside)
            << testCase.entry << " in " << testCase.root;
    }
}

} // namespace
} // namespace tessavane
