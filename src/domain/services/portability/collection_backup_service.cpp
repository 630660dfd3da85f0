/*
 * Creates personal backup folders and checks them, refusing with a short reason at the first rule
 * that fails. Creation copies the live database to a file, adds pictures if wanted, and writes
 * last a manifest with the digests gathered on the way. The finished folder then goes through the
 * same verify that judges an existing backup: layout and links first, then the digest of each
 * listed file, then the database itself. One streaming scan does the hashing, the copying and the
 * search for credential names, so a single pass over a file serves all three.
 */
#include "domain/services/portability/collection_backup_service.h"

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/portability/portability_store.h"
#include "domain/models/personal_data/personal_data_integrity_snapshot.h"
#include "domain/services/portability/backup_path_security.h"
#include "domain/services/portability/collection_backup_parts.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/text/utf8_validation.h"
#include "foundation/time/iso8601.h"

#include <array>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// The longer name has 21 characters. scanFile keeps 32 bytes between pieces, enough for names of
// up to 33, so a longer name added here needs a longer tail there.
constexpr std::array<std::string_view, 2> credentialNames{"ebay.oauth_token", "pricecharting.api_key"};
using collection_backup_parts::personalImageFolders;
using collection_backup_parts::refuse;
// 256 KiB, or 262144 bytes, read at a time, so memory use does not grow with the size of a file.
constexpr std::size_t chunkBytes = 256 << 10;
constexpr int deepestManifestNesting = 8;

struct ScannedFile {
    // Compared as text with the digest in the manifest, so both sides must use the same hex form.
    std::string sha256;
    bool mentionsCredential = false;
};

// One read of the file gives its digest and whether its text (when the whole file is UTF-8) names a credential;
// `copy`, when given, receives the bytes as they are read.
ScannedFile scanFile(const fs::path& file, std::ofstream* copy = nullptr)
{
    // Binary mode leaves the bytes unchanged, which the digest and the copy of a picture or
    // database both depend on.
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw fs::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
    }
    Checksum::SHA256Stream digest;
    UTF8::StreamCheck utf8;
    bool named = false;
    std::string window;
    std::string chunk(chunkBytes, '\0');
    // The last read usually comes up short and fails, yet gcount still tells how many bytes
    // arrived. A file of 600 KiB gives two full pieces and then 90112 bytes through the second
    // condition; an empty file gives none and gets the digest of no input.
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(input.gcount()));
        digest.update(piece);
        utf8.feed(piece);
        // A failed write is not noticed here: the stream keeps its error state, and copyScanning
        // tests it after closing.
        if (copy) {
            copy->write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
        // Once a name is found the search stops, while hashing, the UTF-8 check and copying go on
        // to the end of the file.
        if (!named) {
            // The tail of the previous piece, so a name cut between two pieces is still found.
            window = window.substr(window.size() > 32 ? window.size() - 32 : 0);
            window.append(piece);
            for (const auto name : credentialNames) {
                named = named || window.find(name) != std::string::npos;
            }
        }
    }
    // Validity is settled only after the last piece, so a name found early does not count if a
    // later byte breaks UTF-8, as in a picture.
    return ScannedFile{.sha256 = digest.hexDigest(), .mentionsCredential = named && utf8.valid()};
}

// Copies a file the destination does not hold yet, scanning it in the same read.
ScannedFile copyScanning(const fs::path& source, const fs::path& target)
{
    // symlink_status looks at the entry itself, so even a link whose target is missing counts as
    // present and is not written through.
    if (fs::exists(fs::symlink_status(target))) {
        throw fs::filesystem_error("destination exists", source, target, std::make_error_code(std::errc::file_exists));
    }
    fs::create_directories(target.parent_path());
    std::ofstream output(target, std::ios::binary | std::ios::trunc);
    auto scanned = scanFile(source, &output);
    // Closing flushes the last buffered bytes, so a full disk may show only now. Testing the
    // stream before the close could miss it.
    output.close();
    if (!output) {
        throw fs::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
    }
    return scanned;
}

// For the pictures, where the credential flag can be dropped: verify scans every listed file again
// before a new backup is returned.
std::string copyHashing(const fs::path& source, const fs::path& target)
{
    return copyScanning(source, target).sha256;
}

// Every regular file below the folder, hidden ones included; links and other entries are passed over.
template <typename Visit> void eachRegularFile(const fs::path& folder, Visit visit)
{
    // With an error code the iterator ends the loop instead of throwing, so a folder that does not
    // exist gives no visits. What visit throws still reaches the caller.
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->symlink_status().type() == fs::file_type::regular) {
            visit(entry->path());
        }
    }
}

// Needs its own walk because eachRegularFile passes over the very links sought here. The iterator
// does not descend into linked directories, so each link is seen as itself and nothing outside the
// root is entered.
void refuseSymbolicLinks(const fs::path& root)
{
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->symlink_status().type() == fs::file_type::symlink) {
            refuse("path");
        }
    }
}

