#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "domain/models/catalog_sync/catalog_snapshot_tables.h"
#include "domain/models/catalog_sync/catalog_sync_error.h"
#include "domain/models/personal_data/personal_data_integrity_guard.h"
#include "domain/models/personal_data/personal_data_integrity_snapshot.h"
#include "foundation/errors/app_error.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace tessavane {
namespace {

std::filesystem::path previousPathBeside(const std::filesystem::path& databasePath)
{
    return databasePath.parent_path() / CatalogFileNames::previous;
}

// Removes a file where present; a failed removal throws.
void removeIfPresent(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("cannot remove file", path, error);
    }
}

void removeDatabaseSidecars(const std::filesystem::path& databasePath)
{
    removeIfPresent(databasePath.string() + "-wal");
    removeIfPresent(databasePath.string() + "-shm");
}

std::filesystem::path stagingPathBeside(const std::filesystem::path& target)
{
    std::random_device device;
    return target.parent_path() / (target.filename().string() + ".staging-" + std::to_string(device()));
}

void flushToDisk(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
        throw std::filesystem::filesystem_error("cannot open file to flush", path,
                                                std::error_code(errno, std::generic_category()));
    }
    const int result = ::fsync(descriptor);
    const int savedErrno = errno;
    ::close(descriptor);
    if (result != 0) {
        throw std::filesystem::filesystem_error("cannot flush file", path,
                                                std::error_code(savedErrno, std::generic_category()));
    }
}

// Puts a complete copy of `source` at `target` in one rename, so `target` is never partial or missing.
void copyThenRename(const std::filesystem::path& source, const std::filesystem::path& target)
{
    const auto staging = stagingPathBeside(target);
    try {
        std::filesystem::copy_file(source, staging, std::filesystem::copy_options::overwrite_existing);
        flushToDisk(staging);
        std::filesystem::rename(staging, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(staging, ignored);
        throw;
    }
}

// The backup shares the live file's content through a second name; the live name is never taken away.
void keepPreviousFile(const std::filesystem::path& databasePath, const std::filesystem::path& previousPath)
{
    std::error_code linkError;
    std::filesystem::create_hard_link(databasePath, previousPath, linkError);
    if (linkError) {
        copyThenRename(databasePath, previousPath);
    }
}

// One rename over the live name; from another file system the file is first copied beside it.
void moveIncomingOverLive(const std::filesystem::path& incomingPath, const std::filesystem::path& databasePath)
{
    std::error_code renameError;
    std::filesystem::rename(incomingPath, databasePath, renameError);
    if (!renameError) {
        return;
    }
    if (renameError != std::errc::cross_device_link) {
        throw std::filesystem::filesystem_error("cannot move catalog file into place", incomingPath, databasePath,
                                                renameError);
    }
    copyThenRename(incomingPath, databasePath);
    std::error_code ignored;
    std::filesystem::remove(incomingPath, ignored);
}

std::string describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.errorDescription();
    } catch (const SQLiteError& error) {
        return error.errorDescription();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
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

} // namespace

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
    const auto personalBefore = capturePersonalDataIntegritySnapshot();
    const auto assetsBefore = capturePersonalAssetIntegritySnapshot(imageRoot);
    m_db.execute("PRAGMA wal_checkpoint(FULL);");
    m_db.close();

    probe("remove-stale-files");
    removeIfPresent(previousPath);
    removeDatabaseSidecars(m_db.filePath());

    try {
        probe("keep-previous");
        keepPreviousFile(m_db.filePath(), previousPath);
        probe("move-incoming");
        moveIncomingOverLive(incomingPath, m_db.filePath());
        probe("reopen");
        m_db.open();
        const auto personalAfter = capturePersonalDataIntegritySnapshot();
        const auto assetsAfter = capturePersonalAssetIntegritySnapshot(imageRoot);
        bool survived = true;
        try {
            PersonalDataIntegrityGuard::validateReplacement(personalBefore, personalAfter);
        } catch (const AppError&) {
            survived = false;
        }
        survived = survived && personalAssetsSurvived(assetsBefore, assetsAfter);
        if (!survived) {
            m_log.error("catalog replace rejected: personal data did not survive");
            try {
                restorePreviousCatalogIfPresent();
            } catch (...) {
                m_log.error("catalog repository reopen failed after personal-data reject: " +
                            describe(std::current_exception()));
                throw CatalogSyncError::repositoryReopenFailed();
            }
            throw CatalogSyncError::personalDataTransplantFailed();
        }
    } catch (...) {
        const auto failure = std::current_exception();
        if (isCatalogSyncError(failure)) {
            throw;
        }
        m_log.error("catalog file replace failed: " + describe(failure));
        try {
            if (std::filesystem::exists(previousPath)) {
                restorePreviousCatalogIfPresent();
            } else {
                m_db.open();
            }
        } catch (...) {
            m_log.error("catalog repository reopen failed after replace: " + describe(std::current_exception()));
            throw CatalogSyncError::repositoryReopenFailed();
        }
        std::rethrow_exception(failure);
    }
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
    removeDatabaseSidecars(m_db.filePath());
    // A rename over the live name: the database file is replaced, never removed first.
    probe("restore-move-previous");
    std::error_code sameFileError;
    if (std::filesystem::equivalent(previousPath, m_db.filePath(), sameFileError)) {
        // Both names still share one file (the swap stopped before the incoming file moved in); a rename between
        // hard links of one file does nothing, so the backup name is dropped instead.
        std::filesystem::remove(previousPath);
    } else {
        std::filesystem::rename(previousPath, m_db.filePath());
    }
    removeDatabaseSidecars(previousPath);
    CatalogArtifactLifecycle::removeSidecars(previousPath);
    probe("restore-reopen");
    m_db.open();
}

} // namespace tessavane
