#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/cloud_sync/market_observation_sync.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace tessavane {

// What the running cloud sync pass has moved: records uploaded of those it queued, records downloaded.
struct CloudSyncProgress {
    std::int64_t uploaded = 0;
    std::int64_t uploadTotal = 0;
    std::int64_t downloaded = 0;
    friend bool operator==(const CloudSyncProgress&, const CloudSyncProgress&) = default;
};

// What cloud sync shows of itself while a pass runs, and how that pass is stopped, under one short lock that is never
// held across a provider or database call: the status, the progress, cancel() and disable() answer during a pass.
class CloudSyncLiveState {
public:
    struct Values {
        bool running = false;
        bool cancelled = false;
        CancellationToken passCancellation;
        bool bootstrapOpen = false;
        // What the last pass's account check answered; none before a pass asked.
        std::optional<CloudAccountState> lastAccountState;
        MarketObservationSyncStats marketObservationPull;
        CollectionCloudSyncStatus status;
        CloudSyncProgress progress;
        std::optional<std::string> lastError;
        CloudSyncPassReport report;
    };

    // Reads or changes the values together, under the lock.
    template <typename Change> auto change(Change change)
    {
        std::lock_guard lock(m_mutex);
        return change(m_values);
    }
    template <typename Read> auto read(Read read) const
    {
        std::lock_guard lock(m_mutex);
        return read(m_values);
    }
    template <typename Change> void updateReport(Change change)
    {
        std::lock_guard lock(m_mutex);
        change(m_values.report);
    }

    CollectionCloudSyncStatus status() const;
    void setStatus(CollectionCloudSyncStatus status);
    CloudSyncProgress progress() const;
    CloudSyncPassReport report() const;
    std::optional<std::string> lastError() const;
    bool isRunning() const;
    bool isCancelled() const;
    // The running pass's token, which cancel(), disable() and quitting cancel.
    CancellationToken passCancellation() const;
    void cancel();

private:
    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace tessavane
