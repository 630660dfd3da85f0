/*
 * Checks what ScanPersistenceService leaves in the database and in a scan's image folder when a
 * scan is begun, completed, failed, given a match choice, given a new original, saved after
 * extraction or recovered. Most tests open a row with beginScan, hand the returned record to the
 * next service call and compare the answer with stored(), the same row read back from the
 * database. The record is the caller's own copy, so a test can edit its fields before passing it
 * on without touching the row. Failures in the middle of a write are forced with SQLite triggers,
 * and image files are checked separately from the rows that name them.
 */
#include "foundation/text/text_folding.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/recognition/visual/perceptual_hash.h"
#include "services/scanning/scan_persistence_fixture.h"
#include "support/captured_log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessavane {
namespace {

using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::pikachuBase;
using testing::CatalogFixtureKeys::raichu;

class ScanPersistenceRowsTest : public testing::ScanPersistenceFixture {
protected:
    ScanHistoryRecord opened() { return service.beginScan(jpeg(400, 560)); }
    // Inserting a candidate of this card fails, like a full disk in the middle of the write.
    void failCandidateInsertsOf(const std::string& card)
    {
        // RAISE(ABORT) undoes just the failing statement, so anything written earlier in the same
        // operation disappears only if the service rolls its transaction back. The card id is
        // spliced into the SQL text and must not contain a single quote. The trigger name is
        // fixed, so a second call on the same database would fail.
        database->execute("CREATE TRIGGER refuse_candidate BEFORE INSERT ON scan_candidates WHEN NEW.card_id = '" +
                          card + "' BEGIN SELECT RAISE(ABORT, 'candidate refused'); END;");
    }
};

TEST_F(ScanPersistenceRowsTest, EmptyImageDataFailsWithoutFolderOrRow)
{
    // A plain try block is used because both the kind and the message are checked. FAIL() returns
    // from the test, so a missing exception also skips the checks below.
    try {
        service.beginScan({});
        FAIL() << "expected imageInvalid";
    } catch (const ScanPipelineError& error) {
        EXPECT_EQ(error.kind(), ScanPipelineError::Kind::imageInvalid);
        EXPECT_STREQ(error.what(), "The card image could not be processed.");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_history;"), 0);
    // The input is refused before any directory is made. Compare the failed insert further down,
    // where Images/Scans exists but has been emptied.
    EXPECT_FALSE(std::filesystem::exists(root() / "Images/Scans"));
}

TEST_F(ScanPersistenceRowsTest, AFreshScanReadsBackInProcessingWithItsReencodedOriginalOnly)
{
    const auto record = service.beginScan(jpeg(3000, 4000));
    const auto back = stored(record.id);
    ASSERT_TRUE(back.has_value());
    // The whole record is compared, so each value beginScan returns, times included, must survive
    // the trip through its column unchanged.
    EXPECT_EQ(*back, record);
    // 36 characters is the length of a hyphenated UUID. The next check compares the id with its
    // lowercased self, which fails as soon as it holds one capital letter.
    EXPECT_EQ(record.id.rawValue().size(), 36u);
    EXPECT_EQ(record.id.rawValue(), Text::asciiLowercased(record.id.rawValue()));
    EXPECT_EQ(back->recognitionStatus, RecognitionStatus::processing);
    EXPECT_EQ(back->recognitionVersion, "metadata-v1");
    EXPECT_EQ(back->confidence, 0.0);
    EXPECT_EQ(back->finalConfidence, 0.0);
    // The score and the margin are optionals, so this asks for absent values. A stored 0.0 would
    // count as present and fail, unlike confidence above, which is expected to be a real zero.
    EXPECT_FALSE(back->topScore || back->candidateMargin || back->wasCorrected);
    // The image id is derived from the scan id, so it stays the same when the original is written
    // again for the same scan.
    EXPECT_EQ(back->originalImageID, ImageID(record.id.rawValue() + ".scanOriginal"));
    EXPECT_FALSE(back->normalizedImageID || back->recognitionImageID);
    // This query reads the flag itself and not a number of rows. It works because the table holds
    // a single scan here.
    EXPECT_EQ(count("SELECT is_unidentified FROM scan_history;"), 0);
    EXPECT_TRUE(storedCandidates(record.id).empty());

    const auto size = ImageCacheManager::dimensions(
        *imageCache->localImageData(*ScanPersistenceService::scanFileRelativePath(record.id, "original.jpg")));
    // The 3:4 shape is kept while the photo shrinks: 1575 / 4000 = 0.39375, and 3000 * 0.39375 =
    // 1181.25, which is cut to 1181.
    EXPECT_EQ(size, (std::pair{1181, 1575}));
    // The image row must describe the re-encoded file, so it carries 1181 by 1575 and not the 3000
    // by 4000 that was passed in.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_images WHERE kind = 'scanOriginal' AND provider = 'local' AND "
                    "mime_type = 'image/jpeg' AND width = 1181 AND height = 1575;"),
              1);
}

