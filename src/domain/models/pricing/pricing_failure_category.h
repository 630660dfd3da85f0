#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Why a pricing attempt failed; stored as "timeout", "connection", "rate_limited", "server", "unavailable",
// "unsupported", "cancelled", "unknown".
enum class PricingFailureCategory {
    timeout,
    connection,
    rateLimited,
    server,
    unavailable,
    unsupported,
    cancelled,
    unknown,
};

std::string_view toString(PricingFailureCategory category);
std::optional<PricingFailureCategory> pricingFailureCategoryFromString(std::string_view text);

} // namespace tessavane
