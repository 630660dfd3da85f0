#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_test_access.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_list_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "support/test_environment.h"

#include <QSignalSpy>

#include <memory>

namespace tessavane::testing {

// A catalog database with the small fixture catalog, as the scan import's tests start from.
inline std::shared_ptr<SQLiteDatabase> desktopScanImportDatabase(const std::filesystem::path& folder)
{
    auto database = std::make_shared<SQLiteDatabase>(folder / "scan-import.sqlite");
    database->open();
    database->ensureSchema("1.0.0");
    // A folder an earlier process of the test filled already keeps its catalog.
    if (database->scalarInt("SELECT COUNT(*) FROM cards;", {}) == 0) {
        fillSmallCatalog(*database);
    }
    return database;
}

// The scan import model over a real database and image folder, with the scan queue's scripted engine (or another
// recognition) and the manual timers.
class DesktopScanImportHarness {
public:
    explicit DesktopScanImportHarness(const std::filesystem::path& folder,
                                      std::shared_ptr<CardRecognitionService> recognition = nullptr)
        : queue(desktopScanImportDatabase(folder), folder)
        , repository(std::make_shared<SQLiteCardRepository>(queue.database, NotificationCenter::shared()))
    {
        DesktopScanImportDependencies dependencies;
        dependencies.database = queue.database;
        dependencies.store = repository;
        dependencies.scans = queue.scans;
        dependencies.imageCache = queue.imageCache;
        dependencies.scanQueue = queue.queue;
        dependencies.recognition = recognition ? std::move(recognition) : queue.engine;
        dependencies.decodedImages = queue.decoded;
        dependencies.timers = queue.timers;
        model = std::make_unique<DesktopScanImportViewModel>(std::move(dependencies));
    }

    ~DesktopScanImportHarness()
    {
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    std::optional<ScanHistoryRecord> stored(const ScanID& id) { return queue.scans->scanRecord(id); }
    ScriptedScanEngine& engine() { return *queue.engine; }

    ScanQueueHarness queue;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::unique_ptr<DesktopScanImportViewModel> model;
};

} // namespace tessavane::testing