TEST_F(ScanPersistenceRowsTest, AFailedInsertLeavesNeitherOriginalNorFolder)
{
    // Without a WHEN clause the trigger refuses each insert into scan_history, which makes
    // beginScan fail after it has already written to disk.
    database->execute("CREATE TRIGGER refuse_scan BEFORE INSERT ON scan_history BEGIN SELECT RAISE(ABORT, 'full'); "
                      "END;");
    EXPECT_ANY_THROW(service.beginScan(jpeg(100, 140)));
    // is_empty throws for a missing directory, so this also proves that Images/Scans was created.
    // The scan's own folder inside it must be gone again, otherwise a file without a row would
    // stay behind.
    EXPECT_TRUE(std::filesystem::is_empty(root() / "Images/Scans"));
}

TEST_F(ScanPersistenceRowsTest, CompletionRecordsPredictionAndCorrection)
{
    // The first two fields are passed to completeScan, the last two are what the finished record
    // must say.
    struct Case {
        std::optional<CardID> predicted;
        std::optional<CardID> confirmed;
        std::optional<CardID> corrected;
        bool wasCorrected;
    };
    const CardID a(charizard);
    const CardID b(raichu);
    // correctedCardID is set when the confirmed card differs from the predicted one, and a missing
    // prediction counts as different. wasCorrected also needs a prediction to have been passed:
    // nothing predicted and b confirmed gives a corrected card of b but wasCorrected false.
    const Case cases[] = {{a, b, b, true}, {a, a, {}, false}, {{}, b, b, false}, {{}, {}, {}, false}};
    for (const auto& testCase : cases) {
        const auto record = opened();
        const auto done = service.completeScan(record, result({candidate(charizard, 0.9)}),
                                               RecognitionStatus::identified, testCase.predicted, testCase.confirmed,
                                               std::nullopt, ScanOriginalWritePolicy::preserveExisting);
        // Completion returns the record as it was stored, so the caller can go on with it without
        // reading the row again.
        EXPECT_EQ(stored(record.id), done);
        EXPECT_EQ(done.cardID, testCase.confirmed);
        EXPECT_EQ(done.selectedCardID, testCase.confirmed);
        EXPECT_EQ(done.correctedCardID, testCase.corrected);
        EXPECT_EQ(done.wasCorrected, testCase.wasCorrected);
        // Without a passed prediction the top candidate, charizard, is recorded as the initial
        // one. That fallback does not feed wasCorrected: the third case ends with charizard
        // predicted, raichu confirmed and wasCorrected still false.
        EXPECT_EQ(done.initialPredictedCardID, testCase.predicted ? testCase.predicted : a);
    }
}

