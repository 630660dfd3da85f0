/*
 * Builds the two texts shown after a failed price refresh: a title with the count of variants, and
 * a detail that joins the reason for a failure category to a retry hint.
 */
#include "models/pricing/pricing_refresh_failure_text.h"

#include "foundation/localization/l10n.h"

namespace tessavane::PricingRefreshFailureText {
namespace {

std::string reason(PricingFailureCategory category)
{
    switch (category) {
    case PricingFailureCategory::timeout:
        return L10n::text("pricing.refresh_failure.timeout");
    case PricingFailureCategory::connection:
        return L10n::text("pricing.refresh_failure.connection");
    case PricingFailureCategory::rateLimited:
        return L10n::text("pricing.refresh_failure.rate_limited");
    case PricingFailureCategory::server:
        return L10n::text("pricing.refresh_failure.server");
    case PricingFailureCategory::unavailable:
    // An unsupported request reads the same as an unavailable price.
    case PricingFailureCategory::unsupported:
        return L10n::text("pricing.refresh_failure.unavailable");
    case PricingFailureCategory::cancelled:
        return L10n::text("pricing.refresh_failure.cancelled");
    case PricingFailureCategory::unknown:
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enumerators.
        break;
    }
    return L10n::text("pricing.refresh_failure.unknown");
}

} // namespace

std::string title(std::int64_t failedVariants)
{
    // The count fills the %lld of the pattern, so 7 reads as "7 card variants could not be
    // refreshed".
    return L10n::resolved("pricing.refresh_failure.title", "%lld card variants could not be refreshed",
                          {failedVariants});
}

std::string detail(PricingFailureCategory category)
{
    // The same hint follows every reason, cancellation included.
    return reason(category) + " " + L10n::text("pricing.refresh_failure.retry_hint");
}

} // namespace tessavane::PricingRefreshFailureText
