/*
 * Checks the limits applied to an announced batch or image. A table entry supplies plain values
 * for a begin payload, and the refusal function answers with the name of the offending field, or
 * with nothing when the announcement is acceptable. The refused entries break one field at a time,
 * so the expected name does not depend on the order of the checks.
 */
#include "domain/models/collection_sync/local_collection_sync_limits.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Limits = LocalCollectionSyncLimits;

// Holds 64 lowercase hex digits. The batch cases show that uppercase letters, 63 digits or a g in
// last place are refused.
const std::string checksum(64, 'a');

TEST(LocalCollectionSyncLimitsTest, AnnouncedBatchesAreBoundedBeforeAnythingIsRead)
{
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

// Unlike a batch, which may announce 0 bytes, an image must have at least 1. Both maximums are
// inclusive: the limit itself passes and one byte more is refused.
TEST(LocalCollectionSyncLimitsTest, AnnouncedImagesAreBoundedAndStayInThePersonalFolders)
{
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

} // namespace
} // namespace tessavane
