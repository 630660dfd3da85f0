#include "services/portability/collection_backup_service.h"

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/portability/portability_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/time/iso8601.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/portability/backup_file_scanner.h"
#include "services/portability/backup_path_security.h"
#include "services/portability/collection_backup_parts.h"
#include "services/portability/collection_restore_switch.h"

#include <array>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

using collection_backup_parts::personalImageFolders;
using collection_backup_parts::refuse;
constexpr int deepestManifestNesting = 8;

// The entry's own type, a link counting as a link, as the folder's listing gave it: the disk is asked only when the
// listing did not say (directory_entry::symlink_status always asks).
fs::file_type listedType(const fs::directory_entry& entry)
{
    if (entry.is_symlink()) {
        return fs::file_type::symlink;
    }
    if (entry.is_regular_file()) {
        return fs::file_type::regular;
    }
    return entry.is_directory() ? fs::file_type::directory : entry.symlink_status().type();
}

// Every regular file below the folder, hidden ones included; links and other entries are passed over.
template <typename Visit> void eachRegularFile(const fs::path& folder, Visit visit)
{
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (listedType(*entry) == fs::file_type::regular) {
            visit(entry->path());
        }
    }
}

void refuseSymbolicLinks(const fs::path& root)
{
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (listedType(*entry) == fs::file_type::symlink) {
            refuse("path");
        }
    }
}

std::int64_t directoryByteCount(const fs::path& folder)
{
    std::int64_t bytes = 0;
    eachRegularFile(folder, [&](const fs::path& file) { bytes += static_cast<std::int64_t>(fs::file_size(file)); });
    return bytes;
}

struct CopiedImages {
    std::int64_t images = 0;
    std::int64_t scans = 0;
    std::map<std::string, std::string> checksums;
};

CopiedImages copyPersonalImages(const fs::path& imageRoot, const fs::path& backup)
{
    CopiedImages copied;
    const BackupPathSecurity::Resolver inBackup(backup);
    BackupFileScanner scanner;
    for (const char* folderName : personalImageFolders) {
        const auto source = imageRoot / folderName;
        if (!fs::exists(source)) {
            continue;
        }
        fs::create_directories(inBackup(folderName));
        const bool isScans = std::string_view(folderName) == "Images/Scans";
        eachRegularFile(source, [&](const fs::path& file) {
            // The walk's paths begin with the source's own: replacing it by the folder's name needs no look at disk.
            const auto relative = std::string(folderName) + "/" + file.lexically_relative(source).generic_string();
            copied.checksums[relative] = scanner.copy(file, inBackup(relative)).sha256;
            ++(isScans ? copied.scans : copied.images);
        });
    }
    // The pictures of the user's own cards, each card's files directly in its folder.
    const auto cards = imageRoot / "Images" / "Cards";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cards, error)) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with("card.user.") || listedType(entry) != fs::file_type::directory) {
            continue;
        }
        eachRegularFile(entry.path(), [&](const fs::path& file) {
            const auto relative = "Images/Cards/" + name + "/" + file.filename().string();
            copied.checksums[relative] = scanner.copy(file, inBackup(relative)).sha256;
            ++copied.images;
        });
    }
    return copied;
}

void requireCompleteImages(const CopiedImages& copied, const PersonalAssetIntegritySnapshot& assets)
{
    if (assets.collectionPhotoReferences >= 10 && copied.images == 0) {
        refuse("backup-missing-collection-photos");
    }
    if (assets.collectionPhotoFiles >= 10 && copied.images * 10 < assets.collectionPhotoFiles) {
        refuse("backup-incomplete-collection-photos");
    }
    if (assets.scanOriginalFiles >= 10 && copied.scans == 0) {
        refuse("backup-missing-scan-originals");
    }
    if (assets.scanOriginalFiles >= 10 && copied.scans * 10 < assets.scanOriginalFiles) {
        refuse("backup-incomplete-scan-originals");
    }
}

// Leaves in the copy what a backup holds: the collection and the user's own catalog rows, without the catalog,
// and without the analytics history unless it is kept.
void trimBackupCopy(const fs::path& copyFile, bool keepAnalytics)
{
    {
        SQLiteDatabase copy(copyFile);
        copy.open();
        try {
            if (!keepAnalytics) {
                PortabilityStore(copy).stripPersonalAnalyticsHistoryForBackup();
            }
            CatalogSnapshotStore(copy).stripCatalogForBackup();
            copy.close();
        } catch (...) {
            copy.close();
            throw;
        }
    }
    for (const char* side : {"-wal", "-shm"}) {
        fs::remove(copyFile.string() + side);
    }
}

