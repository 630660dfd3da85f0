/*
 * Checks a catalog package from the outside in: package hash, extraction, catalog hash, manifest,
 * then the database itself. Each stage runs after the one before it has passed, so a package's
 * database is opened only when its hash matched the announced one. validatePackage owns the
 * extraction folder until it returns and removes it on failure. validateCatalogFile wraps the
 * database checks in a connection of its own and can also be called directly on a catalog file.
 */
#include "data/catalog_distribution/catalog_package_validator.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "models/catalog_distribution/catalog_channel_document.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tessavane {

namespace {

// Each of these must be found exactly once. The full-text table is checked apart from them,
// because its kind matters as well as its name.
constexpr std::array requiredTables = {"database_metadata", "series", "sets", "cards", "card_images"};
constexpr const char* fullTextTable = "cards_fts";
// The integrity check's page cache. The file was just extracted and sits in the system's file cache, so a page the
// check reads again costs little; a cache the size of the catalog would only add to what a hostile package holds.
constexpr std::int64_t integrityCheckCacheKiB = 16384;
struct RequiredIndex {
    const char* name;
    const char* table;
};
// The size is spelled out and must change with the list: a ninth entry would not compile, while
// removing one would leave a last element with null names that the check still visits.
constexpr std::array<RequiredIndex, 8> requiredIndexes = {{
    {"idx_cards_set_id", "cards"},
    {"idx_cards_provider_card_id", "cards"},
    {"idx_cards_collector_number", "cards"},
    {"idx_cards_name", "cards"},
    {"idx_sets_series", "sets"},
    {"idx_sets_provider", "sets"},
    {"idx_series_provider", "series"},
    {"idx_card_images_card", "card_images"},
}};

// Lets hex digests differ in letter case, so "AB12" matches "ab12". The sizes must be compared
// first, since std::equal reads as many characters from the right side as the left one has. The
// unsigned parameters keep std::tolower from receiving a negative value.
bool equalIgnoringCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// A decimal integer with an optional sign; -1 for anything else, an absent value included.
std::int64_t storedSchemaVersion(const std::optional<std::string>& stored)
{
    if (!stored || stored->empty()) {
        return -1;
    }
    std::string_view text = *stored;
    // std::from_chars takes a minus sign but no plus, so the plus is removed here. "+7" gives 7,
    // while "+" and "+-7" give -1.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') {
            return -1;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed, so "7x" and "7 " give -1, as does a number too large for
    // 64 bits. A stored "-1" cannot be told apart from unreadable text.
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::string readTextFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    // The stream does not tell why opening failed, so every failure here is reported as a missing
    // file.
    if (!stream) {
        throw std::filesystem::filesystem_error("Cannot read the package manifest", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Runs while another exception is being handled, so a failed removal is ignored rather than
// allowed to take the place of the original error.
void removeQuietly(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

std::filesystem::path CatalogPackageValidator::validatePackage(const std::filesystem::path& packagePath,
                                                               const CatalogSelectableRelease& release,
                                                               const std::filesystem::path& extractionParent)
{
    // Read once: the bytes hashed are the bytes extracted.
    const auto package = StoredZipExtractor::ArchiveBytes::read(packagePath);
    // Comes before the folder is created: a package with the wrong hash leaves nothing on the
    // disk, and none of its entry headers are parsed.
    if (!equalIgnoringCase(Checksum::sha256(package.view()), release.packageSHA256)) {
        throw CatalogDistributionError::packageChecksumMismatch();
    }
    // The random name gives each call its own folder, so validations that share a parent do not
    // write over each other's files.
    const auto folder = extractionParent / ("vellor-catalog-" + UUID::random().uuidString());
    std::filesystem::create_directories(folder);
    try {
        const auto extracted = StoredZipExtractor::extractWithCatalogDigest(package.view(), folder);
        const auto has = [&](std::string_view name) {
            return std::find(extracted.names.begin(), extracted.names.end(), name) != extracted.names.end();
        };
        // The extractor accepts a package that holds just one of the two files, so the pair is
        // required here. The digest test also guards the dereference below.
        if (!has("catalog.sqlite") || !has("manifest.json") || !extracted.catalogSHA256) {
            throw CatalogDistributionError::corruptArchive();
        }
        const auto catalog = folder / "catalog.sqlite";
        if (!equalIgnoringCase(*extracted.catalogSHA256, release.catalogSHA256)) {
            throw CatalogDistributionError::catalogChecksumMismatch();
        }
        const auto manifest = CatalogChannelDocument::decode(readTextFile(folder / "manifest.json"));
        // The schema version is compared before the release, so a package of an unsupported schema
        // is reported as such even when its release differs too.
        if (manifest.schemaVersion != CatalogPackageIdentity::supportedSchemaVersion) {
            throw CatalogDistributionError::wrongSchemaVersion(manifest.schemaVersion);
        }
        if (manifest.release != release.release) {
            throw CatalogDistributionError::corruptArchive();
        }
        validateCatalogFile(catalog, release.release);
        return catalog;
    } catch (...) {
        removeQuietly(folder);
        throw;
    }
}

void CatalogPackageValidator::validateCatalogFile(const std::filesystem::path& catalogPath,
                                                  std::string_view expectedRelease)
{
    if (CatalogArtifactLifecycle::fileSize(catalogPath) < 1) {
        throw CatalogDistributionError::corruptArchive();
    }
    SQLiteDatabase catalog(catalogPath);
    catalog.openUntrustedReadOnly();
    try {
        validateOpenCatalog(catalog, expectedRelease);
    } catch (...) {
        // The connection is closed on the failing path as well as the normal one, so
        // validatePackage does not delete the folder while this connection is still open on its
        // file.
        catalog.close();
        throw;
    }
    catalog.close();
}

// The checks go from schema objects to identity, page integrity, structure and content. The order
// decides which error a catalog with several defects reports, and the smoke counts query the
// tables only after these have been found.
void CatalogPackageValidator::validateOpenCatalog(SQLiteDatabase& catalog, std::string_view expectedRelease)
{
    CatalogPackageStore package(catalog);
    // Triggers and views run code from the file itself; a catalog has no use for either.
    if (!package.otherSchemaObjectNames().empty()) {
        throw CatalogDistributionError::integrityFailed();
    }

    CatalogIdentityStore identity(catalog);
    // A missing key reads as an empty string and goes through the same comparisons as a wrong
    // value.
    const auto metadata = [&](std::string_view key) { return identity.metadata(key).value_or(""); };
    const auto userVersion = catalog.schemaVersion();
    // The version is held in two places and both must be the supported one. The error carries the
    // metadata value, which is -1 when it is absent or not a number.
    const auto declaredVersion = storedSchemaVersion(identity.metadata(CatalogMetadataKey::packageSchemaVersion));
    if (userVersion != CatalogPackageIdentity::supportedSchemaVersion ||
        declaredVersion != CatalogPackageIdentity::supportedSchemaVersion) {
        throw CatalogDistributionError::wrongSchemaVersion(declaredVersion);
    }
    if (metadata(CatalogMetadataKey::packageSchemaName) != CatalogPackageIdentity::schemaName) {
        throw CatalogDistributionError::wrongSchemaVersion(1);
    }
    if (metadata(CatalogMetadataKey::packageCatalogID) != CatalogPackageIdentity::catalogID) {
        throw CatalogDistributionError::wrongCatalogIdentifier();
    }
    const auto release = metadata(CatalogMetadataKey::packageRelease);
    // Equality alone is not enough: the format check also refuses a malformed identifier that the
    // caller happens to expect.
    if (release != expectedRelease || !CatalogReleaseIdentifier::isValid(release)) {
        throw CatalogDistributionError::corruptArchive();
    }
    // Runs after the identity checks, so a catalog of the wrong kind or version is refused before
    // its pages are walked.
    if (catalog.integrityCheck(integrityCheckCacheKiB) != "ok") {
        throw CatalogDistributionError::integrityFailed();
    }
    for (const char* table : requiredTables) {
        if (package.tableCount(table) != 1) {
            throw CatalogDistributionError::missingIndex(table);
        }
    }
    // The smoke counts read it: under that name only the search index itself passes, no plain table or view.
    if (package.schemaObjectCount(fullTextTable) != 1 || !package.isFullTextTable(fullTextTable)) {
        throw CatalogDistributionError::missingIndex(fullTextTable);
    }
    for (const auto& index : requiredIndexes) {
        if (package.indexCount(index.name, index.table) < 1) {
            throw CatalogDistributionError::missingIndex(index.name);
        }
    }
    const auto counts = package.smokeCounts();
    // 500 cards with 500 full-text rows and no orphans pass, while 499 rows fail. An empty catalog
    // fails on the first test, although its 0 rows equal its 0 cards.
    if (counts.cards < 1 || counts.fullTextRows != counts.cards || counts.orphanCards != 0) {
        throw CatalogDistributionError::smokeQueryFailed();
    }
}

} // namespace tessavane
