#include "domain/services/portability/backup_file_scanner.h"
#include "foundation/checksum/checksum.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t piece = 256 << 10;

void write(const fs::path& file, const std::string& contents)
{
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
    text.replace(offset, name.size(), name);
    return text;
}

TEST(BackupFileScannerTest, FindsACredentialNameOnlyInWholeUTF8TextWhereverThePiecesAreCut)
{
    testing::TemporaryDirectory folder;
    const auto file = folder.path() / "notes.txt";
    const std::string key = "pricecharting.api_key";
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

} // namespace
} // namespace tessavane
