#pragma once

#include "data/support/catalog_fixture.h"
#include "features/portability/local_collection_sync_refreshing.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "features/portability/personal_data_purging.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "services/personal_data/personal_data_purge_service.h"
#include "support/test_environment.h"

#include <QCoroTask>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tessavane::testing {

// The application's purge over a real database, watched: every request is kept, and a test may put a failure, a
// result or a cloud setting in place of what the real purge would give.
class ObservedPurging final : public PersonalDataPurging {
public:
    explicit ObservedPurging(std::shared_ptr<PersonalDataPurging> real)
        : m_real(std::move(real))
    {
    }

    PersonalDataPurgePlan plan(const PersonalDataPurgeRequest& request) override
    {
        record(request);
        ++plans;
        if (planFailure) {
            std::rethrow_exception(planFailure);
        }
        PersonalDataPurgePlan plan = m_real->plan(request);
        if (cloudSyncEnabled) {
            plan.preview.cloudSyncEnabled = *cloudSyncEnabled;
        }
        return plan;
    }
    PersonalDataPurgeResult execute(const PersonalDataPurgeRequest& request) override
    {
        record(request);
        ++executes;
        if (executeFailure) {
            std::rethrow_exception(executeFailure);
        }
        return executeResult ? *executeResult : m_real->execute(request);
    }
    PersonalDataPurgeResult retryFileCleanup(const PersonalDataPurgeResult& result) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_retriesReleased.wait(lock, [this] { return !m_retriesHeld; });
        }
        ++retries;
        if (retryFailure) {
            std::rethrow_exception(retryFailure);
        }
        return retryResult ? *retryResult : m_real->retryFileCleanup(result);
    }

    // While held, a retry waits on its worker, so a test sees the page while it runs.
    void holdRetries()
    {
        std::lock_guard lock(m_mutex);
        m_retriesHeld = true;
    }
    void releaseRetries()
    {
        {
            std::lock_guard lock(m_mutex);
            m_retriesHeld = false;
        }
        m_retriesReleased.notify_all();
    }

    std::vector<PersonalDataPurgeRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    std::atomic_int plans = 0;
    std::atomic_int executes = 0;
    std::atomic_int retries = 0;
    // Set before the call they change.
    std::exception_ptr planFailure;
    std::optional<bool> cloudSyncEnabled;
    std::exception_ptr executeFailure;
    std::optional<PersonalDataPurgeResult> executeResult;
    std::exception_ptr retryFailure;
    std::optional<PersonalDataPurgeResult> retryResult;

private:
    void record(const PersonalDataPurgeRequest& request)
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }

    std::shared_ptr<PersonalDataPurging> m_real;
    std::mutex m_mutex;
    std::condition_variable m_retriesReleased;
    bool m_retriesHeld = false;
    std::vector<PersonalDataPurgeRequest> m_requests;
};

class CountingLocalSync final : public LocalCollectionSyncRefreshing {
public:
    QCoro::Task<void> refreshLocal() override
    {
        ++refreshes;
        co_return;
    }
    int refreshes = 0;
};

// The small catalog with three owned copies, a wishlist entry and a card of the user's own, the real scan queue
// over it holding one stored scan, and the purge the application builds, watched.
class PersonalDataPurgeFixture {
public:
    PersonalDataPurgeFixture()
        : database(openDatabase(folder.path()))
        , scanQueue(database, folder.path())
    {
        scanQueue.openScan();
        QCoro::waitFor(scanQueue.queue->refresh());
        auto real = std::make_shared<ServicePersonalDataPurging>(database, [this](const CancellationToken&) {
            return PersonalDataPurgeService({*database, *scanQueue.imageCache, nullptr, nullptr, notifications});
        });
        purging = std::make_shared<ObservedPurging>(std::move(real));
    }

    PersonalDataPurgeDependencies dependencies() { return {purging, scanQueue.queue, localSync}; }
    std::int64_t copies() { return database->scalarInt("SELECT COUNT(*) FROM collection_items;"); }
    std::size_t queuedScans() const { return scanQueue.queue->items().size(); }

    TemporaryDirectory folder;
    std::shared_ptr<SQLiteDatabase> database;
    ScanQueueHarness scanQueue;
    NotificationCenter notifications;
    std::shared_ptr<ObservedPurging> purging;
    std::shared_ptr<CountingLocalSync> localSync = std::make_shared<CountingLocalSync>();

private:
    static std::shared_ptr<SQLiteDatabase> openDatabase(const std::filesystem::path& folder)
    {
        auto database = std::make_shared<SQLiteDatabase>(folder / "catalog.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        fillSmallCatalog(*database);
        return database;
    }
};

} // namespace tessavane::testing
