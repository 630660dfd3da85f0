#include "features/portability/personal_data_purging.h"

#include "data/stores/personal_data/personal_data_purge_store.h"
#include "foundation/concurrency/background_work.h"
#include "foundation/errors/app_error.h"
#include "services/personal_data/personal_data_purge_service.h"

#include <optional>
#include <utility>

namespace tessavane {

ServicePersonalDataPurging::ServicePersonalDataPurging(std::shared_ptr<SQLiteDatabase> database,
                                                       ServiceFactory makeService,
                                                       std::shared_ptr<BackgroundWork> background)
    : m_database(std::move(database))
    , m_makeService(std::move(makeService))
    , m_background(std::move(background))
{
}

template <typename Work> auto ServicePersonalDataPurging::admitted(Work work)
{
    std::optional<BackgroundWork::Ticket> ticket;
    if (m_background) {
        ticket = m_background->admit();
        if (!ticket) {
            throw AppError::cancelled();
        }
    }
    return work();
}

PersonalDataPurgePlan ServicePersonalDataPurging::plan(const PersonalDataPurgeRequest& request)
{
    return admitted([&] { return PersonalDataPurgeStore(*m_database).personalDataPurgePlan(request); });
}

PersonalDataPurgeResult ServicePersonalDataPurging::execute(const PersonalDataPurgeRequest& request)
{
    return admitted([&] {
        PersonalDataPurgeService service = m_makeService();
        return service.execute(request);
    });
}

PersonalDataPurgeResult ServicePersonalDataPurging::retryFileCleanup(const PersonalDataPurgeResult& result)
{
    return admitted([&] {
        PersonalDataPurgeService service = m_makeService();
        return service.retryFileCleanup(result);
    });
}

} // namespace tessavane
