/*
 * Checks the bounds on what a peer may announce and the fitting of long checksum lists into single
 * frames. The refusal functions take a payload and return a short reason, or nothing when it is
 * accepted, and are driven by tables. The frame tests measure the same compact JSON text that
 * encode and JSONCoding produce and hold its size against PeerLinkProtocol::jsonBodyLimit.
 */
#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_wire.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tessavane {
namespace {

namespace Limits = LocalCollectionSyncLimits;

// The accepted form is 64 lower-case hex digits. The case tables below have a member of the same
// name, but their initializers still refer to this constant.
const std::string checksum(64, 'a');

TEST(LocalCollectionSyncLimitsTest, AnnouncedBatchesAreBoundedBeforeAnythingIsRead)
{
    // The byte limit is inclusive: the maximum passes and one more is refused. An empty batch of
    // zero bytes and zero records is allowed. The three bad checksums differ in letter case,
    // length and a non-hex digit.
    const struct {
        std::int64_t byteCount;
        std::string checksum;
        std::int64_t recordCount;
        std::optional<std::string> refusal;
    } cases[] = {
        {0, checksum, 0, std::nullopt},
        {Limits::maximumBatchBytes, checksum, 10, std::nullopt},
        {Limits::maximumBatchBytes + 1, checksum, 10, "byte-count"},
        {-1, checksum, 0, "byte-count"},
        {10, std::string(64, 'A'), 1, "checksum"},
        {10, std::string(63, 'a'), 1, "checksum"},
        {10, std::string(63, 'a') + "g", 1, "checksum"},
        {10, checksum, -1, "record-count"},
    };
    for (const auto& entry : cases) {
        const LocalCollectionBatchBeginPayload payload{
            .byteCount = entry.byteCount, .checksum = entry.checksum, .recordCount = entry.recordCount};
        EXPECT_EQ(Limits::batchRefusal(payload), entry.refusal) << entry.byteCount << " " << entry.checksum;
    }
}

TEST(LocalCollectionSyncLimitsTest, AnnouncedImagesAreBoundedAndStayInThePersonalFolders)
{
    // Unlike a batch, an image of zero bytes is refused, under the same reason as a negative or
    // oversized one.
    const struct {
        std::int64_t byteCount;
        std::string path;
        std::optional<std::string> refusal;
    } cases[] = {
        {Limits::maximumImageBytes, "Images/Collection/i/front.jpg", std::nullopt},
        {1, "Images/Cards/card.user.x/large.jpg", std::nullopt},
        {0, "Images/Collection/i/front.jpg", "byte-count"},
        {Limits::maximumImageBytes + 1, "Images/Collection/i/front.jpg", "byte-count"},
        {-5, "Images/Collection/i/front.jpg", "byte-count"},
        {10, "../x", "relative-path"},
        {10, "/x", "relative-path"},
        {10, "Images/Scans/x", "relative-path"},
    };
    for (const auto& entry : cases) {
        const LocalCollectionImageBeginPayload payload{
            .checksum = checksum, .relativePath = entry.path, .byteCount = entry.byteCount};
        EXPECT_EQ(Limits::imageRefusal(payload), entry.refusal) << entry.byteCount << " " << entry.path;
    }
    EXPECT_EQ(Limits::imageRefusal({.checksum = "short", .relativePath = "Images/Collection/i/f.jpg", .byteCount = 3}),
              "checksum");
}

// Writes the index as hex, padded with zeros to 64 digits, so index 10 becomes 63 zeros and an a.
// The entries are distinct and equally long, and each adds 67 bytes to a JSON array: 64 digits,
// two quotes and a comma.
std::vector<std::string> distinctChecksums(std::size_t count)
{
    std::vector<std::string> checksums;
    for (std::size_t index = 0; index < count; ++index) {
        std::ostringstream text;
        text << std::setw(64) << std::setfill('0') << std::hex << index;
        checksums.push_back(text.str());
    }
    return checksums;
}

std::size_t encodedSize(const LocalCollectionSyncEnvelope& envelope)
{
    return JSONCoding::encodeToString(encode(envelope)).size();
}

TEST(LocalCollectionSyncLimitsTest, AKnownListIsCutToTheLongestHeadThatFitsOneFrame)
{
    for (const std::size_t count : {0u, 10u, 2'000u}) {
        SCOPED_TRACE(count);
        const auto all = distinctChecksums(count);
        auto request =
            LocalCollectionSyncEnvelope::syncRequest({.transferID = UUID::random(), .knownImageHashes = all});
        // This must be a reference into the request: trimming the list has to shrink the very
        // envelope whose size is measured.
        auto& known = request.changesRequest->knownImageHashes;

        const auto omitted = Limits::trimToOneFrame(request, known);

        EXPECT_LE(encodedSize(request), PeerLinkProtocol::jsonBodyLimit);
        EXPECT_EQ(known.size() + omitted, all.size());
        EXPECT_TRUE(std::equal(known.begin(), known.end(), all.begin()));
        // Proves that no more was cut than needed. With n entries kept, all[n] is the first
        // omitted one, and putting it back must push the request over the limit.
        if (omitted > 0) {
            known.push_back(all[known.size()]);
            EXPECT_GT(encodedSize(request), PeerLinkProtocol::jsonBodyLimit);
        }
    }
}

TEST(LocalCollectionSyncLimitsTest, NeededImagesAreSplitOverRequestsThatEachFitOneFrame)
{
    for (const std::size_t count : {1u, 900u, 2'500u}) {
        SCOPED_TRACE(count);
        const auto all = distinctChecksums(count);

        const auto messages = Limits::imagesNeededMessages(all);

        // Joining the parts in message order shows that splitting neither loses, repeats nor
        // reorders a checksum.
        std::vector<std::string> joined;
        for (const auto& message : messages) {
            EXPECT_EQ(message.kind, LocalCollectionSyncMessageKind::collectionImagesNeeded);
            EXPECT_LE(encodedSize(message), PeerLinkProtocol::jsonBodyLimit);
            joined.insert(joined.end(), message.imagesNeeded->hashes.begin(), message.imagesNeeded->hashes.end());
        }
        EXPECT_EQ(joined, all);
        // At 67 bytes an entry, 900 checksums take about 60,300 bytes and still fit one frame,
        // while 2,500 take about 167,500 and need three.
        EXPECT_EQ(messages.size(), count == 2'500 ? 3u : 1u);
    }
    EXPECT_TRUE(Limits::imagesNeededMessages({}).empty());
}

} // namespace
} // namespace tessavane
