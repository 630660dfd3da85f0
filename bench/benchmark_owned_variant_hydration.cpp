// The owned-variant hydration of 200 owned cards whose TCGdex documents (variants and both price blocks) come from
// a loopback server, as one drain of the hydrator: three documents in flight, each answer's classification check,
// variant verdicts, catalog projection, sync publication, parked-observation retry and quote storage.
// - HydrationBatchFromLoopback: the whole drain, transfer included;
// - HydrationTransferOnly: the same 200 documents fetched three at a time and nothing else;
// - HydrationBookkeeping: the drain over documents fetched beforehand, so its counter "ms_per_card" is the work the
//   hydration adds past the transfer (ceiling 2 ms a card, on the median drain: past it the case fails with its
//   figures and the program exits non-zero).
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "scratch_database.h"
#include "services/owned_variants/owned_card_market_pricing.h"
#include "services/owned_variants/owned_card_variant_hydrator.h"
#include "services/owned_variants/tcgdex_owned_card_detail_source.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "support/local_http_server.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessavane;

// Sizes the generated collection, the server's routes and the divisor behind "ms_per_card", and is
// the fetch count each drain has to reach. Card numbers run from 1 to 200, so the loops below
// start at 1 and include the upper bound.
constexpr int hydrationBenchCards = 200;
// For 200 cards this allows a median drain of 2 * 200 = 400 ms.
constexpr double bookkeepingCeilingMillisecondsPerCard = 2;
// One fixed instant serves both as the hydrator's clock and as the argument of drain(), so which
// cards are due does not depend on the day the benchmark runs.
const Timestamp hydrationBenchNow = *ISO8601::date("2026-03-01T12:00:00.000Z");

// The index goes into the id, localId and name and all other fields are the same: 7 gives "c7",
// "7" and "Card 7". The id has to match both the route registered for the card and the key used
// for the prefetched map.
std::string hydrationBenchDocument(int index)
{
    const auto id = "c" + std::to_string(index);
    return R"({"id":")" + id + R"(","localId":")" + std::to_string(index) + R"(","name":"Card )" +
           std::to_string(index) +
           R"(","category":"Pokemon","hp":70,"types":["Fire"],"stage":"Basic","rarity":"Common",)"
           R"("variants":{"normal":true,"reverse":true,"holo":false,"firstEdition":false},)"
           R"("updated":"2026-02-01T00:00:00Z","pricing":{"tcgplayer":{"updated":"2026-02-01T00:00:00Z",)"
           R"("unit":"USD","normal":{"lowPrice":0.1,"midPrice":0.2,"highPrice":1.5,"marketPrice":0.25},)"
           R"("reverse-holofoil":{"lowPrice":0.3,"marketPrice":0.5}},"cardmarket":{"updated":"2026-02-01T00:00:00Z",)"
           R"("unit":"EUR","avg":0.2,"low":0.05,"trend":0.22,"avg1":0.2,"avg7":0.21,"avg30":0.2,"avg-holo":0.6,)"
           R"("low-holo":0.4,"trend-holo":0.55}}})";
}

// Documents fetched once, handed out again without a request.
class PrefetchedOwnedCardDetails : public OwnedCardDetailFetching {
public:
    explicit PrefetchedOwnedCardDetails(std::map<std::string, OwnedCardProviderDocument> documents)
        : m_documents(std::move(documents))
    {
    }

    // Returns a fresh copy per call, and at() throws std::out_of_range for an id that was not
    // fetched beforehand. The map does not change after construction, so several fetches may read
    // it at once without a lock.
    OwnedCardProviderDocument fetchOwnedCardDetail(const std::string& providerCardID, const CancellationToken&) override
    {
        return m_documents.at(providerCardID);
    }

private:
    std::map<std::string, OwnedCardProviderDocument> m_documents;
};

class HydrationBench {
public:
    HydrationBench()
    {
        // One item per card in the collection; requireEveryCard() counts on all 200 cards being
        // owned and therefore due.
        bench::fillGeneratedCollection(
            *scratch.database, {.cards = hydrationBenchCards, .items = hydrationBenchCards, .ownedInTurn = true});
        for (int index = 1; index <= hydrationBenchCards; ++index) {
            auto response = tessavane::testing::LocalHTTPResponse::text(hydrationBenchDocument(index));
            response.headers.push_back({"content-type", "application/json"});
            // The path is the "/v2" base given to the settings, the English language segment and
            // the card id. All routes are registered before the server starts.
            server.route("GET", "/v2/en/cards/c" + std::to_string(index), response);
        }
        server.start();
        // The throttle policy is unthrottled, so the figures show transfer and bookkeeping and not
        // the waiting of a request budget.
        const TCGdexConfiguration settings(server.url("/v2"), 20, 4, std::chrono::milliseconds(2000),
                                           TCGdexThrottlePolicy::unthrottled(), "Tessavane/bench (catalog-sync)");
        // The observer and the traffic gate are no-ops, which keeps their work out of the timings.
        auto scheduler = std::make_shared<TCGdexRequestScheduler>(
            settings, std::nullopt, std::make_shared<SystemTCGdexClock>(),
            std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>());
        auto transport = std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(), 20);
        provider = std::make_shared<TCGdexProvider>(CatalogLanguage::english, settings,
                                                    TCGdexHTTPClient(settings, scheduler, transport));
        source = std::make_shared<TCGdexOwnedCardDetailSource>(provider);
        repository = std::make_shared<SQLitePricingRepository>(scratch.database);
        // The provider list is empty, so the coordinator has no price provider to ask; the prices
        // in this benchmark come from the card documents.
        coordinator =
            std::make_shared<PricingRequestCoordinator>(std::vector<std::shared_ptr<PricingProvider>>{}, repository);
        pricing = std::make_shared<OwnedCardMarketPricing>(repository, coordinator);
    }

    // Every card due again, with nothing of an earlier run left to compare against.
    void resetQueue()
    {
        // Has to run before each drain: rows left by the previous one would change what is due and
        // what gets written, and the iterations would no longer do equal work. Both drain cases
        // call it with the timer paused.
        scratch.database->execute("DELETE FROM owned_variant_hydration; DELETE FROM enriched_card_variants; "
                                  "DELETE FROM sync_outbox; DELETE FROM sync_entity_metadata; "
                                  "DELETE FROM price_snapshots; DELETE FROM marketplace_products;");
    }

    // Builds a new hydrator per run, so fetchCount() covers this drain alone. The details argument
    // is the one difference between the loopback case and the bookkeeping case.
    std::int64_t drain(const std::shared_ptr<OwnedCardDetailFetching>& details)
    {
        OwnedCardVariantHydrator hydrator(scratch.database, details, pricing, notifications,
                                          [] { return hydrationBenchNow; });
        hydrator.drain(hydrationBenchNow);
        return hydrator.fetchCount();
    }

    // Members are destroyed in reverse order, so the provider, repository and pricing objects let
    // go before the server and the scratch database they were built on.
    bench::ScratchDatabase scratch{"owned-variant-hydration"};
    tessavane::testing::LocalHTTPServer server;
    std::shared_ptr<TCGdexProvider> provider;
    std::shared_ptr<TCGdexOwnedCardDetailSource> source;
    std::shared_ptr<SQLitePricingRepository> repository;
    std::shared_ptr<PricingRequestCoordinator> coordinator;
    std::shared_ptr<OwnedCardMarketPricing> pricing;
    NotificationCenter notifications;
};

