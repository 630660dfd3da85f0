#include "app/wiring/analytics_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/analytics/analytics_usable_price_store.h"

namespace tessavane {

AnalyticsWiring::AnalyticsWiring(const CoreWiring& core)
    : m_dashboard(std::make_shared<AnalyticsPayloadStore>(*core.database()))
{
    // The collection page's price filters judge copies by the analytics valuation.
    core.facade()->attachUsablePriceValuator(std::make_shared<AnalyticsUsablePriceStore>(*core.database()));
}

AnalyticsWiring::~AnalyticsWiring() = default;

} // namespace tessavane
