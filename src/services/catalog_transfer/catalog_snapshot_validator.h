#pragma once

#include "data/database/sqlite_database.h"
#include "models/catalog_transfer/catalog_foreign_key_violation.h"
#include "models/catalog_transfer/catalog_manifest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

namespace Checksum {
class TrailingFileSHA256;
} // namespace Checksum

// The checks a received catalog snapshot passes before it may replace the catalog. Each failure is a
// CatalogSyncError naming what was wrong. The file is outside data: it is read through an untrusted, read-only
// connection and refused when its schema holds anything our own catalog schema does not.
namespace CatalogSnapshotValidator {

// Room kept free beyond the snapshot, its staged copy and the current catalog.
inline constexpr std::int64_t storageMargin = 33'554'432;

// Free bytes of the volume holding an existing path; none when they cannot be read.
using AvailableBytes = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;

// Throws truncated for another size (the checksum is then not computed), checksumMismatch for another digest. The
// digest is `streamed`, taken as the file was written, when it covers the file; otherwise the file is read for it.
void verifyFile(const std::filesystem::path& file, std::int64_t expectedByteCount, const std::string& expectedChecksum,
                Checksum::TrailingFileSHA256* streamed = nullptr);

// verifyFile (its checksum read beside the checks below, its verdict first), then: opens (corrupt), compares the schema
// objects with `knownTables`, the tables of our own catalog schema (incompatibleSchema: a trigger, a view or a table we
// do not have), the schema version with both the supported and the announced one (incompatibleSchema with the file's
// version), integrity (integrityCheckFailed), the official counts (countMismatch, logged), duplicate ids and price rows
// (countMismatch). Returns `expected`.
CatalogManifest verifyDatabase(const std::filesystem::path& file, const CatalogManifest& expected,
                               std::int64_t supportedSchema, const std::set<std::string>& knownTables);

// verifyDatabase for a file in write-ahead-log mode that another connection, already open on it, writes meanwhile.
// start checks the size, opens a read transaction of its own and checks the schema, each failing as verifyDatabase
// does, before it returns: nothing need be written into a file whose schema is not ours. The checksum, integrity and
// counts then run on threads of their own over that transaction, which keeps the file's bytes as they were (the
// writer's pages stay in the log, its checkpoints wait). wait gives their verdict, the checksum's first; destroying
// the verification waits for its threads.
class DatabaseVerification {
public:
    static std::unique_ptr<DatabaseVerification> start(const std::filesystem::path& file,
                                                       const CatalogManifest& expected, std::int64_t supportedSchema,
                                                       const std::set<std::string>& knownTables);
    ~DatabaseVerification();
    DatabaseVerification(const DatabaseVerification&) = delete;
    DatabaseVerification& operator=(const DatabaseVerification&) = delete;

    // Asked once.
    void wait();

private:
    explicit DatabaseVerification(std::filesystem::path file);

    std::filesystem::path m_file;
    SQLiteDatabase m_reader;
    std::future<void> m_checksum;
    std::future<void> m_contents;
};

// Twice the byte count, the current catalog and the margin must be below the free bytes of the location's volume
// (its parent folder when nothing is there yet); insufficientStorage otherwise, also when the sum leaves 64 bits
// or a size is negative. Passes when the free bytes cannot be read.
void hasEnoughStorage(std::int64_t byteCount, const std::filesystem::path& location, std::int64_t currentCatalogSize,
                      const AvailableBytes& availableBytes = {});
// The bytes that must be free; none when the sum does not fit 64 bits or a size is negative.
std::optional<std::int64_t> storageRequirement(std::int64_t byteCount, std::int64_t currentCatalogSize);

} // namespace CatalogSnapshotValidator

// Violations of a staged snapshot by the tables they lie in, each list in input order.
struct CatalogForeignKeyReport {
    std::vector<CatalogForeignKeyViolation> catalogViolations;
    std::vector<CatalogForeignKeyViolation> personalViolations;

    friend bool operator==(const CatalogForeignKeyReport&, const CatalogForeignKeyReport&) = default;
};

namespace CatalogForeignKeyPolicy {
// A violation in a catalog table is the catalog's; any other is the user's.
CatalogForeignKeyReport classify(const std::vector<CatalogForeignKeyViolation>& violations);
} // namespace CatalogForeignKeyPolicy

} // namespace tessavane