// Built on the first call and shared by the three cases. Each case fetches it ahead of its loop,
// so filling the database and starting the server are not timed.
HydrationBench& hydrationBench()
{
    static HydrationBench bench;
    return bench;
}

// A drain that skipped cards would look fast for having done less, so a count other than 200 is
// reported as a wrong result.
void requireEveryCard(benchmark::State& state, std::int64_t fetched)
{
    if (fetched != hydrationBenchCards) {
        bench::failWrongResult(state, "the drain did not fetch every card");
    }
}

void BM_HydrationBatchFromLoopback(benchmark::State& state)
{
    auto& bench = hydrationBench();
    for (auto _ : state) {
        state.PauseTiming();
        bench.resetQueue();
        state.ResumeTiming();
        requireEveryCard(state, bench.drain(bench.source));
    }
    // The two flags together give elapsed seconds / (iterations * value). The value is 200 / 1000
    // = 0.2, so an iteration of 300 ms reads 0.3 / 0.2 = 1.5, which is milliseconds per card.
    state.counters["ms_per_card"] = benchmark::Counter(
        hydrationBenchCards / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Wall time is used because the work waits on a server and runs on other threads, which the
// calling thread's CPU time would miss.
BENCHMARK(BM_HydrationBatchFromLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_HydrationTransferOnly(benchmark::State& state)
{
    auto& bench = hydrationBench();
    for (auto _ : state) {
        std::atomic<int> next = 1;
        // Declared after the counter, so at the end of the iteration the jthreads join first,
        // while the counter they refer to still exists. The join also puts the last transfer
        // inside the timed iteration.
        std::vector<std::jthread> lanes;
        // Uses the hydrator's own limit, so the transfer runs with the same parallelism as the
        // drain it is compared with.
        for (std::size_t lane = 0; lane < OwnedCardVariantHydrator::cardsInFlight; ++lane) {
            lanes.emplace_back([&] {
                // The atomic increment hands each number to exactly one lane. Each lane stops at
                // its first number above 200, so with three lanes the counter ends at 204.
                for (int index = next++; index <= hydrationBenchCards; index = next++) {
                    benchmark::DoNotOptimize(
                        bench.source->fetchOwnedCardDetail("c" + std::to_string(index), CancellationToken()));
                }
            });
        }
    }
    state.counters["ms_per_card"] = benchmark::Counter(
        hydrationBenchCards / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HydrationTransferOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_HydrationBookkeeping(benchmark::State& state)
{
    auto& bench = hydrationBench();
    std::map<std::string, OwnedCardProviderDocument> documents;
    for (int index = 1; index <= hydrationBenchCards; ++index) {
        const auto id = "c" + std::to_string(index);
        // Fetched one by one before the loop, so no request falls into the timed drains.
        documents.emplace(id, bench.source->fetchOwnedCardDetail(id, CancellationToken()));
    }
    const auto prefetched = std::make_shared<PrefetchedOwnedCardDetails>(std::move(documents));
    bench::IterationTimes drains;
    for (auto _ : state) {
        state.PauseTiming();
        bench.resetQueue();
        state.ResumeTiming();
        // Wraps the drain alone, which gives the ceiling its own list of times without the queue
        // reset.
        drains.time([&] { requireEveryCard(state, bench.drain(prefetched)); });
    }
    state.counters["ms_per_card"] = benchmark::Counter(
        hydrationBenchCards / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench::CaseCeilings ceilings;
    // Judged on the median, so a single slow drain out of five moves the "ms_per_card" average but
    // not the verdict. A median of 300 ms is 1.5 ms a card and passes; 500 ms is 2.5 and fails.
    ceilings.atMost("the median drain's bookkeeping took", drains.medianMilliseconds() / hydrationBenchCards,
                    bookkeepingCeilingMillisecondsPerCard, " ms a card");
    ceilings.judge(state);
}
BENCHMARK(BM_HydrationBookkeeping)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
