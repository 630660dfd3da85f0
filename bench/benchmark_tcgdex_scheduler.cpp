#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "foundation/logging/app_logger.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace tessavane;

constexpr int artworkRequests = 2000;

// Sleeps move time instead of waiting, so only the scheduler's own work is measured.
class InstantClock : public TCGdexClock {
public:
    double now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void sleep(CatalogDuration duration, const CancellationToken& cancellation) override
    {
        cancellation.throwIfCancelled();
        std::lock_guard lock(m_mutex);
        m_now += catalogSeconds(duration);
    }

private:
    mutable std::mutex m_mutex;
    double m_now = 1000;
};

std::vector<std::string> artworkURLs()
{
    std::vector<std::string> urls;
    for (int index = 0; index < artworkRequests; ++index) {
        urls.push_back(fmt::format("https://assets.tcgdex.net/en/sv/sv0{}/{}/high.webp", index % 9, index));
    }
    return urls;
}

HTTPResponse picture(const HTTPRequest&, const CancellationToken&)
{
    HTTPResponse response;
    response.status = 200;
    response.body = "RIFF";
    return response;
}

// The request lines are still composed; only the terminal output is left out of the measurement.
void quietLog()
{
    AppLogger::setStandardErrorEnabled(false);
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// 2,000 artwork downloads through one scheduler, one after another: the CPU of the bookkeeping per request, and
// the heap the scheduler still holds per request once they are done (its record of granted starts).
void artworkRequestsInSequence(benchmark::State& state)
{
    quietLog();
    const auto urls = artworkURLs();
    double heldBytes = 0;
    for (auto _ : state) {
        const auto before = heapInUse();
        TCGdexRequestScheduler scheduler(TCGdexThrottlePolicy::production(), std::make_shared<InstantClock>());
        for (const auto& url : urls) {
            benchmark::DoNotOptimize(scheduler.fetch(url, TCGdexRequestClass::other, std::nullopt,
                                                     CatalogRequestPriority::background, picture));
        }
        heldBytes = static_cast<double>(heapInUse() - before);
    }
    state.SetItemsProcessed(state.iterations() * artworkRequests);
    state.counters["heldBytesPerRequest"] = heldBytes / artworkRequests;
}
BENCHMARK(artworkRequestsInSequence)->Unit(benchmark::kMillisecond);

// The same 2,000 requests queued at once from 16 threads, half of them interactive, so they wait for slots and
// pass each other at the reserved one.
void artworkRequestsQueued(benchmark::State& state)
{
    quietLog();
    const auto urls = artworkURLs();
    constexpr int threads = 16;
    for (auto _ : state) {
        TCGdexRequestScheduler scheduler(TCGdexThrottlePolicy::production(), std::make_shared<InstantClock>());
        std::vector<std::thread> workers;
        for (int worker = 0; worker < threads; ++worker) {
            workers.emplace_back([&, worker] {
                const auto priority =
                    worker % 2 == 0 ? CatalogRequestPriority::background : CatalogRequestPriority::interactive;
                for (int index = worker; index < artworkRequests; index += threads) {
                    benchmark::DoNotOptimize(scheduler.fetch(urls[static_cast<std::size_t>(index)],
                                                             TCGdexRequestClass::other, std::nullopt, priority,
                                                             picture));
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * artworkRequests);
}
BENCHMARK(artworkRequestsQueued)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
