/*
 * Tests that build real backup folders in a temporary directory, read them back and damage them,
 * judging each refusal by the short detail string of the error. The fixture seeds one collection
 * item and one activity row, and the counts expected in the manifests follow from that seed.
 * Creation is checked first: which pictures and rows go into the copy, and what remains on disk
 * when it fails. Path resolution is then tested on its own, and the last test runs a table of
 * damages against manifest reading and verification, starting from an unharmed folder every time.
 */
#include "data/database/collection_test_support.h"
#include "data/support/disguised_schema_object.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_documents.h"
#include "services/portability/backup_path_security.h"
#include "services/portability/collection_backup_service.h"
#include "support/caught_failure.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using testing::appErrorDetail;
using testing::writeFile;
namespace Keys = testing::CatalogFixtureKeys;

// GoogleTest builds a new fixture for each test, so rows and files from one test don't reach the
// next. The seed rows matter to the numbers below: another item or activity row added in the
// constructor would change the expected item and analytics counts.
class CollectionBackupServiceTest : public testing::EmptyCollectionFixture {
protected:
    CollectionBackupServiceTest()
    {
        insert(makeItem("a", Keys::charizard));
        db().execute("INSERT INTO collection_activity (id, event_type, source, created_at) "
                     "VALUES ('act-1', 'cardAdded', 'manual', '2025-01-01T00:00:00.000Z');");
    }

    // Builds a new service on each call over the same database and root, so no state is carried
    // between calls in the service object itself. The root holds the source pictures under Images
    // and, through backupsFolder(), also the destination.
    CollectionBackupService service() { return CollectionBackupService(db(), m_root.path(), "1.2.0"); }
    fs::path backupsFolder() const { return m_root.path() / "Backups"; }

    // Rewrites the manifest after a change to it, so only the change is judged.
    static void rewriteManifest(const fs::path& folder, const BackupManifest& manifest)
    {
        writeFile(folder / "manifest.json", JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    }

    testing::TemporaryDirectory m_root;
};

TEST_F(CollectionBackupServiceTest, WithBothSwitchesOffHoldsTheEmptiedDatabaseAndItsManifestOnly)
{
    // The photo exists on disk so that its absence from the backup is due to the switch and not to
    // there being nothing to copy.
    writeFile(m_root.path() / "Images" / "Collection" / "a" / "front.jpg", "photo");
    const auto result = service().createPersonalBackup(false, false, backupsFolder());
    // regex_match must cover the whole name, so an extra suffix or lower-case hex digits would
    // fail. A name such as TessavaneBackup-2025-01-31-0A1B2C3D passes.
    EXPECT_TRUE(std::regex_match(result.directory.filename().string(),
                                 std::regex("TessavaneBackup-\\d{4}-\\d{2}-\\d{2}-[0-9A-F]{8}")))
        << result.directory;
    std::vector<std::string> entries;
    // The recursive walk also yields directories, so even an empty Images folder would show up as
    // an extra entry. Iteration order is unspecified, hence the sort before comparing.
    for (const auto& entry : fs::recursive_directory_iterator(result.directory)) {
        entries.push_back(fs::relative(entry.path(), result.directory).generic_string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"collection.sqlite", "manifest.json"}));
    // The one checksum belongs to the database; the manifest doesn't list itself.
    EXPECT_EQ(result.manifest.checksums.size(), 1u);
    EXPECT_EQ(result.manifest.checksums.at("collection.sqlite"),
              Checksum::sha256File(result.directory / "collection.sqlite"));
    EXPECT_EQ(result.manifest.analyticsEventCount, 0);
    EXPECT_EQ(result.manifest.itemCount, 1);
    EXPECT_GT(result.byteCount, 0);

    // The fixture's activity row must be gone from the copied database, not merely reported as 0
    // in the manifest, so the copy is opened and counted directly.
    SQLiteDatabase copy(result.directory / "collection.sqlite");
    copy.openUntrustedReadOnly();
    EXPECT_EQ(copy.scalarInt("SELECT COUNT(*) FROM collection_activity;"), 0);
    EXPECT_EQ(copy.scalarInt("SELECT COUNT(*) FROM collection_items;"), 1);
    EXPECT_EQ(CollectionBackupService::readManifest(result.directory), result.manifest);
}

TEST_F(CollectionBackupServiceTest, WithImagesAndAnalyticsCopiesThePersonalPicturesAndKeepsTheHistory)
{
    // Four pictures are written and three are expected in the backup: the hidden photo and the
    // user card's picture make the image count of 2, and the scan is counted separately. The
    // catalog picture is left out.
    writeFile(m_root.path() / "Images" / "Collection" / "a" / ".hidden.jpg", "hidden photo");
    writeFile(m_root.path() / "Images" / "Scans" / "s1" / "original.jpg", "scan");
    writeFile(m_root.path() / "Images" / "Cards" / "card.user.mine" / "deep" / "large.webp", "mine");
    writeFile(m_root.path() / "Images" / "Cards" / "card.tcgdex.base1-4" / "large.webp", "catalog art");
    const auto result = service().createPersonalBackup(true, true, backupsFolder());
    EXPECT_EQ(result.manifest.imageCount, 2);
    EXPECT_EQ(result.manifest.scanCount, 1);
    EXPECT_EQ(result.manifest.analyticsEventCount, 2) << "the copy's own and the fixture's";
    EXPECT_TRUE(result.manifest.checksums.contains("Images/Collection/a/.hidden.jpg"));
    // The source lies in a subfolder named deep, but the backup lists the picture directly under
    // its card's folder.
    EXPECT_TRUE(result.manifest.checksums.contains("Images/Cards/card.user.mine/large.webp"));
    EXPECT_FALSE(fs::exists(result.directory / "Images" / "Cards" / "card.tcgdex.base1-4"));
}

