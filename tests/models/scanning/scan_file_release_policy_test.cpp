/*
 * Checks which image files of a scan may be deleted once it ends, and which are kept while it is
 * still in work. The first test crosses every listed outcome with the four retention settings. The
 * second covers pending images by recognition status.
 */
#include "models/scanning/scan_file_release_policy.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// True means the file is removed. An added card keeps its original under always and confirmedOnly,
// while an incremented quantity keeps it under always alone. Failure is the one row that keeps the
// normalized image.
TEST(ScanFileReleasePolicyTest, OriginalByDispositionAndRetentionDerivedByDispositionAlone)
{
    using D = ScanCommitDisposition;
    // removeOriginal under always, confirmedOnly, unidentifiedOnly, never; then normalized, recognition, debug.
    const std::tuple<D, std::array<bool, 4>, std::array<bool, 3>> rows[] = {
        {D::quantityIncremented, {false, true, true, true}, {true, true, true}},
        {D::collectionCardAdded, {false, false, true, true}, {true, true, true}},
        {D::removed, {true, true, true, true}, {true, true, true}},
        {D::cancelled, {true, true, true, true}, {true, true, true}},
        {D::retry, {false, false, false, false}, {true, true, true}},
        {D::imageReplaced, {false, false, false, false}, {true, true, true}},
        {D::failed, {false, false, false, false}, {false, true, true}},
    };
    for (const auto& [disposition, original, derived] : rows) {
        for (std::size_t index = 0; index < 4; ++index) {
            // The columns of the table rely on the order of this list, so reordering the
            // retentions would compare the wrong cells.
            const auto retention = allScanImageRetentions()[index];
            const auto plan = ScanFileReleasePolicy::plan(disposition, retention);
            // Filled by position: the original first, then normalized, recognition and debug.
            const ScanFileReleasePlan expected{original[index], derived[0], derived[1], derived[2]};
            EXPECT_EQ(plan, expected) << toString(disposition) << " " << toString(retention);
        }
    }
}

TEST(ScanFileReleasePolicyTest, ScansInWorkKeepTheirImagesUnderEveryRetention)
{
    for (const auto retention : allScanImageRetentions()) {
        for (const auto status :
             {RecognitionStatus::processing, RecognitionStatus::identified, RecognitionStatus::rejected,
              RecognitionStatus::pendingEnrichment, RecognitionStatus::unidentified}) {
            // Holds even for the retention that never keeps images.
            EXPECT_TRUE(ScanFileReleasePolicy::shouldRetainPendingImages(status, retention));
        }
        // Finished scans follow the setting: cancelled ones keep images only under always,
        // confirmed ones under confirmedOnly too.
        EXPECT_EQ(ScanFileReleasePolicy::shouldRetainPendingImages(RecognitionStatus::cancelled, retention),
                  retention == ScanImageRetention::always);
        EXPECT_EQ(ScanFileReleasePolicy::shouldRetainPendingImages(RecognitionStatus::confirmed, retention),
                  retention == ScanImageRetention::always || retention == ScanImageRetention::confirmedOnly);
    }
}

TEST(ScanCommitDispositionTest, CodedAsTheCaseName)
{
    EXPECT_EQ(toString(ScanCommitDisposition::quantityIncremented), "quantityIncremented");
    EXPECT_EQ(scanCommitDispositionFromString("imageReplaced"), ScanCommitDisposition::imageReplaced);
    // Parsing is case-sensitive, so the capitalized word is unknown.
    EXPECT_FALSE(scanCommitDispositionFromString("Retry").has_value());
}

} // namespace
} // namespace tessavane
