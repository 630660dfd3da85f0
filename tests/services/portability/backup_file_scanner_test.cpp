/*
 * Checks how BackupFileScanner reads files in pieces while it hashes them, looks for credential
 * names and copies them. The first test places a name around the borders between pieces, the
 * second copies to fresh and to occupied targets, and the third decides when a live file with the
 * same bytes makes a copy needless. The tests build their contents with textWith, write them with
 * write and compare digests with one taken over the whole string, so a piece lost or read twice
 * would show.
 */
#include "foundation/checksum/checksum.h"
#include "services/portability/backup_file_scanner.h"
#include "support/test_environment.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// The offsets below are laid around multiples of this length, 262144 bytes. If the scanner's own
// piece length changes, this has to follow, or the cases no longer fall on its cuts.
constexpr std::size_t piece = 256 << 10;

void write(const fs::path& file, const std::string& contents)
{
    // The stream is a temporary, closed at the end of the statement, so the contents are in the
    // file before a scanner opens it. The parent folder must exist already.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

std::string readAll(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

// A text of `size` bytes with `name` starting at `offset`.
std::string textWith(std::size_t size, std::size_t offset, std::string_view name)
{
    std::string text(size, 'p');
    // The name replaces as many filler bytes as it has, so the length stays unless the name
    // reaches past the end. With size 3 * piece + 5 and the 21-byte key at 3 * piece - 3, the text
    // grows to 3 * piece + 18 bytes.
    text.replace(offset, name.size(), name);
    return text;
}

TEST(BackupFileScannerTest, FindsACredentialNameOnlyInWholeUTF8TextWhereverThePiecesAreCut)
{
    testing::TemporaryDirectory folder;
    const auto file = folder.path() / "notes.txt";
    const std::string key = "pricecharting.api_key";
    // With the 21-byte key, offset piece - 10 leaves 10 bytes before the cut and 11 after it,
    // while piece - 21 puts its last byte just before the cut. The byte ff can't occur in UTF-8,
    // and c3 opens a two-byte sequence that here never gets its second byte; either one turns a
    // file that does hold the name into a binary one.
    const struct {
        const char* name;
        std::string contents;
        bool mentions;
    } cases[] = {
        {"a short note", "see " + key, true},
        {"the other name", "ebay.oauth_token", true},
        {"no name", textWith(2 * piece, 0, "pricecharting.api_ke"), false},
        {"starting one byte before a cut", textWith(2 * piece, piece - 1, key), true},
        {"cut in its middle", textWith(2 * piece, piece - 10, key), true},
        {"ending right at a cut", textWith(2 * piece, piece - key.size(), key), true},
        {"starting right at a cut", textWith(2 * piece, piece, key), true},
        {"beyond several pieces", textWith(3 * piece + 5, 3 * piece - 3, key), true},
        {"a binary file", "\xff" + key, false},
        {"text that turns binary a piece later", textWith(2 * piece, 10, key) + "\xff", false},
        {"a sequence cut at the end", key + "\xc3", false},
    };
    for (const auto& example : cases) {
        write(file, example.contents);
        BackupFileScanner scanner;
        const auto scanned = scanner.scan(file);
        EXPECT_EQ(scanned.mentionsCredential, example.mentions) << example.name;
        // The digest must cover the whole file in the binary cases too, so finding out that a file
        // isn't text may not end the reading early.
        EXPECT_EQ(scanned.sha256, Checksum::sha256(example.contents)) << example.name;
    }
}

TEST(BackupFileScannerTest, CopiesTheBytesItHashesAndNeverWritesOverAnEntryAlreadyThere)
{
    testing::TemporaryDirectory folder;
    const auto source = folder.path() / "source.jpg";
    const auto contents = textWith(piece + 7, 3, "\x01\x02");
    write(source, contents);
    BackupFileScanner scanner;
    const auto target = folder.path() / "copy" / "deep" / "front.jpg";
    EXPECT_EQ(scanner.copy(source, target).sha256, Checksum::sha256(contents));
    EXPECT_EQ(readAll(target), contents);

    const auto dangling = folder.path() / "copy" / "dangling.jpg";
    // A link to nowhere still occupies its name, though fs::exists, which follows links, reports
    // nothing there. Writing through it would create the file "nowhere", which the last check of
    // this test rules out.
    fs::create_symlink(folder.path() / "nowhere", dangling);
    for (const auto& taken : {target, dangling}) {
        try {
            scanner.copy(folder.path() / "source.jpg", taken);
            ADD_FAILURE() << "copied over " << taken;
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_exists) << taken;
        }
    }
    EXPECT_EQ(readAll(target), contents);
    EXPECT_FALSE(fs::exists(folder.path() / "nowhere"));
}

TEST(BackupFileScannerTest, WritesNothingOnlyWhenTheLiveTwinIsTheSameBytesUnderNoOtherName)
{
    testing::TemporaryDirectory folder;
    const auto source = folder.path() / "backup.jpg";
    // Longer than a piece, so a difference in a later piece counts.
    const auto contents = textWith(piece + 9, 5, "\x01\x02");
    write(source, contents);
    const auto twin = folder.path() / "live" / "front.jpg";
    const struct {
        const char* name;
        std::function<void()> makeTwin;
        bool keptInPlace;
    } cases[] = {
        {"the same bytes", [&] { write(twin, contents); }, true},
        {"one byte differing in the last piece", [&] { write(twin, contents.substr(0, contents.size() - 1) + "q"); },
         false},
        {"a longer file", [&] { write(twin, contents + "q"); }, false},
        {"a shorter file", [&] { write(twin, contents.substr(1)); }, false},
        {"no file", [] {}, false},
        {"the same bytes under a second name too",
         [&] {
             // A file with a second hard link can change through that other name, so equal bytes
             // alone don't make it count as the twin.
             write(twin, contents);
             fs::create_hard_link(twin, folder.path() / "elsewhere.jpg");
         },
         false},
        {"a link to the same bytes",
         [&] {
             write(folder.path() / "elsewhere.jpg", contents);
             fs::create_symlink(folder.path() / "elsewhere.jpg", twin);
         },
         false},
    };
    for (const auto& example : cases) {
        // Each case starts without twin, target or second name. The target must go as well,
        // because the scanner refuses one that exists.
        fs::remove_all(folder.path() / "live");
        fs::remove_all(folder.path() / "staged");
        fs::remove(folder.path() / "elsewhere.jpg");
        fs::create_directories(twin.parent_path());
        example.makeTwin();
        const auto twinBefore = fs::exists(twin) ? readAll(twin) : "";
        const auto target = folder.path() / "staged" / "deep" / "front.jpg";
        BackupFileScanner scanner;
        EXPECT_EQ(scanner.copyUnlessTwin(source, target, twin).sha256, Checksum::sha256(contents)) << example.name;
        // symlink_status looks at the entry itself, so even a dangling link left at the target
        // would count as something written.
        EXPECT_EQ(fs::exists(fs::symlink_status(target)), !example.keptInPlace) << example.name;
        if (!example.keptInPlace) {
            EXPECT_EQ(readAll(target), contents) << example.name;
        }
        EXPECT_EQ(fs::exists(twin) ? readAll(twin) : "", twinBefore) << example.name;
    }

    // A copy still never replaces an entry already at the target.
    write(twin, contents + "q");
    // The last case above was not kept in place, so its copy still occupies this path. The twin
    // now differs by one byte, which rules out skipping the copy and forces the scanner to meet
    // the occupied target.
    const auto taken = folder.path() / "staged" / "deep" / "front.jpg";
    try {
        BackupFileScanner().copyUnlessTwin(source, taken, twin);
        ADD_FAILURE() << "copied over the target";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
}

} // namespace
} // namespace tessavane
