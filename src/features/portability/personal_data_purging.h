#pragma once

#include "models/personal_data/personal_data_purge_records.h"

#include <functional>
#include <memory>

namespace tessavane {

class BackgroundWork;
class CancellationToken;
class PersonalDataPurgeService;
class SQLiteDatabase;

// What the erase screen asks of the purge: the plan that previews it, the purge itself and the retry of the files it
// could not remove. Every call blocks, so the screen makes it on a worker thread.
class PersonalDataPurging {
public:
    virtual ~PersonalDataPurging() = default;

    // Deletes nothing; throws the database error.
    virtual PersonalDataPurgePlan plan(const PersonalDataPurgeRequest& request) = 0;
    // Throws only before anything was erased.
    virtual PersonalDataPurgeResult execute(const PersonalDataPurgeRequest& request) = 0;
    virtual PersonalDataPurgeResult retryFileCleanup(const PersonalDataPurgeResult& result) = 0;
};

// The application's: the plan read by the purge store over the main database, each purge and retry run by a service
// built for it. With `background`, every call holds one of its tickets, so the owner of what the services reach waits
// for a purge under way before it goes, and once it has closed a call fails with nothing done; the service is built
// with the ticket's cancellation, so the owner's closing ends its requests.
class ServicePersonalDataPurging final : public PersonalDataPurging {
public:
    using ServiceFactory = std::function<PersonalDataPurgeService(const CancellationToken& cancellation)>;

    ServicePersonalDataPurging(std::shared_ptr<SQLiteDatabase> database, ServiceFactory makeService,
                               std::shared_ptr<BackgroundWork> background = nullptr);

    PersonalDataPurgePlan plan(const PersonalDataPurgeRequest& request) override;
    PersonalDataPurgeResult execute(const PersonalDataPurgeRequest& request) override;
    PersonalDataPurgeResult retryFileCleanup(const PersonalDataPurgeResult& result) override;

private:
    template <typename Work> auto admitted(Work work);

    std::shared_ptr<SQLiteDatabase> m_database;
    ServiceFactory m_makeService;
    std::shared_ptr<BackgroundWork> m_background;
};

} // namespace tessavane
