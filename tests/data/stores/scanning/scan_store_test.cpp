/*
 * Drives ScanStore through the life of a scan: inserting, reading, updating, swapping candidates,
 * recovery after an interrupted import, and deletion. Small helpers build records and candidates,
 * which are written through the store and compared as whole values when read back. Raw SQL plants
 * rows with unusual contents and checks columns that the records do not show. Several tests make a
 * write fail on purpose to prove that a scan and its candidates change together or not at all.
 */
#include "data/database/statement_values.h"
#include "data/stores/scanning/scan_history_sql.h"
#include "data/stores/scanning/scan_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::pikachuBase;
using testing::CatalogFixtureKeys::raichu;

// The parse result is unwrapped without a check, so the text passed in must be a valid timestamp.
Timestamp scanTestTime(const char* text)
{
    return *ISO8601::date(std::string_view(text));
}

// Sets only the id, status and creation time. Everything else keeps its default, so comparing such
// a record after a read also checks that unset fields come back unset.
ScanHistoryRecord scanTestRecord(const std::string& id, RecognitionStatus status, const char* createdAt)
{
    ScanHistoryRecord record;
    record.id = ScanID(id);
    record.recognitionStatus = status;
    record.createdAt = scanTestTime(createdAt);
    return record;
}

// The score follows from the rank: rank 1 gives 0.9 and rank 2 gives 0.45. The rest is fixed, so
// calling this again with the same arguments builds the value a test expects to read back.
ScanCandidateRecord scanTestCandidate(const std::string& scan, const char* card, std::int64_t rank)
{
    return {.scanID = ScanID(scan),
            .cardID = CardID(card),
            .rank = rank,
            .score = 0.9 / static_cast<double>(rank),
            .nameScore = 0.8,
            .otherScore = 0.1,
            .finalScore = 0.7,
            .symbolScore = 0.2,
            .createdAt = scanTestTime("2026-03-01T10:00:00.250Z")};
}