// Called after the manifest is written, so the total includes it.
std::int64_t directoryByteCount(const fs::path& folder)
{
    std::int64_t bytes = 0;
    eachRegularFile(folder, [&](const fs::path& file) { bytes += static_cast<std::int64_t>(fs::file_size(file)); });
    return bytes;
}

struct CopiedImages {
    // Counts every copied file outside "Images/Scans", the card pictures included.
    std::int64_t images = 0;
    std::int64_t scans = 0;
    // Keyed by the path below the backup folder with forward slashes, ready to be merged into the
    // manifest.
    std::map<std::string, std::string> checksums;
};

// Each digest comes from the read of the source that also makes the copy. When verify hashes the
// copy later, a difference shows that the written bytes are not the ones read.
CopiedImages copyPersonalImages(const fs::path& imageRoot, const fs::path& backup)
{
    CopiedImages copied;
    const BackupPathSecurity::Resolver inBackup(backup);
    for (const char* folderName : personalImageFolders) {
        const auto source = imageRoot / folderName;
        // A folder that was never created adds nothing and is no error.
        if (!fs::exists(source)) {
            continue;
        }
        fs::create_directories(inBackup(folderName));
        const bool isScans = std::string_view(folderName) == "Images/Scans";
        eachRegularFile(source, [&](const fs::path& file) {
            // The folder structure below the source is kept: "x/a.jpg" under the scans becomes
            // "Images/Scans/x/a.jpg", which is both the checksum key and the place in the backup.
            const auto relative = std::string(folderName) + "/" + fs::relative(file, source).generic_string();
            copied.checksums[relative] = copyHashing(file, inBackup(relative));
            ++(isScans ? copied.scans : copied.images);
        });
    }
    // The pictures of the user's own cards, each card's files directly in its folder.
    const auto cards = imageRoot / "Images" / "Cards";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cards, error)) {
        const auto name = entry.path().filename().string();
        // Only real directories with this prefix are taken. Other card folders stay out of the
        // backup, and so does a link that bears the prefix.
        if (!name.starts_with("card.user.") || entry.symlink_status().type() != fs::file_type::directory) {
            continue;
        }
        eachRegularFile(entry.path(), [&](const fs::path& file) {
            const auto relative = "Images/Cards/" + name + "/" + file.filename().string();
            copied.checksums[relative] = copyHashing(file, inBackup(relative));
            ++copied.images;
        });
    }
    return copied;
}

