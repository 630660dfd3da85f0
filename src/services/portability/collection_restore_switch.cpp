/*
 * Replaces the live database and picture folders with staged ones, in an order that lets a later
 * run tell how far a stopped switch got. switchTo writes a mark naming the folders and their
 * files, moves the staged database over the live one, then brings each picture folder in line, and
 * removes the mark once the folders are done. The mark and the staged database are the shared
 * evidence: while both exist the live data still stands, and a mark without a staged database is
 * read as a completed database move. recoverInterrupted uses them to drop the staged files or to
 * finish the folders through the same finishFolders that switchTo runs.
 */
#include "services/portability/collection_restore_switch.h"

#include "data/database/database_file_steps.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/file_move.h"
#include "foundation/json/json_coding.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/storage_path.h"
#include "services/portability/collection_backup_parts.h"
#include "services/portability/restore_safety_copies.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// Lies under the image root and mirrors its layout: the staged form of Images/Cards/card.user.7 is
// .restore-staged/Images/Cards/card.user.7.
constexpr const char* stagedFolderName = ".restore-staged";
// Where an earlier build set replaced folders aside.
constexpr const char* setAsideFolderName = ".restore-replaced";

// A folder name the mark holds, kept inside the image root whatever the mark says.
fs::path folderUnder(const fs::path& root, std::string_view relative)
{
    return StoragePath::resolveOrThrow(root, relative);
}

// Recovery passes this to finishFolders, which calls its probe before each step.
void noProbe(std::string_view) {}

constexpr std::string_view userCardFolders = "Images/Cards/";
constexpr std::string_view userCardPrefix = "card.user.";

