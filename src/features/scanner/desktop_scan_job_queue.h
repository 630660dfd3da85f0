#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/concurrency/wrapping_generation.h"
#include "foundation/ids/uuid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tessavane {

// The scan import's jobs, newest first, with the epoch a reset of the queue advances so work begun before it ends
// quietly. A job is looked up by identifier: the first job in list order with it. Every change reports itself once
// through `changed`; batch edits report once when they are done.
class DesktopScanJobQueue {
public:
    explicit DesktopScanJobQueue(std::function<void()> changed = {});

    const std::vector<DesktopScanJob>& jobs() const { return m_jobs; }
    bool empty() const { return m_jobs.empty(); }
    std::size_t size() const { return m_jobs.size(); }
    // Replaces the whole list.
    void assign(std::vector<DesktopScanJob> jobs);
    // Puts a new job in front.
    void pushNewest(DesktopScanJob job);

    DesktopScanJob* find(const UUID& id);
    const DesktopScanJob* find(const UUID& id) const;
    // Changes one job in place and reports it; false when the job is gone.
    template <class Change> bool update(const UUID& id, Change&& change)
    {
        auto* found = find(id);
        if (!found) {
            return false;
        }
        std::forward<Change>(change)(*found);
        notifyChanged();
        return true;
    }
    // Removes the first job with the identifier; false when there is none. Reports nothing.
    bool erase(const UUID& id);
    // Removes every job the predicate picks, returning how many. Reports nothing.
    std::size_t eraseIf(const std::function<bool(const DesktopScanJob&)>& picked);
    // The list itself, for edits that report through `notifyChanged` as they see fit.
    std::vector<DesktopScanJob>& edited() { return m_jobs; }
    void notifyChanged() const;

    // The first queued job, the next one the processing loop takes.
    const DesktopScanJob* firstQueued() const;
    // The first job that is not confirmed.
    std::optional<UUID> newestActiveID() const;
    // Recognized, review and pendingEnrichment jobs.
    std::int64_t reviewCount() const;
    std::int64_t unidentifiedCount() const;
    std::int64_t failedCount() const;
    // Queued, processing and matching jobs.
    std::int64_t remainingCount() const;

    // The jobs stepped through in review, in list order, and a job's place among them.
    std::vector<DesktopScanJob> reviewable() const;
    std::int64_t reviewableCount() const;
    std::optional<std::int64_t> reviewablePosition(const UUID& id) const;
    const DesktopScanJob* reviewableAt(std::int64_t position) const;

    WrappingGeneration epoch() const { return m_epoch; }
    void setEpoch(WrappingGeneration epoch) { m_epoch = epoch; }
    void advanceEpoch() { m_epoch.advance(); }

private:
    std::vector<DesktopScanJob> m_jobs;
    WrappingGeneration m_epoch;
    std::function<void()> m_changed;
};

} // namespace tessavane
