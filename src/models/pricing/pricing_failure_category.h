#pragma once

#include <exception>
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

// The category of what a price source threw: a cancellation, an AppError case, a URL-loading code; anything else
// (an HTTP status included, which reaches here only as the error a source made of it) is unknown. Never throws.
PricingFailureCategory classifyPricingFailure(const std::exception_ptr& error);

} // namespace tessavane