// One file or folder name: no separator, no NUL, neither "." nor "..".
bool isOneName(std::string_view name)
{
    // The length 3 is given because the literal holds a NUL: built from the pointer alone, the
    // view would end after the two slashes and a name with a NUL would pass.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Whether every folder from the root down to `relative` is a real folder or not there yet: never a link, which would
// take the replacement elsewhere.
bool reachesWithoutLinks(const fs::path& root, std::string_view relative)
{
    auto folder = root;
    // Takes one part per turn, joining it to the path so far. For "a/b", of size 3, it checks
    // root/a (start 0, end 1), then root/a/b (start 2, end 3), and stops when start becomes 4. The
    // root itself is not checked.
    for (std::size_t start = 0; start <= relative.size();) {
        const auto end = std::min(relative.find('/', start), relative.size());
        folder /= fs::path(relative.substr(start, end - start));
        std::error_code error;
        // symlink_status looks at the entry itself, so a link to a folder reports as a link and is
        // refused in the next test, where status would have followed it.
        const auto status = fs::symlink_status(folder, error);
        if (fs::exists(status) && !fs::is_directory(status)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The regular files below a folder, as paths relative to it: what an earlier build staged whole.
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // The iterator does not descend into linked folders by default, and the type test leaves out
    // linked files. generic_string writes "/" on every platform, the separator the file lists are
    // compared with.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.symlink_status().type() == fs::file_type::regular) {
            files.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    return files;
}

// Removes everything below the live folder that is not one of `files` as a regular file, links included, so that no
// link remains for a staged file to be moved through.
void removeWhatTheBackupLacks(const fs::path& live, const std::vector<std::string>& files)
{
    // Asked of the entry, not its target: a link standing in the live folder's place is itself
    // removed below, and what it points to is never walked.
    const auto status = fs::symlink_status(live);
    if (!fs::exists(status)) {
        return;
    }
    if (!fs::is_directory(status)) {
        DatabaseFileSteps::removeIfPresent(live);
        return;
    }
    const std::unordered_set<std::string> kept(files.begin(), files.end());
    // Holds every parent of a kept file: "a/b/c.png" adds "a" and "a/b". A folder not in this set
    // has no kept file beneath it and goes as a whole, without being walked.
    std::unordered_set<std::string> keptFolders;
    for (const auto& file : files) {
        for (auto slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
            keptFolders.insert(file.substr(0, slash));
        }
    }
    // Walked by a list, not by recursion: the depth is the files' own.
    std::vector<std::pair<fs::path, std::string>> pending{{live, ""}};
    while (!pending.empty()) {
        // Taken out by value before pop_back, which destroys the element; the emplace_back below
        // may also move the list's storage.
        const auto [folder, relative] = std::move(pending.back());
        pending.pop_back();
        // Removal waits until the folder has been read, since a directory iterator does not define
        // whether changes made during its walk are seen.
        std::vector<fs::path> lacking;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const auto path = (relative.empty() ? "" : relative + "/") + entry.path().filename().string();
            const auto type = entry.symlink_status().type();
            // Type and name must both fit. A folder or a link that bears a kept file's name falls
            // to the second branch and is removed, which frees the place for the staged file.
            if (type == fs::file_type::directory && keptFolders.contains(path)) {
                pending.emplace_back(entry.path(), path);
            } else if (type != fs::file_type::regular || !kept.contains(path)) {
                lacking.push_back(entry.path());
            }
        }
        for (const auto& entry : lacking) {
            DatabaseFileSteps::removeIfPresent(entry);
        }
    }
}

// Moves every staged file over its place in the live folder, which holds no link by now.
void moveStagedFilesIn(const fs::path& staged, const fs::path& live)
{
    // Nothing staged is no error: the backup may hold no file for this folder.
    if (!fs::exists(fs::symlink_status(staged))) {
        return;
    }
    // The list is complete before the first move, so the moves do not disturb the walk that
    // produced it.
    for (const auto& relative : filesBelow(staged)) {
        const auto target = live / fs::path(relative);
        fs::create_directories(target.parent_path());
        moveFile(staged / fs::path(relative), target);
    }
}

} // namespace

CollectionRestoreSwitch::CollectionRestoreSwitch(fs::path databasePath, fs::path imageRoot)
    : m_databasePath(std::move(databasePath))
    , m_imageRoot(std::move(imageRoot))
{
}

fs::path CollectionRestoreSwitch::stagedDatabasePath() const
{
    // Besides holding the data, this path is what databaseMoved tests, so its presence must keep
    // meaning that the move has not happened.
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

fs::path CollectionRestoreSwitch::liveFolder(std::string_view relative) const
{
    return folderUnder(m_imageRoot, relative);
}

fs::path CollectionRestoreSwitch::markPath() const
{
    return m_databasePath.parent_path() / "catalog-restore.inprogress";
}

void CollectionRestoreSwitch::discardStaged() const
{
    // The empty suffix stands for the database itself, the others for the files SQLite may keep
    // beside it. The mark and the safety copy are left to the callers.
    for (const auto& database : {stagedDatabasePath(), stagedBackupPath()}) {
        for (const char* side : {"", "-wal", "-shm", "-journal"}) {
            DatabaseFileSteps::removeIfPresent(database.string() + side);
        }
    }
    DatabaseFileSteps::removeIfPresent(m_imageRoot / stagedFolderName);
    DatabaseFileSteps::removeIfPresent(m_imageRoot / setAsideFolderName);
    for (const auto& unfinished : unfinishedMarks()) {
        DatabaseFileSteps::removeIfPresent(unfinished);
    }
}

std::vector<fs::path> CollectionRestoreSwitch::unfinishedMarks() const
{
    // The temporary files a mark is written through, left by a stop before its rename.
    const auto prefix = "." + markPath().filename().string() + ".tmp-";
    std::vector<fs::path> found;
    std::error_code error;
    // Errors go into the code instead of being thrown: a folder that cannot be read ends the walk,
    // and what was found so far is returned. With this mark the prefix is
    // ".catalog-restore.inprogress.tmp-".
    for (fs::directory_iterator entry(markPath().parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            found.push_back(entry->path());
        }
    }
    return found;
}

bool CollectionRestoreSwitch::hasStagedFiles() const
{
    for (const auto& path :
         {stagedDatabasePath(), stagedBackupPath(), m_imageRoot / stagedFolderName, m_imageRoot / setAsideFolderName}) {
        for (const char* side : {"", "-wal", "-shm"}) {
            // symlink_status also counts a link whose target is gone, which exists on the plain
            // path would report as absent.
            if (fs::exists(fs::symlink_status(path.string() + side))) {
                return true;
            }
        }
    }
    return !unfinishedMarks().empty();
}

// The move uses up the staged file, so its absence stands for a finished move. That holds just
// while a switch is under way: with nothing ever staged the answer is also true, so both callers
// ask after the mark has been written or found.
bool CollectionRestoreSwitch::databaseMoved() const
{
    return !fs::exists(stagedDatabasePath());
}

// Expects the database and pictures to be staged already. The probe is called with a step's name
// before the step runs, and an exception it throws counts as that step's failure. One thrown at
// "write-mark" leaves no mark, so recovery later drops the staged files.
void CollectionRestoreSwitch::switchTo(const fs::path& safetyPath, const std::vector<RestoredPictureFolder>& folders,
                                       const StepProbe& probe) const
{
    probe("write-mark");
    nlohmann::json names = nlohmann::json::array();
    nlohmann::json files = nlohmann::json::object();
    // A folder without files is still recorded, with an empty list, and finishFolders then empties
    // its live counterpart. An example of the result: folders ["Images/Cards/card.user.7"], files
    // {"Images/Cards/card.user.7": ["front.png"]}.
    for (const auto& folder : folders) {
        names.push_back(folder.relative);
        files[folder.relative] = folder.files;
    }
    // Written before anything live changes, and put in place by a rename, so a stop here leaves no
    // half-written mark under the real name.
    AtomicFile::replace(markPath(), JSONCoding::compactText(nlohmann::json{{"folders", names}, {"files", files}}));
    try {
        probe("keep-safety-copy");
        // Gives the current database file a second name, so its data stays reachable once the live
        // name is taken over by the restored file.
        DatabaseFileSteps::keepSecondName(m_databasePath, safetyPath);
        probe("remove-sidecars");
        // Must precede the move: SQLite would take a leftover -wal or -journal of the old database
        // as belonging to the restored one.
        DatabaseFileSteps::removeSidecars(m_databasePath);
        probe("move-database");
        DatabaseFileSteps::moveOverLive(stagedDatabasePath(), m_databasePath);
    } catch (...) {
        // The live file stands: its second name would only keep the same data twice.
        if (!databaseMoved()) {
            DatabaseFileSteps::removeIfPresent(safetyPath);
        }
        discardStaged();
        DatabaseFileSteps::removeIfPresent(markPath());
        throw;
    }
    // Outside the try on purpose of its effect: the restored database is live by now, so a failure
    // here is passed on with the mark still in place, and recoverInterrupted finishes the folders
    // later.
    finishFolders(folders, probe);
    probe("remove-mark");
    // Once the mark is gone the switch counts as complete. A stop before the two removals below
    // leaves folders without a mark, which recovery drops.
    DatabaseFileSteps::removeIfPresent(markPath());
    DatabaseFileSteps::removeIfPresent(m_imageRoot / setAsideFolderName);
    DatabaseFileSteps::removeIfPresent(m_imageRoot / stagedFolderName);
}

void CollectionRestoreSwitch::finishFolders(const std::vector<RestoredPictureFolder>& folders,
                                            const StepProbe& probe) const
{
    for (const auto& folder : folders) {
        const auto live = liveFolder(folder.relative);
        probe("remove-replaced:" + folder.relative);
        removeWhatTheBackupLacks(live, folder.files);
        probe("move-pictures:" + folder.relative);
        moveStagedFilesIn(stagedFolder(folder.relative), live);
    }
}

// Accepts an exact personal image folder, or one user card's folder directly under Images/Cards/.
// "Images/Cards/card.user.7" passes; "Images/Cards/card.user." has nothing after the prefix, and
// "Images/Cards/card.user.7/x" is more than one name, so both fail.
bool CollectionRestoreSwitch::isReplaceableFolder(std::string_view relative)
{
    for (const char* folder : collection_backup_parts::personalImageFolders) {
        if (relative == folder) {
            return true;
        }
    }
    if (!relative.starts_with(userCardFolders)) {
        return false;
    }
    const auto card = relative.substr(userCardFolders.size());
    return card.size() > userCardPrefix.size() && card.starts_with(userCardPrefix) && isOneName(card);
}

// Expects text that starts with userCardFolders. "Images/Cards/card.user.7/front.png" gives
// "Images/Cards/card.user.7"; without a further slash the whole text comes back. The result is a
// view into the argument and lives no longer than its text.
std::string_view CollectionRestoreSwitch::userCardFolderOf(std::string_view relative)
{
    const auto slash = relative.find('/', userCardFolders.size());
    return relative.substr(0, slash);
}

bool CollectionRestoreSwitch::isUserCardPictureName(std::string_view relative)
{
    if (!relative.starts_with(userCardFolders)) {
        return false;
    }
    const auto folder = userCardFolderOf(relative);
    // The size test comes first because a path without a picture part makes folder the whole text,
    // and substr from one past its end would throw. A picture in a deeper folder fails, as the
    // rest then holds a slash.
    return folder.size() < relative.size() && isReplaceableFolder(folder) &&
           isOneName(relative.substr(folder.size() + 1));
}

// Checks every folder before returning, and throws at the first unfit one, so the caller has
// removed nothing when a mark is refused.
std::vector<RestoredPictureFolder> CollectionRestoreSwitch::markedFolders() const
{
    const auto mark = JSONCoding::parse(readFileContents(markPath()).value_or(""));
    // A mark without "files" yields an empty object and each folder takes the staged-folder branch
    // below; a missing "folders" throws instead.
    const auto files = mark.value("files", nlohmann::json::object());
    std::vector<RestoredPictureFolder> folders;
    for (auto& relative : mark.at("folders").get<std::vector<std::string>>()) {
        // Both ends are checked for links, since files are removed and written under the live path
        // and taken from the staged one.
        if (!isReplaceableFolder(relative) || !reachesWithoutLinks(m_imageRoot, relative) ||
            !reachesWithoutLinks(m_imageRoot, std::string(stagedFolderName) + "/" + relative)) {
            throw std::runtime_error("the mark names a folder a restore never replaces: " + relative.substr(0, 80));
        }
        if (files.contains(relative)) {
            folders.push_back({relative, files.at(relative).get<std::vector<std::string>>()});
            continue;
        }
        // A mark of an earlier build, which staged each folder whole: one no longer staged has moved in already.
        const auto staged = stagedFolder(relative);
        if (fs::exists(fs::symlink_status(staged))) {
            folders.push_back({relative, filesBelow(staged)});
        }
    }
    return folders;
}

// Without a mark, leftovers are dropped; with a mark and a staged database, the live data is kept;
// with a mark alone, the restore is carried to its end.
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
        // The stop may have come after the live database got its second name, which switchTo
        // removes itself when a step fails before the move.
        RestoreSafetyCopies::removeSecondNamesOf(m_databasePath);
        DatabaseFileSteps::removeIfPresent(markPath());
        return;
    }
    std::vector<RestoredPictureFolder> folders;
    try {
        folders = markedFolders();
    } catch (const std::exception& error) {
        // The database is the restored one; no picture is removed on the word of a mark this build did not write.
        log.error("interrupted restore: a damaged mark is set aside;", error);
        // The staged pictures stay for now: with the mark renamed, the next run finds them without
        // one and drops them.
        setDamagedMarkAside();
        return;
    }
    log.info("interrupted restore: the restored database is in place; its picture folders are finished");
    finishFolders(folders, noProbe);
    // Follows the folders, so another stop while they are being finished leads back here and
    // repeats the work.
    DatabaseFileSteps::removeIfPresent(markPath());
    discardStaged();
    RestoreSafetyCopies::keepNewest(m_databasePath.parent_path(), RestoreSafetyCopies::keptAfterRestore);
}

fs::path CollectionRestoreSwitch::damagedMarkPath() const
{
    return markPath().string() + ".damaged";
}

void CollectionRestoreSwitch::setDamagedMarkAside() const
{
    std::error_code error;
    // The overload with an error code does not throw, so a failed rename is logged and start-up
    // goes on; the mark then stays and is met again on the next run.
    moveFile(markPath(), damagedMarkPath(), error);
    if (error) {
        AppLogger{AppLogCategory::database}.error("interrupted restore: its damaged mark cannot be set aside: " +
                                                  error.message());
    }
}

} // namespace tessavane