TEST_F(ScanPersistenceRowsTest, CompletionStoresScoresDraftRanksAndARun)
{
    auto recognised = result({candidate(pikachuBase, 0.9), candidate(raichu, 0.6), candidate(charizard, 0.3)});
    recognised.failureReason = ScanFailureReason::ocrWeak;
    recognised.classificationOutcome = ScanClassificationOutcome::needsReview;
    auto record = opened();
    // Set on the passed record to show that a failure reason replaces older notes and is not
    // appended to them.
    record.notes = "earlier";
    const auto done = service.completeScan(record, recognised, RecognitionStatus::confirmed, CardID(pikachuBase),
                                           std::nullopt, std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    EXPECT_EQ(done.notes, "reason:ocrWeak");
    EXPECT_EQ(done.topScore, 0.9);
    // The margin is not worked out from the candidate scores, since 0.9 - 0.6 would give 0.3 and
    // not 0.25.
    EXPECT_EQ(done.candidateMargin, 0.25);
    EXPECT_EQ(done.ocrText, "Pikachu 60 HP");
    // The confirmed status alone fills the time: no confirmed card was passed to this completion.
    ASSERT_TRUE(done.confirmedAt.has_value());
    const auto draft = PersistedScanDraft::decode(*done.parsedMetadataJSON);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->classificationOutcome, ScanClassificationOutcome::needsReview);
    // The hash is stored as text, 64 bits written as 16 hexadecimal digits. The pointer access
    // relies on the draft holding a hash, which needs normalized image bytes that can be decoded.
    EXPECT_EQ(draft->perceptualHash->size(), 16u);
    std::vector<std::pair<std::string, std::int64_t>> ranks;
    // Ranks count from 1 in the order of the result, so the best candidate is 1 and not 0.
    for (const auto& row : storedCandidates(record.id)) {
        ranks.emplace_back(row.cardID.rawValue(), row.rank);
    }
    EXPECT_EQ(ranks,
              (std::vector<std::pair<std::string, std::int64_t>>{{pikachuBase, 1}, {raichu, 2}, {charizard, 3}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM recognition_runs;"), 1);
    // The run has candidate rows of its own, apart from scan_candidates, so both tables receive
    // the three cards.
    EXPECT_EQ(count("SELECT COUNT(*) FROM recognition_run_candidates;"), 3);

    // A later completion without candidates clears them, the score and the prediction.
    const auto again = service.completeScan(done, result(), RecognitionStatus::unidentified, std::nullopt, std::nullopt,
                                            std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    // The record passed in still carried a top score of 0.9, a predicted pikachuBase and a
    // confirmation time. All three must be dropped, not carried over from the earlier completion.
    EXPECT_FALSE(again.topScore || again.initialPredictedCardID || again.confirmedAt);
    EXPECT_EQ(again.notes, "reason:ocrWeak") << "a result without a reason keeps the notes";
    EXPECT_TRUE(storedCandidates(record.id).empty());
    // The flag column follows the status: 0 while the scan was in processing, 1 now that it is
    // unidentified.
    EXPECT_EQ(count("SELECT is_unidentified FROM scan_history;"), 1);
}

TEST_F(ScanPersistenceRowsTest, ARepeatedCardStoresOneCandidateRowTheBestRanked)
{
    const auto record = opened();
    // Raichu appears first and third. The first entry wins, so its row keeps 0.9 and the 0.4 is
    // dropped.
    service.completeScan(record, result({candidate(raichu, 0.9), candidate(charizard, 0.7), candidate(raichu, 0.4)}),
                         RecognitionStatus::identified, std::nullopt, std::nullopt, std::nullopt,
                         ScanOriginalWritePolicy::preserveExisting);
    const auto rows = storedCandidates(record.id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cardID, CardID(raichu));
    EXPECT_EQ(rows[0].score, 0.9);
    // The repeated entry was the last one, so leaving it out gives ranks 1 and 2 without a gap.
    EXPECT_EQ(rows[1].rank, 2);
    // The repeat is left out of the recognition run as well, not just out of the scan's own
    // candidates.
    EXPECT_EQ(count("SELECT COUNT(*) FROM recognition_run_candidates;"), 2);
}

TEST_F(ScanPersistenceRowsTest, AFailedCandidateReplacementLeavesRowAndCandidatesAsTheyWere)
{
    const auto record = opened();
    const auto first =
        service.completeScan(record, result({candidate(charizard, 0.8)}), RecognitionStatus::identified, std::nullopt,
                             std::nullopt, std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    // Installed after the first completion, so charizard is already stored. The next result lists
    // raichu second, so the failure can strike after the old candidates were removed and
    // pikachuBase was inserted, and all of that has to be undone together.
    failCandidateInsertsOf(raichu);
    EXPECT_ANY_THROW(service.completeScan(first, result({candidate(pikachuBase, 0.9), candidate(raichu, 0.5)}),
                                          RecognitionStatus::confirmed, std::nullopt, CardID(pikachuBase), std::nullopt,
                                          ScanOriginalWritePolicy::preserveExisting));
    // The refused completion asked for confirmed with pikachuBase. Equality with the first record
    // shows that neither the status nor the card reached the row, so row and candidates change
    // together or not at all.
    EXPECT_EQ(stored(record.id), first);
    const auto rows = storedCandidates(record.id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cardID, CardID(charizard));
}

TEST_F(ScanPersistenceRowsTest, ImagesAtCompletionFollowStatusAndRetention)
{
    // kept is the expected fate of all three image files and of the ids that name them.
    struct Case {
        ScanImageRetention retention;
        RecognitionStatus status;
        bool kept;
    };
    // An identified scan keeps its images even under never, while confirmed and cancelled scans
    // are subject to the setting. confirmedOnly separates those two, and always keeps the images
    // of a cancelled scan too.
    const Case cases[] = {
        {ScanImageRetention::never, RecognitionStatus::identified, true},
        {ScanImageRetention::never, RecognitionStatus::confirmed, false},
        {ScanImageRetention::never, RecognitionStatus::cancelled, false},
        {ScanImageRetention::confirmedOnly, RecognitionStatus::confirmed, true},
        {ScanImageRetention::confirmedOnly, RecognitionStatus::cancelled, false},
        {ScanImageRetention::always, RecognitionStatus::cancelled, true},
    };
    for (const auto& testCase : cases) {
        // Set before the scan is opened, so the original has to be written under never as well.
        // The first case would otherwise find no original.jpg after completion.
        setRetention(testCase.retention);
        const auto record = opened();
        const auto done = service.completeScan(record, result(), testCase.status, std::nullopt, std::nullopt,
                                               std::nullopt, ScanOriginalWritePolicy::preserveExisting);
        const auto label = std::string(toString(testCase.retention)) + " " + std::string(toString(testCase.status));
        for (const auto* name : {"original.jpg", "normalized.jpg", "recognition.jpg"}) {
            EXPECT_EQ(hasScanFile(record.id, name), testCase.kept) << label << " " << name;
        }
        // An id has to go together with its file. A row that kept the id of a removed image would
        // point at nothing.
        EXPECT_EQ(done.normalizedImageID.has_value(), testCase.kept) << label;
        EXPECT_EQ(done.originalImageID.has_value(), testCase.kept) << label;
    }
}

TEST_F(ScanPersistenceRowsTest, UnreadableSettingsKeepTheImagesOfACompletion)
{
    const auto record = opened();
    // The settings are broken after the scan is opened, so it is the completion that meets them
    // unreadable.
    breakSettings();
    // The log has to be captured before completeScan runs, or the message searched for below would
    // be missed.
    const testing::CapturedLog log;
    // Confirmed is a status whose images never would drop. Keeping them here shows that a setting
    // which cannot be read neither deletes images nor fails the completion.
    const auto done = service.completeScan(record, result(), RecognitionStatus::confirmed, std::nullopt, std::nullopt,
                                           std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    EXPECT_TRUE(hasScanFile(record.id, "original.jpg"));
    EXPECT_EQ(done.originalImageID, record.originalImageID);
    const auto messages = log.messages();
    EXPECT_NE(
        std::find_if(messages.begin(), messages.end(),
                     [](const auto& message) { return message.find("retention unreadable") != std::string::npos; }),
        messages.end());
}

TEST_F(ScanPersistenceRowsTest, WritePolicyDecidesWhetherTheOriginalIsRewritten)
{
    const auto record = opened();
    // The bytes are read before the first completion, so both policies are compared with what
    // beginScan wrote.
    const auto before = testing::readFile(scanFile(record.id, "original.jpg"));
    service.completeScan(record, result(), RecognitionStatus::identified, std::nullopt, std::nullopt, std::nullopt,
                         ScanOriginalWritePolicy::preserveExisting);
    EXPECT_EQ(testing::readFile(scanFile(record.id, "original.jpg")), before);
    // The record from beginScan is passed a second time, so the two completions differ in nothing
    // but the write policy.
    service.completeScan(record, result(), RecognitionStatus::identified, std::nullopt, std::nullopt, std::nullopt,
                         ScanOriginalWritePolicy::replaceWithProcessed);
    EXPECT_NE(testing::readFile(scanFile(record.id, "original.jpg")), before);
    // Two completions leave one image row each for the original, normalized and recognition
    // images. Writing a file again must update its row and not add another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_images WHERE kind LIKE 'scan%';"), 3);
}

TEST_F(ScanPersistenceRowsTest, ACommittedScanKeepsItsAssignmentAndFiles)
{
    // With never, a confirmed scan would lose its original. The committed assignment has to
    // override that.
    setRetention(ScanImageRetention::never);
    auto record = opened();
    // The assignment disagrees with the arguments below on purpose: the result ranks raichu first
    // and the status passed is unidentified. Designated initializers have to follow the order in
    // which the fields are declared.
    const CommittedScanAssignment assignment{.collectionItemID = CollectionItemID("item-charizard-1"),
                                             .cardID = CardID(charizard),
                                             .selectedCardID = CardID(charizard),
                                             .confirmedAt = record.createdAt,
                                             .wasCorrected = true,
                                             .correctedCardID = CardID(charizard)};
    const auto done =
        service.completeScan(record, result({candidate(raichu, 0.9)}), RecognitionStatus::unidentified, std::nullopt,
                             std::nullopt, assignment, ScanOriginalWritePolicy::replaceWithProcessed);
    // The assignment decides the status and the card. The passed unidentified and the raichu
    // candidate do not win over it.
    EXPECT_EQ(done.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(done.cardID, CardID(charizard));
    // The time comes from the assignment and is not replaced by the moment of this completion.
    EXPECT_EQ(done.confirmedAt, record.createdAt);
    // Just the original outlives the completion: the derived images are not kept for a committed
    // scan under this setting.
    EXPECT_FALSE(hasScanFile(record.id, "normalized.jpg"));
    EXPECT_TRUE(hasScanFile(record.id, "original.jpg"));

    // Failing it keeps the row as the assignment says, notes included.
    EXPECT_EQ(service.markFailed(done, "recognition", "boom"), done);
    // The row was not touched either, so no failed: note was written behind the returned record.
    EXPECT_EQ(stored(record.id), done);
}

TEST_F(ScanPersistenceRowsTest, MarkingFailedWritesTheStageAndErrorNote)
{
    auto record = opened();
    // An earlier note is put in place to show that the failure note replaces it.
    record.notes = "reason:ocrWeak";
    const auto timeout = ScanPipelineError::timedOut("recognition");
    const auto failed = service.markFailed(record, "recognition", timeout.what());
    // The note is built as failed, the stage and the error text, joined by colons. The stage
    // appears twice because the timeout message names it as well.
    EXPECT_EQ(failed.notes, "failed:recognition:Card recognition did not complete during recognition.");
    EXPECT_EQ(failed.recognitionStatus, RecognitionStatus::unidentified);
    EXPECT_EQ(stored(record.id), failed);
    EXPECT_EQ(count("SELECT is_unidentified FROM scan_history;"), 1);
}

TEST_F(ScanPersistenceRowsTest, AValueJSONCannotHoldLeavesItsColumnEmpty)
{
    auto recognised = result();
    // JSON has no notation for NaN, so the OCR value cannot be encoded. The completion has to
    // succeed anyway and leave that single column without a value.
    recognised.ocr.averageConfidence = std::numeric_limits<double>::quiet_NaN();
    const auto done = service.completeScan(opened(), recognised, RecognitionStatus::identified, std::nullopt,
                                           std::nullopt, std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    EXPECT_FALSE(done.ocrJSON.has_value());
    // The draft is encoded separately from the OCR value, so it is still saved.
    EXPECT_TRUE(done.parsedMetadataJSON.has_value());
    // The column has to be SQL NULL. An empty string would not match IS NULL.
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_history WHERE ocr_json IS NULL;"), 1);
}

TEST_F(ScanPersistenceRowsTest, MatchChoiceOnARowAppendsProvenanceAndFillsMissingImages)
{
    // The notes and the initial prediction are set on the record before the call. The last two
    // fields are expected afterwards.
    struct Case {
        std::optional<std::string> notes;
        std::optional<CardID> initial;
        ScanMatchChoice choice;
        std::string expectedNotes;
        bool wasCorrected;
    };
    const std::string query100(100, 'q');
    // The notes gain one line each for the source, the query and the card, after any older note.
    // The query is written for a manual selection and not for an automatic match. It is trimmed at
    // the ends but keeps inner spaces, a blank one gets no line, and 100 characters are cut to 80.
    // The second case has no initial prediction and still counts as corrected, unlike a completion
    // without a passed prediction.
    const Case cases[] = {
        {"reason:ocrWeak",
         CardID(raichu),
         {CardID(raichu), ScanMatchSource::automaticMatch, "ignored"},
         std::string("reason:ocrWeak\nmatchSource:automaticMatch\nselectedCardID:") + raichu,
         false},
        {{},
         {},
         {CardID(raichu), ScanMatchSource::manualCatalogSelection, "  pika chu  "},
         std::string("matchSource:manualCatalogSelection\nsearchQuery:pika chu\nselectedCardID:") + raichu,
         true},
        {{},
         CardID(charizard),
         {CardID(raichu), ScanMatchSource::manualCatalogSelection, query100},
         "matchSource:manualCatalogSelection\nsearchQuery:" + query100.substr(0, 80) + "\nselectedCardID:" + raichu,
         true},
        {{},
         CardID(charizard),
         {CardID(raichu), ScanMatchSource::manualCatalogSelection, "   "},
         std::string("matchSource:manualCatalogSelection\nselectedCardID:") + raichu,
         true},
    };
    for (const auto& testCase : cases) {
        // The choice leaves the scan identified, not confirmed, and its images must still be kept
        // and filled in under confirmedOnly.
        setRetention(ScanImageRetention::confirmedOnly);
        auto record = opened();
        record.notes = testCase.notes;
        // These edits exist only in the passed record. The comparison with stored() at the end
        // holds because the call writes them to the row too.
        record.initialPredictedCardID = testCase.initial;
        const auto chosen = service.recordMatchChoice(record, result(), testCase.choice);
        EXPECT_EQ(chosen.notes, testCase.expectedNotes);
        EXPECT_EQ(chosen.wasCorrected, testCase.wasCorrected);
        EXPECT_EQ(chosen.correctedCardID, testCase.wasCorrected ? std::optional(CardID(raichu)) : std::nullopt);
        EXPECT_EQ(chosen.recognitionStatus, RecognitionStatus::identified);
        EXPECT_EQ(chosen.originalImageID, record.originalImageID) << "an existing original is never overwritten";
        // A freshly opened scan has just its original, so both ids must have been filled in by
        // this call.
        EXPECT_TRUE(chosen.normalizedImageID && chosen.recognitionImageID);
        EXPECT_EQ(stored(record.id), chosen);
    }
}

TEST_F(ScanPersistenceRowsTest, MatchChoiceWithoutARowCreatesAnIdentifiedScan)
{
    const auto chosen =
        service.recordMatchChoice(std::nullopt, result({candidate(charizard, 0.9), candidate(raichu, 0.5)}),
                                  {CardID(raichu), ScanMatchSource::manualCatalogSelection, "rai"});
    EXPECT_EQ(stored(chosen.id), chosen);
    EXPECT_EQ(chosen.recognitionStatus, RecognitionStatus::identified);
    // The prediction is the top candidate of the result, charizard. The chosen raichu differs from
    // it, which is why the scan counts as corrected.
    EXPECT_EQ(chosen.initialPredictedCardID, CardID(charizard));
    EXPECT_TRUE(chosen.wasCorrected);
    // A scan created by the choice itself gets no provenance lines, although a source and a query
    // were passed. Those are written when an existing row is given.
    EXPECT_FALSE(chosen.notes.has_value());
    for (const auto* name : {"original.jpg", "normalized.jpg", "recognition.jpg"}) {
        EXPECT_TRUE(hasScanFile(chosen.id, name)) << name;
    }
    // The new scan gets both candidates and a recognition run, just as a completed one does.
    EXPECT_EQ(storedCandidates(chosen.id).size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recognition_runs;"), 1);
}

TEST_F(ScanPersistenceRowsTest, ReplacingTheOriginalDropsTheDerivedImages)
{
    // The scan is completed first so that all three files exist. Without that, the missing derived
    // files below would prove nothing.
    const auto done = service.completeScan(opened(), result(), RecognitionStatus::identified, std::nullopt,
                                           std::nullopt, std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    const auto before = testing::readFile(scanFile(done.id, "original.jpg"));
    const auto replaced = service.replaceOriginalImage(done, jpeg(200, 280, 10));
    EXPECT_NE(testing::readFile(scanFile(done.id, "original.jpg")), before);
    EXPECT_FALSE(hasScanFile(done.id, "normalized.jpg") || hasScanFile(done.id, "recognition.jpg"));
    // The id depends on the scan and not on the picture, so it stays valid while the bytes behind
    // it change.
    EXPECT_EQ(replaced.originalImageID, done.originalImageID);
    // The derived images were made from the old picture. Their ids are cleared along with the
    // files, so the row does not name images that are gone.
    EXPECT_FALSE(replaced.normalizedImageID || replaced.recognitionImageID);
    EXPECT_EQ(stored(done.id), replaced);

    // The photo editor's entry reaches the same scan by id and ignores unknown ones.
    service.replaceOriginalImage(ScanID("unknown"), jpeg(10, 10));
    service.replaceOriginalImage(done.id, jpeg(220, 300, 30));
    // The file is inspected because the call by id is made for its effect alone. A small photo
    // keeps its 220 by 300 pixels and is not enlarged.
    EXPECT_EQ(ImageCacheManager::dimensions(
                  *imageCache->localImageData(*ScanPersistenceService::scanFileRelativePath(done.id, "original.jpg"))),
              (std::pair{220, 300}));
}

TEST_F(ScanPersistenceRowsTest, ExtractionSaveStoresReadTextDraftAndDerivedImages)
{
    const auto record = opened();
    const auto before = testing::readFile(scanFile(record.id, "original.jpg"));
    // The payload is filled by hand with images, text and a title, so the values checked below can
    // be traced to it.
    ExtractedScanPayload payload;
    payload.images = result().normalizedImage;
    payload.ocr.combinedText = "Raichu";
    payload.scanned.title = "Raichu";
    const auto saved = service.saveExtraction(record, payload, std::nullopt, ScanOriginalWritePolicy::preserveExisting);
    EXPECT_EQ(stored(record.id), saved);
    EXPECT_EQ(saved.recognitionStatus, RecognitionStatus::pendingEnrichment);
    EXPECT_EQ(saved.ocrText, "Raichu");
    // Saving updates the opened row and does not start a new scan, so the creation time stays.
    EXPECT_EQ(saved.createdAt, record.createdAt);
    EXPECT_EQ(testing::readFile(scanFile(record.id, "original.jpg")), before);
    EXPECT_TRUE(saved.normalizedImageID && saved.recognitionImageID);
    const auto draft = PersistedScanDraft::decode(*saved.parsedMetadataJSON);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->scanned.title, "Raichu");
    EXPECT_EQ(draft->perceptualHash->size(), 16u);
    // The payload carries no classification, and the draft has to leave the outcome unset instead
    // of storing a default.
    EXPECT_FALSE(draft->classificationOutcome.has_value());

    // Undecodable normalized bytes: no hash, the rest is saved; a confirmed row linked to a copy stays confirmed.
    payload.images.normalizedData = {1, 2, 3};
    // The confirmed state is set on a copy and not stored first, so the service has to judge it
    // from the record it is given.
    auto filed = saved;
    filed.recognitionStatus = RecognitionStatus::confirmed;
    filed.collectionItemID = CollectionItemID("item-charizard-1");
    filed.cardID = CardID(raichu);
    const auto again =
        service.saveExtraction(filed, payload, std::nullopt, ScanOriginalWritePolicy::replaceWithProcessed);
    EXPECT_EQ(again.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(again.collectionItemID, CollectionItemID("item-charizard-1"));
    EXPECT_FALSE(PersistedScanDraft::decode(*again.parsedMetadataJSON)->perceptualHash.has_value());
    // The write policy is still honoured when the normalized bytes cannot be decoded: the original
    // is rewritten.
    EXPECT_NE(testing::readFile(scanFile(record.id, "original.jpg")), before);
}

TEST(ScanPersistenceHashTextTest, HashesAreSixteenLowercaseDigits)
{
    EXPECT_FALSE(ScanPersistenceService::perceptualHashText({}).has_value());
    // 0xff 0xd8 is the marker that opens a JPEG, so the bytes start plausibly but contain no
    // picture. The answer is an empty optional and not an exception.
    EXPECT_FALSE(ScanPersistenceService::perceptualHashText({0xff, 0xd8, 0x00}).has_value());
    const auto text = ScanPersistenceService::perceptualHashText(testing::ScanPersistenceFixture::jpeg(90, 80));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), 16u);
    // 255 is ff in hexadecimal. The zeros in front keep the text at 16 digits for small values
    // too.
    EXPECT_EQ(PerceptualHash::text(255), "00000000000000ff");
}

TEST_F(ScanPersistenceRowsTest, RecoveryFinishesScansAnInterruptionLeftInProcessing)
{
    // The rows are inserted directly to get combinations of status, draft and notes side by side.
    // They differ in whether the draft is NULL, an empty string or {}, and in whether a note is
    // already there.
    database->execute(
        "INSERT INTO scan_history (id, created_at, recognition_status, recognition_version, parsed_metadata_json, "
        "notes) VALUES "
        "('empty-draft', '2026-01-01T00:00:00.000Z', 'processing', 'metadata-v1', '', NULL),"
        "('with-draft', '2026-01-01T00:00:00.000Z', 'processing', 'metadata-v1', '{}', ''),"
        "('failed', '2026-01-01T00:00:00.000Z', 'processing', 'metadata-v1', NULL, 'failed:x'),"
        "('other', '2026-01-01T00:00:00.000Z', 'identified', 'metadata-v1', NULL, NULL);");
    // Three rows are in processing. The identified one is neither counted nor changed.
    EXPECT_EQ(service.recoverInterruptedScans(), 3);
    // A draft with text in it, even the bare {}, leads to pendingEnrichment, while an empty string
    // or NULL leads to unidentified. A NULL or empty note becomes interrupted:recovered, but an
    // existing one such as failed:x is kept, so the earlier cause is not lost.
    const std::tuple<const char*, RecognitionStatus, std::optional<std::string>> expected[] = {
        {"empty-draft", RecognitionStatus::unidentified, "interrupted:recovered"},
        {"with-draft", RecognitionStatus::pendingEnrichment, "interrupted:recovered"},
        {"failed", RecognitionStatus::unidentified, "failed:x"},
        {"other", RecognitionStatus::identified, std::nullopt},
    };
    for (const auto& [id, status, notes] : expected) {
        const auto record = stored(ScanID(id));
        EXPECT_EQ(record->recognitionStatus, status) << id;
        EXPECT_EQ(record->notes, notes) << id;
    }
    // The two are empty-draft and failed. The row waiting for enrichment does not carry the flag.
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_history WHERE is_unidentified = 1;"), 2);
}

} // namespace
} // namespace tessavane
