/*
 * Checks which catalog files and zip packages the validator accepts and which error it gives for
 * each defect. Fixtures start out valid, and a case breaks one thing, so the expected error can be
 * traced to that change. The first tests hand over a bare catalog file; the fixture class further
 * down wraps such a file in a zip with a manifest and a release entry holding both checksums.
 * Besides the verdict, the tests check side effects: input files stay unchanged and a refusal
 * leaves no extracted files behind.
 */
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_step_budget.h"
#include "data/support/catalog_package_fixture.h"
#include "data/support/disguised_schema_object.h"
#include "data/support/zip_package_writer.h"
#include "foundation/checksum/checksum.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "support/test_environment.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessavane {
namespace {

using testing::CatalogPackageFixture;
using testing::disguisedSchemaObject;
using testing::TemporaryDirectory;
using testing::ZipPackageWriter;

// Writes the fixture to a folder that lives only for this call and returns the refusal, or nothing
// if the catalog was accepted. Other exception types pass through and fail the calling test.
std::optional<CatalogDistributionError> catalogRefusal(const CatalogPackageFixture& fixture,
                                                       std::string_view expectedRelease = "r000123")
{
    TemporaryDirectory folder;
    const auto path = fixture.write(folder / "catalog.sqlite");
    try {
        CatalogPackageValidator::validateCatalogFile(path, expectedRelease);
    } catch (const CatalogDistributionError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(CatalogPackageValidatorTest, ACompleteCatalogPassesAndIsLeftByteForByteUnchanged)
{
    TemporaryDirectory folder;
    const auto path = CatalogPackageFixture{}.write(folder / "catalog.sqlite");
    // Comparing hashes from before and after shows that validation writes nothing into the file,
    // not even a changed header.
    const auto before = Checksum::sha256File(path);

    EXPECT_NO_THROW(CatalogPackageValidator::validateCatalogFile(path, "r000123"));

    EXPECT_EQ(Checksum::sha256File(path), before);
    // A write-ahead log left beside the catalog would also be a trace of the validation.
    EXPECT_FALSE(std::filesystem::exists(folder / "catalog.sqlite-wal"));
}

TEST(CatalogPackageValidatorTest, RefusesCatalogsThatBreakOneRequirement)
{
    using Error = CatalogDistributionError;
    struct Case {
        const char* label;
        // Receives a valid fixture and spoils it.
        std::function<void(CatalogPackageFixture&)> breakIt;
        Error expected;
    };
    // The number in the schema error is the metadata's schema_version, whichever schema check
    // failed: a wrong user version still reports 1. It is -1 when the entry is absent or not an
    // integer, as with "1.0". The foreign catalog id differs from the right one only in letter
    // case, so ids are compared exactly.
    const std::vector<Case> cases = {
        {"metadata schema_version 2", [](auto& f) { f.metadata["schema_version"] = "2"; },
         Error::wrongSchemaVersion(2)},
        {"user version 0", [](auto& f) { f.userVersion = 0; }, Error::wrongSchemaVersion(1)},
        {"no schema_version", [](auto& f) { f.metadata.erase("schema_version"); }, Error::wrongSchemaVersion(-1)},
        {"schema_version not an integer", [](auto& f) { f.metadata["schema_version"] = "1.0"; },
         Error::wrongSchemaVersion(-1)},
        {"no schema_name, before the catalog id",
         [](auto& f) {
             // Both entries are wrong, yet the schema error is expected, which fixes the order:
             // the schema name is checked before the catalog id.
             f.metadata.erase("schema_name");
             f.metadata["catalog_id"] = "other";
         },
         Error::wrongSchemaVersion(1)},
        {"another catalog", [](auto& f) { f.metadata["catalog_id"] = "Tessavane-Kit"; },
         Error::wrongCatalogIdentifier()},
        {"another release", [](auto& f) { f.metadata["release"] = "r000124"; }, Error::corruptArchive()},
        {"no release", [](auto& f) { f.metadata.erase("release"); }, Error::corruptArchive()},
        {"no card_images", [](auto& f) { f.omittedTables.insert("card_images"); }, Error::missingIndex("card_images")},
        {"no cards_fts", [](auto& f) { f.omittedTables.insert("cards_fts"); }, Error::missingIndex("cards_fts")},
        {"no idx_cards_name", [](auto& f) { f.omittedIndexes.insert("idx_cards_name"); },
         Error::missingIndex("idx_cards_name")},
        {"card_images is a view",
         [](auto& f) {
             // The name exists, but as a view. That counts as a forbidden object and not as a
             // missing table, hence the different error.
             f.omittedTables.insert("card_images");
             f.extraSQL = "CREATE VIEW card_images AS SELECT * FROM cards;";
         },
         Error::integrityFailed()},
        {"10 cards, 9 full-text rows",
         [](auto& f) {
             // A card without a full-text row could never be found by a search, so the two counts
             // must agree.
             f.cards = 10;
             f.fullTextRows = 9;
         },
         Error::smokeQueryFailed()},
        {"a card of a missing set", [](auto& f) { f.orphanCard = true; }, Error::smokeQueryFailed()},
        {"no cards", [](auto& f) { f.cards = 0; }, Error::smokeQueryFailed()},
        {"a trigger",
         [](auto& f) { f.extraSQL = "CREATE TRIGGER cards_touch AFTER UPDATE ON cards BEGIN SELECT 1; END;"; },
         Error::integrityFailed()},
        {"a view", [](auto& f) { f.extraSQL = "CREATE VIEW card_names AS SELECT name FROM cards;"; },
         Error::integrityFailed()},
        {"a trigger whose type reads Trigger",
         [](auto& f) {
             // The stored type differs from "trigger" in letter case, so a check comparing it with
             // the lower-case word alone would let the trigger through.
             f.extraSQL = disguisedSchemaObject("CREATE TRIGGER cards_touch AFTER UPDATE ON cards BEGIN SELECT 1; END;",
                                                "cards_touch", "Trigger");
         },
         Error::integrityFailed()},
        {"a view whose type reads View",
         [](auto& f) {
             f.extraSQL =
                 disguisedSchemaObject("CREATE VIEW card_names AS SELECT name FROM cards;", "card_names", "View");
         },
         Error::integrityFailed()},
        // Counting its rows would never end.
        {"cards_fts an endless view whose type reads View",
         [](auto& f) {
             // The refusal has to come from looking at the schema, before any query touches the
             // object.
             f.omittedTables.insert("cards_fts");
             f.extraSQL = disguisedSchemaObject(testing::endlessView("cards_fts"), "cards_fts", "View");
         },
         Error::integrityFailed()},
        {"cards_fts a plain table with a row per card",
         [](auto& f) {
             // Names and row counts are all as required here; only the missing full-text module
             // gives the table away.
             f.omittedTables.insert("cards_fts");
             f.extraSQL = "CREATE TABLE cards_fts (card_id TEXT, name TEXT); "
                          "INSERT INTO cards_fts SELECT id, name FROM cards;";
         },
         Error::missingIndex("cards_fts")},
        {"idx_cards_name on sets",
         [](auto& f) {
             // An index of the right name on the wrong table does not help card searches, so it
             // counts as missing.
             f.omittedIndexes.insert("idx_cards_name");
             f.extraSQL = "CREATE INDEX idx_cards_name ON sets (name);";
         },
         Error::missingIndex("idx_cards_name")},
    };
    for (const auto& testCase : cases) {
        // A new fixture for each case keeps one defect from leaking into the next.
        CatalogPackageFixture fixture;
        testCase.breakIt(fixture);
        EXPECT_EQ(catalogRefusal(fixture), testCase.expected) << testCase.label;
    }
}

TEST(CatalogPackageValidatorTest, ACatalogWhoseIntegrityCheckWouldRunOnIsRefusedAsDamagedWithinTheStepBudget)
{
    // Every shape check passes; the integrity check evaluates the extra index's expression once per card, together a
    // quarter more than one statement of a received catalog may take.
    constexpr int cases = 50'000;
    // Two catalogs that differ only in their number of cards, so a different verdict can only come
    // from the amount of work.
    const auto indexedCatalog = [&](int cards) {
        CatalogPackageFixture fixture;
        fixture.cards = cards;
        fixture.extraSQL = testing::costlyIndex("cards", cases);
        return fixture;
    };
    // Multiplying before dividing keeps the extra quarter in integer arithmetic. A budget of
    // 40,000,000 steps, for example, would give 50,000,000 / 50,000 = 1,000 cards.
    const int cards = static_cast<int>(SQLiteStepBudget::operationSteps * 5 / 4 / cases);
    TemporaryDirectory folder;
    const auto path = indexedCatalog(cards).write(folder / "catalog.sqlite");
    const auto before = Checksum::sha256File(path);
    try {
        // Called directly instead of through catalogRefusal, which catches another exception type
        // and would let this one escape.
        CatalogPackageValidator::validateCatalogFile(path, "r000123");
        ADD_FAILURE() << "accepted";
    } catch (const SQLiteError& error) {
        // The interrupt code shows that the statement was stopped midway, and the text that it is
        // still reported as damage to the package.
        EXPECT_EQ(error.code, SQLITE_INTERRUPT);
        EXPECT_NE(error.errorDescription().find("catalog package is damaged"), std::string::npos)
            << error.errorDescription();
    }
    EXPECT_EQ(Checksum::sha256File(path), before);
    // A tenth of the cards passes: the refusal is the budget's.
    EXPECT_EQ(catalogRefusal(indexedCatalog(cards / 10)), std::nullopt);
}

TEST(CatalogPackageValidatorTest, NamesCompareWithoutLetterCaseAsSQLiteResolvesThem)
{
    CatalogPackageFixture fixture;
    fixture.omittedIndexes.insert("idx_cards_name");
    fixture.omittedTables.insert("cards_fts");
    // The index and both table names differ in letter case from the required ones. SQLite treats
    // them as the same names, so an exact comparison would wrongly report them missing.
    fixture.extraSQL = "CREATE INDEX IDX_Cards_Name ON CARDS (name); "
                       "CREATE VIRTUAL TABLE \"Cards_FTS\" USING FTS5 (card_id UNINDEXED, name); "
                       "INSERT INTO cards_fts (card_id, name) SELECT id, name FROM cards;";

    EXPECT_EQ(catalogRefusal(fixture), std::nullopt);
}

TEST(CatalogPackageValidatorTest, AZeroByteOrMissingFileIsACorruptArchive)
{
    TemporaryDirectory folder;
    testing::writeFile(folder / "catalog.sqlite", "");
    // SQLite opens an empty file as an empty database, and may create a missing one, so neither
    // case can be left to an error on opening.
    for (const auto& path : {folder / "catalog.sqlite", folder / "absent.sqlite"}) {
        try {
            CatalogPackageValidator::validateCatalogFile(path, "r000123");
            ADD_FAILURE() << path;
        } catch (const CatalogDistributionError& error) {
            EXPECT_EQ(error, CatalogDistributionError::corruptArchive()) << path;
        }
    }
    // The empty file is still empty, so the validator did not turn it into a database.
    EXPECT_EQ(std::filesystem::file_size(folder / "catalog.sqlite"), 0U);
}

// Builds zip packages with a matching release entry. Packages and extraction use separate
// temporary folders, so whatever is found in the second one was put there by the validator.
class CatalogPackageValidationTest : public ::testing::Test {
protected:
    struct Package {
        std::filesystem::path path;
        CatalogSelectableRelease release;
    };

    // Both checksums are taken from the files just written, so even a package with a bad manifest
    // passes the hash checks, and the manifest is the only thing wrong with it. Tests that want a
    // checksum mismatch change the returned entry afterwards. Each call writes to the same paths
    // and replaces the package before it.
    Package makePackage(const std::string& manifest, bool withManifest = true)
    {
        const auto catalog = CatalogPackageFixture{}.write(m_folder / "source/catalog.sqlite");
        const auto catalogBytes = testing::readFile(catalog);
        ZipPackageWriter archive;
        if (withManifest) {
            archive.stored("manifest.json", manifest);
        }
        archive.deflated("catalog.sqlite", catalogBytes);
        const auto path = m_folder / "staging/r000123.zip";
        archive.write(path);
        CatalogSelectableRelease release;
        release.release = "r000123";
        release.artifactName = "r000123.zip";
        // This hash covers the zip file as a whole, the next one the catalog's bytes before
        // compression. A change to the manifest therefore alters only the first.
        release.packageSHA256 = Checksum::sha256File(path);
        release.catalogSHA256 = Checksum::sha256(catalogBytes);
        release.downloadURL = "https://example.test/r000123.zip";
        return {path, release};
    }

    // Returns the refusal, or nothing if the package was accepted. An accepted package leaves its
    // extracted folder in the temporary directory.
    std::optional<CatalogDistributionError> packageRefusal(const Package& package)
    {
        try {
            CatalogPackageValidator::validatePackage(package.path, package.release, m_temporary.path());
        } catch (const CatalogDistributionError& error) {
            return error;
        }
        return std::nullopt;
    }

    // True when no extraction folder is left, whether it was removed or never made.
    bool temporaryIsEmpty() const { return std::filesystem::is_empty(m_temporary.path()); }

    static constexpr const char* goodManifest =
        R"({"schemaVersion":1,"release":"r000123","catalogId":"tessavane-kit"})";

    TemporaryDirectory m_folder;
    TemporaryDirectory m_temporary;
};

TEST_F(CatalogPackageValidationTest, AValidPackageExtractsIntoAFreshFolderThatStays)
{
    auto package = makePackage(goodManifest);
    // The release entry may spell its hash in capitals, so the comparison must ignore letter case.
    // The lambda takes an unsigned char because toupper is undefined for negative values.
    std::transform(package.release.packageSHA256.begin(), package.release.packageSHA256.end(),
                   package.release.packageSHA256.begin(), [](unsigned char c) { return std::toupper(c); });

    const auto catalog = CatalogPackageValidator::validatePackage(package.path, package.release, m_temporary.path());

    EXPECT_EQ(catalog.filename(), "catalog.sqlite");
    // The catalog lies exactly one folder below the temporary directory, in a folder made for this
    // extraction.
    EXPECT_EQ(catalog.parent_path().parent_path(), m_temporary.path());
    EXPECT_TRUE(catalog.parent_path().filename().string().starts_with("vellor-catalog-"));
    // On success the folder stays as extracted, manifest included, and removing it is up to the
    // caller.
    EXPECT_TRUE(std::filesystem::exists(catalog.parent_path() / "manifest.json"));
    EXPECT_EQ(Checksum::sha256File(catalog), package.release.catalogSHA256);
    // The downloaded zip is only read; validation neither moves nor deletes it.
    EXPECT_TRUE(std::filesystem::exists(package.path));
}

TEST_F(CatalogPackageValidationTest, RefusalsRemoveTheExtractionFolderButNeverThePackage)
{
    using Error = CatalogDistributionError;
    // A case can spoil the package in three ways: another manifest text, no manifest entry at all,
    // or a changed release entry.
    struct Case {
        const char* label;
        std::string manifest;
        bool withManifest;
        std::function<void(CatalogSelectableRelease&)> change;
        Error expected;
    };
    // A wrong or absent release in the manifest gives the same error as a missing manifest, while
    // an unsupported schema reports the number it found. Hash cases keep the good manifest, so
    // only the checksum can be the cause.
    const std::vector<Case> cases = {
        {"package hash differs", goodManifest, true, [](auto& r) { r.packageSHA256 = std::string(64, '0'); },
         Error::packageChecksumMismatch()},
        {"catalog hash differs", goodManifest, true, [](auto& r) { r.catalogSHA256 = std::string(64, '0'); },
         Error::catalogChecksumMismatch()},
        {"no manifest", goodManifest, false, [](auto&) {}, Error::corruptArchive()},
        {"manifest names another release", R"({"schemaVersion":1,"release":"r000124"})", true, [](auto&) {},
         Error::corruptArchive()},
        {"manifest without release", R"({"schemaVersion":1})", true, [](auto&) {}, Error::corruptArchive()},
        {"manifest schema 2", R"({"schemaVersion":2,"release":"r000123"})", true, [](auto&) {},
         Error::wrongSchemaVersion(2)},
    };
    for (const auto& testCase : cases) {
        auto package = makePackage(testCase.manifest, testCase.withManifest);
        // Applied after the package is written, so the entry no longer agrees with the file while
        // the file itself stays intact.
        testCase.change(package.release);
        EXPECT_EQ(packageRefusal(package), testCase.expected) << testCase.label;
        // Checked after each case, so a folder left behind is reported under the refusal that
        // caused it.
        EXPECT_TRUE(temporaryIsEmpty()) << testCase.label;
        EXPECT_TRUE(std::filesystem::exists(package.path)) << testCase.label;
    }
}

} // namespace
} // namespace tessavane
