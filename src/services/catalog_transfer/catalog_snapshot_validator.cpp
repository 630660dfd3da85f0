/*
 * Checks a received snapshot against its manifest from cheap to costly: size, then schema,
 * integrity and row counts, with the SHA-256 computed on another thread meanwhile. verifyDatabase
 * does all this before it returns, while DatabaseVerification returns once size and schema have
 * passed and leaves hash and contents to two threads whose verdicts wait() collects. In both, a
 * wrong checksum outranks a database failure, so a damaged transfer is reported as such and not by
 * its effects on the database. The storage estimate and the sorting of foreign key violations use
 * none of this state.
 */
#include "services/catalog_transfer/catalog_snapshot_validator.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "data/stores/catalog_snapshot/catalog_schema_shape.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "foundation/files/volume_space.h"
#include "models/catalog_transfer/catalog_integrity_report.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_log.h"

#include <future>
#include <limits>
#include <system_error>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// The first table or other schema object our catalog schema does not have, if any.
std::optional<std::string> foreignSchemaObject(SQLiteDatabase& database, const std::set<std::string>& knownTables)
{
    // Such objects are looked for before tables, so a file with both an extra object and an extra
    // table is reported by the former. Only additions are found here; a known table that the file
    // lacks goes unnoticed by this function.
    const auto others = CatalogPackageStore(database).otherSchemaObjectNames();
    if (!others.empty()) {
        return others.front();
    }
    for (const auto& table : CatalogSnapshotStore(database).allTableNames()) {
        if (!knownTables.contains(table)) {
            return table;
        }
    }
    return std::nullopt;
}

// Covers the three official totals only. Duplicate ids and a differing number of price rows throw
// the same countMismatch without this log entry.
void logCountMismatch(const CatalogManifest& expected, const CatalogIntegrityReport& report)
{
    CatalogSyncLog::logger().error(
        "[catalog.sync.manifest] Catalog manifest mismatch: manifest series=" + std::to_string(expected.seriesCount) +
        " snapshot series=" + std::to_string(report.officialSeries) + " manifest sets=" +
        std::to_string(expected.setCount) + " snapshot sets=" + std::to_string(report.officialSets) +
        " manifest cards=" + std::to_string(expected.cardCount) +
        " snapshot cards=" + std::to_string(report.officialCards));
}

// Needs an open database. Names are compared first, then the version, then the full shape, and
// each refusal carries the version found in the file, not the announced one.
void checkSchema(SQLiteDatabase& database, const CatalogManifest& expected, std::int64_t supportedSchema,
                 const std::set<std::string>& knownTables)
{
    if (const auto object = foreignSchemaObject(database, knownTables)) {
        CatalogSyncLog::logger().error("[catalog.sync.manifest] snapshot refused: unknown schema object " + *object);
        throw CatalogSyncError::incompatibleSchema(database.schemaVersion());
    }
    const auto version = database.schemaVersion();
    // Both comparisons are needed: with 7 supported, a file at 7 whose manifest says 6 is refused,
    // because the manifest does not describe this file.
    if (version != supportedSchema || version != expected.schemaVersion) {
        throw CatalogSyncError::incompatibleSchema(version);
    }
    // Every index, constraint and statement of the file becomes the user's database's own once it is installed.
    if (const auto difference = CatalogSchemaShape::firstDifference(database)) {
        CatalogSyncLog::logger().error("[catalog.sync.manifest] snapshot refused: " + *difference);
        throw CatalogSyncError::incompatibleSchema(version);
    }
}

// The cache of a check run beside the staging, whose own cache is the large one: together they stay within what one
// import may hold.
constexpr std::int64_t besideStagingCheckCacheKiB = 16384;

// cacheKiB bounds the integrity check alone. That check runs before the counting queries, since
// totals read from damaged pages would prove nothing.
void checkContents(SQLiteDatabase& database, const CatalogManifest& expected,
                   std::int64_t cacheKiB = SQLiteDatabase::defaultUntrustedCheckCacheKiB)
{
    if (database.integrityCheck(cacheKiB) != "ok") {
        throw CatalogSyncError(CatalogSyncError::Kind::integrityCheckFailed);
    }
    // Only the counts and duplicate totals of the report are used below, so its fingerprint is
    // left out.
    const auto report = CatalogStore(database).catalogIntegrityReport(CatalogStore::ReportFingerprint::omitted);
    const auto priceRows = CatalogSnapshotStore(database).priceSnapshotCount();
    if (report.officialCards != expected.cardCount || report.officialSets != expected.setCount ||
        report.officialSeries != expected.seriesCount) {
        logCountMismatch(expected, report);
        throw CatalogSyncError::countMismatch();
    }
    // Agreement of the three totals is not enough: a single duplicate series or set id refuses the
    // file, and price rows must match exactly, so 500 announced and 499 found throws.
    if (report.duplicateSeriesIDs != 0 || report.duplicateSetIDs != 0 || priceRows != expected.pricingRecordCount) {
        throw CatalogSyncError::countMismatch();
    }
}

