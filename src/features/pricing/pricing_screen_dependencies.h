#pragma once

#include "foundation/time/iso8601.h"
#include "services/card_details/web_search_endpoint.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class EBayMarketplaceProvider;
class SQLiteCardRepository;
class SQLiteDatabase;

// What the price history, price comparison and manual value screens reach: the repository facade and the database
// under it, the listings of the comparison, the web search its links fall back to, and the clock of the history's
// periods.
struct PricingScreenDependencies {
    std::shared_ptr<SQLiteCardRepository> store;
    std::shared_ptr<SQLiteDatabase> database;
    // None: the comparison lists no offers.
    std::shared_ptr<EBayMarketplaceProvider> listings;
    std::string webSearchEndpoint = WebSearchEndpoint::production();
    std::function<Timestamp()> now = [] { return Timestamp(std::chrono::system_clock::now()); };
};

} // namespace tessavane
