#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace tessavane {

class URLError;

// Whether one failed attempt is followed by another, and after how long.
struct ProviderRetryDecision {
    bool shouldRetry = false;
    // Zero when no attempt follows.
    std::chrono::milliseconds delay{0};

    friend bool operator==(const ProviderRetryDecision&, const ProviderRetryDecision&) = default;
};

// The retry rule of plain provider GETs. Attempts count from 0 and a call makes at most four (0 to 3). Only the
// answers that may change on a retry are repeated: 500, 502, 503, 504 and 429, and the network failures that are
// usually brief (time-out, lost connection, refused connection). Pure; usable from any thread.
namespace ProviderRetryPolicy {

// A server's "Retry-After" is never waited longer than this, so one answer cannot stall a call for hours.
inline constexpr std::chrono::seconds maximumRetryAfter{120};

// The wait a server's "Retry-After" seconds ask for: none for 0 or less, at most `maximumRetryAfter`.
std::chrono::milliseconds retryAfterDelay(double seconds);

// 5xx: 250 ms doubling per attempt; 429: the Retry-After seconds (at once for 0 or less, at most
// `maximumRetryAfter`) or attempt + 1 seconds without one; any other status: none.
ProviderRetryDecision decision(int status, int attempt, std::optional<double> retryAfterSeconds);
// (attempt + 1) x 200 ms for a time-out, a lost or a refused connection; none for any other code.
ProviderRetryDecision decision(const URLError& error, int attempt);
// The decimal seconds of a "Retry-After" header; none when absent, not a plain number (the HTTP-date form) or not
// finite.
std::optional<double> retryAfterSeconds(std::optional<std::string_view> header);
// Whether a status is one that a later attempt may answer differently.
bool isTransientStatus(int status);

} // namespace ProviderRetryPolicy

} // namespace tessavane
