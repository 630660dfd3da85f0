/*
 * Checks which files, image rows and folders remain after a scan is committed, confirmed, swept or
 * deleted. What stays depends on how the commit ended and on the retention setting, which is read
 * at release time and not when the scan was made. The tests therefore complete a scan with
 * everything kept, change the setting, release, and compare disk, database and returned record.
 * Identifiers that would lead out of the scan folder are tried as well, and a last test covers the
 * small review previews.
 */
#include "services/scanning/scan_persistence_fixture.h"
#include "services/scanning/scan_review_image_loader.h"

namespace tessavane {
namespace {

using testing::CatalogFixtureKeys::raichu;

class ScanPersistenceReleaseTest : public testing::ScanPersistenceFixture {
public:
    // A scan with all three images, rows and references, and both debug files.
    ScanHistoryRecord completeScanWithDebugFiles()
    {
        // Set first, so that completing the scan keeps all three images whatever an earlier round
        // left in the settings.
        setRetention(ScanImageRetention::always);
        auto record =
            service.completeScan(service.beginScan(jpeg(200, 280)), result(), RecognitionStatus::identified,
                                 std::nullopt, CardID(raichu), std::nullopt, ScanOriginalWritePolicy::preserveExisting);
        // The two debug files are written by hand and have no image rows, so only a release that
        // looks at the folder can remove them.
        writeScanFile(record.id, "recognition-debug.jpg");
        writeScanFile(record.id, "footer-ocr.jpg");
        return record;
    }
    // Looks for five known names in a fixed order, so expected lists have to be written in that
    // order. A file of another name would not be noticed here.
    std::vector<std::string> remainingFiles(const ScanID& scan) const
    {
        std::vector<std::string> names;
        for (const auto* name :
             {"original.jpg", "normalized.jpg", "recognition.jpg", "recognition-debug.jpg", "footer-ocr.jpg"}) {
            if (hasScanFile(scan, name)) {
                names.emplace_back(name);
            }
        }
        return names;
    }
};

TEST_F(ScanPersistenceReleaseTest, CommittedReleasesRemoveWhatThePlanSays)
{
    using Files = std::vector<std::string>;
    // One way for a commit to end, the setting in force, and what should be left afterwards.
    struct Case {
        ScanCommitDisposition disposition;
        std::optional<ScanImageRetention> retention; // none: the settings cannot be read
        Files remaining;
        RecognitionStatus status;
    };
    // Disposition and retention decide together. Under confirmedOnly, a raised quantity leaves no
    // file while an added card keeps the original. If the settings cannot be read, the raised
    // quantity keeps the original too, so a read error does not cost the user a picture. A
    // cancelled or removed scan loses its files even under always or without settings, and a
    // failed one also keeps the normalized picture.
    const Case cases[] = {
        {ScanCommitDisposition::failed, ScanImageRetention::never, Files{"original.jpg", "normalized.jpg"},
         RecognitionStatus::identified},
        {ScanCommitDisposition::quantityIncremented, ScanImageRetention::confirmedOnly, Files{},
         RecognitionStatus::confirmed},
        {ScanCommitDisposition::collectionCardAdded, ScanImageRetention::confirmedOnly, Files{"original.jpg"},
         RecognitionStatus::confirmed},
        {ScanCommitDisposition::quantityIncremented, std::nullopt, Files{"original.jpg"}, RecognitionStatus::confirmed},
        {ScanCommitDisposition::retry, ScanImageRetention::never, Files{"original.jpg"}, RecognitionStatus::identified},
        {ScanCommitDisposition::cancelled, ScanImageRetention::always, Files{}, RecognitionStatus::cancelled},
        {ScanCommitDisposition::removed, std::nullopt, Files{}, RecognitionStatus::identified},
    };
    for (const auto& testCase : cases) {
        const auto record = completeScanWithDebugFiles();
        if (testCase.retention) {
            setRetention(*testCase.retention);
        } else {
            // Has to come after the scan is completed, because that step writes the retention
            // setting itself.
            breakSettings();
        }
        const auto label = std::string(toString(testCase.disposition));
        const auto released = service.releaseCommittedFiles(record, testCase.disposition);
        EXPECT_EQ(remainingFiles(record.id), testCase.remaining) << label;
        EXPECT_EQ(released.recognitionStatus, testCase.status) << label;
        // The returned record and the stored row must agree, so a caller can go on with the record
        // without reading it again.
        EXPECT_EQ(stored(record.id), released) << label;
        // In this table every list that is not empty holds the original, so one flag answers for
        // the file, its reference, its row and the folder.
        const bool keepsOriginal = !testCase.remaining.empty();
        EXPECT_EQ(released.originalImageID.has_value(), keepsOriginal) << label;
        EXPECT_EQ(hasImageRow(record.id, ImageKind::scanOriginal), keepsOriginal) << label;
        EXPECT_FALSE(hasImageRow(record.id, ImageKind::scanRecognition)) << label;
        EXPECT_EQ(std::filesystem::exists(scanFile(record.id, "")), keepsOriginal) << label;
        if (testCase.status == RecognitionStatus::confirmed) {
            EXPECT_TRUE(released.confirmedAt.has_value()) << label;
        }
        if (!testCase.retention) {
            // Without this, setting the retention at the start of the next round would fail.
            restoreSettings();
        }
    }
}

TEST_F(ScanPersistenceReleaseTest, AFolderWithoutRequiredFilesGoesEvenWhenNothingChanges)
{
    auto record = service.beginScan(jpeg(100, 140));
    // A retry still needs the original, so this release has to leave it.
    service.releaseCommittedFiles(record, ScanCommitDisposition::retry);
    EXPECT_TRUE(hasScanFile(record.id, "original.jpg"));

    std::filesystem::remove(scanFile(record.id, "original.jpg"));
    writeScanFile(record.id, "footer-ocr.jpg");
    // Cleared in the record and in the row, so the release finds no reference to change. The
    // folder then holds only a debug file and must still be removed. The update has no condition
    // because this is the only scan.
    record.originalImageID.reset();
    database->run("UPDATE scan_history SET original_image_id = NULL;");
    service.releaseCommittedFiles(record, ScanCommitDisposition::failed);
    EXPECT_FALSE(std::filesystem::exists(scanFile(record.id, "")));
}

TEST_F(ScanPersistenceReleaseTest, ConfirmedRecognitionKeepsTheOriginalByRetention)
{
    // Goes through all settings, so one added later is tested too and is expected to keep nothing
    // until the condition below names it.
    for (const auto retention : allScanImageRetentions()) {
        const auto record = completeScanWithDebugFiles();
        setRetention(retention);
        const auto released = service.releaseConfirmedRecognitionFiles(record);
        const bool keeps = retention == ScanImageRetention::always || retention == ScanImageRetention::confirmedOnly;
        EXPECT_EQ(remainingFiles(record.id),
                  keeps ? std::vector<std::string>{"original.jpg"} : std::vector<std::string>{})
            << toString(retention);
        // This release only touches files and references. The scan keeps the status it came with.
        EXPECT_EQ(released.recognitionStatus, record.recognitionStatus);
        EXPECT_FALSE(released.normalizedImageID || released.recognitionImageID);
    }
}

TEST_F(ScanPersistenceReleaseTest, SweepRemovesOnlyFoldersWithoutARow)
{
    EXPECT_NO_THROW(service.removeAbandonedScanDirectories()) << "no Images/Scans folder yet";
    const auto kept = service.beginScan(jpeg(100, 140));
    // A failed scan still has its row, so the sweep must spare its folder: the row counts, not the
    // status.
    service.markFailed(kept, "recognition", "x");
    // A folder with a picture but no row at all, which is what the sweep looks for.
    writeScanFile(ScanID("no-row"), "original.jpg");
    service.removeAbandonedScanDirectories();
    EXPECT_TRUE(hasScanFile(kept.id, "original.jpg"));
    EXPECT_FALSE(std::filesystem::exists(root() / "Images/Scans/no-row"));
}

TEST_F(ScanPersistenceReleaseTest, DeletingAScanRemovesRowCandidatesImageRowsFilesAndFolder)
{
    const auto record = service.completeScan(service.beginScan(jpeg(100, 140)), result({candidate(raichu, 0.9)}),
                                             RecognitionStatus::identified, std::nullopt, std::nullopt, std::nullopt,
                                             ScanOriginalWritePolicy::preserveExisting);
    service.deleteScan(record);
    EXPECT_FALSE(stored(record.id).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_candidates;"), 0);
    // Limited to kinds that begin with "scan", so other card images would not count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_images WHERE kind LIKE 'scan%';"), 0);
    EXPECT_FALSE(std::filesystem::exists(scanFile(record.id, "")));
}

TEST_F(ScanPersistenceReleaseTest, IdentifiersThatAreNoFolderNameReachNoFile)
{
    const testing::TemporaryDirectory outside;
    testing::writeFile(outside / "original.jpg", "keep");
    std::filesystem::create_directories(root() / "Images/Scans");
    // The name "linked" looks like an ordinary folder name but leads out of the image root, so
    // checking the text of an identifier is not enough.
    std::filesystem::create_directory_symlink(outside.path(), root() / "Images/Scans/linked");
    // Joined to the scans folder, ".." would mean Images, "../.." the whole root, and the empty
    // name the folder of all scans. Removing any of these would take far more than one scan.
    for (const auto* id : {"..", "../..", "a/b", "", "linked"}) {
        ScanHistoryRecord record;
        record.id = ScanID(id);
        EXPECT_NO_THROW(service.releaseCommittedFiles(record, ScanCommitDisposition::cancelled)) << id;
        EXPECT_NO_THROW(service.removeAbandonedScanDirectory(record.id)) << id;
        service.deleteScan(record);
    }
    EXPECT_EQ(testing::readFile(outside / "original.jpg"), "keep");
    // Writing differs from removing: where a release quietly does nothing, storing a picture under
    // such an identifier has to fail with an error.
    EXPECT_THROW(service.replaceOriginalImage(ScanHistoryRecord{.id = ScanID("../x")}, jpeg(10, 10)), AppError);
}

TEST(ScanReviewImageLoaderTest, PreviewsAreSmallUprightJPEGs)
{
    // Empty input and bytes that are no picture both give no preview, without an exception.
    EXPECT_FALSE(ScanReviewImageLoader::jpeg({}, 160).has_value());
    EXPECT_FALSE(ScanReviewImageLoader::jpeg({1, 2, 3}, 160).has_value());
    // The picture is scaled to fit 160 pixels with its proportions kept: 4000 by 3000 divided by
    // 25 is 160 by 120.
    const auto preview = ScanReviewImageLoader::jpeg(testing::ScanPersistenceFixture::jpeg(4000, 3000), 160);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(ImageCacheManager::dimensions(*preview), (std::pair{160, 120}));
}

} // namespace
} // namespace tessavane