TEST_F(CollectionBackupServiceTest, ARefusedBackupRemovesTheFolderItBeganAndNothingElse)
{
    // Ten photos the collection refers to, none of them on disk: a backup with images would be incomplete.
    for (int index = 0; index < 10; ++index) {
        db().execute("INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES ('photo-" +
                     std::to_string(index) +
                     "', 'card.tcgdex.base1-4', 'collectionPhoto', '2025-01-01T00:00:00.000Z', "
                     "'2025-01-01T00:00:00.000Z');");
    }
    // This file makes the Backups folder exist beforehand with foreign content, so a cleanup that
    // removed the parent folder instead of the new backup would be caught.
    writeFile(backupsFolder() / "notes.txt", "the user's own file");
    EXPECT_EQ(appErrorDetail([&] { service().createPersonalBackup(true, false, backupsFolder()); }),
              "backup-missing-collection-photos");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(backupsFolder())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

TEST_F(CollectionBackupServiceTest, PathsStayInsideTheFolder)
{
    const auto root = m_root.path();
    fs::create_directories(root / "Images" / "Collection");
    // Surrounding whitespace is trimmed and backslashes become separators. The expected side uses
    // weakly_canonical because the temporary root may itself be reached through a link.
    EXPECT_EQ(BackupPathSecurity::resolvedURL(" Images\\Collection\\a.jpg \n", root),
              fs::weakly_canonical(root) / "Images" / "Collection" / "a.jpg");
    // A colon alone is no reason for refusal: two letters before it don't form a drive prefix,
    // whereas C:x in the list below is refused.
    EXPECT_EQ(BackupPathSecurity::resolvedURL("ab:c", root), fs::weakly_canonical(root) / "ab:c");
    fs::create_directories(root / "outside");
    fs::create_symlink(root / "outside", root / "Images" / "link");
    for (const char* path :
         {"a/../b", "/x", "C:x", "~/x", "HTTPS://host/x", "File:x", "a//b", "a/", "./a", "", "link/x"}) {
        // The base here is Images, not root. The link leads to root/outside, which is still inside
        // root, so only the narrower base makes link/x an escape. The mixed-case schemes check
        // that letter case doesn't get a URL through.
        EXPECT_EQ(appErrorDetail([&] { BackupPathSecurity::resolvedURL(path, root / "Images"); }), "path") << path;
    }
    // One resolver over many paths: folders it has already walked through never let a link pass unresolved.
    fs::create_symlink(root / "Images" / "Collection", root / "Images" / "inner");
    // The order of the table matters because one resolver serves all of it: Collection is visited
    // first, then a folder that doesn't exist yet, a link that stays inside, a link that leaves,
    // and Collection again to show that a refusal doesn't spoil later lookups. An empty resolved
    // path marks an entry that must be refused.
    const BackupPathSecurity::Resolver inImages(root / "Images");
    const auto real = fs::weakly_canonical(root) / "Images";
    const struct {
        const char* path;
        fs::path resolved;
    } paths[] = {
        {"Collection/a.jpg", real / "Collection" / "a.jpg"},
        {"Collection/new/b.jpg", real / "Collection" / "new" / "b.jpg"},
        {"inner/c.jpg", real / "Collection" / "c.jpg"},
        {"link/x", {}},
        {"Collection/d.jpg", real / "Collection" / "d.jpg"},
    };
    for (const auto& example : paths) {
        if (example.resolved.empty()) {
            EXPECT_EQ(appErrorDetail([&] { inImages(example.path); }), "path") << example.path;
        } else {
            EXPECT_EQ(inImages(example.path), example.resolved) << example.path;
        }
    }
    EXPECT_TRUE(BackupPathSecurity::isContained(root, root));
    // Appending c/x to the root's text names a sibling folder that shares the root's characters,
    // as /tmp/rc/x does with /tmp/r. A plain string-prefix comparison would wrongly accept it.
    EXPECT_FALSE(BackupPathSecurity::isContained(root.string() + "c/x", root));
}

TEST_F(CollectionBackupServiceTest, RefusesWhatAFolderOrItsManifestMustNotBe)
{
    writeFile(m_root.path() / "Images" / "Collection" / "a" / "front.jpg", "photo");
    const auto made = service().createPersonalBackup(true, false, backupsFolder());
    const auto pristine = m_root.path() / "pristine";
    fs::copy(made.directory, pristine, fs::copy_options::recursive);
    // Deleting before copying also removes files and links that a case added, which overwriting
    // would leave behind. remove_all deletes a symbolic link itself and doesn't follow it, so the
    // link to m_root costs nothing outside the folder.
    const auto restoreFolder = [&] {
        fs::remove_all(made.directory);
        fs::copy(pristine, made.directory, fs::copy_options::recursive);
    };
    const auto folder = made.directory;
    // The manifest is read from disk on every call, so edits to manifest.json take effect, and
    // errors from reading and from verifying both count.
    const auto check = [&] { CollectionBackupService::verify(folder, CollectionBackupService::readManifest(folder)); };
    // Starts from the manifest as first created, so changes from earlier cases never add up.
    const auto withManifest = [&](const std::function<void(BackupManifest&)>& change) {
        auto manifest = made.manifest;
        change(manifest);
        rewriteManifest(folder, manifest);
    };
    const auto photo = folder / "Images" / "Collection" / "a" / "front.jpg";

    const struct {
        const char* name;
        std::function<void()> damage;
        std::function<void()> action;
        const char* reason;
    } cases[] = {
        {"version 2", [&] { withManifest([](auto& m) { m.version = 2; }); }, check, "manifest"},
        {"format case", [&] { withManifest([](auto& m) { m.format = "Tessavane-Backup"; }); }, check, "manifest"},
        {"a ZIP chosen", [&] { writeFile(m_root.path() / "backup.zip", "PK\x03\x04"); },
         [&] { CollectionBackupService::backupFolder(m_root.path() / "backup.zip"); }, "manifest"},
        {"manifest cut in half",
         [&] {
             const auto text = JSONCoding::prettyText(BackupManifestCoding::encode(made.manifest));
             writeFile(folder / "manifest.json", text.substr(0, text.size() / 2));
         },
         check, "manifest"},
        {"manifest of 65 MiB",
         [&] {
             writeFile(folder / "manifest.json", "");
             // Growing the emptied file fills it with zero bytes, up to 65 * 1,048,576 =
             // 68,157,440 bytes.
             fs::resize_file(folder / "manifest.json", std::uintmax_t{65} << 20);
         },
         check, "manifest"},
        {"upper-case digest",
         [&] {
             withManifest([](auto& m) {
                 auto& digest = m.checksums.at("collection.sqlite");
                 std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
             });
         },
         check, "checksum"},
        {"one changed byte", [&] { writeFile(photo, "phoTo"); }, check, "checksum"},
        {"entry a/../b", [&] { withManifest([](auto& m) { m.checksums["a/../b"] = "00"; }); }, check, "path"},
        {"entry /x", [&] { withManifest([](auto& m) { m.checksums["/x"] = "00"; }); }, check, "path"},
        {"entry C:x", [&] { withManifest([](auto& m) { m.checksums["C:x"] = "00"; }); }, check, "path"},
        {"a link out of the folder", [&] { fs::create_symlink(m_root.path(), folder / "Images" / "out"); }, check,
         "path"},
        {"a credential name",
         [&] {
             writeFile(photo, "see pricecharting.api_key");
             // Without the new digest the edited photo would be refused for its checksum, and the
             // content check would not be what is tested. The two database edits below refresh
             // their digest for the same reason.
             withManifest([&](auto& m) { m.checksums["Images/Collection/a/front.jpg"] = Checksum::sha256File(photo); });
         },
         check, "secrets"},
        {"no database", [&] { fs::remove(folder / "collection.sqlite"); }, check, "database"},
        {"a trigger typed Trigger",
         [&] {
             const auto file = folder / "collection.sqlite";
             {
                 // The inner scope ends the connection before the sidecar files are removed and
                 // the digest is taken, so the hash covers the finished database file. fs::remove
                 // merely returns false where a sidecar doesn't exist.
                 SQLiteDatabase copy(file);
                 copy.open();
                 copy.execute(testing::disguisedSchemaObject(
                     "CREATE TRIGGER quiet AFTER INSERT ON collection_items BEGIN SELECT 1; END;", "quiet", "Trigger"));
                 copy.close();
             }
             fs::remove(file.string() + "-wal");
             fs::remove(file.string() + "-shm");
             withManifest([&](auto& m) { m.checksums["collection.sqlite"] = Checksum::sha256File(file); });
         },
         check, "database"},
        {"a truncated database",
         [&] {
             const auto file = folder / "collection.sqlite";
             fs::resize_file(file, fs::file_size(file) / 2);
             withManifest([&](auto& m) { m.checksums["collection.sqlite"] = Checksum::sha256File(file); });
         },
         check, "integrity"},
    };
    for (const auto& example : cases) {
        restoreFolder();
        // Proves that the restored folder passes before it is damaged, so the refusal that follows
        // can only come from this case's change.
        EXPECT_EQ(appErrorDetail(check), "") << "the pristine folder passes";
        example.damage();
        EXPECT_EQ(appErrorDetail(example.action), example.reason) << example.name;
    }
}

} // namespace
} // namespace tessavane
