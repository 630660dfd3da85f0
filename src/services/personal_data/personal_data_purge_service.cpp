/*
 * Runs a purge of personal data as a fixed sequence around one database commit. Before the commit
 * come the cloud account check, the cancellation test and the stop of collection sync. The store
 * then commits and returns a plan, and that plan drives the cloud step, the file clean-up and the
 * numbers in the result. After the commit, errors of the file clean-up are turned into entries of
 * the result, which a later retry reads to try those files again. The service keeps no state
 * between the two calls: what the retry needs travels in the result.
 */
#include "services/personal_data/personal_data_purge_service.h"

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/personal_data/personal_data_purge_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/cloud_sync/personal_sync_allowlist.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/personal_data/personal_database_copies.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

namespace tessavane {

namespace {

std::string purgeStatusText(const CollectionCloudSyncStatus& status)
{
    using Kind = CollectionCloudSyncStatus::Kind;
    // Indexed by the number of the enum value, so the names must stay in the order of Kind, and a
    // kind added there needs its name at the same position here.
    constexpr std::string_view names[] = {
        "disabled", "idle",         "waiting",       "schemaBlocked",       "syncing",  "restoring", "restoreWaiting",
        "offline",  "needsAccount", "pausedRestore", "pausedAccountChange", "conflict", "error"};
    const auto name = std::string(names[static_cast<std::size_t>(status.kind)]);
    // Three open conflicts are logged as "conflict(3)"; the other kinds give the bare name.
    return status.kind == Kind::conflict ? fmt::format("{}({})", name, status.conflictCount) : name;
}

std::string purgeLastComponent(const std::string& path)
{
    // "Images/Collection/a.jpg" gives "a.jpg", and a path without a slash comes back whole.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PersonalDataPurgeResult PersonalDataPurgeService::execute(const PersonalDataPurgeRequest& request)
{
    // Comes first because it may throw: an account that cannot be used has to stop the purge while
    // the data is still there.
    if (request.scope == PersonalDataPurgeScope::cloudAndThisDevice) {
        validateCloudScope();
    }
    // Also catches a cancellation that arrived during the account check. The token is not read
    // again in this method, so this is the last point where it can stop the purge.
    if (m_with.cancellation.isCancelled()) {
        throw AppError::cancelled();
    }
    // Placed ahead of the purge, so that sync is told to stop before the records are deleted.
    if (m_with.collectionSync) {
        m_with.collectionSync->cancel();
    }
    m_log.info("personal_data_purge_started scope=" + std::string(logName(request.scope)));
    // The plan carries the request as it was run, with normalised categories, so the steps below
    // read plan.request and not the caller's request.
    const auto plan = PersonalDataPurgeStore(m_with.database)
                          .executePersonalDataPurge({request.categories.normalised(), request.scope});
    const auto records = plan.preview.counts.deletedRecordCount(plan.request.categories);
    m_log.info(fmt::format("personal_data_purge_committed records={} isolation=1", records));

    // From the commit on nothing ends the operation early.
    const auto cloud = runCloudStep(plan);
    auto files = removeFiles(plan.filePlan, protection());
    // The database copies are added to the picture clean-up's result, so both share one removed
    // count and one failure list, and a retry can sort them apart by name.
    gatherCopies(PersonalDatabaseCopies::removeAll(m_with.database.filePath()), files);
    auto after = plan.preview.catalog;
    try {
        after = PersonalDataPurgeStore(m_with.database).catalogPreservationSnapshot();
    } catch (const std::exception&) {
        // The snapshot before the purge stands in.
    }
    const bool catalogPreserved = after == plan.preview.catalog;
    m_log.info(fmt::format("personal_data_purge_files removed={} failed={} ignored_protected={} catalog_preserved={}",
                           files.removedCount, files.failures.size(), files.ignoredProtected.size(),
                           catalogPreserved ? 1 : 0));
    m_log.info("personal_data_purge_isolation local_collection_sync=1");

    PersonalDataPurgeResult result;
    result.request = plan.request;
    result.removed = plan.preview.counts;
    result.catalog = after;
    result.databasePurgeSucceeded = true;
    result.deletedDatabaseRecordCount = records;
    result.deletedPersonalFileCount = files.removedCount;
    result.fileCleanupFailures = files.failures;
    result.cloudDeletesEnqueued = cloud.queued;
    // A pass that ran decides between succeeded and pending. Without a pass, queued deletions
    // alone make the result pending: 5 queued with no coordinator gives succeeded false and
    // pending true, while 0 queued gives false for both.
    if (plan.request.scope == PersonalDataPurgeScope::cloudAndThisDevice) {
        result.cloudDeletionQueued = cloud.queued > 0;
        result.cloudSyncSucceeded = cloud.passRan && cloud.passSucceeded;
        result.cloudSyncPending = cloud.passRan ? !cloud.passSucceeded : cloud.queued > 0;
    }
    result.cloudSyncDisabled = plan.request.scope == PersonalDataPurgeScope::thisDevice;
    result.localSyncIsolationEnabled = true;
    result.catalogPreserved = catalogPreserved;
    result.warnings = warnings(result.fileCleanupFailures.size(), result.cloudSyncPending);
    m_log.info("personal_data_purge_complete outcome=" + std::string(outcome(result)));
    postNotifications();
    return result;
}

// Returns only for an available account and turns the other answers into an AppError with a text
// to show.
void PersonalDataPurgeService::validateCloudScope()
{
    if (!m_with.cloudProvider) {
        throw AppError::syncFailed(L10n::text("personal_data.icloud_unavailable"));
    }
    // The starting value is also the answer when the provider throws a PersonalSyncError, which
    // then ends in the "unavailable" text below.
    auto account = CloudAccountState::temporarilyUnavailable;
    try {
        account = m_with.cloudProvider->accountStateWithin(m_with.accountWait, m_with.cancellation);
    } catch (const CancellationError&) {
        throw AppError::cancelled();
    } catch (const PersonalSyncError&) {
        // A server that gives no answer cannot take the deletion either.
    }
    switch (account) {
    case CloudAccountState::available:
        return;
    case CloudAccountState::noAccount:
        throw AppError::syncFailed(L10n::text("personal_data.icloud_sign_in_required"));
    // These states are listed by name, with no default branch, so a compiler that checks switches
    // can point out a state added later.
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable:
    case CloudAccountState::accountChanged:
        break;
    }
    throw AppError::syncFailed(L10n::text("personal_data.icloud_unavailable"));
}

// For this device alone, sync is switched off and the step stays at zero with both flags false.
// Otherwise the deletions are counted and one sync pass is run to carry them out.
PersonalDataPurgeService::CloudStep PersonalDataPurgeService::runCloudStep(const PersonalDataPurgePlan& plan)
{
    CloudStep step;
    if (plan.request.scope == PersonalDataPurgeScope::thisDevice) {
        if (m_with.collectionSync) {
            m_with.collectionSync->disable();
        }
        m_log.info(fmt::format("personal_data_purge_cloud scope={} disabled=1 queued=0", logName(plan.request.scope)));
        return step;
    }
    for (const auto& tombstone : plan.cloudTombstones) {
        // This only counts: tombstones of a type outside the allowlist are left out of the number
        // reported as queued.
        step.queued += PersonalSyncAllowlist::cloudRecordTypeSet().contains(tombstone.type) ? 1 : 0;
    }
    // Stays "nil" in the log when there is no coordinator, and passRan stays false with it.
    std::string status = "nil";
    if (m_with.collectionSync) {
        const auto passed = m_with.collectionSync->syncNow();
        step.passRan = true;
        // A pass that ended in a conflict has still finished, so it counts as a success. Other
        // ends, such as offline or needsAccount, leave the cloud deletion pending.
        step.passSucceeded = passed.kind == CollectionCloudSyncStatus::Kind::idle ||
                             passed.kind == CollectionCloudSyncStatus::Kind::conflict;
        status = purgeStatusText(passed);
    }
    m_log.info(fmt::format("personal_data_purge_cloud scope={} queued={} status={}", logName(plan.request.scope),
                           step.queued, status));
    return step;
}

PersonalDataFileProtection PersonalDataPurgeService::protection()
{
    try {
        return PersonalDataPurgeStore(m_with.database).catalogFileProtection();
    } catch (const std::exception&) {
        return PersonalDataFileProtection::none();
    }
}

PersonalDataFileCleanupResult PersonalDataPurgeService::removeFiles(const PersonalDataPurgeFilePlan& plan,
                                                                    const PersonalDataFileProtection& protection)
{
    // The database purge is already committed here, so an exception from the cleaner must not
    // reach the caller, who would take it to mean that nothing changed.
    try {
        return m_with.files.removePersonalDataFiles(plan, protection);
    } catch (const std::exception& error) {
        m_log.error("personal_data_purge_files_failed_after_commit", error);
        return {0, fallbackCleanupFailures(plan, error.what()), {}};
    }
}

std::vector<PersonalDataPurgeFileCleanupFailure>
PersonalDataPurgeService::fallbackCleanupFailures(const PersonalDataPurgeFilePlan& plan, std::string_view error)
{
    auto paths = plan.plannedCleanupPaths();
    if (paths.empty()) {
        // The list must not stay empty: without a failure the outcome would read as a success, and
        // retryFileCleanup would return at once with nothing to try.
        paths.emplace_back("Images/Collection");
    }
    std::vector<PersonalDataPurgeFileCleanupFailure> failures;
    for (const auto& path : paths) {
        failures.push_back({personalDataPurgeFileCategory(path), path, purgeLastComponent(path), std::string(error)});
    }
    return failures;
}

PersonalDataPurgeResult PersonalDataPurgeService::retryFileCleanup(const PersonalDataPurgeResult& result)
{
    if (!result.databasePurgeSucceeded || result.fileCleanupFailures.empty()) {
        return result;
    }
    m_log.info(fmt::format("personal_data_purge_retry_cleanup failed={}", result.fileCleanupFailures.size()));
    // Protection is read from the database again for the retry, as the earlier result does not
    // carry it.
    const auto retried = retryPersonalFiles(result.fileCleanupFailures, protection());
    auto after = result.catalog;
    try {
        after = PersonalDataPurgeStore(m_with.database).catalogPreservationSnapshot();
    } catch (const std::exception&) {
        // The result's own snapshot stands in.
    }

    // Starting from a copy keeps the request, the counts and the cloud fields of the first run, so
    // a pending cloud deletion still gives its warning after the retry.
    auto next = result;
    next.deletedDatabaseRecordCount = result.removed.deletedRecordCount(result.request.categories);
    next.catalog = after;
    // Removed files add up over the runs while the failures are replaced: 10 removed with 3
    // failed, then 2 of those removed, gives 12 removed with 1 failure left.
    next.deletedPersonalFileCount = result.deletedPersonalFileCount + retried.removedCount;
    next.fileCleanupFailures = retried.failures;
    next.catalogPreserved = result.catalogPreserved || after == result.catalog;
    next.localSyncIsolationEnabled = true;
    next.warnings = warnings(next.fileCleanupFailures.size(), next.cloudSyncPending);
    next.fatalError.reset();
    m_log.info(fmt::format("personal_data_purge_retry_complete removed={} failed={} outcome={}", retried.removedCount,
                           next.fileCleanupFailures.size(), outcome(next)));
    return next;
}

PersonalDataFileCleanupResult
PersonalDataPurgeService::retryPersonalFiles(const std::vector<PersonalDataPurgeFileCleanupFailure>& failures,
                                             const PersonalDataFileProtection& protection)
{
    // The database's own copies are tried here; the picture folders by the cleaner.
    std::vector<PersonalDataPurgeFileCleanupFailure> pictures;
    // PersonalDatabaseCopies::retry receives the full list below and picks out the copies with the
    // same isCopyName test, so a failure is handled by exactly one of the two.
    std::copy_if(failures.begin(), failures.end(), std::back_inserter(pictures),
                 [](const auto& failure) { return !PersonalDatabaseCopies::isCopyName(failure.relativePath); });
    PersonalDataFileCleanupResult result;
    try {
        result = m_with.files.retryPersonalDataFileCleanup(pictures, protection);
    } catch (const std::exception& error) {
        m_log.error("personal_data_purge_retry_failed_after_commit", error);
        // The paths stay as they were and only the error text is renewed, so these pictures can be
        // tried again later.
        for (auto& failure : pictures) {
            failure.systemError = error.what();
        }
        result = {0, std::move(pictures), {}};
    }
    // Runs after a failed picture clean-up too, since the copies do not depend on it.
    gatherCopies(PersonalDatabaseCopies::retry(m_with.database.filePath(), failures), result);
    return result;
}

// Merges the count and the failures. The clean-up of the copies does not fill ignoredProtected, so
// there is nothing to carry over from that list.
void PersonalDataPurgeService::gatherCopies(PersonalDataFileCleanupResult copies, PersonalDataFileCleanupResult& into)
{
    into.removedCount += copies.removedCount;
    std::move(copies.failures.begin(), copies.failures.end(), std::back_inserter(into.failures));
}

std::vector<PersonalDataPurgeWarning> PersonalDataPurgeService::warnings(std::size_t failures, bool cloudPending)
{
    std::vector<PersonalDataPurgeWarning> result;
    if (failures > 0) {
        result.push_back(PersonalDataPurgeWarning::personalFilesNotRemoved(static_cast<std::int64_t>(failures)));
    }
    if (cloudPending) {
        result.push_back(PersonalDataPurgeWarning::cloudDeletionPending());
    }
    return result;
}

// Files left behind outrank a pending cloud deletion: with both, the outcome is
// "successWithCleanupWarnings". The text is used for the log, while the result itself carries both
// warnings.
std::string_view PersonalDataPurgeService::outcome(const PersonalDataPurgeResult& result)
{
    if (!result.fileCleanupFailures.empty()) {
        return "successWithCleanupWarnings";
    }
    return result.cloudSyncPending ? "cloudFollowUpRequired" : "completeSuccess";
}

// Called at the end of execute, once the database and the files are done, so that listeners read
// the state after the purge. A retry posts nothing.
void PersonalDataPurgeService::postNotifications()
{
    m_with.notifications.post(NotificationName::personalDataDidPurge);
    m_with.notifications.post(NotificationName::desktopRefresh);
}

} // namespace tessavane
