/*
 * Keeps the jobs in one vector whose order carries meaning: the front is the newest, and lookups,
 * counts and review positions all walk it from there. Nothing is cached, so a status edited in
 * place shows in the next count. `assign`, `pushNewest` and `update` report through the callback
 * themselves, while the erasing methods and `edited()` leave `notifyChanged` to the caller.
 */
#include "features/scanner/desktop_scan_job_queue.h"

#include <algorithm>
#include <iterator>

namespace tessavane {

DesktopScanJobQueue::DesktopScanJobQueue(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

void DesktopScanJobQueue::assign(std::vector<DesktopScanJob> jobs)
{
    m_jobs = std::move(jobs);
    notifyChanged();
}

void DesktopScanJobQueue::pushNewest(DesktopScanJob job)
{
    // Inserting in front shifts every job, so pointers from an earlier `find` no longer hold.
    m_jobs.insert(m_jobs.begin(), std::move(job));
    notifyChanged();
}

DesktopScanJob* DesktopScanJobQueue::find(const UUID& id)
{
    const auto found = std::ranges::find(m_jobs, id, &DesktopScanJob::id);
    // Points into the vector: use it before the list next grows, shrinks or is replaced.
    return found == m_jobs.end() ? nullptr : &*found;
}

const DesktopScanJob* DesktopScanJobQueue::find(const UUID& id) const
{
    const auto found = std::ranges::find(m_jobs, id, &DesktopScanJob::id);
    return found == m_jobs.end() ? nullptr : &*found;
}

bool DesktopScanJobQueue::erase(const UUID& id)
{
    const auto found = std::ranges::find(m_jobs, id, &DesktopScanJob::id);
    if (found == m_jobs.end()) {
        return false;
    }
    m_jobs.erase(found);
    return true;
}

std::size_t DesktopScanJobQueue::eraseIf(const std::function<bool(const DesktopScanJob&)>& picked)
{
    return std::erase_if(m_jobs, picked);
}

void DesktopScanJobQueue::notifyChanged() const
{
    // The constructor's default is an empty function, and calling that would throw.
    if (m_changed) {
        m_changed();
    }
}

const DesktopScanJob* DesktopScanJobQueue::firstQueued() const
{
    const auto found = std::ranges::find(m_jobs, DesktopScanJob::Status::queued, &DesktopScanJob::status);
    return found == m_jobs.end() ? nullptr : &*found;
}

std::optional<UUID> DesktopScanJobQueue::newestActiveID() const
{
    return DesktopScanActiveQueuePolicy::newestActiveID(m_jobs);
}

std::int64_t DesktopScanJobQueue::reviewCount() const
{
    return std::ranges::count_if(m_jobs,
                                 [](const auto& job) { return DesktopScanJob::isCountedForReview(job.status); });
}

std::int64_t DesktopScanJobQueue::unidentifiedCount() const
{
    return std::ranges::count(m_jobs, DesktopScanJob::Status::unidentified, &DesktopScanJob::status);
}

std::int64_t DesktopScanJobQueue::failedCount() const
{
    return std::ranges::count(m_jobs, DesktopScanJob::Status::failed, &DesktopScanJob::status);
}

std::int64_t DesktopScanJobQueue::remainingCount() const
{
    return std::ranges::count_if(m_jobs, [](const auto& job) { return DesktopScanJob::isRemaining(job.status); });
}

std::vector<DesktopScanJob> DesktopScanJobQueue::reviewable() const
{
    std::vector<DesktopScanJob> jobs;
    std::ranges::copy_if(m_jobs, std::back_inserter(jobs),
                         [](const auto& job) { return DesktopScanJob::isReviewable(job.status); });
    return jobs;
}

std::int64_t DesktopScanJobQueue::reviewableCount() const
{
    return std::ranges::count_if(m_jobs, [](const auto& job) { return DesktopScanJob::isReviewable(job.status); });
}

std::optional<std::int64_t> DesktopScanJobQueue::reviewablePosition(const UUID& id) const
{
    // Counts only reviewable jobs: in recognized, failed, review, the third job has position 1. A
    // job that is present but not reviewable gives none.
    std::int64_t position = 0;
    for (const auto& job : m_jobs) {
        if (!DesktopScanJob::isReviewable(job.status)) {
            continue;
        }
        if (job.id == id) {
            return position;
        }
        ++position;
    }
    return std::nullopt;
}

const DesktopScanJob* DesktopScanJobQueue::reviewableAt(std::int64_t position) const
{
    for (const auto& job : m_jobs) {
        // The short circuit lets only reviewable jobs lower `position`. For position 1 in
        // recognized, queued, review: the first lowers it to 0, the second is skipped, the third
        // is returned. A position past the end gives null.
        if (DesktopScanJob::isReviewable(job.status) && position-- == 0) {
            return &job;
        }
    }
    return nullptr;
}

} // namespace tessavane
