/*
 * Puts a real DesktopScanImportView over scripted parts and on-disk stores so that page tests can
 * drive it. The catalog fixture owns the database and the folder that the queue harness and the
 * stores are built on, so they all work on the same data. A test queues panel answers in the
 * workspace, calls showPage, then uses the returned page or reads jobNames. On the way,
 * dependencies() bundles the members and showPage hands that bundle, the workspace and the hosts
 * to the page.
 */
#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/collection_item/repository_item_services.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_view.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_import_page_workspace.h"
#include "features/scanner/scan_job_file_names.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "services/images/local_image_store.h"
#include "services/scanning/scan_capture_commit_gate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThreadPool>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

// The window's workspace as a test scripts it: the images panel answers the queued choices in order.
class ScriptedScanImportPageWorkspace final : public ScanImportPageWorkspace {
public:
    const std::vector<std::filesystem::path>& pendingImageURLs() const override { return m_pending; }
    // Signals only a real change: setting the list it already holds emits nothing, so a listener
    // that writes the same value back cannot loop.
    void setPendingImageURLs(std::vector<std::filesystem::path> urls) override
    {
        if (urls == m_pending) {
            return;
        }
        m_pending = std::move(urls);
        emit pendingImageURLsChanged();
    }
    bool openLiveCamera() const override { return m_openLiveCamera; }
    void setOpenLiveCamera(bool open) override
    {
        if (open == m_openLiveCamera) {
            return;
        }
        m_openLiveCamera = open;
        emit openLiveCameraChanged();
    }
    void setShowCatalogSetup(bool show) override { showCatalogSetup = show; }
    UserActionFeedbackCenter& actionFeedback() const override { return m_feedback; }
    std::vector<std::filesystem::path> chooseImages(bool multiple) override
    {
        // Recorded before an answer is looked up, so a request with nothing queued still counts.
        // With one answer queued, two calls return that answer and then an empty list, and
        // panelRequests holds two entries.
        panelRequests.push_back(multiple);
        if (panelAnswers.empty()) {
            return {};
        }
        auto answer = std::move(panelAnswers.front());
        panelAnswers.pop_front();
        return answer;
    }

    bool catalogInstalling() const override { return m_installing; }
    void setCatalogInstalling(bool installing)
    {
        // Emits even when the value stays the same, unlike the two guarded setters above.
        m_installing = installing;
        emit catalogInstallingChanged();
    }

    std::deque<std::vector<std::filesystem::path>> panelAnswers;
    std::vector<bool> panelRequests;
    bool showCatalogSetup = false;

private:
    std::vector<std::filesystem::path> m_pending;
    bool m_openLiveCamera = false;
    bool m_installing = false;
    // Mutable because the const actionFeedback() hands out a non-const reference.
    mutable UserActionFeedbackCenter m_feedback;
};

// The scan import page over the small catalog's database, a real image folder, the scan queue's scripted engine
// and the manual timers, as the window would show it.
class DesktopScanImportPageTest : public ::testing::Test {
public:
    // The catalog fixture keeps ownership of its database, so the shared pointer gets a deleter
    // that does nothing; the default one would delete an object it does not own. The initialisers
    // rely on the declaration order below: catalog first, then database, then what is built from
    // them.
    DesktopScanImportPageTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , harness(database, catalog.folder() / "root")
        , store(std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared()))
        , settingsStore(catalog.database())
        , localImages(std::make_shared<LocalImageStore>(catalog.folder() / "root"))
    {
    }

    ~DesktopScanImportPageTest() override
    {
        // The page goes first, while everything it was given is still alive. Pool tasks are then
        // waited for, and the events they posted are delivered before the other members are
        // destroyed.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    DesktopScanImportDependencies dependencies()
    {
        DesktopScanImportDependencies made;
        made.database = database;
        made.store = store;
        made.scans = harness.scans;
        made.search = std::make_shared<CatalogStore>(catalog.database());
        made.imageCache = harness.imageCache;
        made.scanQueue = harness.queue;
        made.recognition = harness.engine;
        made.decodedImages = harness.decoded;
        made.collectionItems = repositoryItemServices(*store, harness.scans.get(), &settingsStore, localImages);
        // A plain address, like that of the settings store above, so the fixture has to outlive a
        // page built from this bundle.
        made.commitGate = &gate;
        made.timers = harness.timers;
        return made;
    }

    // Builds the page (without dependencies when asked), shows it at `size` and waits for its first appearance.
    DesktopScanImportView& showPage(QSize size = QSize(1100, 800), bool withDependencies = true)
    {
        page = std::make_unique<DesktopScanImportView>(
            workspace, withDependencies ? std::optional(dependencies()) : std::nullopt, hosts);
        page->resize(size);
        bool appeared = false;
        // Connected before show() so that an appearance signalled during that call is not missed.
        const auto connection =
            QObject::connect(page.get(), &DesktopScanImportView::appeared, [&appeared] { appeared = true; });
        page->show();
        EXPECT_TRUE(eventually([&] { return appeared; }));
        // The lambda writes to a local variable, so the connection has to end before this function
        // returns.
        QObject::disconnect(connection);
        return *page;
    }

    // A JPEG file of one colour on the user's disk.
    std::filesystem::path photoFile(const std::string& name)
    {
        const auto file = catalog.folder() / "photos" / name;
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = scanQueueTestPhoto(Qt::darkGreen);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Needs showPage first: page is null until then.
    std::vector<std::string> jobNames() const { return scanJobFileNames(*page->model()); }

    CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database;
    ScanQueueHarness harness;
    std::shared_ptr<SQLiteCardRepository> store;
    SettingsStore settingsStore;
    std::shared_ptr<LocalImageStore> localImages;
    ScanCaptureCommitGate gate;
    ScriptedScanImportPageWorkspace workspace;
    // What the page is given beside its dependencies (the live camera, the add sheet's card page).
    DesktopScanImportHosts hosts;
    std::unique_ptr<DesktopScanImportView> page;
};

} // namespace tessavane::testing
