/*
 * Checks how the identity of an installed catalog, a schema version and a release, is read from
 * metadata rows. The first part drives CatalogIdentityStore on databases built from a table of
 * cases, where a projected release takes precedence over the identity a package carries itself.
 * The second drives InstalledCatalogIdentityReader on files, where anything unusable gives
 * nullopt; the store, by contrast, throws when its table is missing.
 */
#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "data/support/catalog_package_fixture.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CatalogPackageFixture;
using testing::TemporaryDirectory;

// An omitted expected value is a default identity, which stands for a catalog that could not be
// identified.
struct IdentityCase {
    const char* label;
    std::map<std::string, std::string> metadata;
    bool withMigrationsTable = false;
    InstalledCatalogIdentity expected;
};

InstalledCatalogIdentity identityOf(const std::filesystem::path& folder, const IdentityCase& testCase)
{
    const auto path = folder / "main.sqlite";
    // The cases share one path, so the file of the case before must go first, or its table and
    // rows would still be there.
    std::filesystem::remove(path);
    SQLiteDatabase database(path);
    database.open();
    database.execute("CREATE TABLE database_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
    if (testCase.withMigrationsTable) {
        // The migration name is one of the marks by which a database counts as a catalog package;
        // the others in the cases are catalog_id and schema_name.
        database.execute("CREATE TABLE schema_migrations (name TEXT); INSERT INTO schema_migrations VALUES "
                         "('catalog_pricing_build');");
    }
    for (const auto& [key, value] : testCase.metadata) {
        database.run("INSERT INTO database_metadata (key, value) VALUES (?, ?);", [&](SQLiteStatement& statement) {
            statement.bind(key, 1);
            statement.bind(value, 2);
        });
    }
    return CatalogIdentityStore(database).installedCatalogIdentity();
}

TEST(CatalogIdentityStoreTest, ReadsTheProjectedReleaseOrThePackageOwnIdentity)
{
    // A release is accepted as a small r with six digits: r20240 and R202405 are passed over in
    // favour of the package's r202406. A schema version may carry a sign, so +3 gives 3 and -2
    // gives -2, but 3.0 and a leading blank do not parse and give 1, as does a missing version. A
    // package's own release counts only if the package is marked as one.
    const std::vector<IdentityCase> cases = {
        {"projected release without schema version", {{"vellor_catalog_release", "r202405"}}, false, {1, "r202405"}},
        {"schema +3",
         {{"vellor_catalog_release", "r202405"}, {"vellor_catalog_schema_version", "+3"}},
         false,
         {3, "r202405"}},
        {"schema -2",
         {{"vellor_catalog_release", "r202405"}, {"vellor_catalog_schema_version", "-2"}},
         false,
         {-2, "r202405"}},
        {"schema 3.0",
         {{"vellor_catalog_release", "r202405"}, {"vellor_catalog_schema_version", "3.0"}},
         false,
         {1, "r202405"}},
        {"schema with a leading blank",
         {{"vellor_catalog_release", "r202405"}, {"vellor_catalog_schema_version", " 3"}},
         false,
         {1, "r202405"}},
        {"five digits falls back to the package",
         {{"vellor_catalog_release", "r20240"},
          {"catalog_id", "tessavane-kit"},
          {"release", "r202406"},
          {"schema_version", "1"}},
         false,
         {1, "r202406"}},
        {"capital R falls back to the package (marked by its schema name)",
         {{"vellor_catalog_release", "R202405"},
          {"schema_name", "Tessavane Catalog Schema v1"},
          {"release", "r202406"},
          {"schema_version", "1"}},
         false,
         {1, "r202406"}},
        {"package marked by its migration", {{"release", "r000007"}, {"schema_version", "2"}}, true, {2, "r000007"}},
        {"unmarked package", {{"release", "r000007"}}, false, {}},
        {"package release not an identifier", {{"catalog_id", "tessavane-kit"}, {"release", "latest"}}, false, {}},
        {"nothing at all", {}, false, {}},
    };
    TemporaryDirectory folder;
    for (const auto& testCase : cases) {
        EXPECT_EQ(identityOf(folder.path(), testCase), testCase.expected) << testCase.label;
    }
}

TEST(CatalogIdentityStoreTest, AMissingMetadataTableIsADatabaseError)
{
    TemporaryDirectory folder;
    SQLiteDatabase database(folder / "empty.sqlite");
    // Opening creates no tables here, so the query for the metadata has nothing to read.
    database.open();
    EXPECT_ANY_THROW(CatalogIdentityStore(database).installedCatalogIdentity());
}

TEST(InstalledCatalogIdentityReaderTest, ReadsOnlyAnIdentifiableReleaseAndNeverThrows)
{
    TemporaryDirectory folder;
    const auto package = CatalogPackageFixture{}.write(folder / "current/catalog.sqlite");
    EXPECT_EQ(InstalledCatalogIdentityReader::readIfPresent(package), (InstalledCatalogIdentity{1, "r000123"}));

    CatalogPackageFixture latest;
    // The file is otherwise the fixture's usual package; only the release stops being an
    // identifier.
    latest.metadata["release"] = "latest";
    EXPECT_EQ(InstalledCatalogIdentityReader::readIfPresent(latest.write(folder / "latest.sqlite")), std::nullopt);

    // A block of x characters has no SQLite header, so the file opens as no database. The reader
    // must answer nullopt here and for a path that does not exist.
    testing::writeFile(folder / "not-a-database.sqlite", std::string(4096, 'x'));
    EXPECT_EQ(InstalledCatalogIdentityReader::readIfPresent(folder / "not-a-database.sqlite"), std::nullopt);
    EXPECT_EQ(InstalledCatalogIdentityReader::readIfPresent(folder / "absent.sqlite"), std::nullopt);
}

} // namespace
} // namespace tessavane
