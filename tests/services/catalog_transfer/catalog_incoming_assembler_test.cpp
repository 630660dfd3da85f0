/*
 * Feeds chunk frames to a CatalogIncomingAssembler over files in temporary folders and compares
 * the bytes on disk, the counters and the streamed checksum with what was sent. Chunks go in
 * through write, and finish follows before the results are read. The first three tests use one
 * shape, 10 bytes in chunks of 4, which gives 3 chunks with a last one of 2; the fourth shows
 * which shapes the constructor refuses.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "services/catalog_transfer/catalog_incoming_assembler.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

CatalogChunkFrame assemblerChunk(std::uint32_t index, std::size_t size, std::uint8_t fill)
{
    return {index, std::vector<std::uint8_t>(size, fill)};
}

TEST(CatalogIncomingAssemblerTest, PlacesEachChunkAtItsOffsetInAPreSizedFile)
{
    TemporaryDirectory folder;
    const auto file = folder / "catalog-next.sqlite";
    // The arguments are byte count, chunk size and chunk count. Chunk 2 starts at 2 * 4 = 8 and
    // fills bytes 8 and 9, and the file has its full size before the first write.
    CatalogIncomingAssembler assembler(file, 10, 4, 3);
    EXPECT_EQ(std::filesystem::file_size(file), 10u);
    assembler.write(assemblerChunk(0, 4, 'a'));
    // Chunk 1 never comes: its bytes stay zero, which the checksum finds.
    assembler.write(assemblerChunk(2, 2, 'c'));
    assembler.finish();
    EXPECT_EQ(readFile(file), std::string("aaaa") + std::string(4, '\0') + "cc");
    EXPECT_EQ(assembler.receivedChunkCount(), 2u);
    EXPECT_EQ(assembler.receivedBytes(), 8);
}

TEST(CatalogIncomingAssemblerTest, HashesTheFileAsItsChunksComeOnlyWhenNoneIsMissing)
{
    // A short chunk before the last is accepted by write but leaves byte 3 unset, so the bytes
    // seen in sequence are no longer the file's bytes and no streamed checksum may be offered.
    const struct {
        const char* name;
        std::vector<CatalogChunkFrame> chunks;
        bool streamed;
    } cases[] = {
        {"every chunk", {assemblerChunk(0, 4, 'a'), assemblerChunk(1, 4, 'b'), assemblerChunk(2, 2, 'c')}, true},
        {"a chunk missing", {assemblerChunk(0, 4, 'a'), assemblerChunk(2, 2, 'c')}, false},
        {"a short chunk before the last",
         {assemblerChunk(0, 3, 'a'), assemblerChunk(1, 4, 'b'), assemblerChunk(2, 2, 'c')},
         false},
        {"the last chunk not yet come", {assemblerChunk(0, 4, 'a'), assemblerChunk(1, 4, 'b')}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        const auto file = folder / "catalog-next.sqlite";
        CatalogIncomingAssembler assembler(file, 10, 4, 3);
        for (const auto& chunk : testCase.chunks) {
            assembler.write(chunk);
        }
        assembler.finish();
        const auto checksum = assembler.streamedChecksum();
        ASSERT_EQ(checksum != nullptr, testCase.streamed);
        if (checksum) {
            // The streamed digest, asked for over all 10 bytes, must equal one computed by reading
            // the finished file back.
            EXPECT_EQ(checksum->hexDigest(10), Checksum::sha256File(file));
        }
    }
}

TEST(CatalogIncomingAssemblerTest, RefusesChunksOutOfPlaceWithoutTouchingTheFile)
{
    // Chunks in before must be accepted, or the case ends early. Running over the end means 4 + 4
    // + 3 = 11 bytes against 10. Falling back is refused although chunk 1's place is still empty,
    // so indexes have to rise. Adding one to the highest index wraps to 0 in 32 bits, which must
    // not let it through.
    const struct {
        const char* name;
        std::vector<CatalogChunkFrame> before;
        CatalogChunkFrame refused;
    } cases[] = {
        {"past the announced size", {}, assemblerChunk(3, 1, 'x')},
        {"running over the end", {assemblerChunk(0, 4, 'a'), assemblerChunk(1, 4, 'b')}, assemblerChunk(2, 3, 'x')},
        {"longer than a chunk", {}, assemblerChunk(0, 5, 'x')},
        {"repeated", {assemblerChunk(0, 4, 'a')}, assemblerChunk(0, 4, 'x')},
        {"falling back", {assemblerChunk(0, 4, 'a'), assemblerChunk(2, 2, 'c')}, assemblerChunk(1, 4, 'x')},
        {"the highest index", {}, assemblerChunk(0xFFFFFFFF, 1, 'x')},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        const auto file = folder / "catalog-next.sqlite";
        CatalogIncomingAssembler assembler(file, 10, 4, 3);
        for (const auto& accepted : testCase.before) {
            assembler.write(accepted);
        }
        // Read after the accepted chunks, so the later comparison covers both their bytes and the
        // part not yet written.
        const auto contents = readFile(file);
        try {
            assembler.write(testCase.refused);
            FAIL() << "written";
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error, CatalogSyncError::truncated());
        }
        EXPECT_EQ(readFile(file), contents);
        EXPECT_EQ(std::filesystem::file_size(file), 10u);
    }
}

TEST(CatalogIncomingAssemblerTest, RefusesAnnouncementsItCannotHold)
{
    TemporaryDirectory folder;
    // In the second case 2^62 / 2^18 is exactly 2^44, so the count agrees and the size alone must
    // cause the refusal. In the last, 2 chunks of 4 hold 8 of the 10 bytes.
    const struct {
        std::int64_t byteCount;
        std::int64_t chunkSize;
        std::int64_t chunkCount;
    } cases[] = {{-1, 262'144, 1}, {std::int64_t{1} << 62, 262'144, std::int64_t{1} << 44}, {10, 0, 1}, {10, 4, 2}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.byteCount);
        EXPECT_THROW(CatalogIncomingAssembler(folder / "catalog-next.sqlite", testCase.byteCount, testCase.chunkSize,
                                              testCase.chunkCount),
                     CatalogSyncError);
        // The cases share one folder, so a file left by a refused announcement would show in the
        // following cases too.
        EXPECT_FALSE(std::filesystem::exists(folder / "catalog-next.sqlite"));
    }
}

} // namespace
} // namespace tessavane::testing
