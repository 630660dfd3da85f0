/*
 * Reads and stores the page size on a worker and keeps failures from callers: a failed read gives
 * the default size, a failed write simply ends.
 */
#include "features/intelligence/set_intelligence_services.h"

#include "foundation/paging/page_window.h"
#include "services/collection/pagination_preference.h"

namespace tessavane {

QCoro::Task<std::int64_t> readIntelligencePageSize(SetIntelligenceServices services)
{
    try {
        auto reading = setIntelligenceCall(
            services, [](const SetIntelligenceServices& s) { return s.settings->load().itemsPerPage; });
        // Awaiting inside the try block matters: returning the task unawaited would let its
        // exception pass the handler.
        co_return co_await reading;
    } catch (...) {
    }
    co_return PageWindow::defaultPageSize;
}

QCoro::Task<void> storeIntelligencePageSize(SetIntelligenceServices services, std::int64_t size)
{
    try {
        auto storing = setIntelligenceCall(
            services, [size](const SetIntelligenceServices& s) { PaginationPreference::persist(size, *s.settings); });
        co_await storing;
    } catch (...) {
    }
}

} // namespace tessavane
