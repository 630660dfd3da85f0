#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/scan_match_choice.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_status.h"
#include "models/recognition/scan_history_record.h"
#include "models/recognition/scan_image_retention.h"
#include "models/scanning/committed_scan_assignment.h"
#include "models/scanning/scan_commit_disposition.h"
#include "models/scanning/scan_file_release_policy.h"
#include "models/scanning/scan_queue_records.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/recognition/engine/extracted_scan_payload.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class ArtworkStore;
class ImageCacheManager;
class RecognitionCatalogStore;
class SQLiteDatabase;
class ScanStore;
class SettingsStore;

// Whether storing a recognition's images rewrites the scan's original with the engine's prepared photo.
enum class ScanOriginalWritePolicy {
    replaceWithProcessed,
    preserveExisting,
};

// Keeps the scans: their scan_history rows with ranked candidates and recognition runs, and a folder of JPEG files
// per scan under the storage root ("Images/Scans/<scan id>/": "original.jpg", "normalized.jpg", "recognition.jpg"),
// each file registered as the card_images row "<scan id>.<kind>". Holds no state and no lock: every call is a
// blocking sequence of database and file steps, run off the main thread; a failing step throws its error unchanged
// and earlier steps stay done unless said otherwise. Callers keep two operations on one scan apart.
//
// The user's scan-image retention is read at every call. When it cannot be read the failure is logged and the
// original is kept (a later call decides again); derived images still go as the operation says.
class ScanPersistenceService final : public CollectionItemPhotoService::ScanImageReplacer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The capture re-encoding every photo gets before it becomes a scan's original.
    static constexpr int capturedPhotoMaxPixel = 1575;
    static constexpr double capturedPhotoJPEGQuality = 0.88;
    // What every caller of pendingQueue asks for.
    static constexpr std::int64_t pendingQueueLimit = 10'000;
    static constexpr char initialRecognitionVersion[] = "metadata-v1";
    static constexpr char interruptedNote[] = "interrupted:recovered";

    ScanPersistenceService(std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<ImageCacheManager> imageCache);
    ~ScanPersistenceService() override;
    ScanPersistenceService(const ScanPersistenceService&) = delete;
    ScanPersistenceService& operator=(const ScanPersistenceService&) = delete;

    const std::shared_ptr<ImageCacheManager>& imageCache() const { return m_imageCache; }

    // ---- Scan rows (scan_persistence_rows.cpp) ----

    // A new scan in "processing" whose original is the re-encoded photo. Empty data throws
    // ScanPipelineError::imageInvalid with nothing written; a failed insert removes the new folder again.
    // `id` names the row (a queued photo's job identifier, which ties the row to the stored photo); a new one when
    // none.
    ScanHistoryRecord beginScan(const Bytes& imageData, std::optional<ScanID> id = std::nullopt);
    // Records a finished recognition: texts, draft, scores, the status given (or the committed assignment), the
    // images by retention and write policy, and the candidates (one per card, the best-ranked kept) in the same
    // transaction as the row, so a failure leaves both as they were. The run record's failure is ignored.
    ScanHistoryRecord completeScan(const ScanHistoryRecord& record, const CardRecognitionResult& result,
                                   RecognitionStatus status, const std::optional<CardID>& predicted,
                                   const std::optional<CardID>& confirmed,
                                   const std::optional<CommittedScanAssignment>& committed,
                                   ScanOriginalWritePolicy originalWrite);
    // "unidentified" with the note "failed:<stage>:<error>"; a committed scan keeps its assignment and notes.
    ScanHistoryRecord markFailed(const ScanHistoryRecord& record, std::string_view stage, std::string_view error);
    // The user's confirmed card: on the existing row with provenance lines and missing images filled in, or a new
    // "identified" row with all three images, the candidates and a recognition run.
    ScanHistoryRecord recordMatchChoice(const std::optional<ScanHistoryRecord>& record,
                                        const CardRecognitionResult& result, const ScanMatchChoice& choice);
    // Rewrites the original with the re-encoded photo, drops the derived images made from the old one, and writes
    // the row.
    ScanHistoryRecord replaceOriginalImage(const ScanHistoryRecord& record, const Bytes& data);
    // The collection photo editor's entry: a scan without a row is left alone.
    void replaceOriginalImage(const ScanID& scanID, const Bytes& data) override;
    // Saves what the extraction stage read before the catalog is searched: texts, the reduced draft with the image
    // hash, "pendingEnrichment" (or the committed assignment) and the derived images.
    ScanHistoryRecord saveExtraction(const ScanHistoryRecord& record, const ExtractedScanPayload& payload,
                                     const std::optional<CommittedScanAssignment>& committed,
                                     ScanOriginalWritePolicy originalWrite);
    // Rows left in "processing" by an interruption become "pendingEnrichment" when a draft was saved, else
    // "unidentified"; an empty note becomes "interrupted:recovered". Returns how many rows changed.
    std::int64_t recoverInterruptedScans();

    // ---- Reads (scan_persistence_reads.cpp) ----

    std::optional<ScanHistoryRecord> scanRecord(const ScanID& id);
    // Scans neither confirmed nor cancelled, newest first, with their candidate counts (0 when the count fails) and
    // display states. Throws when the scans cannot be read.
    std::vector<ScanQueueItem> pendingQueue(std::int64_t limit = pendingQueueLimit);
    // The items of pendingQueue handed over one at a time, in order, for a caller that keeps them in a shape of its
    // own; the database stays held meanwhile. Throws as pendingQueue does.
    void forEachPendingQueueItem(std::int64_t limit, const std::function<void(ScanQueueItem&&)>& visit);
    // The stored recognition of a scan without recognising it again. Never throws; none only when image bytes were
    // asked for and the original is missing or the images are not valid.
    std::optional<CardRecognitionResult> reconstructResult(const ScanHistoryRecord& record, bool includeImageBytes);
    // The row's own assignment, else one through the linked copy's card. Never throws.
    std::optional<CommittedScanAssignment> committedAssignment(const ScanHistoryRecord& record);
    // Writes the assignment back over the row unless it already carries it.
    ScanHistoryRecord reapplyCommittedAssignment(const ScanHistoryRecord& record,
                                                 const CommittedScanAssignment& assignment);

    // ---- Release and clean-up (scan_persistence_release.cpp) ----

    // The files the disposition and retention no longer need go, the row first loses its references (and takes
    // the disposition's status), then the folder goes when no required file remains.
    ScanHistoryRecord releaseCommittedFiles(const ScanHistoryRecord& record, ScanCommitDisposition disposition);
    // After a recognition that ended confirmed: the derived images go, the original by retention.
    ScanHistoryRecord releaseConfirmedRecognitionFiles(const ScanHistoryRecord& record);
    // Removes every scan folder whose name matches no scan row; stops at the first failure.
    void removeAbandonedScanDirectories();
    // Removes the scan's folder when no row has its identifier.
    void removeAbandonedScanDirectory(const ScanID& scanID);
    // The row, its candidates, its image rows, its files and its folder (a failure of the last is ignored).
    void deleteScan(const ScanHistoryRecord& record);

    // ---- Paths and rules ----

    // "Images/Scans/<scan id>/<file>", or none for an identifier that cannot be one folder name.
    static std::optional<std::string> scanFileRelativePath(const ScanID& scanID, std::string_view fileName);
    // The scan-image row identifier "<scan id>.<kind>".
    static ImageID scanImageID(const ScanID& scanID, ImageKind kind);
    // The hash text of encoded image data: its difference hash as 16 lowercase hexadecimal digits, or none.
    static std::optional<std::string> perceptualHashText(const Bytes& imageData);
    // Ranked rows of the result's candidates, one per card (the first kept), ranks from 1.
    static std::vector<ScanCandidateRecord>
    candidateRows(const ScanID& scanID, const std::vector<CardRecognitionCandidate>& candidates, Timestamp createdAt);