// The folder a backup began, removed when the backup is refused or fails: a half-made folder cannot be restored
// and would only hold a partial copy of the collection.
class BeganFolder {
public:
    explicit BeganFolder(fs::path folder)
        : m_folder(std::move(folder))
    {
    }
    ~BeganFolder()
    {
        if (!m_kept) {
            std::error_code ignored;
            fs::remove_all(m_folder, ignored);
        }
    }
    BeganFolder(const BeganFolder&) = delete;
    BeganFolder& operator=(const BeganFolder&) = delete;

    void keep() { m_kept = true; }

private:
    fs::path m_folder;
    bool m_kept = false;
};

std::string backupFolderName()
{
    return "TessavaneBackup-" + ISO8601::calendarString(std::chrono::system_clock::now()).value_or("") + "-" +
           UUID::random().uuidString().substr(0, 8);
}

// A new folder of its own, never one that was there: only what this backup made is removed when it fails.
fs::path createdBackupFolder(const fs::path& parent)
{
    fs::create_directories(parent);
    for (int attempt = 0;; ++attempt) {
        auto folder = parent / backupFolderName();
        if (fs::create_directory(folder)) {
            return folder;
        }
        if (attempt == 3) {
            throw fs::filesystem_error("backup folder exists", folder, std::make_error_code(std::errc::file_exists));
        }
    }
}

} // namespace

namespace collection_backup_parts {

void checkLayout(const fs::path& root, const BackupManifest& manifest)
{
    if (!fs::exists(BackupPathSecurity::resolvedURL("manifest.json", root))) {
        refuse("manifest");
    }
    if (manifest.format != BackupManifest::formatName || manifest.version != BackupManifest::currentVersion) {
        refuse("manifest");
    }
    // A restore replaces the folder of each user card named here: a name of another shape could make it a folder of
    // the catalog's artwork.
    for (const auto& entry : manifest.checksums) {
        if (entry.first.starts_with("Images/Cards/") && !CollectionRestoreSwitch::isUserCardPictureName(entry.first)) {
            refuse("manifest");
        }
    }
    if (!fs::is_regular_file(fs::symlink_status(BackupPathSecurity::resolvedURL("collection.sqlite", root)))) {
        refuse("database");
    }
    refuseSymbolicLinks(root);
}

void checkNamedFiles(const fs::path& root, const BackupManifest& manifest, const CheckedCopyTarget& copyTarget)
{
    const BackupPathSecurity::Resolver inBackup(root);
    BackupFileScanner scanner;
    bool mentionsCredential = scanner.scan(inBackup("manifest.json")).mentionsCredential;
    for (const auto& [relative, recorded] : manifest.checksums) {
        const auto file = inBackup(relative);
        if (!fs::is_regular_file(fs::symlink_status(file))) {
            refuse("checksum");
        }
        const auto target = copyTarget ? copyTarget(relative) : std::nullopt;
        const auto scanned = !target        ? scanner.scan(file)
                             : target->twin ? scanner.copyUnlessTwin(file, target->target, *target->twin)
                                            : scanner.copy(file, target->target);
        if (scanned.sha256 != recorded) {
            refuse("checksum");
        }
        mentionsCredential = mentionsCredential || scanned.mentionsCredential;
    }
    if (mentionsCredential) {
        refuse("secrets");
    }
}

void checkDatabase(const fs::path& file, DatabaseCheck depth)
{
    SQLiteDatabase copy(file);
    // A backup holds the whole catalog and collection: checked within the budget of copying them.
    copy.setUntrustedStepBudget(SQLiteStepBudget::copyOperationSteps);
    try {
        copy.openUntrustedReadOnly();
    } catch (const std::exception&) {
        refuse("database");
    }
    // A file whose pages are cut short can fail any read, the schema's included: that is its integrity failing.
    std::string integrity = "ok";
    try {
        if (!CatalogPackageStore(copy).otherSchemaObjectNames().empty()) {
            refuse("database");
        }
        // An empty file or one of no tables opens as a database too, and the schema would be installed in it: the
        // restore would put an empty collection in place of the live one.
        if (!PortabilityStore(copy).holdsCollectionTable()) {
            refuse("no-collection");
        }
        if (depth == DatabaseCheck::schemaAndPages) {
            integrity = copy.integrityCheck();
        }
    } catch (const SQLiteError&) {
        refuse("integrity");
    }
    if (integrity != "ok") {
        refuse("integrity");
    }
}

} // namespace collection_backup_parts

fs::path CollectionBackupService::backupFolder(const fs::path& chosen)
{
    const auto status = fs::status(chosen);
    if (fs::is_directory(status)) {
        return chosen;
    }
    if (fs::is_regular_file(status) && chosen.filename() == "manifest.json") {
        return chosen.parent_path();
    }
    refuse("manifest");
}

