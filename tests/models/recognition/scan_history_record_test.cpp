/*
 * Covers what is kept of a scan: the history record, its ranked candidate records, the image
 * retention setting and the errors of the scan pipeline. Records are compared and hashed by value,
 * with unset fields distinct from zero. Candidate records are derived from recognition candidates,
 * taking their rank from the list position and their scores under partly different names.
 * Retention settings and errors are checked through their exact texts.
 */
#include "models/recognition/scan_history_record.h"
#include "models/recognition/scan_image_retention.h"
#include "models/recognition/scan_pipeline_error.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Notes and the confirmation time stay unset, so the tests can add them and expect a different
// record.
ScanHistoryRecord storedScanRecord()
{
    return {.id = ScanID("scan-1"),
            .cardID = CardID("sv1-25"),
            .originalImageID = ImageID("image-1"),
            .ocrText = "Pikachu",
            .confidence = 0.8,
            .topScore = 0.75,
            .recognitionStatus = RecognitionStatus::identified,
            .recognitionVersion = "visual-v1",
            .visualAlgorithmVersion = "vision-featureprint.1",
            .finalConfidence = 0.8,
            .candidateMargin = 0.2,
            .createdAt = Timestamp(std::chrono::seconds(1'700'000'000))};
}

TEST(ScanHistoryRecordTest, EveryFieldTakesPartInEqualityAndHash)
{
    const auto record = storedScanRecord();
    const auto hash = [](const ScanHistoryRecord& value) { return std::hash<ScanHistoryRecord>{}(value); };
    EXPECT_EQ(hash(record), hash(storedScanRecord()));

    auto noted = record;
    noted.notes = "recognition-enrich";
    EXPECT_NE(noted, record);
    EXPECT_NE(hash(noted), hash(record));

    auto confirmed = record;
    // The confirmation time repeats createdAt on purpose. A present time must differ from an
    // absent one even when it matches another field of the record.
    confirmed.confirmedAt = record.createdAt;
    EXPECT_NE(confirmed, record);
    EXPECT_NE(hash(confirmed), hash(record));

    auto signedZero = record;
    // The two zeros compare equal although their bits differ, so they must hash alike as well.
    signedZero.candidateMargin = -0.0;
    auto zero = record;
    zero.candidateMargin = 0.0;
    EXPECT_EQ(signedZero, zero);
    EXPECT_EQ(hash(signedZero), hash(zero));
}

TEST(ScanHistoryRecordTest, CandidateRecordsCompareAndHashOverTheirScores)
{
    const ScanCandidateRecord record{.scanID = ScanID("scan-1"),
                                     .cardID = CardID("sv1-25"),
                                     .rank = 1,
                                     .score = 0.8,
                                     .finalScore = 0.8,
                                     .createdAt = Timestamp(std::chrono::seconds(1'700'000'000))};
    const auto hash = [](const ScanCandidateRecord& value) { return std::hash<ScanCandidateRecord>{}(value); };
    auto second = record;
    second.rank = 2;
    EXPECT_NE(second, record);
    EXPECT_NE(hash(second), hash(record));
    auto visual = record;
    // The sample has no visual score. A score of 0.0 says that a comparison was made and found
    // nothing alike, so it must not equal a missing one.
    visual.visualScore = 0.0;
    EXPECT_NE(visual, record);
    EXPECT_NE(hash(visual), hash(record));
}

TEST(ScanHistoryRecordTest, CandidateRecordsFollowTheResultOrder)
{
    const Timestamp now(std::chrono::seconds(1'700'000'000));
    std::vector<CardRecognitionCandidate> candidates(3);
    // This candidate has its scores filled in to expose a mistake in copying. Several change their
    // name on the way: collectorNumberScore becomes numberScore, textScore becomes otherScore,
    // perceptualHashScore becomes phashScore, and artworkRegionScore becomes artworkScore. The
    // edition region score of 0.1 has no counterpart in the record expected below.
    candidates[0] = {.cardID = CardID("a"),
                     .score = 0.9,
                     .nameScore = 1,
                     .collectorNumberScore = 0.7,
                     .hpScore = 1,
                     .regulationScore = 1,
                     .setScore = 1,
                     .textScore = 0.5,
                     .visualScore = 0.8,
                     .finalScore = 0.85,
                     .perceptualHashScore = 0.6,
                     .featurePrintScore = 0.7,
                     .artworkRegionScore = 0.9,
                     .headerRegionScore = 0.4,
                     .footerRegionScore = 0.3,
                     .symbolRegionScore = 0.2,
                     .editionRegionScore = 0.1};
    candidates[1] = {.cardID = CardID("b"), .score = 0.5, .finalScore = 0.5};
    candidates[2] = {.cardID = CardID("c"), .score = 0.2, .finalScore = 0.0};

    // The list is expected in its final order already. Ranks start at one, so the candidate at
    // index 0 gets rank 1 and the one at index 2 gets rank 3.
    const auto records = ScanCandidateRecord::fromCandidates(ScanID("scan-1"), candidates, now);
    // The size is asserted first because the following lines index into the list.
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0], (ScanCandidateRecord{.scanID = ScanID("scan-1"),
                                               .cardID = CardID("a"),
                                               .rank = 1,
                                               .score = 0.9,
                                               .nameScore = 1,
                                               .numberScore = 0.7,
                                               .hpScore = 1,
                                               .setScore = 1,
                                               .regulationScore = 1,
                                               .otherScore = 0.5,
                                               .visualScore = 0.8,
                                               .finalScore = 0.85,
                                               .phashScore = 0.6,
                                               .featurePrintScore = 0.7,
                                               .artworkScore = 0.9,
                                               .headerScore = 0.4,
                                               .footerScore = 0.3,
                                               .symbolScore = 0.2,
                                               .createdAt = now}));
    EXPECT_EQ(records[1].cardID, CardID("b"));
    EXPECT_EQ(records[1].rank, 2);
    EXPECT_EQ(records[2].rank, 3);
    // A score the candidate did not have stays absent in the record, while a final score of 0.0 is
    // carried over as a real value.
    EXPECT_EQ(records[2].visualScore, std::nullopt);
    EXPECT_EQ(records[2].finalScore, 0.0);
}

// Lookup is case-sensitive: "Never" is refused although "never" is a valid text. The list order is
// part of the contract checked here, so inserting or moving a setting means changing these lines
// too.
TEST(ScanHistoryRecordTest, RetentionTextsMatchExactlyInCaseOrder)
{
    EXPECT_EQ(scanImageRetentionFromString("unidentifiedOnly"), ScanImageRetention::unidentifiedOnly);
    EXPECT_EQ(scanImageRetentionFromString("UnidentifiedOnly"), std::nullopt);
    EXPECT_EQ(scanImageRetentionFromString("Never"), std::nullopt);
    const auto& cases = allScanImageRetentions();
    ASSERT_EQ(cases.size(), 4U);
    EXPECT_EQ(toString(cases[0]), "always");
    EXPECT_EQ(toString(cases[1]), "confirmedOnly");
    EXPECT_EQ(toString(cases[2]), "unidentifiedOnly");
    EXPECT_EQ(toString(cases[3]), "never");
}

TEST(ScanHistoryRecordTest, PipelineErrorsDescribeThemselves)
{
    // The timeout message includes the stage name it was created with, so the text passed in must
    // be readable to whoever sees the error.
    EXPECT_EQ(ScanPipelineError::timedOut("recognition-enrich").errorDescription(),
              "Card recognition did not complete during recognition-enrich.");
    // what() gives a C string, so the characters are compared here and not the pointers.
    EXPECT_STREQ(ScanPipelineError::imageInvalid().what(), "The card image could not be processed.");
    EXPECT_EQ(ScanPipelineError::catalogUnavailable().errorDescription(),
              "Card recognition is not available until the reference catalog is loaded.");
    EXPECT_EQ(ScanPipelineError::captureInFlight().errorDescription(), "A scan is already being saved.");
    // Two timeouts are equal when they name the same stage, and the kind of error alone is not
    // enough.
    EXPECT_EQ(ScanPipelineError::timedOut("a"), ScanPipelineError::timedOut("a"));
    EXPECT_FALSE(ScanPipelineError::timedOut("a") == ScanPipelineError::timedOut("b"));
}

} // namespace
} // namespace tessavane
