#include "domain/models/pricing/pricing_failure_category.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<PricingFailureCategory, std::string_view>, 8> categoryNames{{
    {PricingFailureCategory::timeout, "timeout"},
    {PricingFailureCategory::connection, "connection"},
    {PricingFailureCategory::rateLimited, "rate_limited"},
    {PricingFailureCategory::server, "server"},
    {PricingFailureCategory::unavailable, "unavailable"},
    {PricingFailureCategory::unsupported, "unsupported"},
    {PricingFailureCategory::cancelled, "cancelled"},
    {PricingFailureCategory::unknown, "unknown"},
}};

template <typename Value, std::size_t Count>
std::string_view nameOf(const std::array<std::pair<Value, std::string_view>, Count>& names, Value value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

template <typename Value, std::size_t Count>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, Count>& names, std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view toString(PricingFailureCategory category)
{
    return nameOf(categoryNames, category);
}

std::optional<PricingFailureCategory> pricingFailureCategoryFromString(std::string_view text)
{
    return valueOf(categoryNames, text);
}

} // namespace tessavane