// Runs a check of an open file, closing it on failure; a failure that is no CatalogSyncError is the file's damage.
template <typename Check> void checkClosingOnFailure(SQLiteDatabase& database, Check&& check)
{
    // The CatalogSyncError handler stands first so that a verdict keeps its kind; another
    // exception, such as a query failing on a damaged page, becomes corrupt. On success the
    // connection stays open and the caller closes it.
    try {
        check();
    } catch (const CatalogSyncError&) {
        database.close();
        throw;
    } catch (const std::exception&) {
        database.close();
        throw CatalogSyncError::corrupt();
    }
}

// A file longer than announced is reported as truncated too. When the size cannot be read,
// file_size throws a filesystem_error, which is not translated here.
void verifySize(const fs::path& file, std::int64_t expectedByteCount)
{
    if (static_cast<std::int64_t>(fs::file_size(file)) != expectedByteCount) {
        throw CatalogSyncError::truncated();
    }
}

void verifyChecksum(const std::string& digest, const std::string& expectedChecksum)
{
    if (digest != expectedChecksum) {
        throw CatalogSyncError::checksumMismatch();
    }
}

void checkDatabaseFile(const fs::path& file, const CatalogManifest& expected, std::int64_t supportedSchema,
                       const std::set<std::string>& knownTables)
{
    SQLiteDatabase database(file);
    try {
        database.openUntrustedReadOnly();
    } catch (const std::exception&) {
        throw CatalogSyncError::corrupt();
    }
    checkClosingOnFailure(database, [&] {
        checkSchema(database, expected, supportedSchema, knownTables);
        checkContents(database, expected);
    });
    database.close();
}

} // namespace

void CatalogSnapshotValidator::verifyFile(const fs::path& file, std::int64_t expectedByteCount,
                                          const std::string& expectedChecksum, Checksum::TrailingFileSHA256* streamed)
{
    // Size goes first so that a partly received file is refused without hashing it.
    verifySize(file, expectedByteCount);
    // The streamed hasher may have no digest for this byte count; only then, or without a hasher,
    // is the whole file read again.
    auto digest = streamed ? streamed->hexDigest(expectedByteCount) : std::nullopt;
    verifyChecksum(digest ? *digest : Checksum::sha256File(file), expectedChecksum);
}

CatalogManifest CatalogSnapshotValidator::verifyDatabase(const fs::path& file, const CatalogManifest& expected,
                                                         std::int64_t supportedSchema,
                                                         const std::set<std::string>& knownTables)
{
    verifySize(file, expected.databaseSize);
    // The checks read the file untrusted and read-only, so they need not wait for its checksum; the checksum's
    // verdict still comes first.
    auto checksum = std::async(std::launch::async,
                               [&file, &expected] { verifyChecksum(Checksum::sha256File(file), expected.checksum); });
    std::exception_ptr databaseFailure;
    try {
        checkDatabaseFile(file, expected, supportedSchema, knownTables);
    } catch (...) {
        databaseFailure = std::current_exception();
    }
    // Rethrows a checksum failure, in which case the held database failure is dropped. With a
    // matching checksum the database failure is thrown next.
    checksum.get();
    if (databaseFailure) {
        std::rethrow_exception(databaseFailure);
    }
    return expected;
}

// Everything up to the schema check runs on the caller's thread and throws directly. The threads
// start only afterwards, so a refusal here leaves both futures invalid and the destructor has
// nothing to wait for.
std::unique_ptr<CatalogSnapshotValidator::DatabaseVerification>
CatalogSnapshotValidator::DatabaseVerification::start(const fs::path& file, const CatalogManifest& expected,
                                                      std::int64_t supportedSchema,
                                                      const std::set<std::string>& knownTables)
{
    verifySize(file, expected.databaseSize);
    // The constructor is private, which rules out make_unique. The heap object also gives m_file
    // and m_reader a fixed address for the threads that refer to them.
    std::unique_ptr<DatabaseVerification> verification(new DatabaseVerification(file));
    auto& reader = verification->m_reader;
    try {
        reader.openUntrustedSharedReadOnly();
    } catch (const std::exception&) {
        throw CatalogSyncError::corrupt();
    }
    // The read transaction begins before the schema is read, so schema, integrity and counts see
    // one state although another connection is writing.
    checkClosingOnFailure(reader, [&] {
        CatalogSnapshotStore(reader).beginReadSnapshot();
        checkSchema(reader, expected, supportedSchema, knownTables);
    });
    // The path is borrowed from the verification, which outlives the thread; the checksum is
    // copied because the caller's manifest may be gone once start has returned.
    verification->m_checksum = std::async(std::launch::async, [&file = verification->m_file, sum = expected.checksum] {
        verifyChecksum(Checksum::sha256File(file), sum);
    });
    // From here the reader belongs to this thread until wait() has collected it. A failure leaves
    // the connection open, unlike in checkClosingOnFailure: closing it would end the read
    // transaction while the checksum thread may still be reading.
    verification->m_contents = std::async(std::launch::async, [&reader, expected] {
        try {
            checkContents(reader, expected, besideStagingCheckCacheKiB);
        } catch (const CatalogSyncError&) {
            throw;
        } catch (const std::exception&) {
            throw CatalogSyncError::corrupt();
        }
    });
    return verification;
}

