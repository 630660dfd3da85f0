#pragma once

#include "services/portability/collection_backup_service.h"
#include "services/portability/collection_export_service.h"
#include "services/portability/collection_import_service.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tessavane {

class NotificationCenter;
class SQLiteDatabase;

// The export, import and backup services over the main database, built once and shared by every portability model
// and its workers. The services keep no state between calls, so workers may run them side by side; the database
// lives as long as the wiring.
class PortabilityWiring {
public:
    // `notifications` is where an import announces the collection change and must outlive the wiring.
    PortabilityWiring(std::shared_ptr<SQLiteDatabase> database, std::filesystem::path storageRoot,
                      std::string appVersion, NotificationCenter& notifications);
    PortabilityWiring(const PortabilityWiring&) = delete;
    PortabilityWiring& operator=(const PortabilityWiring&) = delete;

    SQLiteDatabase& database() const { return *m_database; }
    const std::string& appVersion() const { return m_appVersion; }
    CollectionExportService& exporting() { return m_export; }
    CollectionImportService& importing() { return m_import; }
    CollectionBackupService& backups() { return m_backup; }
    // Where the screens announce the changes they made to the database.
    NotificationCenter& notifications() const { return m_notifications; }

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    NotificationCenter& m_notifications;
    std::string m_appVersion;
    CollectionExportService m_export;
    CollectionImportService m_import;
    CollectionBackupService m_backup;
};

} // namespace tessavane
