/*
 * Checks what the service reads back from stored scans: the queue of unfinished ones, a
 * recognition result rebuilt from its rows, and the card a scan was committed to. Rows are
 * inserted with SQL and not through the service, which allows states such as a broken draft or a
 * candidate whose card is gone. The fixed values in the two insert helpers return in the
 * expectations, so both have to change together. Foreign keys are switched off only around the
 * inserts that would break them.
 */
#include "services/scanning/scan_persistence_fixture.h"

namespace tessavane {
namespace {

using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::pikachuBase;
using testing::CatalogFixtureKeys::raichu;

class ScanPersistenceReadsTest : public testing::ScanPersistenceFixture {
public:
    // Each row gets confidence 0.4 and the text "Raichu 90", which the fallback checks below
    // expect. An argument left out is stored as NULL, meaning no draft or no linked copy.
    void insertScan(const std::string& id, const std::string& createdAt, const std::string& status,
                    const std::optional<std::string>& draft = std::nullopt,
                    const std::optional<std::string>& item = std::nullopt)
    {
        database->run("INSERT INTO scan_history (id, created_at, recognition_status, recognition_version, "
                      "parsed_metadata_json, collection_item_id, confidence, ocr_text) "
                      "VALUES (?, ?, ?, 'metadata-v1', ?, ?, 0.4, 'Raichu 90');",
                      bindValues(id, createdAt, status, draft, item));
    }
    // The partial scores are fixed and all different, so a column read into the wrong field would
    // show. Without a final score the column stays NULL.
    void insertCandidate(const std::string& scan, const std::string& card, std::int64_t rank, double score,
                         std::optional<double> finalScore)
    {
        database->run("INSERT INTO scan_candidates (scan_id, card_id, rank, score, name_score, number_score, "
                      "hp_score, set_score, regulation_score, other_score, created_at, final_score) "
                      "VALUES (?, ?, ?, ?, 0.5, 0.4, 0.3, 0.2, 0.1, 0.05, '2026-01-01T00:00:00.000Z', ?);",
                      bindValues(scan, card, rank, score, finalScore));
    }
};

TEST_F(ScanPersistenceReadsTest, PendingQueueListsUnfinishedScansNewestFirstWithCountsAndStates)
{
    EXPECT_TRUE(service.pendingQueue().empty());
    // The dates set the expected order, and this oldest row is inserted first, so plain insertion
    // order would fail the test.
    insertScan("old", "2026-01-01T00:00:00.000Z", "identified", R"({"classificationOutcome":"autoMatch"})");
    insertScan("confirmed", "2026-01-02T00:00:00.000Z", "confirmed");
    insertScan("cancelled", "2026-01-03T00:00:00.000Z", "cancelled");
    // An unreadable draft must not drop the scan or throw. It is listed by its status alone.
    insertScan("broken-draft", "2026-01-04T00:00:00.000Z", "identified", "{not json");
    insertScan("new", "2026-01-05T00:00:00.000Z", "unidentified", R"({"classificationOutcome":"needsReview"})");
    // Two candidates outweigh the autoMatch in the draft: the scan is shown as having multiple
    // matches.
    insertCandidate("old", charizard, 1, 0.9, 0.8);
    insertCandidate("old", raichu, 2, 0.5, std::nullopt);

    std::vector<std::tuple<std::string, std::int64_t, ScanQueueDisplayState>> listed;
    for (const auto& item : service.pendingQueue()) {
        listed.emplace_back(item.record.id.rawValue(), item.candidateCount, item.displayState);
    }
    using State = ScanQueueDisplayState;
    EXPECT_EQ(listed, (std::vector<std::tuple<std::string, std::int64_t, State>>{
                          {"new", 0, State::needsReview},
                          {"broken-draft", 0, State::matchFound},
                          {"old", 2, State::multipleMatches},
                      }));
    // The argument limits the length of the list: three scans are waiting and one is returned.
    EXPECT_EQ(service.pendingQueue(1).size(), 1u);
}

TEST_F(ScanPersistenceReadsTest, ReconstructionRebuildsCandidatesFromStoredScoresAndTheCatalog)
{
    insertScan("scan", "2026-01-01T00:00:00.000Z", "identified");
    // With no final score, the plain score of 0.9 stands in, both as the final score and as the
    // confidence.
    insertCandidate("scan", raichu, 1, 0.9, std::nullopt);
    // A card that left the catalog since.
    database->execute("PRAGMA foreign_keys = OFF;");
    // The row can only be inserted while foreign keys are off, as no such card exists.
    insertCandidate("scan", "card.gone", 2, 0.8, 0.7);
    database->execute("PRAGMA foreign_keys = ON;");
    insertCandidate("scan", pikachuBase, 3, 0.6, 0.5);
    const auto rebuilt = service.reconstructResult(*stored(ScanID("scan")), false);
    ASSERT_TRUE(rebuilt.has_value());
    // Three rows were stored, but the one at rank 2 has no card to describe it and is left out.
    // The candidate at rank 3 therefore moves up to index 1.
    ASSERT_EQ(rebuilt->candidates.size(), 2u);
    const auto& first = rebuilt->candidates[0];
    EXPECT_EQ(first.cardID, CardID(raichu));
    EXPECT_EQ(first.cardName, "Raichu");
    EXPECT_EQ(first.finalScore, 0.9);
    EXPECT_EQ(first.confidence, 0.9);
    // Comes from the number_score column, and the text score below from other_score.
    EXPECT_EQ(first.collectorNumberScore, 0.4);
    EXPECT_EQ(first.textScore, 0.05);
    EXPECT_EQ(first.primaryTypeCode, "electric");
    EXPECT_EQ(rebuilt->candidates[1].cardID, CardID(pikachuBase));
    EXPECT_EQ(rebuilt->candidates[1].finalScore, 0.5);

    // Without a draft or OCR JSON: the fallbacks.
    EXPECT_EQ(rebuilt->matchCategory, RecognitionMatchCategory::none);
    EXPECT_EQ(rebuilt->lookupConfidence, ScanLookupConfidence::unresolved);
    EXPECT_EQ(rebuilt->classificationOutcome, ScanClassificationOutcome::needsReview);
    EXPECT_FALSE(rebuilt->onlineLookupUnavailable);
    EXPECT_TRUE(rebuilt->warnings.empty());
    EXPECT_TRUE(rebuilt->ocr.observations.empty());
    EXPECT_EQ(rebuilt->ocr.combinedText, "Raichu 90");
    // With no OCR JSON stored, the confidence of the scan row is used for the text as well.
    EXPECT_EQ(rebuilt->ocr.averageConfidence, 0.4);
    EXPECT_EQ(rebuilt->scannedMetadata.rawText, "Raichu 90");
    EXPECT_FALSE(rebuilt->scannedMetadata.title.has_value());
    EXPECT_EQ(rebuilt->confidence, 0.4);
    // Image bytes were not asked for, so the picture stays empty and the result is still returned.
    EXPECT_EQ(rebuilt->normalizedImage.width, 0);
    EXPECT_TRUE(rebuilt->normalizedImage.originalData.empty());
}

TEST_F(ScanPersistenceReadsTest, ReconstructionWithImageBytesNeedsTheOriginal)
{
    insertScan("scan", "2026-01-01T00:00:00.000Z", "identified");
    const auto record = *stored(ScanID("scan"));
    // Asking for bytes turns a missing original into no result at all, where the same call without
    // bytes would succeed.
    EXPECT_FALSE(service.reconstructResult(record, true).has_value());

    const auto original = jpeg(120, 168);
    writeScanFile(record.id, "original.jpg", std::string(original.begin(), original.end()));
    // No normalized file exists yet, so the original takes its place, and the width of 120 is that
    // of the original picture.
    const auto standIn = service.reconstructResult(record, true);
    ASSERT_TRUE(standIn.has_value());
    EXPECT_EQ(standIn->normalizedImage.normalizedData, original);
    EXPECT_EQ(standIn->normalizedImage.width, 120);

    // A normalized file that is present but cannot be decoded is not replaced by the original: the
    // whole reconstruction gives nothing.
    writeScanFile(record.id, "normalized.jpg", "not an image");
    EXPECT_FALSE(service.reconstructResult(record, true).has_value());
    std::filesystem::remove(scanFile(record.id, "original.jpg"));
    EXPECT_FALSE(service.reconstructResult(record, true).has_value()) << "no original, even with a normalized file";
}

TEST_F(ScanPersistenceReadsTest, CommittedAssignmentComesFromTheRowOrTheLinkedCopy)
{
    // The row has a linked copy but no confirmed card of its own, so the card has to be found
    // through the copy.
    insertScan("linked", "2026-01-01T00:00:00.000Z", "identified", std::nullopt, "item-pikachu-1");
    // Sync can bring a scan whose copy is not (yet) here.
    database->execute("PRAGMA foreign_keys = OFF;");
    insertScan("unknown-copy", "2026-01-02T00:00:00.000Z", "identified", std::nullopt, "item-missing");
    database->execute("PRAGMA foreign_keys = ON;");
    const auto linked = service.committedAssignment(*stored(ScanID("linked")));
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->cardID, CardID(pikachuBase));
    EXPECT_EQ(linked->selectedCardID, CardID(pikachuBase));
    // A link whose copy cannot be found is no assignment, so nothing is guessed from the
    // identifier.
    EXPECT_FALSE(service.committedAssignment(*stored(ScanID("unknown-copy"))).has_value());

    auto record = *stored(ScanID("linked"));
    // Writes the assignment into the scan's own row and returns the record as stored, now
    // confirmed.
    const auto written = service.reapplyCommittedAssignment(record, *linked);
    EXPECT_EQ(written.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(stored(record.id), written);
    EXPECT_EQ(service.committedAssignment(written), linked);

    // A row that already carries it is returned as it is, and nothing is written.
    database->execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON scan_history BEGIN SELECT RAISE(ABORT, 'x'); "
                      "END;");
    // The trigger aborts any update of the table, so even a write of identical values would
    // surface as an error here.
    EXPECT_EQ(service.reapplyCommittedAssignment(written, *linked), written);
}

} // namespace
} // namespace tessavane
