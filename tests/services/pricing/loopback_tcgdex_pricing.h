#pragma once

#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "foundation/network/curl_http_transport.h"
#include "services/pricing/tcgdex_pricing_provider.h"
#include "support/local_http_server.h"

#include <chrono>
#include <memory>

namespace tessavane::testing {

// The TCGdex catalog source over real HTTP to a loopback server, one attempt per request.
inline std::shared_ptr<TCGdexProvider> loopbackTCGdexProvider(const LocalHTTPServer& server)
{
    using namespace std::chrono_literals;
    TCGdexConfiguration settings(server.url("/v2"), 20, 1, 2000ms, TCGdexThrottlePolicy::production(),
                                 "Tessavane/1.0 (catalog-sync)");
    auto scheduler = std::make_shared<TCGdexRequestScheduler>(
        settings, std::nullopt, std::make_shared<SystemTCGdexClock>(), std::make_shared<NoOpTCGdexRequestObserver>(),
        std::make_shared<NoOpTCGdexTrafficGate>());
    auto transport = std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(), 20);
    return std::make_shared<TCGdexProvider>(CatalogLanguage::english, settings,
                                            TCGdexHTTPClient(settings, scheduler, transport));
}

// The TCGdex price source over that catalog source.
inline std::shared_ptr<PricingProvider> loopbackTCGdexPricing(const LocalHTTPServer& server)
{
    return std::make_shared<TCGdexPricingProvider>(loopbackTCGdexProvider(server));
}

// A card answer of the loopback TCGdex server with TCGplayer prices in USD; `prices` is the inside of the
// "tcgplayer" object after its unit, e.g. R"("holofoil":{"marketPrice":321.5})".
inline LocalHTTPResponse loopbackTCGdexCard(const std::string& id, const std::string& name, const std::string& prices)
{
    return LocalHTTPResponse::text(R"({"id":")" + id + R"(","localId":"1","name":")" + name +
                                   R"(","pricing":{"tcgplayer":{"unit":"USD",)" + prices + "}}}");
}

} // namespace tessavane::testing