class ScanHistoryTest : public ::testing::Test {
protected:
    ScanHistoryTest()
    {
        // The fixture is declared further down but is already constructed when this body runs, so
        // db() can be used. The row gives the tests a copy of a known card for their scans to
        // refer to.
        db().run("INSERT INTO collection_items (id, card_id, created_at, updated_at) VALUES ('scan-item', ?, "
                 "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                 [](SQLiteStatement& statement) { statement.bind(charizard, 1); });
    }

    SQLiteDatabase& db() { return fixture.database(); }
    // Writes the row without the store, so a test can plant a status or date that a record could
    // not express. An empty item is stored as NULL, and candidates_json always gets '[1]', which
    // the update test relies on.
    void insertScan(const std::string& id, const char* createdAt, const char* status,
                    const std::optional<std::string>& item)
    {
        db().run("INSERT INTO scan_history (id, collection_item_id, created_at, recognition_status, "
                 "recognition_version, candidates_json) VALUES (?, ?, ?, ?, 'v2', '[1]');",
                 [&](SQLiteStatement& statement) {
                     statement.bind(id, 1);
                     statement.bind(item, 2);
                     statement.bind(createdAt, 3);
                     statement.bind(status, 4);
                 });
    }

    testing::CatalogFixture fixture;
};

TEST_F(ScanHistoryTest, ReadsFallBackOnUnexpectedStoredValues)
{
    insertScan("scan-1", "not a date", "paused", "scan-item");
    const auto scan = ScanStore(db()).scanRecord(ScanID("scan-1"));
    ASSERT_TRUE(scan.has_value());
    // "paused" is no known status, and such text is read as identified so that the row stays
    // readable.
    EXPECT_EQ(scan->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(scan->recognitionVersion, "v2");
    EXPECT_EQ(scan->collectionItemID, CollectionItemID("scan-item"));
    EXPECT_FALSE(scan->confirmedAt.has_value());
    // The stored date cannot be parsed, so the current time takes its place. The test allows one
    // minute because the exact moment of the read is unknown.
    EXPECT_GT(scan->createdAt, std::chrono::system_clock::now() - std::chrono::minutes(1));
    EXPECT_FALSE(ScanStore(db()).scanRecord(ScanID("missing")).has_value());
}

TEST_F(ScanHistoryTest, LatestScanOfAnItemIsTheNewest)
{
    insertScan("scan-old", "2026-01-01T00:00:00.000Z", "confirmed", "scan-item");
    insertScan("scan-new", "2026-02-01T00:00:00.000Z", "confirmed", "scan-item");
    // This scan is the newest of all but belongs to no item, so it would win if the lookup sorted
    // by date without filtering by item.
    insertScan("scan-other", "2026-03-01T00:00:00.000Z", "confirmed", std::nullopt);
    EXPECT_EQ(ScanStore(db()).latestScan(CollectionItemID("scan-item"))->id, ScanID("scan-new"));
    EXPECT_FALSE(ScanStore(db()).latestScan(CollectionItemID("no-item")).has_value());
}

TEST_F(ScanHistoryTest, UpdateRewritesTheRowButNotItsCreationOrCandidates)
{
    insertScan("scan-1", "2026-01-01T00:00:00.000Z", "identified", std::nullopt);
    auto scan = *ScanStore(db()).scanRecord(ScanID("scan-1"));
    scan.collectionItemID = CollectionItemID("scan-item");
    scan.cardID = CardID(raichu);
    scan.selectedCardID = CardID(raichu);
    scan.recognitionStatus = RecognitionStatus::unidentified;
    scan.confidence = 0.5;
    scan.wasCorrected = true;
    scan.notes = "checked";
    scan.confirmedAt = ISO8601::date(std::string_view("2026-01-02T00:00:00.000Z"));
    // Changed on purpose: the update must ignore it, and the stored row must keep its date of 1
    // January.
    scan.createdAt = std::chrono::system_clock::now();

    ScanStore(db()).updateScan(scan);

    auto stored = *ScanStore(db()).scanRecord(ScanID("scan-1"));
    EXPECT_EQ(stored.createdAt, ISO8601::date(std::string_view("2026-01-01T00:00:00.000Z")));
    // The creation time is the one field expected to differ. Once it is levelled, the whole record
    // can be compared and no other field can be missed.
    stored.createdAt = scan.createdAt;
    EXPECT_EQ(stored, scan);
    EXPECT_EQ(db().scalarInt("SELECT is_unidentified FROM scan_history WHERE id = 'scan-1';"), 1);
    // The comparison runs inside SQL and gives 1 only if the text planted by insertScan is
    // untouched by the update.
    EXPECT_EQ(db().scalarInt("SELECT candidates_json = '[1]' FROM scan_history WHERE id = 'scan-1';"), 1);

    // The is_unidentified column is derived from the status at each update, so leaving the
    // unidentified status must set it back to 0.
    scan.recognitionStatus = RecognitionStatus::confirmed;
    ScanStore(db()).updateScan(scan);
    EXPECT_EQ(db().scalarInt("SELECT is_unidentified FROM scan_history WHERE id = 'scan-1';"), 0);
}

TEST_F(ScanHistoryTest, StatementsHaveTheirFixedLengths)
{
    // These are exact lengths in characters, so even a changed space in a statement has to be
    // matched here. Equal length does not prove equal text, since swapping one character for
    // another keeps it.
    EXPECT_EQ(ScanHistorySQL::insertScan().size(), 540U);
    EXPECT_EQ(ScanHistorySQL::updateScan().size(), 524U);
    EXPECT_EQ(ScanHistorySQL::scanSelectList().size(), 722U);
    EXPECT_EQ(ScanHistorySQL::scanByID().size(), 739U);
    EXPECT_EQ(ScanHistorySQL::insertCandidate().size(), 350U);
    EXPECT_EQ(ScanHistorySQL::candidatesOfScan().size(), 318U);
}

TEST_F(ScanHistoryTest, InsertedScanAndCandidatesReadBackAsGiven)
{
    // The fraction of .125 seconds is part of the later comparison, so storing the date in whole
    // seconds would fail the test.
    auto record = scanTestRecord("scan-full", RecognitionStatus::unidentified, "2026-03-01T10:00:00.125Z");
    record.collectionItemID = CollectionItemID("scan-item");
    record.cardID = CardID(charizard);
    record.ocrText = "Charizard 120 HP";
    record.ocrJSON = "{}";
    record.parsedMetadataJSON = "{\"probableName\":\"Charizard\"}";
    record.selectedCardID = CardID(charizard);
    record.confidence = 0.75;
    record.topScore = 0.8;
    record.wasCorrected = true;
    record.initialPredictedCardID = CardID(raichu);
    record.correctedCardID = CardID(charizard);
    record.recognitionVersion = "hybrid-v2";
    record.visualAlgorithmVersion = "fp-1";
    record.finalConfidence = 0.75;
    record.candidateMargin = 0.2;
    record.notes = "rescanned";
    record.confirmedAt = scanTestTime("2026-03-02T08:00:00.000Z");
    // Rank 2 is given before rank 1, so reading the candidates in insertion order would not match
    // the expected list.
    const std::vector candidates{scanTestCandidate("scan-full", raichu, 2),
                                 scanTestCandidate("scan-full", charizard, 1)};

    ScanStore store(db());
    store.insertScan(record, candidates);

    EXPECT_EQ(store.scanRecord(record.id), record);
    EXPECT_EQ(store.scanCandidates(record.id), (std::vector{candidates[1], candidates[0]}));
    // Two conditions are added into one number: the unidentified status sets the flag (1), and
    // insertScan leaves candidates_json NULL (1), giving 2.
    EXPECT_EQ(db().scalarInt("SELECT is_unidentified + (candidates_json IS NULL) FROM scan_history "
                             "WHERE id = 'scan-full';"),
              2);
}

TEST_F(ScanHistoryTest, AScanCommittedToACopyReadsWhereTheCopysPhotoLies)
{
    const std::string path = "Images/Collection/item-pikachu-1/IMG_0042.jpg";
    db().run("INSERT INTO card_images (id, kind, provider, local_relative_path, checksum_sha256, created_at, "
             "updated_at) VALUES ('img-phone', 'collectionPhoto', 'local', ?, 'x', '2025-06-01T00:00:00.000Z', "
             "'2025-06-01T00:00:00.000Z');",
             bindValues(path));
    db().run("UPDATE collection_items SET user_photo_image_id = 'img-phone' WHERE id = 'item-pikachu-1';");
    ScanStore store(db());
    // The path is not set on the record. It is found on reading by way of the scan's copy, that
    // copy's user_photo_image_id and the image's relative path.
    auto committed = scanTestRecord("scan-committed", RecognitionStatus::confirmed, "2026-03-01T10:00:00.000Z");
    committed.collectionItemID = CollectionItemID("item-pikachu-1");
    store.insertScan(committed, {});
    store.insertScan(scanTestRecord("scan-loose", RecognitionStatus::identified, "2026-03-01T10:00:00.000Z"), {});

    EXPECT_EQ(store.scanRecord(ScanID("scan-committed"))->collectionPhotoPath, path);
    EXPECT_EQ(store.latestScan(CollectionItemID("item-pikachu-1"))->collectionPhotoPath, path);
    // This scan belongs to no copy, so there is no photo to look up, yet the scan itself must
    // still be found.
    EXPECT_FALSE(store.scanRecord(ScanID("scan-loose"))->collectionPhotoPath.has_value());
}

TEST_F(ScanHistoryTest, ScanWhoseCandidatesNameOneCardTwiceStoresNothing)
{
    ScanStore store(db());
    const auto record = scanTestRecord("scan-twice", RecognitionStatus::identified, "2026-03-01T10:00:00.000Z");
    // The first candidate is acceptable and the second repeats its card within the same scan. The
    // failure has to undo the scan row and the good candidate as well.
    EXPECT_ANY_THROW(store.insertScan(
        record, {scanTestCandidate("scan-twice", raichu, 1), scanTestCandidate("scan-twice", raichu, 2)}));
    EXPECT_FALSE(store.scanRecord(record.id));
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM scan_candidates;"), 0);
    // A transaction left open after the exception would take in later writes on this connection,
    // so the depth must be back at zero.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ScanHistoryTest, ReplacingCandidatesSwapsThemAllAtOnce)
{
    ScanStore store(db());
    const ScanID id("scan-replace");
    store.insertScan(scanTestRecord(id.rawValue(), RecognitionStatus::identified, "2026-03-01T10:00:00.000Z"),
                     {scanTestCandidate(id.rawValue(), raichu, 1), scanTestCandidate(id.rawValue(), charizard, 2)});

    // Two candidates give way to one, so an old row left behind would show in the comparison.
    store.replaceScanCandidates(id, {scanTestCandidate(id.rawValue(), pikachuBase, 1)});
    EXPECT_EQ(store.scanCandidates(id), std::vector{scanTestCandidate(id.rawValue(), pikachuBase, 1)});

    // The card does not exist, so the new candidate is refused. The previous candidate must
    // survive, which means its removal was part of the same transaction.
    EXPECT_ANY_THROW(store.replaceScanCandidates(id, {scanTestCandidate(id.rawValue(), "card.unknown", 1)}));
    EXPECT_EQ(store.scanCandidates(id).size(), 1U);
    // An empty list is a valid replacement and clears the candidates; it does not mean "leave them
    // alone".
    store.replaceScanCandidates(id, {});
    EXPECT_TRUE(store.scanCandidates(id).empty());
}

TEST_F(ScanHistoryTest, RowUpdateAndCandidateReplacementSucceedOrFailTogether)
{
    ScanStore store(db());
    const ScanID id("scan-together");
    auto record = scanTestRecord(id.rawValue(), RecognitionStatus::identified, "2026-03-01T10:00:00.000Z");
    store.insertScan(record, {scanTestCandidate(id.rawValue(), raichu, 1)});

    auto changed = record;
    changed.notes = "changed";
    // The changed note is valid by itself and only the candidate is at fault. Both the old note
    // and the old candidate must still be there afterwards.
    EXPECT_ANY_THROW(
        store.updateScanReplacingCandidates(changed, {scanTestCandidate(id.rawValue(), "card.unknown", 1)}));
    EXPECT_EQ(store.scanRecord(id), record);
    EXPECT_EQ(store.scanCandidates(id), std::vector{scanTestCandidate(id.rawValue(), raichu, 1)});

    store.updateScanReplacingCandidates(changed, {scanTestCandidate(id.rawValue(), pikachuBase, 1)});
    EXPECT_EQ(store.scanRecord(id)->notes, "changed");
    EXPECT_EQ(store.scanCandidates(id), std::vector{scanTestCandidate(id.rawValue(), pikachuBase, 1)});
}

TEST_F(ScanHistoryTest, PendingQueueRowsCarryCandidateCountsAndTheDraftsClassification)
{
    ScanStore store(db());
    // Each entry gives a scan id, its stored draft and the outcome expected from it. A draft
    // without the key, a draft that is not JSON and a missing draft all read as no outcome.
    const std::tuple<const char*, std::optional<std::string>, std::optional<std::string>> scans[] = {
        {"with-outcome", R"({"classificationOutcome":"autoMatch","scanned":{}})", "autoMatch"},
        {"without-outcome", R"({"scanned":{}})", std::nullopt},
        {"not-json", "{broken", std::nullopt},
        {"no-draft", std::nullopt, std::nullopt},
    };
    for (const auto& [id, draft, expected] : scans) {
        auto record = scanTestRecord(id, RecognitionStatus::identified, "2026-03-01T10:00:00.000Z");
        record.parsedMetadataJSON = draft;
        store.insertScan(record, {scanTestCandidate(id, raichu, 1), scanTestCandidate(id, charizard, 2)});
    }
    const auto rows = store.pendingQueueRows(10);
    // Each scan has two candidates, so joining them without grouping would give eight rows where
    // four are expected. One broken draft must not make the whole list fail either.
    ASSERT_EQ(rows.size(), 4U);
    for (const auto& row : rows) {
        EXPECT_EQ(row.candidateCount, 2);
        // All the scans share one creation time, so their order says nothing and each row is
        // matched to its entry by id.
        for (const auto& [id, draft, expected] : scans) {
            if (row.record.id.rawValue() == id) {
                EXPECT_EQ(row.classificationOutcome, expected) << id;
                // The draft comes back exactly as stored, including the one that cannot be parsed.
                EXPECT_EQ(row.record.parsedMetadataJSON, draft) << id;
            }
        }
    }
}

TEST_F(ScanHistoryTest, ImportRecoverySettlesOnlyProcessingRowsAndKeepsFailureNotes)
{
    db().run("INSERT INTO scan_history (id, created_at, recognition_status, recognition_version, "
             "parsed_metadata_json, notes, is_unidentified) VALUES "
             "('no-draft', '2026-01-01T00:00:00.000Z', 'processing', 'v2', NULL, NULL, 0),"
             "('empty-draft', '2026-01-01T00:00:00.000Z', 'processing', 'v2', '', '', 0),"
             "('with-draft', '2026-01-01T00:00:00.000Z', 'processing', 'v2', '{}', 'kept note', 0),"
             "('failed', '2026-01-01T00:00:00.000Z', 'processing', 'v2', '{}', 'failed:scan:boom', 0),"
             "('other', '2026-01-01T00:00:00.000Z', 'identified', 'v2', NULL, NULL, 0);");
    ScanStore store(db());
    // Only rows in processing are settled. A NULL or empty draft leads to unidentified, and a
    // draft with content leads to pendingEnrichment. The recovery note is written only where no
    // note stood, so "failed:scan:boom" keeps its failure text.
    store.recoverInterruptedImportScans();

    const std::tuple<const char*, RecognitionStatus, std::optional<std::string>> expected[] = {
        {"no-draft", RecognitionStatus::unidentified, "interrupted:recovered"},
        {"empty-draft", RecognitionStatus::unidentified, "interrupted:recovered"},
        {"with-draft", RecognitionStatus::pendingEnrichment, "kept note"},
        {"failed", RecognitionStatus::pendingEnrichment, "failed:scan:boom"},
        {"other", RecognitionStatus::identified, std::nullopt},
    };
    for (const auto& [id, status, notes] : expected) {
        const auto record = store.scanRecord(ScanID(id));
        ASSERT_TRUE(record) << id;
        EXPECT_EQ(record->recognitionStatus, status) << id;
        EXPECT_EQ(record->notes, notes) << id;
    }
    // Recovery changes the status and leaves this column at 0, even for the two rows that are now
    // unidentified. Queries about recovered scans therefore have to go by the status.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM scan_history WHERE is_unidentified = 1;"), 0);
}

TEST_F(ScanHistoryTest, ACopysCardIsReadForItsScans)
{
    ScanStore store(db());
    EXPECT_EQ(store.collectionItemCardID(CollectionItemID("scan-item")), CardID(charizard));
    // An unknown copy gives an empty optional and not an error.
    EXPECT_FALSE(store.collectionItemCardID(CollectionItemID("no-such-item")).has_value());
}

TEST_F(ScanHistoryTest, PendingScansAreEveryOpenStatusNewestFirst)
{
    ScanStore store(db());
    // The dates do not follow the order of insertion. The confirmed and cancelled scans are the
    // two newest, so they would head the list if closed scans were not left out.
    const std::vector<std::pair<RecognitionStatus, const char*>> scans{
        {RecognitionStatus::processing, "2026-03-01T10:00:00.000Z"},
        {RecognitionStatus::identified, "2026-03-03T10:00:00.000Z"},
        {RecognitionStatus::confirmed, "2026-03-09T10:00:00.000Z"},
        {RecognitionStatus::rejected, "2026-03-02T10:00:00.000Z"},
        {RecognitionStatus::pendingEnrichment, "2026-03-05T10:00:00.000Z"},
        {RecognitionStatus::unidentified, "2026-03-04T10:00:00.000Z"},
        {RecognitionStatus::cancelled, "2026-03-08T10:00:00.000Z"},
    };
    for (const auto& [status, createdAt] : scans) {
        // The status text doubles as the scan's id, which lets the expected list below be read as
        // a list of statuses.
        store.insertScan(scanTestRecord(std::string(toString(status)), status, createdAt), {});
    }
    std::vector<std::string> pending;
    for (const auto& scan : store.pendingScans(10'000)) {
        pending.push_back(scan.id.rawValue());
    }
    EXPECT_EQ(pending,
              (std::vector<std::string>{"pendingEnrichment", "unidentified", "identified", "rejected", "processing"}));
    EXPECT_EQ(store.pendingScans(2).size(), 2U);
    // A limit of zero returns nothing; it does not stand for "no limit".
    EXPECT_TRUE(store.pendingScans(0).empty());
}

TEST_F(ScanHistoryTest, RowsWithNullsReadBackWithTheirDefaults)
{
    // The table is built again without NOT NULL rules so that a row holding nothing but an id can
    // be stored. Foreign keys are off so that rows referring to the old table cannot block the
    // drop.
    db().execute("PRAGMA foreign_keys = OFF; DROP TABLE scan_history;"
                 "CREATE TABLE scan_history (id TEXT PRIMARY KEY, collection_item_id, card_id, original_image_id, "
                 "normalized_image_id, recognition_image_id, ocr_json, candidates_json, selected_card_id, "
                 "confidence, was_corrected, initial_predicted_card_id, corrected_card_id, notes, is_unidentified, "
                 "created_at, ocr_text, parsed_metadata_json, recognition_status, recognition_version, "
                 "confirmed_at, top_score, visual_algorithm_version, final_confidence, candidate_margin);"
                 "INSERT INTO scan_history (id) VALUES ('scan-null');");
    const auto scan = ScanStore(db()).scanRecord(ScanID("scan-null"));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->recognitionStatus, RecognitionStatus::identified);
    // A missing version is read as "metadata-v1", while a stored one, such as the 'v2' used in
    // other tests, is returned as it is.
    EXPECT_EQ(scan->recognitionVersion, "metadata-v1");
    EXPECT_FALSE(scan->wasCorrected);
    EXPECT_FALSE(scan->confirmedAt);
    EXPECT_GT(scan->createdAt, std::chrono::system_clock::now() - std::chrono::minutes(1));
}

TEST_F(ScanHistoryTest, CandidateRowsWithNullsReadBackWithTheirDefaults)
{
    // As with the scans above, the table is rebuilt without constraints so that nearly every
    // column can be NULL. The date is text that cannot be parsed, which must lead to the current
    // time.
    db().execute("PRAGMA foreign_keys = OFF; DROP TABLE scan_candidates;"
                 "CREATE TABLE scan_candidates (scan_id, card_id, rank, score, name_score, number_score, hp_score, "
                 "set_score, regulation_score, other_score, created_at, visual_score, final_score, phash_score, "
                 "featureprint_score, artwork_score, header_score, footer_score, symbol_score);"
                 "INSERT INTO scan_candidates (scan_id, created_at) VALUES ('scan-null', 'yesterday');");
    const auto candidates = ScanStore(db()).scanCandidates(ScanID("scan-null"));
    ASSERT_EQ(candidates.size(), 1U);
    EXPECT_EQ(candidates[0].cardID, CardID(""));
    EXPECT_EQ(candidates[0].rank, 0);
    // A missing main score becomes 0, while a missing final score stays empty, so "not computed"
    // can be told apart from a real zero.
    EXPECT_EQ(candidates[0].score, 0);
    EXPECT_FALSE(candidates[0].finalScore);
    EXPECT_GT(candidates[0].createdAt, std::chrono::system_clock::now() - std::chrono::minutes(1));
}

TEST_F(ScanHistoryTest, DeletingAScanTakesItsCandidatesAndItsThreeImageRows)
{
    // Four image rows share the scan's prefix, but the record below refers to only three of them.
    // The fourth shows that deletion does not sweep up everything with that prefix.
    for (const char* kind : {"scanOriginal", "scanNormalized", "scanRecognition", "scanOriginalCopy"}) {
        db().run("INSERT INTO card_images (id, kind, created_at, updated_at) VALUES (?, 'scan', "
                 "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                 bindValues(std::string("scan-gone.") + kind));
    }
    auto record = scanTestRecord("scan-gone", RecognitionStatus::confirmed, "2026-03-01T10:00:00.000Z");
    record.originalImageID = ImageID("scan-gone.scanOriginal");
    record.normalizedImageID = ImageID("scan-gone.scanNormalized");
    record.recognitionImageID = ImageID("scan-gone.scanRecognition");
    ScanStore store(db());
    store.insertScan(record, {scanTestCandidate("scan-gone", raichu, 1)});
    store.insertScan(scanTestRecord("scan-kept", RecognitionStatus::confirmed, "2026-03-01T10:00:00.000Z"), {});
    // Only scan-kept counts here, because scan-gone still has its original image.
    EXPECT_EQ(store.scanHistoryIntentionallyWithoutOriginalCount(), 1);

    store.deleteScan(record.id);

    EXPECT_FALSE(store.scanRecord(record.id));
    EXPECT_TRUE(store.scanCandidates(record.id).empty());
    // The one row left is the copy that the scan never referred to.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM card_images WHERE id LIKE 'scan-gone.%';"), 1);
    // The count stays at 1: a deleted scan disappears entirely and does not turn into a scan
    // without an original.
    EXPECT_EQ(store.scanHistoryIntentionallyWithoutOriginalCount(), 1);
}

} // namespace
} // namespace tessavane
