// A price refresh of a collection of 10,000 owned cards through two in-process price providers that answer at once,
// so the figures are the refresh machinery and its database work, not the network. Three programs of work:
// - the collection refresh, whose providers return one TCGplayer quote a card (stored once, then skipped by hash);
// - the missing-price refresh through the request coordinator, whose providers find nothing, so every card stays
//   missing and every run refreshes all 10,000 through the coordinator;
// - the same per-card reads, provider calls and stores of the missing-price run written as a bare loop, the
//   baseline the coordinator's overhead is measured against: (coordinator run - bare loop) / 10,000 cards.
// Card refreshes run on worker threads, so every figure is wall-clock time.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "foundation/logging/app_logger.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "models/pricing/pricing_provider.h"
#include "scratch_database.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int priceRefreshCardCount = 10'000;

// Answers at once: one TCGplayer market quote for the card as a whole, or nothing.
class InstantPricingProvider final : public PricingProvider {
public:
    InstantPricingProvider(std::string identifier, bool quotes)
        : m_identifier(std::move(identifier))
        , m_quotes(quotes)
    {
    }

    std::string sourceName() const override { return m_identifier; }
    std::string providerID() const override { return m_identifier; }
    std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request, const PricingRequestContext&) override
    {
        if (!m_quotes) {
            return {};
        }
        NormalizedMarketQuote quote;
        quote.cardID = request.cardID;
        quote.marketplaceCode = "tcgplayer";
        quote.currency = "USD";
        quote.market = Decimal::fromString("4.25");
        quote.retrievedAt = *ISO8601::date("2026-06-01T10:00:00.000Z");
        quote.dataSource = "bench";
        quote.matchType = ProductMatchType::exact;
        return {quote};
    }

private:
    std::string m_identifier;
    bool m_quotes;
};

class PriceRefreshDatabase : public bench::ScratchDatabase {
public:
    PriceRefreshDatabase()
        : ScratchDatabase("price-refresh")
    {
        bench::fillGeneratedCollection(
            *database, {.cards = priceRefreshCardCount, .items = priceRefreshCardCount, .ownedInTurn = true});
        repository = std::make_shared<SQLitePricingRepository>(database);
    }

    std::vector<std::shared_ptr<PricingProvider>> providers(bool quotes) const
    {
        return {std::make_shared<InstantPricingProvider>("pp-tcgdex", quotes),
                std::make_shared<InstantPricingProvider>("pp-tcgplayer-guide", false)};
    }

    NotificationCenter notifications;
    std::shared_ptr<SQLitePricingRepository> repository;
};

void reportPerCard(benchmark::State& state)
{
    state.counters["per_card"] = benchmark::Counter(
        priceRefreshCardCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CollectionRefresh(benchmark::State& state)
{
    AppLogger::setMinimumLevel(AppLogLevel::error);
    PriceRefreshDatabase fixture;
    const auto providers = fixture.providers(true);
    PricingRefreshService service(providers, fixture.repository, nullptr, 2, fixture.notifications);
    for (auto _ : state) {
        service.refreshCollection();
    }
    reportPerCard(state);
}
BENCHMARK(BM_CollectionRefresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MissingPriceRefreshThroughCoordinator(benchmark::State& state)
{
    AppLogger::setMinimumLevel(AppLogLevel::error);
    PriceRefreshDatabase fixture;
    const auto providers = fixture.providers(false);
    InteractiveLookupCoordinator lookups;
    auto coordinator = std::make_shared<PricingRequestCoordinator>(
        providers, fixture.repository, std::vector<std::string>{"pp-tcgdex", "pp-tcgplayer-guide"}, &lookups);
    PricingRefreshService service(providers, fixture.repository, coordinator, 2, fixture.notifications);
    for (auto _ : state) {
        service.refreshMissingCollection();
    }
    reportPerCard(state);
}
BENCHMARK(BM_MissingPriceRefreshThroughCoordinator)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The per-card work of the missing-price run without the service or the coordinator: the ledger reads, the
// missing items, then for each card its request, both providers with their stores and canonical-price checks, and
// the usable-price check.
void BM_MissingPriceBareLoop(benchmark::State& state)
{
    AppLogger::setMinimumLevel(AppLogLevel::error);
    PriceRefreshDatabase fixture;
    const auto providers = fixture.providers(false);
    auto& repository = *fixture.repository;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repository.collectionPricingLedger());
        const auto items = repository.itemsMissingPricing();
        std::int64_t stored = 0;
        for (const auto& item : items) {
            const auto request = repository.cardPricingContext(item.cardID);
            if (!request) {
                continue;
            }
            for (const auto& provider : providers) {
                stored += repository.insertQuotes(provider->quotes(*request, {}), request->variants);
                benchmark::DoNotOptimize(repository.variantHasCanonicalTCGplayerPrice(item.cardID, item.variantID));
            }
            benchmark::DoNotOptimize(repository.variantHasUsablePrice(item.cardID, item.variantID));
        }
        benchmark::DoNotOptimize(stored);
        benchmark::DoNotOptimize(repository.collectionPricingLedger());
        benchmark::DoNotOptimize(repository.collectionPricingLedger());
    }
    reportPerCard(state);
}
BENCHMARK(BM_MissingPriceBareLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
