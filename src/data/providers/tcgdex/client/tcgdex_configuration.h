#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Where the API and the picture host live. Deployment settings: "TESSAVANE_TCGDEX_API_URL" (the API base, ending
// in the version segment) and "TESSAVANE_TCGDEX_ASSETS_URL" replace the public hosts; only https is taken, or http
// on a loopback host for tests and local mirrors.
struct TCGdexEndpointSettings {
    static constexpr std::string_view apiURLVariable = "TESSAVANE_TCGDEX_API_URL";
    static constexpr std::string_view assetsURLVariable = "TESSAVANE_TCGDEX_ASSETS_URL";
    static constexpr std::string_view publicAPIHost = "api.tcgdex.net";
    static constexpr std::string_view publicAssetsHost = "assets.tcgdex.net";

    std::string baseURL;
    std::string apiHost;
    std::string assetsHost;
    // The picture host's URL as configured, without a trailing "/".
    std::string assetsURL;

    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;
    // The public hosts with any acceptable override from `lookup`; an unacceptable one is logged and ignored.
    static TCGdexEndpointSettings resolve(const Lookup& lookup);
    // Read from the process environment once, on first use.
    static const TCGdexEndpointSettings& current();
    // True for an https URL with a host, or an http URL on a loopback host.
    static bool isAcceptableURL(std::string_view url);
};

// The settings every TCGdex request stands on.
struct TCGdexConfiguration {
    std::string baseURL;
    // Seconds; the time-out of the HTTP client's own transport.
    double requestTimeout = 20;
    // Attempts per request, the first included; never below 1.
    std::int64_t maximumAttempts = 1;
    // The shortest scheduler cool-down after a retryable network failure.
    CatalogDuration unreachableHostCooldown{0};
    TCGdexThrottlePolicy throttle;
    std::string userAgent;

    static constexpr double defaultRequestTimeout = 20;
    static constexpr std::int64_t defaultMaximumAttempts = 4;
    static constexpr std::chrono::milliseconds defaultUnreachableHostCooldown{2000};

    // Stores every value as given, except maximumAttempts below 1, stored as 1.
    TCGdexConfiguration(std::string baseURL, double requestTimeout, std::int64_t maximumAttempts,
                        CatalogDuration unreachableHostCooldown, TCGdexThrottlePolicy throttle, std::string userAgent);

    static std::string apiHost();
    static std::string assetsHost();
    // "https://" + apiHost + "/v2" unless overridden by the deployment setting.
    static std::string defaultBaseURL();
    // The production values with the user agent "Tessavane/1.0 (catalog-sync)".
    static const TCGdexConfiguration& defaultConfiguration();
    static TCGdexConfiguration production(std::string userAgent);

    friend bool operator==(const TCGdexConfiguration&, const TCGdexConfiguration&) = default;
};

} // namespace tessavane
