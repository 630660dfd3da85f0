#pragma once

#include "models/catalog_transfer/catalog_manifest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessavane {

class NotificationCenter;
namespace CatalogSnapshotValidator {
class DatabaseVerification;
} // namespace CatalogSnapshotValidator
class SQLiteDatabase;
struct PersonalDataIntegritySnapshot;

// Installs a verified catalog snapshot from the peer in place of the main database, keeping every personal table
// and the installation identity. Every check that leaves the main database alone runs first; the swap keeps the old
// file as "catalog-prev.sqlite", which any later failure puts back. A snapshot that fails its checks or fails once
// staging has begun is kept in "catalog-quarantine". One import at a time, on a worker.
class CatalogImportService {
public:
    static constexpr std::int64_t supportedSchema = CatalogVersionDecisions::supportedSchema;

    using StageCallback = std::function<void(std::string_view stage)>;

    struct Options {
        std::string applicationVersion = "1.0.0";
        // Test seam: called with each step's name; a throw fails the import there.
        std::function<void(std::string_view step)> stepProbe;
    };

    // `notifications` receives the replacement notice.
    CatalogImportService(Options options, NotificationCenter& notifications);
    ~CatalogImportService();

    // Installs `received` (beside the main database) and returns the manifest of the catalog now installed. Throws
    // CatalogSyncError for what it finds: catalogUnchanged for an identical catalog (the file deleted),
    // incompatibleSchema, insufficientStorage, the validator's errors, personalDataTransplantFailed and the rest.
    CatalogManifest importSnapshot(const std::filesystem::path& received, const CatalogManifest& manifest,
                                   SQLiteDatabase& live, CatalogVersionDecision decision,
                                   const StageCallback& onStage = {});

    // Moves a rejected file into the quarantine beside it as "rejected-<UUID>.sqlite", then prunes it.
    static void quarantine(const std::filesystem::path& file);

private:
    // Quarantines the file on a CatalogSyncError. Returns the checks still running beside the staging, none when they
    // ran whole; the staged connection is open either way.
    std::unique_ptr<CatalogSnapshotValidator::DatabaseVerification>
    beginValidation(const std::filesystem::path& received, const CatalogManifest& manifest, SQLiteDatabase& live,
                    SQLiteDatabase& staged);
    void stage(SQLiteDatabase& staged, SQLiteDatabase& live, const CatalogManifest& manifest);
    void checkStaged(SQLiteDatabase& staged, const PersonalDataIntegritySnapshot& before);
    void swap(SQLiteDatabase& live, const std::filesystem::path& received, const PersonalDataIntegritySnapshot& before);
    void checkInstalled(SQLiteDatabase& live, const CatalogManifest& manifest);
    CatalogManifest commit(SQLiteDatabase& live, const CatalogManifest& manifest);
    void step(std::string_view name) const;

    Options m_options;
    NotificationCenter& m_notifications;
};

} // namespace tessavane
