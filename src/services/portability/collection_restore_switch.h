#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// A picture folder a restore replaces whole ("Images/Collection"), with every file the backup holds below it.
struct RestoredPictureFolder {
    std::string relative;
    std::vector<std::string> files;
};

// The file steps that put a prepared restore in place of the live data, and the launch's recovery when they were
// cut short. Every picture whose live file differs is staged beside the live folders; a durable mark names each
// folder's files before anything live changes; the database moves in by one rename, which decides: before it the
// live data stands and the staged files are dropped, after it each live folder loses what the backup lacks and takes
// the staged files in, folder by folder, until none is left. A live picture the backup holds as it is stays put.
class CollectionRestoreSwitch {
public:
    using StepProbe = std::function<void(std::string_view step)>;

    CollectionRestoreSwitch(std::filesystem::path databasePath, std::filesystem::path imageRoot);

    // Where the prepared database is built before the switch.
    std::filesystem::path stagedDatabasePath() const;
    // Where a backup's own database waits while the prepared one is built from it and the live catalog.
    std::filesystem::path stagedBackupPath() const;
    // Where a picture folder ("Images/Collection", "Images/Cards/card.user.x") is staged.
    std::filesystem::path stagedFolder(std::string_view relative) const;
    // The live picture folder the staged one replaces.
    std::filesystem::path liveFolder(std::string_view relative) const;
    std::filesystem::path markPath() const;
    // Drops what an earlier restore left staged and no mark names.
    void discardStaged() const;

    // Runs the switch with the live connection closed: keeps the live file as `safetyPath` (a second name for it),
    // moves the staged database over the live one and then makes each live folder hold the backup's files. A failure
    // before the database moved leaves the live data as it was; after it the switch goes on at the next launch.
    void switchTo(const std::filesystem::path& safetyPath, const std::vector<RestoredPictureFolder>& folders,
                  const StepProbe& probe) const;
    // True when the database has moved: from then on the restore is done or finished by recovery.
    bool databaseMoved() const;

    // At launch, before the database opens: finishes a switch whose database had moved, or drops one whose
    // database had not. Without a mark no restore reached its switch: whatever one staged is dropped. A mark that
    // cannot be read, or names a folder a restore never replaces or one reached through a link, is set aside under
    // damagedMarkPath with a log line and nothing is removed; it never fails the launch.
    void recoverInterrupted() const;
    std::filesystem::path damagedMarkPath() const;

    // Whether a restore may replace that folder whole: one of the personal picture folders, or one user card's
    // folder ("Images/Cards/card.user.<id>"); never a folder above or below them.
    static bool isReplaceableFolder(std::string_view relative);
    // Whether a backup's name below "Images/Cards" is one picture of one user card:
    // "Images/Cards/card.user.<id>/<file>", as backups write them.
    static bool isUserCardPictureName(std::string_view relative);
    // The user card's folder of such a name.
    static std::string_view userCardFolderOf(std::string_view relative);

private:
    bool hasStagedFiles() const;
    std::vector<std::filesystem::path> unfinishedMarks() const;
    void finishFolders(const std::vector<RestoredPictureFolder>& folders, const StepProbe& probe) const;
    std::vector<RestoredPictureFolder> markedFolders() const;
    void setDamagedMarkAside() const;

    std::filesystem::path m_databasePath;
    std::filesystem::path m_imageRoot;
};

} // namespace tessavane
