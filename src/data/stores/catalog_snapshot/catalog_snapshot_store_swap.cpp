#include "data/database/database_file_steps.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_move.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/personal_data/personal_data_integrity_guard.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"

#include <array>

namespace tessavane {
namespace {

std::filesystem::path previousPathBeside(const std::filesystem::path& databasePath)
{
    return databasePath.parent_path() / CatalogFileNames::previous;
}

bool isCatalogSyncError(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CatalogSyncError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool collapsed(std::int64_t before, std::int64_t after)
{
    return after * 10 < before || (before > 9 && after < 2);
}

bool personalAssetsSurvived(const PersonalAssetIntegritySnapshot& before, const PersonalAssetIntegritySnapshot& after)
{
    const bool largeBefore = before.collectionPhotoFiles > 9 || before.scanOriginalFiles > 9 ||
                             before.collectionPhotoReferences > 9 || before.scanOriginalReferences > 9;
    if (largeBefore && (collapsed(before.collectionPhotoFiles, after.collectionPhotoFiles) ||
                        collapsed(before.scanOriginalFiles, after.scanOriginalFiles))) {
        return false;
    }
    return after.collectionPhotoFiles >= before.collectionPhotoFiles &&
           after.scanOriginalFiles >= before.scanOriginalFiles &&
           after.collectionPhotoReferences >= before.collectionPhotoReferences &&
           after.scanOriginalReferences >= before.scanOriginalReferences;
}

struct IntegrityCounts {
    PersonalDataIntegritySnapshot personal;
    PersonalAssetIntegritySnapshot assets;
};

IntegrityCounts integrityOf(SQLiteDatabase& database, const std::filesystem::path& imageRoot)
{
    CatalogSnapshotStore store(database);
    return {store.capturePersonalDataIntegritySnapshot(), store.capturePersonalAssetIntegritySnapshot(imageRoot)};
}

// Counts of a database file that is not the open one, read on a connection of its own.
IntegrityCounts integrityOfFile(const std::filesystem::path& file, const std::filesystem::path& imageRoot)
{
    SQLiteDatabase database(file);
    database.openUntrusted();
    auto counts = integrityOf(database, imageRoot);
    database.close();
    return counts;
}

bool personalDataSurvived(const IntegrityCounts& before, const IntegrityCounts& after)
{
    try {
        PersonalDataIntegrityGuard::validateReplacement(before.personal, after.personal);
    } catch (const AppError&) {
        return false;
    }
    return personalAssetsSurvived(before.assets, after.assets);
}

// Durable before the previous file is made: a launch that finds it knows the swap did not finish.
void writeSwapMark(const std::filesystem::path& markPath)
{
    AtomicFile::replace(markPath, {});
}

void catalogSnapshotStoreSwapRemoveQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

std::filesystem::path CatalogSnapshotStore::swapInProgressMarkPath(const std::filesystem::path& databasePath)
{
    return databasePath.parent_path() / "catalog-swap.inprogress";
}

void CatalogSnapshotStore::setCatalogFileStepProbe(std::function<void(std::string_view step)> probe)
{
    const auto lock = m_db.exclusiveAccess();
    m_catalogFileStepProbe = std::move(probe);
}

void CatalogSnapshotStore::replaceFileAtomically(const std::filesystem::path& incomingPath)
{
    const auto lock = m_db.exclusiveAccess();
    const auto probe = [this](std::string_view step) {
        if (m_catalogFileStepProbe) {
            m_catalogFileStepProbe(step);
        }
    };
    const auto imageRoot = m_db.filePath().parent_path();
    const auto previousPath = previousPathBeside(m_db.filePath());
    const auto markPath = swapInProgressMarkPath(m_db.filePath());
    const auto before = integrityOf(m_db, imageRoot);
    // The prepared file passes the guard while the live file is still untouched.
    if (!personalDataSurvived(before, integrityOfFile(incomingPath, imageRoot))) {
        m_log.error("catalog replace rejected: personal data did not survive");
        throw CatalogSyncError::personalDataTransplantFailed();
    }
    checkpointFully();
    m_db.close();

    probe("remove-stale-files");
    DatabaseFileSteps::removeIfPresent(previousPath);
    DatabaseFileSteps::removeSidecars(m_db.filePath());

    try {
        probe("keep-previous");
        writeSwapMark(markPath);
        DatabaseFileSteps::keepSecondName(m_db.filePath(), previousPath);
        probe("move-incoming");
        DatabaseFileSteps::moveOverLive(incomingPath, m_db.filePath());
        probe("reopen");
        m_db.open();
        // Checked again on the open file: the image files and the file itself may have changed since.
        if (!personalDataSurvived(before, integrityOf(m_db, imageRoot))) {
            m_log.error("catalog replace rejected: personal data did not survive");
            try {
                restorePreviousCatalogIfPresent();
            } catch (...) {
                m_log.error("catalog repository reopen failed after personal-data reject: " +
                            describeCurrentException());
                throw CatalogSyncError::repositoryReopenFailed();
            }
            catalogSnapshotStoreSwapRemoveQuietly(markPath);
            throw CatalogSyncError::personalDataTransplantFailed();
        }
        // Past this point the previous file is an ordinary backup, no longer a copy to recover at launch.
        DatabaseFileSteps::removeIfPresent(markPath);
    } catch (...) {
        const auto failure = std::current_exception();
        if (isCatalogSyncError(failure)) {
            throw;
        }
        m_log.error("catalog file replace failed: " + describeError(failure));
        try {
            if (std::filesystem::exists(previousPath)) {
                restorePreviousCatalogIfPresent();
            } else {
                m_db.open();
            }
        } catch (...) {
            m_log.error("catalog repository reopen failed after replace: " + describeCurrentException());
            throw CatalogSyncError::repositoryReopenFailed();
        }
        catalogSnapshotStoreSwapRemoveQuietly(markPath);
        std::rethrow_exception(failure);
    }
    realignTransplantedRows();
}

void CatalogSnapshotStore::realignTransplantedRows()
{
    const auto lock = m_db.exclusiveAccess();
    // The file may come without the folds of some cards (user cards carried over, an older sender).
    CatalogStore(m_db).completeCardNameFolds();
    // Cards, copies and their full-text rows were copied in without their rowids.
    CatalogStore(m_db).realignCardsSearchIndex();
    CollectionStore(m_db).realignCollectionSearchRows();
    // The copies' stacks came with them; the cards they point at are the file's catalog's.
    CollectionStore(m_db).realignCollectionStacks();
    CollectionStore(m_db).markStacksWithoutCards();
    CatalogStore(m_db).recordCompleteSearchRows();
    PricingStore(m_db).realignNewestObservations();
}

void CatalogSnapshotStore::recoverInterruptedCatalogSwap()
{
    const auto lock = m_db.exclusiveAccess();
    const auto markPath = swapInProgressMarkPath(m_db.filePath());
    if (!std::filesystem::exists(markPath)) {
        return;
    }
    const auto previousPath = previousPathBeside(m_db.filePath());
    std::error_code sameFileError;
    if (std::filesystem::exists(previousPath) &&
        !std::filesystem::equivalent(previousPath, m_db.filePath(), sameFileError)) {
        const auto imageRoot = m_db.filePath().parent_path();
        IntegrityCounts previous;
        try {
            previous = integrityOfFile(previousPath, imageRoot);
        } catch (...) {
            // Nothing to compare with: both files and the mark stay for a later launch to look at.
            m_log.error("interrupted catalog swap: previous catalog could not be read: " + describeCurrentException());
            return;
        }
        bool liveHeld = false;
        try {
            liveHeld = personalDataSurvived(previous, integrityOf(m_db, imageRoot));
        } catch (...) {
            m_log.error("interrupted catalog swap: live catalog could not be read: " + describeCurrentException());
        }
        if (liveHeld) {
            m_log.info("interrupted catalog swap: the new catalog holds the personal data; previous file removed");
        } else {
            m_log.error("interrupted catalog swap: personal data missing from the new catalog; previous file restored");
            restorePreviousCatalogIfPresent();
        }
    }
    DatabaseFileSteps::removeIfPresent(previousPath);
    DatabaseFileSteps::removeSidecars(previousPath);
    DatabaseFileSteps::removeIfPresent(markPath);
}

void CatalogSnapshotStore::restorePreviousCatalogIfPresent()
{
    const auto lock = m_db.exclusiveAccess();
    const auto previousPath = previousPathBeside(m_db.filePath());
    if (!std::filesystem::exists(previousPath)) {
        throw CatalogSyncError::repositoryReopenFailed();
    }
    const auto probe = [this](std::string_view step) {
        if (m_catalogFileStepProbe) {
            m_catalogFileStepProbe(step);
        }
    };
    m_db.close();
    probe("restore-remove-sidecars");
    DatabaseFileSteps::removeSidecars(m_db.filePath());
    // A rename over the live name: the database file is replaced, never removed first.
    probe("restore-move-previous");
    std::error_code sameFileError;
    if (std::filesystem::equivalent(previousPath, m_db.filePath(), sameFileError)) {
        // Both names still share one file (the swap stopped before the incoming file moved in); a rename between
        // hard links of one file does nothing, so the backup name is dropped instead.
        std::filesystem::remove(previousPath);
    } else {
        moveFile(previousPath, m_db.filePath());
    }
    DatabaseFileSteps::removeSidecars(previousPath);
    CatalogArtifactLifecycle::removeSidecars(previousPath);
    probe("restore-reopen");
    m_db.open();
    // The previous file may come from a build that stored prices without keeping their newest ones.
    PricingStore(m_db).realignNewestObservations();
}

} // namespace tessavane
