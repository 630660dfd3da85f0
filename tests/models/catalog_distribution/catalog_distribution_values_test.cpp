/*
 * Checks the small values that the catalog distribution code passes around: errors and refresh
 * outcomes, release identifiers, the stored schema version and the folder layout. Errors and
 * outcomes are compared by case and payload, while an error's free-text detail is left out of
 * equality. Parsers answer unusable text with a fixed number instead of throwing, so callers must
 * know which number that is.
 */
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/catalog_distribution/catalog_refresh_outcome.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Error = CatalogDistributionError;

TEST(CatalogDistributionErrorTest, PayloadsTakePartInEqualityAndDescriptions)
{
    EXPECT_NE(Error::wrongSchemaVersion(1), Error::wrongSchemaVersion(2));
    EXPECT_NE(Error::missingIndex("a"), Error::missingIndex("b"));
    EXPECT_EQ(Error::corruptArchive(), Error::corruptArchive());
    // An outcome compares the error it carries, so two preserved catalogs differ when the reasons
    // differ.
    EXPECT_NE(CatalogRefreshOutcome::preservedExistingCatalog(Error::networkUnavailable()),
              CatalogRefreshOutcome::preservedExistingCatalog(Error::manifestUnavailable()));
    EXPECT_NE(CatalogRefreshOutcome::installed("r000001"), CatalogRefreshOutcome::alreadyCurrent("r000001"));
    EXPECT_EQ(Error::wrongSchemaVersion(2).caseDescription(), "wrongSchemaVersion(2)");
    EXPECT_EQ(Error::missingIndex("idx_cards_name").caseDescription(), "missingIndex(idx_cards_name)");
    EXPECT_STREQ(Error::unsafeArchivePath().what(), "unsafeArchivePath");
}

TEST(CatalogDistributionErrorTest, ADetailIsWrittenOutButTakesNoPartInEquality)
{
    // The detail reaches what() but neither equality nor caseDescription(), so code can compare
    // errors without knowing the exact wording.
    const auto refusal = Error::corruptArchive("catalog.sqlite does not match its CRC-32");
    EXPECT_EQ(refusal, Error::corruptArchive());
    EXPECT_EQ(CatalogRefreshOutcome::preservedExistingCatalog(refusal),
              CatalogRefreshOutcome::preservedExistingCatalog(Error::corruptArchive()));
    EXPECT_EQ(refusal.caseDescription(), "corruptArchive");
    EXPECT_STREQ(refusal.what(), "corruptArchive: catalog.sqlite does not match its CRC-32");
    // An empty detail leaves no colon behind; the text is the bare case name.
    EXPECT_STREQ(Error::corruptArchive("").what(), "corruptArchive");
}

TEST(CatalogReleaseIdentifierTest, OnlyLowerRAndSixDigits)
{
    // Ordinal 0 marks text that must be refused. The last entry uses Arabic-Indic digits, which
    // are digits in Unicode but do not count here.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"r000123", 123}, {"r999999", 999999}, {"R000123", 0}, {"r00012", 0},
        {"r0001234", 0},  {" r000123", 0},     {"r00012a", 0}, {"r٠٠٠١٢٣", 0},
    };
    for (const auto& [text, ordinal] : cases) {
        EXPECT_EQ(CatalogReleaseIdentifier::isValid(text), ordinal != 0) << text;
        EXPECT_EQ(CatalogReleaseIdentifier::ordinal(text), ordinal) << text;
    }
}

TEST(InstalledCatalogIdentityTest, SchemaVersionTextsThatAreNotPlainIntegersReadAsOne)
{
    // One sign is allowed, blanks and decimals are not, and any text that fails reads as 1, the
    // same as an absent value. Twenty nines exceed 64 bits and also give 1, while the lowest
    // 64-bit value must still parse, although its magnitude is one more than the highest positive
    // value.
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {"+3", 3},
        {"-2", -2},
        {"7", 7},
        {"3.0", 1},
        {" 3", 1},
        {"3 ", 1},
        {"", 1},
        {std::nullopt, 1},
        {"+-3", 1},
        {"99999999999999999999", 1},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(InstalledCatalogIdentity::parseSchemaVersion(text), expected) << text.value_or("(absent)");
    }
}

TEST(CatalogDistributionPathsTest, SlotsDifferOnlyInTheirFolderAndStagingIsAFolder)
{
    const std::filesystem::path root = "/data/Tessavane";
    EXPECT_EQ(CatalogDistributionPaths::currentCatalog(root), "/data/Tessavane/VellorCatalog/current/catalog.sqlite");
    EXPECT_EQ(CatalogDistributionPaths::previousCatalog(root), "/data/Tessavane/VellorCatalog/previous/catalog.sqlite");
    // The incoming file lies in the current folder next to the live catalog and differs from it
    // only by its suffix.
    EXPECT_EQ(CatalogDistributionPaths::incomingCatalog(root),
              "/data/Tessavane/VellorCatalog/current/catalog.sqlite.incoming");
    const auto staging = CatalogDistributionPaths::stagingDirectory(root);
    // The trailing slash matters: std::filesystem treats "staging/" and "staging" as different
    // paths, and only the first has an empty file name.
    EXPECT_EQ(staging, "/data/Tessavane/VellorCatalog/staging/");
    EXPECT_FALSE(staging.has_filename());
}

} // namespace
} // namespace tessavane
