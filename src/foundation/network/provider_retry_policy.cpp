#include "foundation/network/provider_retry_policy.h"

#include "foundation/concurrency/cancellable_wait.h"
#include "foundation/network/http_transport.h"

#include <charconv>
#include <cmath>

namespace tessavane::ProviderRetryPolicy {
namespace {

constexpr int providerRetryLastAttempt = 3;

} // namespace

std::chrono::milliseconds retryAfterDelay(double seconds)
{
    return CancellableWait::fromSeconds(seconds, maximumRetryAfter);
}

bool isTransientStatus(int status)
{
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

ProviderRetryDecision decision(int status, int attempt, std::optional<double> retryAfterSeconds)
{
    if (attempt >= providerRetryLastAttempt || !isTransientStatus(status)) {
        return {};
    }
    if (status != 429) {
        return {true, std::chrono::milliseconds(250) * (1 << std::max(attempt, 0))};
    }
    if (retryAfterSeconds && std::isfinite(*retryAfterSeconds)) {
        return {true, retryAfterDelay(*retryAfterSeconds)};
    }
    return {true, std::chrono::seconds(std::max(attempt, 0) + 1)};
}

ProviderRetryDecision decision(const URLError& error, int attempt)
{
    if (attempt >= providerRetryLastAttempt) {
        return {};
    }
    switch (error.code()) {
    case URLErrorCode::timedOut:
    case URLErrorCode::networkConnectionLost:
    case URLErrorCode::cannotConnectToHost:
        return {true, std::chrono::milliseconds(200) * (std::max(attempt, 0) + 1)};
    default:
        return {};
    }
}

std::optional<double> retryAfterSeconds(std::optional<std::string_view> header)
{
    if (!header) {
        return std::nullopt;
    }
    auto text = *header;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace tessavane::ProviderRetryPolicy
