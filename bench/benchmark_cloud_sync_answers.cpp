// The memory one change-feed answer costs the CouchDB provider, served by a loopback server that makes the answer
// as it sends it (so the server holds none of it):
// - BM_ChangesAnswerOf100MB: a 100 MB `_changes` answer (2 kB rows) whatever "limit" asks for; the provider reads
//   at most its answer budget of each attempt (500, 50, 5 and 1 rows asked) and refuses it as a server failure;
// - BM_ChangesAnswerNearTheBudget: one page of about 500 rows of 30 kB (15 MB), read whole: about the most a page
//   that is accepted costs.
// Counters, each the largest of the iterations:
// - rss_rise_mb: how far the resident high-water mark rose during one fetch over the process's idle size (heap
//   trimmed and the mark reset through /proc/self/clear_refs before it); the ceiling is 64 MB: past it the case
//   fails with its figures and the program exits non-zero;
// - answer_mb: the size of the answer served; requests: change-feed requests made.
//
//     build/bench/benchmark_cloud_sync_answers

#include "case_ceilings.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "foundation/network/curl_http_transport.h"
#include "models/cloud_sync/sync_json.h"
#include "resident_peak_watch.h"
#include "support/local_http_server.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

constexpr double residentRiseCeilingMegabytes = 64;

// One row of the feed: a copy with notes of `notesBytes`, as another device would have uploaded it.
std::string feedRow(std::size_t index, std::size_t notesBytes)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = "item-" + std::to_string(index);
    record.syncVersion = 3;
    record.originDeviceID = "device-a";
    record.updatedAt = "2025-01-01T00:00:00.000Z";
    record.fields = {{"cardID", "card.tcgdex.base1-4"}, {"quantity", "1"}, {"notes", std::string(notesBytes, 'n')}};
    const nlohmann::json document = {
        {"_id", record.recordName}, {"_rev", "1-abc"},  {"payload", SyncJSON::encode(record)},
        {"cloudSchemaVersion", 1},  {"syncVersion", 3}, {"deleted", 0}};
    return nlohmann::json{{"seq", std::to_string(index + 1) + "-g"},
                          {"id", record.recordName},
                          {"changes", {{{"rev", "1-abc"}}}},
                          {"doc", document}}
        .dump();
}

// A `_changes` answer of about `totalBytes`, made in pieces of about 64 kB as it is sent.
LocalHTTPResponse feedAnswer(std::size_t totalBytes, std::size_t notesBytes, std::size_t& rows)
{
    const std::size_t rowBytes = feedRow(0, notesBytes).size() + 1;
    rows = std::max<std::size_t>(1, totalBytes / rowBytes);
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, (64 * 1024) / rowBytes);
    const std::size_t count = rows;
    LocalHTTPResponse answer;
    answer.bodyPieces = [count, rowsPerPiece, notesBytes](std::size_t piece) {
        const std::size_t first = piece * rowsPerPiece;
        if (first >= count) {
            return std::string();
        }
        std::string text = piece == 0 ? R"({"results":[)" : "";
        for (std::size_t index = first; index < std::min(count, first + rowsPerPiece); ++index) {
            text += (index == 0 ? "" : ",") + feedRow(index, notesBytes);
        }
        if (first + rowsPerPiece >= count) {
            text += R"(],"last_seq":")" + std::to_string(count) + R"(-g","pending":0})";
        }
        return text;
    };
    return answer;
}

class FeedServer {
public:
    FeedServer(std::size_t totalBytes, std::size_t notesBytes)
    {
        server.route("GET", "/_session", LocalHTTPResponse::text(R"({"ok":true,"userCtx":{"name":"u","roles":[]}})"));
        server.route("PUT", "/db", LocalHTTPResponse::text(R"({"error":"file_exists"})", 412));
        server.route("GET", "/db/TessavaneCloudMetadata",
                     LocalHTTPResponse::text(R"({"_id":"TessavaneCloudMetadata","_rev":"1-m","zoneGeneration":"g"})"));
        server.route("GET", "/db/_changes", feedAnswer(totalBytes, notesBytes, rows));
        server.start();
        bytes = totalBytes;
    }

    std::shared_ptr<CouchPersonalSyncProvider> provider() const
    {
        const CouchSyncLogin login{server.baseURL(), "u", "p", "db"};
        return std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); },
            .transport = std::make_shared<CurlHTTPTransport>(),
        });
    }

    LocalHTTPServer server;
    std::size_t rows = 0;
    std::size_t bytes = 0;
};

void runFeedBenchmark(benchmark::State& state, std::size_t totalBytes, std::size_t notesBytes, bool refused)
{
    FeedServer feed(totalBytes, notesBytes);
    const auto provider = feed.provider();
    provider->ensureZone();
    double rise = 0;
    std::size_t requests = 0;
    for (auto _ : state) {
        feed.server.clearRequests();
        const bench::ResidentPeakWatch watch;
        bool wasRefused = false;
        try {
            const auto page = provider->fetchChanges(std::nullopt);
            benchmark::DoNotOptimize(page.records.size());
        } catch (const PersonalSyncError&) {
            wasRefused = true;
        }
        rise = std::max(rise, watch.riseMegabytes());
        requests = std::max(requests, feed.server.requestCount("/db/_changes"));
        if (wasRefused != refused) {
            bench::failWrongResult(state, refused ? "the answer over the budget was read" : "the answer was refused");
            return;
        }
    }
    state.counters["rss_rise_mb"] = rise;
    state.counters["answer_mb"] = static_cast<double>(feed.bytes) / (1024.0 * 1024.0);
    state.counters["requests"] = static_cast<double>(requests);
    bench::CaseCeilings ceilings;
    ceilings.atMost("one fetch raised the resident mark by", rise, residentRiseCeilingMegabytes, " MB");
    ceilings.judge(state);
}

void BM_ChangesAnswerOf100MB(benchmark::State& state)
{
    runFeedBenchmark(state, std::size_t{100} << 20, 1500, true);
}

void BM_ChangesAnswerNearTheBudget(benchmark::State& state)
{
    runFeedBenchmark(state, std::size_t{15} << 20, 30'000, false);
}

BENCHMARK(BM_ChangesAnswerOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChangesAnswerNearTheBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tessavane
