/*
 * Checks that threads asking for the same thumbnail share one decode, and that files and bytes are
 * decoded to a wanted size. The coalescer tracks a running decode by a string key, gives its
 * result to callers who arrive meanwhile, and then forgets the key. The file key joins the path
 * and the rounded pixel size, so sizes a fraction of a pixel apart can meet in one decode.
 */
#include "services/images/catalog_artwork_decoding.h"
#include "services/images/test_pictures.h"
#include "support/test_environment.h"
#include "support/wait_until.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

SharedImageBitmap bitmap()
{
    return std::make_shared<const ImageBitmap>(1, 1, BitmapAlpha::opaque, std::vector<std::uint8_t>(4));
}

TEST(FileThumbnailDecodeCoalescerTest, OverlappingCallersShareOneDecode)
{
    FileThumbnailDecodeCoalescer coalescer;
    std::atomic_int runs = 0;
    std::atomic_bool release = false;
    const auto result = bitmap();
    const auto operation = [&] {
        ++runs;
        // Holds the first decode open until release is set, so that the second caller arrives
        // while it is under way.
        testing::waitUntil([&] { return release.load(); });
        return result;
    };
    SharedImageBitmap first;
    SharedImageBitmap second;
    std::thread a([&] { first = coalescer.decode("file#1200", operation); });
    // Both callers must be counted before the release. Otherwise the second could arrive after the
    // first had finished and start a decode of its own, which would make 2 runs.
    ASSERT_TRUE(testing::waitUntil([&] { return coalescer.callers("file#1200") == 1; }));
    std::thread b([&] { second = coalescer.decode("file#1200", operation); });
    ASSERT_TRUE(testing::waitUntil([&] { return coalescer.callers("file#1200") == 2; }));
    release = true;
    a.join();
    b.join();
    EXPECT_EQ(runs, 1);
    // Compared as pointers: both callers hold the very same bitmap, not two equal ones.
    EXPECT_EQ(first, result);
    EXPECT_EQ(second, result);
    EXPECT_EQ(coalescer.callers("file#1200"), 0u);
}

TEST(FileThumbnailDecodeCoalescerTest, KeepsNoResultsAndSurvivesAThrowingDecode)
{
    FileThumbnailDecodeCoalescer coalescer;
    int runs = 0;
    // An exception in the decode comes out as a null picture and must leave the key free for the
    // next call.
    EXPECT_EQ(coalescer.decode("k",
                               [&]() -> SharedImageBitmap {
                                   ++runs;
                                   throw std::runtime_error("broken");
                               }),
              nullptr);
    EXPECT_EQ(coalescer.decode("k",
                               [&] {
                                   ++runs;
                                   return SharedImageBitmap{};
                               }),
              nullptr);
    EXPECT_NE(coalescer.decode("k",
                               [&] {
                                   ++runs;
                                   return bitmap();
                               }),
              nullptr);
    // Three calls in a row with one key make 3 runs, so neither the failure nor the null result
    // was handed to a later caller.
    EXPECT_EQ(runs, 3);
}

TEST(CatalogArtworkDecodingTest, FileKeysRoundTheSizeHalfAwayFromZero)
{
    const std::filesystem::path file = "/data/Images/Cards/c/large.webp";
    EXPECT_EQ(CatalogArtworkDecoding::fileDecodeKey(file, 1199.6), "/data/Images/Cards/c/large.webp#1200");
    EXPECT_EQ(CatalogArtworkDecoding::fileDecodeKey(file, 1200.4), "/data/Images/Cards/c/large.webp#1200");
    // The half case: 359.5 goes up to 360, where cutting off the fraction would give 359.
    EXPECT_EQ(CatalogArtworkDecoding::fileDecodeKey(file, 359.5), "/data/Images/Cards/c/large.webp#360");
    EXPECT_EQ(CatalogArtworkDecoding::fileDecodeKey(file, 1199.4), "/data/Images/Cards/c/large.webp#1199");
}

TEST(CatalogArtworkDecodingTest, DecodesFilesAndBytesAtTheAskedSize)
{
    const testing::TemporaryDirectory folder;
    const auto bytes = testing::webpPicture(400, 560);
    const auto file = folder.path() / "large.webp";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before it is decoded.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The height, the longer side here, comes down from 560 to 360.
    const auto fromFile = CatalogArtworkDecoding::decodeFile(file, 360);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->height(), 360);
    // The size is an upper limit: asked for 1200, a picture 560 high stays at 560.
    const auto fromBytes = CatalogArtworkDecoding::decodeData(bytes, 1200);
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->height(), 560);

    const auto text = folder.path() / "note.webp";
    // The file extension does not help. Text, a missing file and three stray bytes each give null
    // rather than an exception.
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(CatalogArtworkDecoding::decodeFile(text, 360), nullptr);
    EXPECT_EQ(CatalogArtworkDecoding::decodeFile(folder.path() / "missing.webp", 360), nullptr);
    EXPECT_EQ(CatalogArtworkDecoding::decodeData(std::vector<std::uint8_t>{1, 2, 3}, 360), nullptr);
}

} // namespace
} // namespace tessavane
