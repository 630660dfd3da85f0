/*
 * Checks that replacing or moving a file leaves either the old contents or the new ones at the
 * target. The first test prepares a folder, lets replaceInChild do the write under one Fault in a
 * forked child, and then judges the exit code and what the folder holds. The other tests call the
 * moves in the test process itself: first a call that must fail, then one with the same finished
 * files that must succeed, which shows that the failure left them usable.
 */
#include "foundation/files/atomic_file.h"
#include "support/test_environment.h"

#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessavane {
namespace {

// The values none, readOnlyFolder and fullDisk share the default branch of the switch in
// replaceInChild and differ only in what is prepared before it; the other two have a branch of
// their own.
enum class Fault { none, readOnlyFolder, fullDisk, writerStopsHalfway, unreadableSource };

// Serves as the group id as well as the user id when the child gives up root.
constexpr uid_t atomicFileUnprivilegedUser = 65534;

// The write runs in a forked child, so a lowered file size limit or a dropped root right ends with it. The exit
// code says whether the write reported a failure.
int replaceInChild(const std::filesystem::path& target, const std::string& contents, Fault fault)
{
    const pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal gives -1, which is neither expected code, so a crash can't
        // pass for a reported failure.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with EFBIG instead and the error can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    if (fault == Fault::fullDisk) {
        // Half of the contents fit, so the write begins normally and fails part of the way
        // through.
        const rlimit limit{contents.size() / 2, contents.size() / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Root writes into any folder whatever its permissions.
    if (fault == Fault::readOnlyFolder && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setegid(atomicFileUnprivilegedUser) != 0 ||
         ::seteuid(atomicFileUnprivilegedUser) != 0)) {
        ::_exit(2);
    }
    // The child leaves through _exit: returning would run the rest of the test a second time in
    // the copied process, and exit would run the inherited exit handlers and flush buffers copied
    // from the parent.
    try {
        switch (fault) {
        case Fault::writerStopsHalfway: {
            AtomicFile file(target);
            file.write(std::string_view(contents).substr(0, contents.size() / 2));
            // The throw destroys the file object after half of the contents and with no further
            // call on it, so its destructor runs on an unfinished write.
            throw std::runtime_error("the writer stopped");
        }
        case Fault::unreadableSource:
            AtomicFile::replaceWithCopy(target, target.parent_path() / "missing");
            break;
        default:
            AtomicFile::replace(target, contents);
        }
    } catch (const std::exception&) {
        ::_exit(1);
    }
    ::_exit(0);
}

TEST(AtomicFileTest, TargetHoldsTheOldFileOrTheNewOneAndNoTemporaryFileStays)
{
    const std::string oldContents = "old settings\n";
    // Past the size at which the writing is handed to the disk in pieces, and not a whole number of them.
    std::string newContents;
    // 9 << 20 is 9,437,184 bytes. The loop ends with the first whole line that reaches it, which
    // gives 9,437,194 bytes, 10 past the round number.
    for (int line = 0; newContents.size() < (9 << 20); ++line) {
        newContents += "line " + std::to_string(line) + "\n";
    }
    const struct {
        const char* name;
        bool hadOldFile;
        Fault fault;
    } cases[] = {
        {"new file", false, Fault::none},
        {"replaced file", true, Fault::none},
        {"read-only folder", true, Fault::readOnlyFolder},
        {"full disk", true, Fault::fullDisk},
        {"writer stops half-way", true, Fault::writerStopsHalfway},
        {"unreadable source of a copy", true, Fault::unreadableSource},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh folder for each case keeps a leftover of one case out of the count of the next.
        tessavane::testing::TemporaryDirectory root;
        const auto folder = root / "data";
        const auto target = folder / "defaults.json";
        std::filesystem::create_directories(folder);
        if (testCase.hadOldFile) {
            tessavane::testing::writeFile(target, oldContents);
        }
        if (testCase.fault == Fault::readOnlyFolder) {
            // Others need the execute right on the root, or the unprivileged child couldn't even
            // reach the folder and the write would fail for the wrong reason.
            std::filesystem::permissions(root.path(), std::filesystem::perms::owner_all |
                                                          std::filesystem::perms::group_exec |
                                                          std::filesystem::perms::others_exec);
            // Without the write right no entry can be created or renamed in the folder, while the
            // old file can still be looked up.
            std::filesystem::permissions(folder,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        }

        const bool fails = testCase.fault != Fault::none;
        // A child that couldn't give up root exits with 2, which fails here and isn't mistaken for
        // a refused write.
        EXPECT_EQ(replaceInChild(target, newContents, testCase.fault), fails ? 1 : 0);

        // The owner's write right returns before the checks, since without it an unprivileged run
        // could delete nothing from the folder afterwards.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(tessavane::testing::readFile(target), fails ? oldContents : newContents);
        // The empty braces are the end iterator, so this counts the entries. A temporary file left
        // beside the target would make it 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        if (!fails) {
            // A mode of 0644 would leave 0044 under this mask and fail, 0600 leaves nothing. After
            // a failed write the target still has the mode writeFile gave it, so it isn't checked.
            const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
            EXPECT_EQ(std::filesystem::status(target).permissions() & others, std::filesystem::perms::none);
        }
    }
}

TEST(AtomicFileTest, FinishedFileMovesIntoPlaceOrStaysWhereItWas)
{
    tessavane::testing::TemporaryDirectory folder;
    const auto finished = folder / "catalog.sqlite.vacuumed";
    const auto target = folder / "catalog.sqlite";
    tessavane::testing::writeFile(finished, "new");
    tessavane::testing::writeFile(target, "old");

    // The target's folder doesn't exist, so the move has to throw, and the finished file must
    // survive for the second move below.
    EXPECT_THROW(AtomicFile::moveIntoPlace(finished, folder / "missing" / "catalog.sqlite"),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(tessavane::testing::readFile(finished), "new");
    EXPECT_EQ(tessavane::testing::readFile(target), "old");

    AtomicFile::moveIntoPlace(finished, target);
    EXPECT_EQ(tessavane::testing::readFile(target), "new");
    EXPECT_FALSE(std::filesystem::exists(finished));
}

TEST(AtomicFileTest, FinishedFilesMoveIntoPlaceTogetherOrAllStayWhereTheyWere)
{
    tessavane::testing::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    tessavane::testing::writeFile(folder / "a" / "one", "old one");
    std::vector<AtomicFile::Move> moves;
    for (const auto* name : {"a/one", "a/two", "b/three"}) {
        // The number is the count of moves so far: finished-0 goes to a/one, finished-1 to a/two
        // and finished-2 to b/three.
        const auto finished = folder / ("finished-" + std::to_string(moves.size()));
        tessavane::testing::writeFile(finished, std::string("new ") + name);
        moves.push_back({finished, folder / name});
    }

    // A finished file gone missing is found before anything moves.
    auto withMissing = moves;
    // Put second, after a/one: moving file by file until the gap is met would already have
    // replaced "old one".
    withMissing.insert(withMissing.begin() + 1, {folder / "gone", folder / "a" / "gone"});
    EXPECT_THROW(AtomicFile::moveAllIntoPlace(withMissing), std::filesystem::filesystem_error);
    for (const auto& move : moves) {
        EXPECT_TRUE(std::filesystem::exists(move.finished)) << move.finished;
    }
    EXPECT_EQ(tessavane::testing::readFile(folder / "a" / "one"), "old one");
    EXPECT_FALSE(std::filesystem::exists(folder / "a" / "two"));

    AtomicFile::moveAllIntoPlace(moves);
    EXPECT_EQ(tessavane::testing::readFile(folder / "a" / "one"), "new a/one");
    EXPECT_EQ(tessavane::testing::readFile(folder / "a" / "two"), "new a/two");
    EXPECT_EQ(tessavane::testing::readFile(folder / "b" / "three"), "new b/three");
    for (const auto& move : moves) {
        EXPECT_FALSE(std::filesystem::exists(move.finished)) << move.finished;
    }
}

// Long enough for the flushes to run on several threads.
TEST(AtomicFileTest, ALongListOfFinishedFilesMovesWholeIntoItsFolders)
{
    tessavane::testing::TemporaryDirectory folder;
    std::vector<AtomicFile::Move> moves;
    for (int index = 0; index < 300; ++index) {
        // 300 files share 150 folders: photo-0 and photo-150 both go into item-0, so each folder
        // gets two files from distant places in the list.
        const auto target = folder / ("item-" + std::to_string(index % 150)) / ("photo-" + std::to_string(index));
        std::filesystem::create_directories(target.parent_path());
        const auto finished = folder / ("finished-" + std::to_string(index));
        tessavane::testing::writeFile(finished, "photo " + std::to_string(index));
        moves.push_back({finished, target});
    }
    auto withMissing = moves;
    // This time the gap comes last, behind 300 good entries, and the first target shows whether
    // moving began too early.
    withMissing.push_back({folder / "gone", folder / "item-0" / "gone"});
    EXPECT_THROW(AtomicFile::moveAllIntoPlace(withMissing), std::filesystem::filesystem_error);
    EXPECT_FALSE(std::filesystem::exists(moves.front().target));

    AtomicFile::moveAllIntoPlace(moves);
    for (std::size_t index = 0; index < moves.size(); ++index) {
        EXPECT_EQ(tessavane::testing::readFile(moves[index].target), "photo " + std::to_string(index));
        EXPECT_FALSE(std::filesystem::exists(moves[index].finished));
    }
}

} // namespace
} // namespace tessavane
