/*
 * Gives a test a scan import model over real storage in a temporary folder, and writes the picture
 * files that the test drops into it. The scan queue harness supplies the database, scan store,
 * image cache, scripted engine and timers, and the model is wired to those same objects. A test
 * can ask for further models over them, which lets it drop one model and carry on with the next as
 * after a restart.
 */
#pragma once

#include "data/support/catalog_fixture.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/recording_search_repository.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "services/images/image_cache_manager.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavane::testing {

// The scan import model over a real database and image folder, its stage limits on a manual clock and its
// recognition the scan queue tests' scripted engine.
class DesktopScanIntakeHarness {
public:
    // The queue harness gets the subfolder root, apart from the database file and from the drops
    // folder that photoFile fills.
    DesktopScanIntakeHarness()
        : queue(intakeDatabase(folder.path()), folder.path() / "root")
    {
        model = makeModel();
    }

    ~DesktopScanIntakeHarness()
    {
        // The model goes first, then pool work is waited for and events it posted are delivered,
        // all while the queue and the folder still exist.
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Models made here share the harness's storage and engine, but each gets a search repository
    // of its own.
    std::unique_ptr<DesktopScanImportViewModel> makeModel()
    {
        DesktopScanImportDependencies dependencies;
        dependencies.database = queue.database;
        dependencies.scans = queue.scans;
        dependencies.search = std::make_shared<RecordingSearchRepository>();
        dependencies.imageCache = queue.imageCache;
        dependencies.scanQueue = queue.queue;
        dependencies.recognition = queue.engine;
        dependencies.decodedImages = queue.decoded;
        dependencies.timers = queue.timers;
        return std::make_unique<DesktopScanImportViewModel>(std::move(dependencies));
    }

    // A JPEG file of one colour dropped from the user's disk.
    std::filesystem::path photoFile(const std::string& name, int width = 60, int height = 84)
    {
        const auto file = folder.path() / "drops" / name;
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = scanQueueTestPhoto(Qt::darkGreen, width, height);
        // The bytes are a JPEG whatever the name says, so a file called notes.txt holds a picture
        // too. The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    std::filesystem::path scanFile(const ScanID& scanID, const char* name) const
    {
        // Builds the path only; the folder for the scan may not exist yet.
        return queue.imageCache->rootURL() / "Images" / "Scans" / scanID.rawValue() / name;
    }

    static std::optional<std::pair<int, int>> pixelSize(const std::vector<std::uint8_t>& jpeg)
    {
        return ImageCacheManager::dimensions(jpeg);
    }

    // The order of these members matters: the queue is built from the folder's path and the model
    // from the queue, and they are destroyed in reverse.
    TemporaryDirectory folder;
    ScanQueueHarness queue;
    std::unique_ptr<DesktopScanImportViewModel> model;

private:
    // Static because it runs while the queue member is being initialised, before the harness is
    // complete.
    static std::shared_ptr<SQLiteDatabase> intakeDatabase(const std::filesystem::path& folder)
    {
        auto database = std::make_shared<SQLiteDatabase>(folder / "scan-import.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        fillSmallCatalog(*database);
        return database;
    }
};

} // namespace tessavane::testing
