/*
 * Checks how the codec recognises, measures, decodes, scales and encodes pictures, using generated
 * files whose content is known: red at the top left, blue at the bottom left and, with alpha,
 * transparent at the top right. Most format tests loop over one list of pictures and judge sample
 * pixels with loose colour bounds, while one test compares a full JPEG decode byte for byte with
 * libjpeg. The later tests turn to cost: pictures that declare huge sizes or lack data must be
 * refused early, and decodes that share a DecodeMemoryBudget must wait for room and give back what
 * they took. Where a refusal is expected, a similar picture that does decode often stands beside
 * it, to show that the refusal has the intended cause.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/images/test_pictures.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/hostile_pictures.h"
#include "support/test_environment.h"
#include "support/wait_until.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <thread>

namespace tessavane {
namespace {

using PlatformImageCodec::ImageFormat;
using PlatformImageCodec::PixelSize;

// One generated file, the format the codec must detect for it and whether its decoded bitmap must
// carry alpha. The name labels failures and also serves as a file name in one test, so it must be
// unique and hold no slash.
struct Picture {
    const char* name;
    ImageFormat format;
    testing::PictureBytes bytes;
    bool alpha = false;
};

// Gives the same picture in each variant, so a test can expect one size and one set of colours
// from the whole list. Nine entries are fixed.
std::vector<Picture> picturesOf(int width, int height)
{
    std::vector<Picture> pictures = {
        {"jpeg", ImageFormat::jpeg, testing::jpegPicture(width, height)},
        {"progressive jpeg", ImageFormat::jpeg, testing::progressiveJPEGPicture(width, height)},
        {"cmyk jpeg", ImageFormat::jpeg, testing::cmykJPEGPicture(width, height)},
        {"png", ImageFormat::png, testing::pngPicture(width, height)},
        {"png with alpha", ImageFormat::png, testing::pngPicture(width, height, true), true},
        {"16-bit png", ImageFormat::png, testing::deepPNGPicture(width, height)},
        {"interlaced png with alpha", ImageFormat::png, testing::interlacedPNGPicture(width, height, true), true},
        {"webp", ImageFormat::webp, testing::webpPicture(width, height)},
        {"webp with alpha", ImageFormat::webp, testing::webpPicture(width, height, true), true},
    };
    // An empty result means that no HEIC could be made here; the tenth entry is then left out, as
    // an empty file would fail the tests that loop over the list.
    if (auto heic = testing::heicPicture(width, height); !heic.empty()) {
        pictures.push_back({"heic", ImageFormat::heif, std::move(heic)});
    }
    return pictures;
}

// R, G, B, A of one pixel.
std::array<int, 4> pixel(const ImageBitmap& bitmap, int x, int y)
{
    // Rows follow one another without padding, four bytes to a pixel: in a bitmap 100 wide, pixel
    // (2, 2) starts at (2 × 100 + 2) × 4 = 808. Nothing checks the bounds, so callers must pass
    // coordinates inside the picture.
    const auto* p = &bitmap.pixels()[(static_cast<std::size_t>(y) * bitmap.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Just past the frame header (SOF0 or SOF2), before the tables and data that follow it.
std::size_t endOfJPEGFrameHeader(const testing::PictureBytes& bytes)
{
    // Starts behind the two bytes of the start marker. The bound i + 3 keeps the two length bytes
    // read below inside the data.
    for (std::size_t i = 2; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            // A segment's length is big-endian and counts its own two bytes but not the marker,
            // hence the extra 2. A three-component header has length 17 and so ends 19 bytes after
            // the marker begins.
            return i + 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
        }
    }
    // Without a frame header the whole size is returned, so a cut made there removes nothing.
    return bytes.size();
}

// The bounds are loose because lossy formats and scaling do not give back exactly 255, 0, 0. Alpha
// is not looked at.
bool isRed(std::array<int, 4> rgba)
{
    return rgba[0] > 200 && rgba[1] < 60 && rgba[2] < 60;
}

// The mirror of the red test: a decoder that swapped the red and blue channels would fail both.
bool isBlue(std::array<int, 4> rgba)
{
    return rgba[0] < 60 && rgba[1] < 60 && rgba[2] > 200;
}

TEST(PlatformImageCodecTest, HeicPicturesCanBeMadeHere)
{
    // The other tests skip HEIC silently without an encoder; this one says so.
    EXPECT_FALSE(testing::heicPicture(64, 48).empty()) << "libheif has no HEVC encoder on this machine";
}

TEST(PlatformImageCodecTest, ReadsHeaderSizesWithoutDecoding)
{
    for (const auto& picture : picturesOf(320, 240)) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(PlatformImageCodec::format(picture.bytes), picture.format);
        EXPECT_EQ(PlatformImageCodec::pixelSize(picture.bytes), (PixelSize{320, 240}));
        // HEIF has no cut of its own here, so it is left out. The PNG cut is the 8-byte signature
        // plus the 25-byte IHDR chunk, 33 in all; the WebP cut is the 12-byte RIFF header, an
        // 8-byte chunk header and the first 10 bytes of that chunk, which cover the size.
        if (picture.format != ImageFormat::heif) {
            // The header alone answers; what is cut off holds the picture data, so nothing could have been decoded.
            const std::size_t cut = picture.format == ImageFormat::jpeg  ? endOfJPEGFrameHeader(picture.bytes)
                                    : picture.format == ImageFormat::png ? 33
                                                                         : 30;
            const std::span<const std::uint8_t> header(picture.bytes.data(), cut);
            EXPECT_EQ(PlatformImageCodec::pixelSize(header), (PixelSize{320, 240}));
            // A readable size does not make a picture: with the header alone the decode must give
            // null, not a blank bitmap.
            EXPECT_EQ(PlatformImageCodec::thumbnail(header, 100), nullptr);
        }
    }
}

TEST(PlatformImageCodecTest, FileSizesComeFromTheHeaderAlsoBehindLongMetadata)
{
    testing::TemporaryDirectory folder;
    for (const auto& picture : picturesOf(320, 240)) {
        SCOPED_TRACE(picture.name);
        auto bytes = picture.bytes;
        if (picture.format == ImageFormat::jpeg) {
            // Four 50 KB comment segments before the frame header: past the first read of the file.
            std::vector<std::uint8_t> comments;
            for (int segment = 0; segment < 4; ++segment) {
                // FF FE marks a comment and C3 50 is its length, 50,000. That length includes its
                // own two bytes, so 49,998 bytes of filler follow and the next marker falls where
                // a parser expects it.
                comments.insert(comments.end(), {0xFF, 0xFE, 0xC3, 0x50});
                comments.insert(comments.end(), 0xC350 - 2, 'x');
            }
            // Offset 2 lies right behind the start marker, which has to remain the first thing in
            // the file.
            bytes.insert(bytes.begin() + 2, comments.begin(), comments.end());
        }
        const auto file = folder.path() / picture.name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the codec opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        EXPECT_EQ(PlatformImageCodec::pixelSizeOfFile(file), (PixelSize{320, 240}));
        EXPECT_TRUE(PlatformImageCodec::isValidImageFile(file));
        // Cut before its frame header, the long JPEG has no size.
        if (picture.format == ImageFormat::jpeg) {
            // Opening the file again truncates it. The four comments take 4 × 50,002 bytes, so
            // 150,000 bytes end inside the third one and the frame header is never reached.
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 150000);
            EXPECT_FALSE(PlatformImageCodec::isValidImageFile(file));
        }
    }
}

TEST(PlatformImageCodecTest, RefusesWhatIsNoImage)
{
    auto zeroWidth = testing::pngPicture(8, 8);
    // The width sits at bytes 16 to 19: behind the 8-byte signature come 4 bytes of chunk length
    // and 4 of chunk type.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const std::pair<const char*, testing::PictureBytes> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"png of zero width", zeroWidth},
        {"jpeg start only", {0xFF, 0xD8, 0xFF}},
        {"riff without webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    const testing::TemporaryDirectory folder;
    // Each case goes through both ways in, from memory and from a file, and must be refused by
    // both. The empty case yields a file of zero bytes.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PlatformImageCodec::pixelSize(bytes), std::nullopt);
        EXPECT_EQ(PlatformImageCodec::orientedImage(bytes), nullptr);
        const auto file = folder.path() / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        EXPECT_FALSE(PlatformImageCodec::isValidImageFile(file));
    }
    // A real picture written the same way into the same folder passes, so the refusals above do
    // not come from how the files were made. A missing path and a folder must answer false as
    // well.
    const auto valid = folder.path() / "valid.png";
    const auto png = testing::pngPicture(8, 8);
    std::ofstream(valid, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    EXPECT_TRUE(PlatformImageCodec::isValidImageFile(valid));
    EXPECT_FALSE(PlatformImageCodec::isValidImageFile(folder.path() / "missing.png"));
    EXPECT_FALSE(PlatformImageCodec::isValidImageFile(folder.path()));
}

TEST(PlatformImageCodecTest, DecodesEveryFormatInRGBAOrderWithinTheAskedSize)
{
    for (const auto& picture : picturesOf(640, 480)) {
        SCOPED_TRACE(picture.name);
        struct Case {
            double maxPixel;
            PixelSize expected;
        };
        // The limit applies to the long side, loses its fraction and never enlarges: 100.9 becomes
        // 100 and the height 480 × 100 / 640 = 75, while 5000 leaves the picture at 640 × 480.
        for (const auto& [maxPixel, expected] :
             {Case{100.9, {100, 75}}, Case{480, {480, 360}}, Case{5000, {640, 480}}}) {
            const auto bitmap = PlatformImageCodec::thumbnail(picture.bytes, maxPixel);
            // Has to be an assertion that stops the test, because the next lines dereference the
            // bitmap.
            ASSERT_NE(bitmap, nullptr) << maxPixel;
            EXPECT_EQ((PixelSize{bitmap->width(), bitmap->height()}), expected) << maxPixel;
            EXPECT_EQ(bitmap->alpha(), picture.alpha ? BitmapAlpha::premultiplied : BitmapAlpha::opaque);
            // Red above blue on the left side shows both the channel order and that the picture is
            // not upside down. The samples lie a little inside the edges.
            EXPECT_TRUE(isRed(pixel(*bitmap, 2, 2))) << maxPixel;
            EXPECT_TRUE(isBlue(pixel(*bitmap, 2, bitmap->height() - 3))) << maxPixel;
            if (picture.alpha) {
                // Transparent and premultiplied: nothing but zeros.
                EXPECT_EQ(pixel(*bitmap, bitmap->width() - 3, 2), (std::array{0, 0, 0, 0}));
            }
        }
        // Less than one whole pixel leaves nothing to draw. NaN needs its own case, as it compares
        // false with every number and would slip through a plain "less than one" check.
        EXPECT_EQ(PlatformImageCodec::thumbnail(picture.bytes, 0.5), nullptr);
        EXPECT_EQ(PlatformImageCodec::thumbnail(picture.bytes, std::nan("")), nullptr);
    }
}

// libjpeg's own rows of a JPEG in R, G, B, A, read one at a time.
std::vector<std::uint8_t> libjpegRows(const testing::PictureBytes& bytes, int& width, int& height)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the decompressor is created, since creation
    // already reports through it. The standard one ends the process on a fatal error, so this
    // helper suits valid pictures only.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header sets the default output colour space, so the choice has to come after it
    // and before decompression starts. This libjpeg-turbo layout fills the fourth byte with 255,
    // as an opaque bitmap has it.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is filled in by the start call above; before it, these fields cannot be
    // relied on.
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    while (info.output_scanline < info.output_height) {
        // Reading a line advances output_scanline, so the target address is worked out anew for
        // each row.
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Comes after the last row has been read; finishing earlier would be an error to libjpeg.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

TEST(PlatformImageCodecTest, AFullSizeJPEGDecodeHoldsLibjpegsOwnRows)
{
    // Sizes off the 16-pixel blocks, where the chroma upsampling meets the picture's edges.
    for (const auto& bytes : {testing::jpegPicture(61, 47), testing::progressiveJPEGPicture(99, 130)}) {
        int width = 0;
        int height = 0;
        const auto reference = libjpegRows(bytes, width, height);
        const auto bitmap = PlatformImageCodec::orientedImage(bytes);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ((PixelSize{bitmap->width(), bitmap->height()}), (PixelSize{width, height}));
        // No tolerance here, unlike the colour checks elsewhere. With both end iterators given,
        // std::equal also fails when the lengths differ.
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), bitmap->pixels().begin(), bitmap->pixels().end()));
    }
}

TEST(PlatformImageCodecTest, TurnsAnExifRotatedJPEGUpright)
{
    // Stored 60 wide and 40 high with the red quarter top left; orientation 6 shows it turned a quarter clockwise.
    const auto bytes = testing::jpegPicture(60, 40, 6);
    // The header size is the stored one; the turn shows only in decoded bitmaps, so a caller must
    // not take this for the upright shape.
    EXPECT_EQ(PlatformImageCodec::pixelSize(bytes), (PixelSize{60, 40}));
    // 8192 is beyond the picture and decodes it at full size, whereas 30 also shrinks it, so the
    // turn is checked with and without scaling.
    for (const double maxPixel : {8192.0, 30.0}) {
        const auto bitmap = PlatformImageCodec::thumbnail(bytes, maxPixel);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_GT(bitmap->height(), bitmap->width()) << maxPixel;
        // A quarter turn clockwise takes the stored top left to the top right, and the stored
        // bottom left, which is blue, to the top left.
        EXPECT_TRUE(isRed(pixel(*bitmap, bitmap->width() - 2, 1))) << maxPixel;
        EXPECT_TRUE(isBlue(pixel(*bitmap, 1, 1))) << maxPixel;
    }
}

TEST(PlatformImageCodecTest, ReadsTheExifOrientationOfJPEGsOnly)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(PlatformImageCodec::exifOrientation(testing::jpegPicture(60, 40, orientation)), orientation);
    }
    // A JPEG without the tag gives no value, which keeps it apart from one that states orientation
    // 1.
    EXPECT_EQ(PlatformImageCodec::exifOrientation(testing::jpegPicture(60, 40)), std::nullopt);
    EXPECT_EQ(PlatformImageCodec::exifOrientation(testing::pngPicture(60, 40)), std::nullopt);
    auto cut = testing::jpegPicture(60, 40, 6);
    // The tag was there before the cut; with 24 bytes left the reader must give nothing rather
    // than read past the end.
    cut.resize(24);
    EXPECT_EQ(PlatformImageCodec::exifOrientation(cut), std::nullopt);
}

TEST(PlatformImageCodecTest, CapsALargePhotoAt8192OnItsLongSide)
{
    // The height follows from the cap: 9000 × 8192 / 12000 = 6144. One grey channel keeps the
    // source at 108 million bytes.
    const cv::Mat grey(9000, 12000, CV_8UC1, cv::Scalar(128));
    const auto bytes = testing::jpegOf(grey);
    const auto bitmap = PlatformImageCodec::orientedImage(bytes);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ((PixelSize{bitmap->width(), bitmap->height()}), (PixelSize{8192, 6144}));
}

TEST(PlatformImageCodecTest, RefusesAPNGBeyondThePixelLimitBeforeDecoding)
{
    // A valid picture of 400 million pixels in a few kilobytes: decoding it would allocate them all.
    const auto bytes = testing::bilevelPNG(20000, 20000);
    ASSERT_LT(bytes.size(), 200'000u);
    // The limit bears on decoding alone: the size of the same file can still be read. Asking for a
    // small preview does not lift the refusal either.
    EXPECT_EQ(PlatformImageCodec::pixelSize(bytes), (PixelSize{20000, 20000}));
    EXPECT_EQ(PlatformImageCodec::thumbnail(bytes, 360), nullptr);
    // A small picture of the same making decodes, so the refusal is the limit's.
    const auto small = PlatformImageCodec::thumbnail(testing::bilevelPNG(64, 64), 360);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(pixel(*small, 5, 5), (std::array{0, 0, 0, 255}));
}

TEST(PlatformImageCodecTest, SmallFilesDeclaringHugePicturesAreRefusedOrShrunkWithinTheirWorkingSet)
{
    struct Case {
        const char* name;
        testing::HostilePicture bytes;
        // The preview expected, or none for a refusal before any pixel is decoded.
        std::optional<PixelSize> preview;
    };
    const Case cases[] = {
        // libjpeg would keep every coefficient of the whole picture: 2 GiB and 1.5 GiB.
        {"progressive JPEG, 32768 square, grey", testing::progressiveJPEGBomb(32768, 32768, 1), std::nullopt},
        {"progressive JPEG, 16384 square, colour", testing::progressiveJPEGBomb(16384, 16384, 3), std::nullopt},
        // libwebp would decode the whole picture as ARGB first: 1 GiB.
        {"lossless WebP, 16383 square", testing::losslessWebPBomb(16383, 16383), std::nullopt},
        // Decoded row by row: a preview needs a few rows, not the 512 MiB (1 GiB in 16 bits) of the picture.
        {"PNG, 16384 × 8192 RGBA", testing::flatPNG({.width = 16384, .height = 8192}), PixelSize{160, 80}},
        {"PNG, 16384 × 8192 RGBA, 16 bits", testing::flatPNG({.width = 16384, .height = 8192, .bitDepth = 16}),
         PixelSize{160, 80}},
        {"PNG, 8192 × 4096 RGBA, interlaced", testing::flatPNG({.width = 8192, .height = 4096, .interlaced = true}),
         PixelSize{160, 80}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_LT(testCase.bytes.size(), 1'100'000U);
        // The budget of the scan queue's preview decodes, small beside the pictures declared.
        DecodeMemoryBudget budget(std::int64_t{24} << 20);
        const auto preview = PlatformImageCodec::thumbnail(testCase.bytes, 160, budget);
        // Whether the decode succeeded or was refused, its reservation must have been returned, or
        // later decodes would find less room.
        EXPECT_EQ(budget.held(), 0);
        if (!testCase.preview) {
            EXPECT_EQ(preview, nullptr);
            // Asked again without the small budget, the picture is still refused, so the 24 MiB
            // are not the only reason.
            EXPECT_EQ(PlatformImageCodec::thumbnail(testCase.bytes, 160), nullptr);
            continue;
        }
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ((PixelSize{preview->width(), preview->height()}), *testCase.preview);
        EXPECT_EQ(pixel(*preview, 10, 10), (std::array{0, 0, 0, 0}));
    }
    // Of the same making but of an ordinary size, they decode: the refusals are the sizes'.
    for (const auto& small : {testing::progressiveJPEGBomb(1024, 1024, 3), testing::losslessWebPBomb(512, 512)}) {
        const auto preview = PlatformImageCodec::thumbnail(small, 160);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ((PixelSize{preview->width(), preview->height()}), (PixelSize{160, 160}));
    }
}

TEST(PlatformImageCodecTest, APNGWhoseDataCannotFillItsPictureIsRefusedBeforeItsWorkingSetIsReserved)
{
    const testing::FlatPNG size{.width = 4096, .height = 2048};
    auto cut = testing::flatPNG(size);
    // Drops the last tenth of the file, so the image data breaks off while the header still
    // declares the full size.
    cut.resize(cut.size() * 9 / 10);
    struct Case {
        const char* name;
        testing::HostilePicture bytes;
    };
    const Case cases[] = {
        {"cut inside its image data", cut},
        {"whole chunks holding a tenth of its rows",
         testing::flatPNG({.width = 4096, .height = 2048, .dataShare = 0.1})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Every byte of the budget held elsewhere: a decode that reserved its picture would wait.
        DecodeMemoryBudget budget(std::int64_t{64} << 20);
        // The whole picture would take 4096 × 2048 × 4 bytes = 32 MiB and fit an empty budget of
        // 64 MiB. Only this reservation can make the decode wait.
        auto held = budget.reserve(budget.capacity());
        std::atomic<bool> finished = false;
        SharedImageBitmap decoded;
        // Runs on its own thread because a decode that did wait would otherwise block the test for
        // good. The flag is atomic as both threads use it; the bitmap is read only after the join.
        std::thread decoding([&] {
            decoded = PlatformImageCodec::thumbnail(testCase.bytes, 8192, budget);
            finished = true;
        });
        // Does not stop the test on failure: the budget must still be released and the thread
        // joined, since destroying a joinable std::thread ends the process.
        EXPECT_TRUE(testing::waitUntil([&] { return finished.load(); }));
        held.reset();
        decoding.join();
        EXPECT_EQ(decoded, nullptr);
    }
    // The uncut picture decodes at full size, so neither its dimensions nor its making explain the
    // refusals.
    const auto whole = PlatformImageCodec::thumbnail(testing::flatPNG(size), 8192);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ((PixelSize{whole->width(), whole->height()}), (PixelSize{4096, 2048}));
}

TEST(PlatformImageCodecTest, ADecodeWaitsWhileOtherDecodesHoldTheBudget)
{
    DecodeMemoryBudget budget(std::int64_t{8} << 20);
    // A request above the capacity could never be met, so it is turned down at once instead of
    // waiting; a request for nothing is turned down too.
    EXPECT_FALSE(budget.reserve(budget.capacity() + 1));
    EXPECT_FALSE(budget.reserve(0));
    // Leaves 1024 bytes free, too few for the decode below.
    auto held = budget.reserve(budget.capacity() - 1024);
    ASSERT_TRUE(held);
    SharedImageBitmap decoded;
    std::thread decoding([&] { decoded = PlatformImageCodec::thumbnail(testing::jpegPicture(640, 480), 100, budget); });
    // Seeing the decode counted as waiting proves that it was held up; releasing the budget sooner
    // could let it pass without ever waiting.
    ASSERT_TRUE(testing::waitUntil([&] { return budget.waiting() == 1; }));
    held.reset();
    decoding.join();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ((PixelSize{decoded->width(), decoded->height()}), (PixelSize{100, 75}));
    EXPECT_EQ(budget.held(), 0);
}

TEST(PlatformImageCodecTest, EncodesJPEGAndPNGThatDecodeToTheSamePicture)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        // The limit equals the picture's width, so the source is not scaled and stays 64 × 48.
        const auto source = PlatformImageCodec::thumbnail(testing::pngPicture(64, 48, alpha), 64);
        ASSERT_NE(source, nullptr);
        const auto png = PlatformImageCodec::pngData(*source);
        const auto jpeg = PlatformImageCodec::jpegData(*source, 0.9);
        ASSERT_TRUE(png && jpeg);
        EXPECT_EQ(PlatformImageCodec::format(*png), ImageFormat::png);
        EXPECT_EQ(PlatformImageCodec::format(*jpeg), ImageFormat::jpeg);

        const auto fromPNG = PlatformImageCodec::thumbnail(*png, 64);
        ASSERT_NE(fromPNG, nullptr);
        // PNG is lossless, so the bytes must match exactly, alpha included. The JPEG below can
        // only be judged by its colours.
        EXPECT_TRUE(std::equal(fromPNG->pixels().begin(), fromPNG->pixels().end(), source->pixels().begin(),
                               source->pixels().end()));
        const auto fromJPEG = PlatformImageCodec::thumbnail(*jpeg, 64);
        ASSERT_NE(fromJPEG, nullptr);
        // JPEG stores no alpha, so even the transparent source comes back opaque.
        EXPECT_EQ(fromJPEG->alpha(), BitmapAlpha::opaque);
        EXPECT_TRUE(isRed(pixel(*fromJPEG, 2, 2)));
        EXPECT_TRUE(isBlue(pixel(*fromJPEG, 2, 40)));
    }
}

TEST(PlatformImageCodecTest, RedrawsToExactSizesAndKeepsTheAlphaKind)
{
    for (const bool alpha : {false, true}) {
        const auto source = PlatformImageCodec::thumbnail(testing::pngPicture(64, 48, alpha), 64);
        ASSERT_NE(source, nullptr);
        // Both sides would round to zero; they are raised to one pixel instead.
        const auto tiny = PlatformImageCodec::redraw(*source, 0.4, 0.4);
        ASSERT_NE(tiny, nullptr);
        EXPECT_EQ((PixelSize{tiny->width(), tiny->height()}), (PixelSize{1, 1}));
        EXPECT_EQ(tiny->alpha(), source->alpha());
        // Rounds to the nearest pixel, 100.5 to 101 and 10.4 to 10, where a thumbnail's limit
        // drops its fraction. The proportions of the source are not kept.
        const auto stretched = PlatformImageCodec::redraw(*source, 100.5, 10.4);
        ASSERT_NE(stretched, nullptr);
        EXPECT_EQ((PixelSize{stretched->width(), stretched->height()}), (PixelSize{101, 10}));
        EXPECT_EQ(PlatformImageCodec::redraw(*source, INFINITY, 10), nullptr);
    }
}

TEST(PlatformImageCodecTest, VisionReadyImagesAreOpaqueAndAtLeastTheMinimum)
{
    // Both sides must reach the minimum: 299 is one short, and the height of 1000 does not make up
    // for it.
    EXPECT_EQ(PlatformImageCodec::visionReadyImage(testing::pngPicture(299, 1000), 300), nullptr);
    const auto image = PlatformImageCodec::visionReadyImage(testing::pngPicture(300, 300, true), 300);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((PixelSize{image->width(), image->height()}), (PixelSize{300, 300}));
    EXPECT_EQ(image->alpha(), BitmapAlpha::opaque);
    // This corner was transparent in the source. With premultiplied zeros made opaque it turns
    // black, not white.
    EXPECT_EQ(pixel(*image, 299, 0), (std::array{0, 0, 0, 255}));
}

} // namespace
} // namespace tessavane
