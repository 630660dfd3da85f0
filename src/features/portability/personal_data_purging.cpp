/*
 * Carries out the erase screen's three calls on the calling thread, each passed through `admitted`
 * so that it counts as background work while it runs. A plan goes straight to the store; a purge
 * or a retry builds a service for that one call.
 */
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

// Its return type is deduced from the body, so it has to be defined above the methods that call
// it.
template <typename Work> auto ServicePersonalDataPurging::admitted(Work work)
{
    return runAdmitted(m_background.get(), std::move(work));
}

PersonalDataPurgePlan ServicePersonalDataPurging::plan(const PersonalDataPurgeRequest& request)
{
    return admitted(
        [&](const CancellationToken&) { return PersonalDataPurgeStore(*m_database).personalDataPurgePlan(request); });
}

PersonalDataPurgeResult ServicePersonalDataPurging::execute(const PersonalDataPurgeRequest& request)
{
    return admitted([&](const CancellationToken& cancellation) {
        // Built inside the admitted work because the cancellation token exists only there; a
        // service kept between calls would hold the token of an earlier one.
        PersonalDataPurgeService service = m_makeService(cancellation);
        return service.execute(request);
    });
}

PersonalDataPurgeResult ServicePersonalDataPurging::retryFileCleanup(const PersonalDataPurgeResult& result)
{
    return admitted([&](const CancellationToken& cancellation) {
        PersonalDataPurgeService service = m_makeService(cancellation);
        return service.retryFileCleanup(result);
    });
}

} // namespace tessavane
