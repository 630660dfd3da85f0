#include "domain/services/portability/collection_restore_switch.h"

#include "data/database/database_file_steps.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_coding.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/storage_path.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

constexpr const char* stagedFolderName = ".restore-staged";
constexpr const char* setAsideFolderName = ".restore-replaced";

// A folder name the mark holds, kept inside the image root whatever the mark says.
fs::path folderUnder(const fs::path& root, std::string_view relative)
{
    return StoragePath::resolveOrThrow(root, relative);
}

void noProbe(std::string_view) {}

} // namespace

CollectionRestoreSwitch::CollectionRestoreSwitch(fs::path databasePath, fs::path imageRoot)
    : m_databasePath(std::move(databasePath))
    , m_imageRoot(std::move(imageRoot))
{
}

fs::path CollectionRestoreSwitch::stagedDatabasePath() const
{
    return m_databasePath.parent_path() / "catalog.restore-staged.sqlite";
}

fs::path CollectionRestoreSwitch::stagedBackupPath() const
{
    return m_databasePath.parent_path() / "catalog.restore-backup.sqlite";
}

fs::path CollectionRestoreSwitch::stagedFolder(std::string_view relative) const
{
    return folderUnder(m_imageRoot / stagedFolderName, relative);
}

fs::path CollectionRestoreSwitch::setAsideFolder(std::string_view relative) const
{
    return folderUnder(m_imageRoot / setAsideFolderName, relative);
}

fs::path CollectionRestoreSwitch::markPath() const
{
    return m_databasePath.parent_path() / "catalog-restore.inprogress";
}

void CollectionRestoreSwitch::discardStaged() const
{
    for (const auto& database : {stagedDatabasePath(), stagedBackupPath()}) {
        for (const char* side : {"", "-wal", "-shm", "-journal"}) {
            DatabaseFileSteps::removeIfPresent(database.string() + side);
        }
    }
    DatabaseFileSteps::removeIfPresent(m_imageRoot / stagedFolderName);
    DatabaseFileSteps::removeIfPresent(m_imageRoot / setAsideFolderName);
}

bool CollectionRestoreSwitch::hasStagedFiles() const
{
    for (const auto& path :
         {stagedDatabasePath(), stagedBackupPath(), m_imageRoot / stagedFolderName, m_imageRoot / setAsideFolderName}) {
        if (fs::exists(fs::symlink_status(path))) {
            return true;
        }
    }
    return false;
}

bool CollectionRestoreSwitch::databaseMoved() const
{
    return !fs::exists(stagedDatabasePath());
}

void CollectionRestoreSwitch::switchTo(const fs::path& safetyPath, const std::vector<std::string>& folders,
                                       const StepProbe& probe) const
{
    probe("write-mark");
    AtomicFile::replace(markPath(), JSONCoding::compactText(nlohmann::json{{"folders", folders}}));
    try {
        probe("keep-safety-copy");
        DatabaseFileSteps::keepSecondName(m_databasePath, safetyPath);
        probe("remove-sidecars");
        DatabaseFileSteps::removeSidecars(m_databasePath);
        probe("move-database");
        DatabaseFileSteps::moveOverLive(stagedDatabasePath(), m_databasePath);
    } catch (...) {
        discardStaged();
        DatabaseFileSteps::removeIfPresent(markPath());
        throw;
    }
    finishFolders(folders, probe);
    probe("remove-mark");
    DatabaseFileSteps::removeIfPresent(markPath());
    DatabaseFileSteps::removeIfPresent(m_imageRoot / setAsideFolderName);
    DatabaseFileSteps::removeIfPresent(m_imageRoot / stagedFolderName);
}

void CollectionRestoreSwitch::finishFolders(const std::vector<std::string>& folders, const StepProbe& probe) const
{
    for (const auto& relative : folders) {
        const auto staged = stagedFolder(relative);
        if (!fs::exists(staged)) {
            continue;
        }
        const auto live = folderUnder(m_imageRoot, relative);
        const auto setAside = setAsideFolder(relative);
        probe("set-aside:" + relative);
        if (fs::exists(fs::symlink_status(live))) {
            if (fs::exists(setAside)) {
                DatabaseFileSteps::removeIfPresent(live);
            } else {
                fs::create_directories(setAside.parent_path());
                fs::rename(live, setAside);
            }
        }
        probe("move-folder:" + relative);
        fs::create_directories(live.parent_path());
        fs::rename(staged, live);
    }
}

void CollectionRestoreSwitch::recoverInterrupted() const
{
    AppLogger log{AppLogCategory::database};
    if (!fs::exists(markPath())) {
        if (hasStagedFiles()) {
            log.info("interrupted restore: it stopped before its switch; the staged files are dropped");
            discardStaged();
        }
        return;
    }
    if (!databaseMoved()) {
        log.info("interrupted restore: the live data was not replaced; the staged files are dropped");
        discardStaged();
        DatabaseFileSteps::removeIfPresent(markPath());
        return;
    }
    std::vector<std::string> folders;
    try {
        const auto mark = JSONCoding::parse(readFileContents(markPath()).value_or(""));
        folders = mark.at("folders").get<std::vector<std::string>>();
    } catch (const std::exception& error) {
        // The database is the restored one; pictures still staged stay where they are for a later look.
        log.error("interrupted restore: its mark cannot be read", error);
        return;
    }
    log.info("interrupted restore: the restored database is in place; its picture folders are moved in");
    finishFolders(folders, noProbe);
    DatabaseFileSteps::removeIfPresent(markPath());
    DatabaseFileSteps::removeIfPresent(m_imageRoot / setAsideFolderName);
    DatabaseFileSteps::removeIfPresent(m_imageRoot / stagedFolderName);
}

} // namespace tessavane
