#include "app/wiring/analytics_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/analytics/analytics_store.h"

namespace tessavane {

AnalyticsWiring::AnalyticsWiring(const CoreWiring& core)
    : m_analytics(std::make_shared<AnalyticsStore>(*core.database()))
{
    // The collection page's price filters judge copies by the analytics valuation.
    core.facade()->attachUsablePriceValuator(m_analytics);
}

AnalyticsWiring::~AnalyticsWiring() = default;

} // namespace tessavane