BackupManifest CollectionBackupService::readManifest(const fs::path& folder)
{
    const auto file = BackupPathSecurity::resolvedURL("manifest.json", fs::weakly_canonical(folder));
    if (!fs::is_regular_file(fs::symlink_status(file)) || fs::file_size(file) > maximumManifestBytes) {
        refuse("manifest");
    }
    // Read as it is parsed: neither its text nor a document of it is held beside the manifest.
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        refuse("manifest");
    }
    try {
        return BackupManifestCoding::decode(input, deepestManifestNesting);
    } catch (const JSONCoding::DecodingError&) {
        refuse("manifest");
    }
}

void CollectionBackupService::verify(const fs::path& folder, const BackupManifest& manifest)
{
    checkFolder(folder, manifest, collection_backup_parts::DatabaseCheck::schemaAndPages);
}

void CollectionBackupService::checkFolder(const fs::path& folder, const BackupManifest& manifest,
                                          collection_backup_parts::DatabaseCheck databaseCheck)
{
    const auto root = fs::weakly_canonical(folder);
    collection_backup_parts::checkLayout(root, manifest);
    collection_backup_parts::checkNamedFiles(root, manifest, {});
    collection_backup_parts::checkDatabase(BackupPathSecurity::resolvedURL("collection.sqlite", root), databaseCheck);
}

BackupResult CollectionBackupService::createPersonalBackup(bool includeImages, bool includeAnalytics,
                                                           const fs::path& destinationParent)
{
    PortabilityStore(m_db).checkpointLiveFile();
    if (m_db.integrityCheck() != "ok") {
        refuse("integrity");
    }
    const auto folder = createdBackupFolder(destinationParent);
    BeganFolder began(folder);
    // SQLite's own consistent copy: a write running meanwhile never tears it.
    const auto copyFile = BackupPathSecurity::resolvedURL("collection.sqlite", folder);
    CatalogSnapshotStore(m_db).vacuumInto(copyFile);

    BackupManifest manifest;
    manifest.includesImages = includeImages;
    manifest.includesAnalytics = includeAnalytics;
    PortabilityStore store(m_db);
    if (includeAnalytics) {
        const auto counts = store.personalAnalyticsBackupCounts();
        manifest.analyticsEventCount = counts.analyticsEventCount;
        manifest.valuationSnapshotCount = counts.valuationSnapshotCount;
        manifest.quantityEventCount = counts.quantityEventCount;
    } else {
        manifest.analyticsEventCount = manifest.valuationSnapshotCount = manifest.quantityEventCount = 0;
    }
    trimBackupCopy(copyFile, includeAnalytics);
    manifest.checksums["collection.sqlite"] = Checksum::sha256File(copyFile);
    CopiedImages copied;
    if (includeImages) {
        copied = copyPersonalImages(m_imageRoot, folder);
        manifest.checksums.insert(copied.checksums.begin(), copied.checksums.end());
    }
    manifest.itemCount = CollectionStore(m_db).collectionItemCount();
    manifest.physicalQuantity = store.collectionQuantityTotal();
    const auto assets = CatalogSnapshotStore(m_db).capturePersonalAssetIntegritySnapshot(m_imageRoot);
    if (includeImages) {
        requireCompleteImages(copied, assets);
    }
    manifest.imageCount = copied.images;
    manifest.scanCount = copied.scans;
    manifest.collectionPhotoReferences = assets.collectionPhotoReferences;
    manifest.collectionPhotoFiles = copied.images;
    manifest.collectionPhotoMissing = std::max<std::int64_t>(assets.collectionPhotoReferences - copied.images, 0);
    manifest.scanOriginalReferences = assets.scanOriginalReferences;
    manifest.scanOriginalFiles = copied.scans;
    manifest.scanOriginalMissing = std::max<std::int64_t>(assets.scanOriginalReferences - copied.scans, 0);
    manifest.scanOriginalIntentionallyNotRetained = store.scanHistoryIntentionallyWithoutOriginalCount();
    manifest.createdAt = ISO8601::nowString();
    manifest.appVersion = m_appVersion;
    manifest.schemaVersion = m_db.schemaVersion();
    AtomicFile::replace(BackupPathSecurity::resolvedURL("manifest.json", folder),
                        JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    // The copy is SQLite's own rebuild of a database whose integrity check passed above, and the checksums prove its
    // bytes: its pages are checked again where it is restored, not twice here.
    checkFolder(folder, manifest, collection_backup_parts::DatabaseCheck::schema);
    BackupResult result{.directory = folder, .manifest = manifest, .byteCount = directoryByteCount(folder)};
    began.keep();
    return result;
}

} // namespace tessavane
