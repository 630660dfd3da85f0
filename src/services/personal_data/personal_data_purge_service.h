#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/logging/app_logger.h"
#include "models/personal_data/personal_data_file_cleaning.h"
#include "models/personal_data/personal_data_purge_records.h"

#include <chrono>
#include <string_view>
#include <vector>

namespace tessavane {

class CloudSyncCoordinator;
class NotificationCenter;
class PersonalSyncProvider;

// Erases the user's personal data end to end: the cloud account check, the database purge in one transaction,
// the cloud step, the removal of personal image files and of the database copies kept beside the live file (the
// restores' safety copies, the file a catalog update replaced), the catalog check and the notifications; and retries
// the files that could not be removed. Holds its collaborators only; the purge screen builds one for each operation.
class PersonalDataPurgeService {
public:
    static constexpr std::chrono::milliseconds defaultAccountWait = std::chrono::seconds(3);

    struct Collaborators {
        SQLiteDatabase& database;
        PersonalDataFileCleaning& files;
        // None when cloud sync was not set up.
        CloudSyncCoordinator* collectionSync = nullptr;
        // Asked only for the account before a purge that includes the cloud.
        PersonalSyncProvider* cloudProvider = nullptr;
        NotificationCenter& notifications;
        // Ends the account check and keeps a purge not yet begun from beginning (the application quits).
        CancellationToken cancellation = {};
        // The longest the account check waits for the server; a server silent that long cannot take the deletion.
        std::chrono::milliseconds accountWait = defaultAccountWait;
    };

    explicit PersonalDataPurgeService(Collaborators collaborators)
        : m_with(collaborators)
    {
    }

    // Throws only before the database purge committed (an unusable cloud account as AppError::syncFailed with the
    // text to show, a cancelled one as AppError::cancelled, a failed purge as it failed), with nothing changed; from
    // the commit on it returns a result.
    PersonalDataPurgeResult execute(const PersonalDataPurgeRequest& request);
    // The result with the failed files tried again; unchanged when the purge did not commit or nothing failed.
    PersonalDataPurgeResult retryFileCleanup(const PersonalDataPurgeResult& result);

    // One failure per planned path ("Images/Collection" when none is planned), all with the error's text: what a
    // clean-up that could not run at all left behind.
    static std::vector<PersonalDataPurgeFileCleanupFailure>
    fallbackCleanupFailures(const PersonalDataPurgeFilePlan& plan, std::string_view error);

private:
    struct CloudStep {
        std::int64_t queued = 0;
        bool passRan = false;
        bool passSucceeded = false;
    };

    void validateCloudScope();
    CloudStep runCloudStep(const PersonalDataPurgePlan& plan);
    PersonalDataFileProtection protection();
    PersonalDataFileCleanupResult removeFiles(const PersonalDataPurgeFilePlan& plan,
                                              const PersonalDataFileProtection& protection);
    PersonalDataFileCleanupResult retryPersonalFiles(const std::vector<PersonalDataPurgeFileCleanupFailure>& failures,
                                                     const PersonalDataFileProtection& protection);
    static void gatherCopies(PersonalDataFileCleanupResult copies, PersonalDataFileCleanupResult& into);
    static std::vector<PersonalDataPurgeWarning> warnings(std::size_t failures, bool cloudPending);
    static std::string_view outcome(const PersonalDataPurgeResult& result);
    void postNotifications();

    Collaborators m_with;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
