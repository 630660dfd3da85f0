/*
 * Provides one shared, read-only state for the collection scope, built on first use.
 */
#include "models/pricing/pricing_refresh_state.h"

namespace tessavane {

const PricingRefreshState& PricingRefreshState::empty()
{
    static const PricingRefreshState state{.scope = "collection"};
    return state;
}

} // namespace tessavane