CatalogSnapshotValidator::DatabaseVerification::DatabaseVerification(fs::path file)
    : m_file(std::move(file))
    , m_reader(m_file)
{
}

// Joins the threads before the members they use are destroyed. An exception leaving a destructor
// would end the program, so a verdict is swallowed; after an earlier wait() both futures are
// already spent.
CatalogSnapshotValidator::DatabaseVerification::~DatabaseVerification()
{
    try {
        wait();
    } catch (...) {
        // Only the threads' end matters here; the verdict was not asked for.
    }
}

// Collects both results before throwing either, so no thread is still running when the reader
// closes. get() empties a future, so a second call would find no verdict and return as if the
// checks had passed.
void CatalogSnapshotValidator::DatabaseVerification::wait()
{
    std::exception_ptr contentsFailure;
    std::exception_ptr checksumFailure;
    if (m_contents.valid()) {
        try {
            m_contents.get();
        } catch (...) {
            contentsFailure = std::current_exception();
        }
    }
    if (m_checksum.valid()) {
        try {
            m_checksum.get();
        } catch (...) {
            checksumFailure = std::current_exception();
        }
    }
    // Ends the read transaction only now: until the checksum is read, the writer's checkpoints keep off the file.
    m_reader.close();
    if (checksumFailure) {
        std::rethrow_exception(checksumFailure);
    }
    if (contentsFailure) {
        std::rethrow_exception(contentsFailure);
    }
}

std::optional<std::int64_t> CatalogSnapshotValidator::storageRequirement(std::int64_t byteCount,
                                                                         std::int64_t currentCatalogSize)
{
    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    // Dividing the limit instead of multiplying the size keeps the test itself from overflowing;
    // past it, the doubling and the margin fit 64 bits.
    if (byteCount < 0 || currentCatalogSize < 0 || byteCount > (limit - storageMargin) / 2) {
        return std::nullopt;
    }
    const auto snapshotAndMargin = byteCount * 2 + storageMargin;
    if (currentCatalogSize > limit - snapshotAndMargin) {
        return std::nullopt;
    }
    // For a snapshot of 100,000,000 bytes and a current catalog of 50,000,000 this gives
    // 200,000,000 + 33,554,432 + 50,000,000 = 283,554,432.
    return snapshotAndMargin + currentCatalogSize;
}

void CatalogSnapshotValidator::hasEnoughStorage(std::int64_t byteCount, const fs::path& location,
                                                std::int64_t currentCatalogSize, const AvailableBytes& availableBytes)
{
    std::error_code error;
    // With the error code, a location that cannot be examined counts as absent instead of
    // throwing, and its parent folder is measured.
    const auto measured = fs::exists(location, error) ? location : location.parent_path();
    const auto free = availableBytes ? availableBytes(measured) : VolumeSpace::availableBytes(measured);
    const auto requirement = storageRequirement(byteCount, currentCatalogSize);
    // Tested before the free bytes, so an impossible size is refused even on a volume that cannot
    // be measured.
    if (!requirement) {
        throw CatalogSyncError::insufficientStorage();
    }
    // Equality is refused: a need of 283,554,432 bytes with exactly that many free throws, and one
    // more free byte passes.
    if (free && *requirement >= *free) {
        throw CatalogSyncError::insufficientStorage();
    }
}

CatalogForeignKeyReport CatalogForeignKeyPolicy::classify(const std::vector<CatalogForeignKeyViolation>& violations)
{
    CatalogForeignKeyReport report;
    for (const auto& violation : violations) {
        // Each violation lands in exactly one list. A table name missing from the public set
        // counts as personal, and empty input gives two empty lists.
        auto& list = CatalogSnapshotTables::publicCatalogTables().contains(violation.table) ? report.catalogViolations
                                                                                            : report.personalViolations;
        list.push_back(violation);
    }
    return report;
}

} // namespace tessavane