private:
    ImageID storeImage(const Bytes& data, const ScanID& scanID, ImageKind kind);
    void storeRecognitionImages(ScanHistoryRecord& record, const RecognizedCardImage& images,
                                ScanOriginalWritePolicy originalWrite);
    void discardScanImages(ScanHistoryRecord& record);
    void removeDerivedImages(const ScanID& scanID);
    // Files of an unreachable folder (an identifier that is no folder name, a link out of the root) are not
    // removed: there is nothing of the scan's there.
    bool scanFolderReachable(const ScanID& scanID) const;
    void removeScanFile(const ScanID& scanID, std::string_view fileName);
    ScanHistoryRecord ensureImages(ScanHistoryRecord record, const CardRecognitionResult& result,
                                   RecognitionStatus status);
    ScanHistoryRecord writeNewChoice(const CardRecognitionResult& result, const ScanMatchChoice& choice);
    void recordRecognitionRun(const ScanID& scanID, const CardRecognitionResult& result);
    // The retention, or none (logged) when the settings cannot be read.
    std::optional<ScanImageRetention> readRetention();
    bool retainsImages(RecognitionStatus status);
    void applyReleasePlan(const ScanHistoryRecord& updated, const ScanHistoryRecord& previous,
                          const ScanFileReleasePlan& plan);
    std::optional<CardID> linkedCollectionCardID(const CollectionItemID& itemID);

    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<ImageCacheManager> m_imageCache;
    std::unique_ptr<ScanStore> m_scans;
    std::unique_ptr<ArtworkStore> m_artwork;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecognitionCatalogStore> m_catalog;
    AppLogger m_log{AppLogCategory::recognition};
};

} // namespace tessavane