// Compares the copied counts with those of the integrity snapshot. Below 10 references or files
// nothing is refused, so a small collection that lost a few pictures can still be backed up.
void requireCompleteImages(const CopiedImages& copied, const PersonalAssetIntegritySnapshot& assets)
{
    if (assets.collectionPhotoReferences >= 10 && copied.images == 0) {
        refuse("backup-missing-collection-photos");
    }
    // Fewer than a tenth is refused, and multiplying keeps the test in whole numbers: of 50 files,
    // 4 copied gives 40 < 50 and is refused, while 5 gives 50 and passes.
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

// Changes the copied file, never the live database, and must run before that file is hashed.
void stripAnalyticsHistory(const fs::path& copyFile)
{
    {
        SQLiteDatabase copy(copyFile);
        copy.open();
        PortabilityStore(copy).stripPersonalAnalyticsHistoryForBackup();
        copy.close();
    }
    // The connection is closed by now, so its side files can go; remove accepts one that is
    // missing. Left behind, they would lie in the backup without a checksum.
    for (const char* side : {"-wal", "-shm"}) {
        fs::remove(copyFile.string() + side);
    }
}

std::string backupFolderName()
{
    // The random part lets several backups of one day stand side by side. The first 8 characters
    // of a UUID come before its first hyphen, so they are all hex digits.
    return "TessavaneBackup-" + ISO8601::calendarString(std::chrono::system_clock::now()).value_or("") + "-" +
           UUID::random().uuidString().substr(0, 8);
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
    // The entry itself must be a regular file; a folder of that name is not enough.
    if (!fs::is_regular_file(fs::symlink_status(BackupPathSecurity::resolvedURL("collection.sqlite", root)))) {
        refuse("database");
    }
    refuseSymbolicLinks(root);
}

// Hashes every listed file and, where copyTarget names a place, copies it in the same read. The
// copy is written before its digest is compared, so a caller may use the copies only after this
// returns without throwing.
void checkNamedFiles(const fs::path& root, const BackupManifest& manifest, const CheckedCopyTarget& copyTarget)
{
    const BackupPathSecurity::Resolver inBackup(root);
    // The manifest cannot hold its own digest, so it is scanned apart from the list, for
    // credential names alone.
    bool mentionsCredential = scanFile(inBackup("manifest.json")).mentionsCredential;
    for (const auto& [relative, recorded] : manifest.checksums) {
        const auto file = inBackup(relative);
        if (!fs::is_regular_file(fs::symlink_status(file))) {
            refuse("checksum");
        }
        // Without a copyTarget, as in verify, or when it gives no place for this path, the file is
        // only read.
        const auto target = copyTarget ? copyTarget(relative) : std::nullopt;
        const auto scanned = target ? copyScanning(file, *target) : scanFile(file);
        if (scanned.sha256 != recorded) {
            refuse("checksum");
        }
        mentionsCredential = mentionsCredential || scanned.mentionsCredential;
    }
    // Judged after the loop, so a wrong digest in any file is reported as "checksum" even if an
    // earlier file named a credential.
    if (mentionsCredential) {
        refuse("secrets");
    }
}

// A file that does not open or holds other schema objects is refused as "database"; one that opens
// but cannot be read soundly is refused as "integrity".
void checkDatabase(const fs::path& file)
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
    std::string integrity;
    try {
        // Only SQLiteError is caught below, so this refusal keeps its own reason and does not turn
        // into "integrity".
        if (!CatalogPackageStore(copy).otherSchemaObjectNames().empty()) {
            refuse("database");
        }
        integrity = copy.integrityCheck();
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
    // status follows links, so a link to a folder is accepted as a folder. A path that does not
    // exist is neither type and ends at the refusal.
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
    // The type is tested before the size is asked, and the size before anything is read, so an
    // oversized file never enters memory. Exactly 64 MiB still passes.
    if (!fs::is_regular_file(fs::symlink_status(file)) || fs::file_size(file) > maximumManifestBytes) {
        refuse("manifest");
    }
    const auto text = readFileContents(file);
    // Nesting is measured on the raw text, so the parser never receives a document deeper than the
    // limit.
    if (!text || JSONCoding::nestsDeeperThan(*text, deepestManifestNesting)) {
        refuse("manifest");
    }
    try {
        return BackupManifestCoding::decode(JSONCoding::parse(*text));
    } catch (const JSONCoding::DecodingError&) {
        refuse("manifest");
    }
}

// The database is opened last, after the links and the listed digests have passed.
void CollectionBackupService::verify(const fs::path& folder, const BackupManifest& manifest)
{
    const auto root = fs::weakly_canonical(folder);
    collection_backup_parts::checkLayout(root, manifest);
    collection_backup_parts::checkNamedFiles(root, manifest, {});
    collection_backup_parts::checkDatabase(BackupPathSecurity::resolvedURL("collection.sqlite", root));
}

// Gives an answer where verify would refuse, stops at the first hit and compares no digests.
bool CollectionBackupService::archiveContainsSecrets(const fs::path& folder, const BackupManifest& manifest)
{
    const auto root = fs::weakly_canonical(folder);
    if (scanFile(BackupPathSecurity::resolvedURL("manifest.json", root)).mentionsCredential) {
        return true;
    }
    for (const auto& entry : manifest.checksums) {
        if (scanFile(BackupPathSecurity::resolvedURL(entry.first, root)).mentionsCredential) {
            return true;
        }
    }
    return false;
}

BackupResult CollectionBackupService::createPersonalBackup(bool includeImages, bool includeAnalytics,
                                                           const fs::path& destinationParent)
{
    m_db.execute("PRAGMA wal_checkpoint(FULL);");
    // Checked before the folder is made, so a damaged database leaves no empty backup behind.
    if (m_db.integrityCheck() != "ok") {
        refuse("integrity");
    }
    const auto folder = destinationParent / backupFolderName();
    fs::create_directories(folder);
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
        // The counts below are set to zero to agree with the copy, although the live database
        // keeps its history.
        stripAnalyticsHistory(copyFile);
        manifest.analyticsEventCount = manifest.valuationSnapshotCount = manifest.quantityEventCount = 0;
    }
    // Hashed only after the possible stripping; a digest taken earlier would no longer fit the
    // file, and verify would refuse it as "checksum".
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
    // 12 references with 9 copied files gives 3 missing; 12 with 15 would give -3 and is held at
    // 0.
    manifest.collectionPhotoMissing = std::max<std::int64_t>(assets.collectionPhotoReferences - copied.images, 0);
    manifest.scanOriginalReferences = assets.scanOriginalReferences;
    manifest.scanOriginalFiles = copied.scans;
    manifest.scanOriginalMissing = std::max<std::int64_t>(assets.scanOriginalReferences - copied.scans, 0);
    manifest.scanOriginalIntentionallyNotRetained = store.scanHistoryIntentionallyWithoutOriginalCount();
    manifest.createdAt = ISO8601::nowString();
    manifest.appVersion = m_appVersion;
    manifest.schemaVersion = m_db.schemaVersion();
    // Written after the other files, when every digest and count is known.
    AtomicFile::replace(BackupPathSecurity::resolvedURL("manifest.json", folder),
                        JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    // Needs the manifest on disk, since the layout check looks for it. If this throws, the caller
    // gets no result.
    verify(folder, manifest);
    return BackupResult{.directory = folder, .manifest = manifest, .byteCount = directoryByteCount(folder)};
}

} // namespace tessavane
