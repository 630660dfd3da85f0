// Cloud sync against the CouchDB-protocol test server, beside raw _bulk_docs posts through the same transport:
// - BM_CloudSyncFullPass: the first pass of a 10,000-copy collection, its pushes timed beside raw posts of the
//   documents they sent;
// - BM_CloudSyncFirstUploadAndIdlePass: the first pass of a 5,000-copy collection by wall (first_pass_s) beside a
//   bare _bulk_docs upload of the same documents in batches of 100 to a database of their own in the same run
//   (bare_bulk_docs_s; first_over_bare, the ceiling is 2; first_pass_posts_s is the pass's own posts), after a round of
//   1,000 copies has warmed the server; then a pass with nothing changed on either side: idle_kb and idle_requests are
//   what it read from the server (the ceiling is 100 kB), first_pass_kb what the first pass read;
// - BM_CloudSyncTwoWayPass: two computers holding the same copies, 1,000 and 100,000 of them. The first uploads its
//   copies to a fresh database (first_pass_s, beside a bare _bulk_docs of the same documents in batches of 100 to a
//   database of their own in the same run: bare_bulk_docs_s and first_over_bare); then the second, a tenth of its
//   copies with notes of its own, makes its first pass with that database, as a computer moving to the server the
//   other moved to: it downloads every copy, compares each with its own and sends its tenth (two_way_s, uploaded).
//   first_peak_mb and two_way_peak_mb are the process's resident high-water mark during each pass, heap trimmed and
//   the mark reset through /proc/self/clear_refs before it (*_rise_mb: above the size before the pass); run each
//   size in a process of its own to compare them (the ceiling is 2, two_way_peak_mb of 100,000 over that of 1,000:
//   the 100,000 case judges it against the 1,000 pass run in a process started afresh from this program,
//   small_two_way_peak_mb, so run it alone for a process of its own on both sides);
// - BM_ConflictResolverPairs: the conflict resolver over 10,000 pairs.
//
//     build/bench/benchmark_cloud_sync
//     build/bench/benchmark_cloud_sync --benchmark_filter=TwoWayPass/1000/
//     build/bench/benchmark_cloud_sync --benchmark_filter=TwoWayPass/100000/
//
// The collector's server is another computer: run pinned to fewer cores than the machine has (taskset -c N), the test
// server is started on the others, so its work neither takes the pass's core nor counts in the pass's wall time.
// A case past a ceiling fails with its figures and the program exits non-zero. The scratch databases go to the
// system's temporary folder (TMPDIR).
// Needs Node and the test server's modules (scripts/setup.sh); the pass benchmark is skipped without them.

#include "case_ceilings.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "generated_collection.h"
#include "resident_peak_watch.h"
#include "scratch_database.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "support/couch_test_server.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double firstOverBareCeiling = 2.0;
constexpr double idleKilobytesCeiling = 100;
constexpr double twoWayPeakGrowthCeiling = 2.0;
constexpr int smallTwoWayCopies = 1'000;
constexpr int largeTwoWayCopies = 100'000;

// Every pass here talks to the project's CouchDB-protocol server; without it the benchmark says why instead.
bool skippedWithoutServer(benchmark::State& state)
{
    if (testing::CouchTestServer::isAvailable()) {
        return false;
    }
    bench::skipCase(state, "the CouchDB-protocol test server is not installed (scripts/setup.sh)");
    return true;
}

// The test server, started on the cores this run was not given where there are such cores: the process it forks
// inherits the calling thread's affinity, which is set back once it has started, or failed to.
std::unique_ptr<testing::CouchTestServer> serverOffTheRunsCores()
{
    cpu_set_t given;
    CPU_ZERO(&given);
    if (::sched_getaffinity(0, sizeof given, &given) != 0) {
        return std::make_unique<testing::CouchTestServer>();
    }
    cpu_set_t others;
    CPU_ZERO(&others);
    const long cores = std::min<long>(::sysconf(_SC_NPROCESSORS_ONLN), CPU_SETSIZE);
    for (int core = 0; core < cores; ++core) {
        if (!CPU_ISSET(core, &given)) {
            CPU_SET(core, &others);
        }
    }
    if (CPU_COUNT(&others) == 0 || ::sched_setaffinity(0, sizeof others, &others) != 0) {
        return std::make_unique<testing::CouchTestServer>();
    }
    const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> restore(
        &given, [](cpu_set_t* cores) { ::sched_setaffinity(0, sizeof *cores, cores); });
    return std::make_unique<testing::CouchTestServer>();
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time of the calling thread.
double threadCPUSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// CPU time of every thread of this process (the server runs in its own): what the client itself spends, apart from
// waiting on the server, its posting worker included.
double clientCPUSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The real transport, keeping every _bulk_docs body and the time spent on them.
class TimedTransport : public HTTPTransport {
public:
    HTTPResponse send(const HTTPRequest& request, const CancellationToken& cancellation = {}) override
    {
        const bool bulk = request.method == "POST" && request.url.find("/_bulk_docs") != std::string::npos;
        const auto start = Clock::now();
        auto response = transport.send(request, cancellation);
        std::lock_guard lock(mutex);
        received += response.body.size();
        ++requests;
        if (bulk) {
            bodies.push_back(request.body);
            bulkSeconds += secondsSince(start);
        }
        return response;
    }
    HTTPResponse download(const HTTPRequest& request, const std::filesystem::path& destination,
                          const HTTPProgressHandler& progress = {}, const CancellationToken& cancellation = {}) override
    {
        return transport.download(request, destination, progress, cancellation);
    }
    HTTPResponse stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                        const CancellationToken& cancellation = {}) override
    {
        const bool bulk = request.method == "POST" && request.url.find("/_bulk_docs") != std::string::npos;
        const auto start = Clock::now();
        std::uint64_t streamed = 0;
        auto response = transport.stream(
            request,
            [&](std::string_view piece) {
                streamed += piece.size();
                consume(piece);
            },
            cancellation);
        std::lock_guard lock(mutex);
        received += streamed + response.body.size();
        ++requests;
        if (bulk) {
            bodies.push_back(request.body);
            bulkSeconds += secondsSince(start);
        }
        return response;
    }

    // Bytes of answers read and requests made since the last call.
    std::pair<std::uint64_t, std::int64_t> takeTraffic()
    {
        std::lock_guard lock(mutex);
        return {std::exchange(received, 0), std::exchange(requests, 0)};
    }

    CurlHTTPTransport transport;
    std::mutex mutex;
    std::vector<std::string> bodies;
    double bulkSeconds = 0;
    std::uint64_t received = 0;
    std::int64_t requests = 0;
};

// The provider, timing its pushes: the upload as the pass runs it (zone check, encoding, posts).
class TimedProvider : public CouchPersonalSyncProvider {
public:
    using CouchPersonalSyncProvider::CouchPersonalSyncProvider;
    PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>& records,
                                const CancellationToken& cancellation = {}) override
    {
        return timed([&] { return CouchPersonalSyncProvider::push(records, cancellation); });
    }
    PersonalSyncPushResult pushPrepared(const PreparedPersonalSyncPush& prepared,
                                        const CancellationToken& cancellation = {}) override
    {
        return timed([&] { return CouchPersonalSyncProvider::pushPrepared(prepared, cancellation); });
    }
    double pushSeconds = 0;
    double pushCPUSeconds = 0;

private:
    // Pushes run one at a time, each on the thread that asked for it.
    template <typename Push> PersonalSyncPushResult timed(Push push)
    {
        const auto start = Clock::now();
        const auto cpuStart = threadCPUSeconds();
        auto result = push();
        pushSeconds += secondsSince(start);
        pushCPUSeconds += threadCPUSeconds() - cpuStart;
        return result;
    }
};

void BM_CloudSyncFullPass(benchmark::State& state)
{
    if (skippedWithoutServer(state)) {
        return;
    }
    const int items = static_cast<int>(state.range(0));
    bench::ScratchDatabase scratch("cloud-sync");
    bench::fillGeneratedCollection(*scratch.database, {.cards = 2'000, .items = items, .ownedInTurn = true});
    SettingsStore(*scratch.database).setSetting("cloud_sync_enabled", "1");
    const auto serverProcess = serverOffTheRunsCores();
    const auto& server = *serverProcess;
    NotificationCenter notifications;
    double upload = 0;
    double uploadCPU = 0;
    double raw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloudSyncStateStore(*scratch.database).resetSyncState();
        scratch.database->execute("DELETE FROM sync_entity_metadata; DELETE FROM sync_outbox; DELETE FROM sync_runs;");
        const CouchSyncLogin login{server.url(), server.username(), server.password(),
                                   testing::CouchTestServer::freshDatabaseName()};
        auto transport = std::make_shared<TimedTransport>();
        auto provider = std::make_shared<TimedProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); }, .transport = transport, .database = scratch.database});
        CloudSyncCoordinator coordinator({.database = scratch.database, .provider = provider}, notifications);
        state.ResumeTiming();

        const auto status = coordinator.syncNow();

        state.PauseTiming();
        if (status != CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle)) {
            bench::failWrongResult(state, "the pass did not end idle");
            return;
        }
        // The same documents posted raw, as new ones, to a database of their own.
        const CouchSyncLogin rawLogin{server.url(), server.username(), server.password(),
                                      testing::CouchTestServer::freshDatabaseName()};
        HTTPRequest create{.method = "PUT", .url = server.url() + "/" + rawLogin.database};
        const std::string authorization = CouchPersonalSyncProvider::basicAuthorization(rawLogin);
        create.headers = {{"Authorization", authorization}};
        transport->transport.send(create);
        std::vector<std::string> bodies;
        {
            std::lock_guard lock(transport->mutex);
            bodies = transport->bodies;
        }
        const auto rawStart = Clock::now();
        for (auto body : bodies) {
            auto parsed = nlohmann::json::parse(body);
            for (auto& document : parsed["docs"]) {
                document.erase("_rev");
            }
            HTTPRequest post{.method = "POST", .url = server.url() + "/" + rawLogin.database + "/_bulk_docs"};
            post.headers = {{"Authorization", authorization}, {"Content-Type", "application/json"}};
            post.body = parsed.dump();
            transport->transport.send(post);
        }
        raw = secondsSince(rawStart);
        upload = provider->pushSeconds;
        uploadCPU = provider->pushCPUSeconds;
        state.ResumeTiming();
    }
    state.counters["upload_s"] = upload;
    state.counters["upload_client_cpu_s"] = uploadCPU;
    state.counters["raw_bulk_docs_s"] = raw;
    state.counters["upload_over_raw"] = raw > 0 ? upload / raw : 0;
}
BENCHMARK(BM_CloudSyncFullPass)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The documents of the posts, each once (the last form sent), without revisions, in batches of 100 as new ones.
std::vector<std::string> bareBatches(const std::vector<std::string>& bodies)
{
    std::map<std::string, nlohmann::json> documents;
    for (const auto& body : bodies) {
        auto parsed = nlohmann::json::parse(body);
        for (auto& document : parsed["docs"]) {
            document.erase("_rev");
            auto name = document["_id"].get<std::string>();
            documents[std::move(name)] = std::move(document);
        }
    }
    std::vector<std::string> batches;
    nlohmann::json batch = nlohmann::json::array();
    for (auto& [name, document] : documents) {
        batch.push_back(std::move(document));
        if (batch.size() == 100) {
            batches.push_back(nlohmann::json{{"docs", std::move(batch)}}.dump());
            batch = nlohmann::json::array();
        }
    }
    if (!batch.empty()) {
        batches.push_back(nlohmann::json{{"docs", std::move(batch)}}.dump());
    }
    return batches;
}

// Seconds to post the batches to a new database of the server.
double bareUpload(const testing::CouchTestServer& server, HTTPTransport& transport,
                  const std::vector<std::string>& batches)
{
    const std::string database = testing::CouchTestServer::freshDatabaseName();
    const std::string authorization =
        CouchPersonalSyncProvider::basicAuthorization({server.url(), server.username(), server.password(), database});
    transport.send(
        {.method = "PUT", .url = server.url() + "/" + database, .headers = {{"Authorization", authorization}}});
    const auto start = Clock::now();
    for (const auto& batch : batches) {
        HTTPRequest post{.method = "POST", .url = server.url() + "/" + database + "/_bulk_docs"};
        post.headers = {{"Authorization", authorization}, {"Content-Type", "application/json"}};
        post.body = batch;
        if (transport.send(post).status != 201) {
            return 0;
        }
    }
    return secondsSince(start);
}

struct FirstUploadRound {
    double first = 0;
    double bare = 0;
    double firstKB = 0;
    double idleKB = 0;
    double idleRequests = 0;
    // Seconds the first pass spent in its own _bulk_docs posts: the rest of first is the client's bookkeeping and
    // reads.
    double firstPosts = 0;
    // CPU seconds of the client's threads during the first pass.
    double firstCPU = 0;
    // Why the round did not complete; empty when it did.
    std::string failure;
};

// A fresh profile of `items` copies syncs to a fresh database, the same documents go bare to another, then a pass
// with nothing changed runs.
FirstUploadRound firstUploadRound(const testing::CouchTestServer& server, int items)
{
    const auto idle = CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle);
    NotificationCenter notifications;
    bench::ScratchDatabase scratch("cloud-sync-first-upload");
    bench::fillGeneratedCollection(*scratch.database, {.cards = 2'000, .items = items, .ownedInTurn = true});
    SettingsStore(*scratch.database).setSetting("cloud_sync_enabled", "1");
    const CouchSyncLogin login{server.url(), server.username(), server.password(),
                               testing::CouchTestServer::freshDatabaseName()};
    auto transport = std::make_shared<TimedTransport>();
    auto provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [login] { return std::optional(login); }, .transport = transport, .database = scratch.database});
    CloudSyncCoordinator coordinator({.database = scratch.database, .provider = provider}, notifications);

    FirstUploadRound round;
    const auto start = Clock::now();
    const auto cpuStart = clientCPUSeconds();
    const auto status = coordinator.syncNow();
    round.first = secondsSince(start);
    round.firstCPU = clientCPUSeconds() - cpuStart;
    round.firstKB = static_cast<double>(transport->takeTraffic().first) / 1024.0;
    round.firstPosts = transport->bulkSeconds;
    if (status != idle) {
        round.failure = "the first pass did not end idle";
        return round;
    }
    std::vector<std::string> bodies;
    {
        std::lock_guard lock(transport->mutex);
        bodies = transport->bodies;
    }
    round.bare = bareUpload(server, transport->transport, bareBatches(bodies));
    if (round.bare <= 0) {
        round.failure = "the bare upload failed";
        return round;
    }
    transport->takeTraffic();
    if (coordinator.syncNow() != idle) {
        round.failure = "the idle pass did not end idle";
        return round;
    }
    const auto [bytes, requests] = transport->takeTraffic();
    round.idleKB = static_cast<double>(bytes) / 1024.0;
    round.idleRequests = static_cast<double>(requests);
    return round;
}

void BM_CloudSyncFirstUploadAndIdlePass(benchmark::State& state)
{
    if (skippedWithoutServer(state)) {
        return;
    }
    const auto serverProcess = serverOffTheRunsCores();
    const auto& server = *serverProcess;
    // A smaller round first, so neither side of the comparison meets the server's code still unoptimised.
    if (const auto warm = firstUploadRound(server, 1'000); !warm.failure.empty()) {
        bench::failWrongResult(state, warm.failure);
        return;
    }
    FirstUploadRound round;
    for (auto _ : state) {
        round = firstUploadRound(server, static_cast<int>(state.range(0)));
        if (!round.failure.empty()) {
            bench::failWrongResult(state, round.failure);
            return;
        }
    }
    state.counters["first_pass_s"] = round.first;
    state.counters["bare_bulk_docs_s"] = round.bare;
    state.counters["first_over_bare"] = round.first / round.bare;
    state.counters["first_pass_kb"] = round.firstKB;
    state.counters["idle_kb"] = round.idleKB;
    state.counters["idle_requests"] = round.idleRequests;
    state.counters["first_pass_posts_s"] = round.firstPosts;
    state.counters["first_pass_client_cpu_s"] = round.firstCPU;
    bench::CaseCeilings ceilings;
    ceilings.atMost("the first pass over the bare upload was", round.first / round.bare, firstOverBareCeiling, "x");
    ceilings.atMost("the idle pass read", round.idleKB, idleKilobytesCeiling, " kB");
    ceilings.judge(state);
}
BENCHMARK(BM_CloudSyncFirstUploadAndIdlePass)->Arg(5'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The real transport, writing every _bulk_docs body to a file as one line, so what the pass sent is kept without
// the benchmark holding it in memory beside the pass.
class BodyLogTransport : public HTTPTransport {
public:
    explicit BodyLogTransport(const std::filesystem::path& file)
        : m_file(file, std::ios::binary)
    {
    }
    HTTPResponse send(const HTTPRequest& request, const CancellationToken& cancellation = {}) override
    {
        log(request);
        return transport.send(request, cancellation);
    }
    HTTPResponse download(const HTTPRequest& request, const std::filesystem::path& destination,
                          const HTTPProgressHandler& progress = {}, const CancellationToken& cancellation = {}) override
    {
        return transport.download(request, destination, progress, cancellation);
    }
    HTTPResponse stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                        const CancellationToken& cancellation = {}) override
    {
        log(request);
        return transport.stream(request, consume, cancellation);
    }
    void close() { m_file.close(); }

    CurlHTTPTransport transport;

private:
    void log(const HTTPRequest& request)
    {
        if (request.method == "POST" && request.url.find("/_bulk_docs") != std::string::npos) {
            std::lock_guard lock(m_mutex);
            m_file << request.body << '\n';
        }
    }

    std::mutex m_mutex;
    std::ofstream m_file;
};

// Seconds to post the logged bodies' documents, without revisions, in batches of 100 to a new database of the
// server; each is read when its turn comes. 0 when a post fails.
double bareUploadOfLog(const testing::CouchTestServer& server, HTTPTransport& transport,
                       const std::filesystem::path& log)
{
    const std::string database = testing::CouchTestServer::freshDatabaseName();
    const std::string authorization =
        CouchPersonalSyncProvider::basicAuthorization({server.url(), server.username(), server.password(), database});
    transport.send(
        {.method = "PUT", .url = server.url() + "/" + database, .headers = {{"Authorization", authorization}}});
    std::ifstream lines(log, std::ios::binary);
    std::string body;
    nlohmann::json batch = nlohmann::json::array();
    double seconds = 0;
    const auto post = [&] {
        HTTPRequest request{.method = "POST", .url = server.url() + "/" + database + "/_bulk_docs"};
        request.headers = {{"Authorization", authorization}, {"Content-Type", "application/json"}};
        request.body = nlohmann::json{{"docs", std::move(batch)}}.dump();
        batch = nlohmann::json::array();
        const auto start = Clock::now();
        const bool posted = transport.send(request).status == 201;
        seconds += secondsSince(start);
        return posted;
    };
    while (std::getline(lines, body)) {
        auto parsed = nlohmann::json::parse(body);
        for (auto& document : parsed["docs"]) {
            document.erase("_rev");
            batch.push_back(std::move(document));
            if (batch.size() == 100 && !post()) {
                return 0;
            }
        }
    }
    if (!batch.empty() && !post()) {
        return 0;
    }
    return seconds;
}

struct MeasuredPass {
    CollectionCloudSyncStatus status;
    double seconds = 0;
    double peakMB = 0;
    double riseMB = 0;
};

MeasuredPass measuredPass(CloudSyncCoordinator& coordinator)
{
    const bench::ResidentPeakWatch watch;
    MeasuredPass pass;
    const auto start = Clock::now();
    pass.status = coordinator.syncNow();
    pass.seconds = secondsSince(start);
    pass.peakMB = static_cast<double>(bench::processStatusKilobytes("VmHWM:")) / 1024.0;
    pass.riseMB = watch.riseMegabytes();
    return pass;
}

// A computer's profile holding the generated copies, with cloud sync on.
std::unique_ptr<bench::ScratchDatabase> computerWithCopies(const char* name, int items)
{
    auto scratch = std::make_unique<bench::ScratchDatabase>(name);
    bench::fillGeneratedCollection(*scratch->database, {.cards = 2'000, .items = items, .ownedInTurn = true});
    // Both computers' copies alike, to the time each was added.
    scratch->database->execute("UPDATE collection_items SET created_at = '2025-06-01T00:00:00.000Z';");
    SettingsStore(*scratch->database).setSetting("cloud_sync_enabled", "1");
    return scratch;
}

// A process measuring the small two-way pass for the large one is this benchmark started again with this variable
// set to the descriptor it writes that pass's two_way_peak_mb to.
constexpr const char* twoWayPeakChildVariable = "TESSAVANE_BENCH_CLOUD_SYNC_TWO_WAY_PEAK_CHILD";

// two_way_peak_mb of the small two-way pass, run in a process started afresh from this program's file so that
// neither this process's heap nor its earlier cases weigh on it; nothing when that process failed.
std::optional<double> smallTwoWayPeakInFreshProcess()
{
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::setenv(twoWayPeakChildVariable, std::to_string(channel[1]).c_str(), 1);
        const std::string filter =
            "--benchmark_filter=BM_CloudSyncTwoWayPass/" + std::to_string(smallTwoWayCopies) + "/";
        const char* arguments[] = {"benchmark_cloud_sync", filter.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    ::close(channel[1]);
    double peak = 0;
    const auto count = child > 0 ? ::read(channel[0], &peak, sizeof peak) : -1;
    ::close(channel[0]);
    int status = 0;
    const bool ended =
        child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended || count != sizeof peak) {
        return std::nullopt;
    }
    return peak;
}

void BM_CloudSyncTwoWayPass(benchmark::State& state)
{
    if (skippedWithoutServer(state)) {
        return;
    }
    const int items = static_cast<int>(state.range(0));
    const auto idle = CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle);
    const auto serverProcess = serverOffTheRunsCores();
    const auto& server = *serverProcess;
    NotificationCenter notifications;
    MeasuredPass first;
    MeasuredPass twoWay;
    double bare = 0;
    std::int64_t uploaded = 0;
    for (auto _ : state) {
        const CouchSyncLogin login{server.url(), server.username(), server.password(),
                                   testing::CouchTestServer::freshDatabaseName()};
        {
            auto scratch = computerWithCopies("cloud-sync-first", items);
            auto transport = std::make_shared<BodyLogTransport>(scratch->folder() / "posted.jsonl");
            auto provider = std::make_shared<CouchPersonalSyncProvider>(
                CouchPersonalSyncProvider::Options{.login = [login] { return std::optional(login); },
                                                   .transport = transport,
                                                   .database = scratch->database});
            CloudSyncCoordinator coordinator({.database = scratch->database, .provider = provider}, notifications);
            first = measuredPass(coordinator);
            transport->close();
            if (first.status != idle) {
                bench::failWrongResult(state, "the first computer's pass did not end idle");
                return;
            }
            bare = bareUploadOfLog(server, transport->transport, scratch->folder() / "posted.jsonl");
            if (bare <= 0) {
                bench::failWrongResult(state, "the bare upload failed");
                return;
            }
        }
        auto scratch = computerWithCopies("cloud-sync-second", items);
        scratch->database->execute("UPDATE collection_items SET notes = 'in the second binder' WHERE "
                                   "CAST(substr(id, 6) AS INTEGER) % 10 = 0;");
        auto provider = std::make_shared<CouchPersonalSyncProvider>(
            CouchPersonalSyncProvider::Options{.login = [login] { return std::optional(login); },
                                               .transport = std::make_shared<CurlHTTPTransport>(),
                                               .database = scratch->database});
        CloudSyncCoordinator coordinator({.database = scratch->database, .provider = provider}, notifications);
        twoWay = measuredPass(coordinator);
        uploaded = coordinator.currentReport().uploadsSucceeded;
        if (twoWay.status != idle) {
            bench::failWrongResult(state, "the second computer's pass did not end idle");
            return;
        }
    }
    state.counters["first_pass_s"] = first.seconds;
    state.counters["bare_bulk_docs_s"] = bare;
    state.counters["first_over_bare"] = first.seconds / bare;
    state.counters["first_peak_mb"] = first.peakMB;
    state.counters["first_rise_mb"] = first.riseMB;
    state.counters["two_way_s"] = twoWay.seconds;
    state.counters["two_way_peak_mb"] = twoWay.peakMB;
    state.counters["two_way_rise_mb"] = twoWay.riseMB;
    state.counters["uploaded"] = static_cast<double>(uploaded);
    if (const char* descriptor = std::getenv(twoWayPeakChildVariable)) {
        const int channel = std::atoi(descriptor);
        [[maybe_unused]] const auto written = ::write(channel, &twoWay.peakMB, sizeof twoWay.peakMB);
        ::close(channel);
        ::_exit(0);
    }
    if (items != largeTwoWayCopies) {
        return;
    }
    const auto smallPeak = smallTwoWayPeakInFreshProcess();
    if (!smallPeak || *smallPeak <= 0) {
        bench::failWrongResult(state, "the small two-way pass failed in its own process");
        return;
    }
    state.counters["small_two_way_peak_mb"] = *smallPeak;
    state.counters["two_way_peak_growth"] = twoWay.peakMB / *smallPeak;
    bench::CaseCeilings ceilings;
    ceilings.atMost("the two-way pass's peak over the small pass's was", twoWay.peakMB / *smallPeak,
                    twoWayPeakGrowthCeiling, "x");
    ceilings.judge(state);
}
BENCHMARK(BM_CloudSyncTwoWayPass)
    ->Arg(smallTwoWayCopies)
    ->Arg(largeTwoWayCopies)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

PersonalSyncRecord pairSide(int index, bool remote)
{
    PersonalSyncRecord record;
    record.recordName = "item-" + std::to_string(index);
    record.syncVersion = remote ? 3 : 2;
    record.originDeviceID = remote ? "device-b" : "device-a";
    record.updatedAt = remote ? "2025-03-02T10:00:00.000Z" : "2025-03-01T10:00:00.000Z";
    record.fields = {
        {"quantity", std::to_string(1 + index % 4)}, {"conditionID", "near_mint"}, {"languageID", "en"},
        {"isForTrade", index % 2 ? "1" : "0"},       {"notes", "binder"},          {"purchasePrice", "1.50"}};
    record.fieldModifiedAt = {{"quantity", record.updatedAt}, {"isForTrade", record.updatedAt}};
    if (remote) {
        record.fields["isForTrade"] = index % 2 ? "0" : "1";
        record.fields["quantity"] = std::to_string(2 + index % 4);
    }
    record.quantityEvents = {{"event-" + std::to_string(index) + (remote ? "r" : "l"), record.recordName, 1,
                              record.updatedAt, record.originDeviceID}};
    return record;
}

void BM_ConflictResolverPairs(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    std::vector<std::pair<PersonalSyncRecord, PersonalSyncRecord>> inputs;
    inputs.reserve(static_cast<std::size_t>(pairs));
    for (int index = 0; index < pairs; ++index) {
        inputs.emplace_back(pairSide(index, false), pairSide(index, true));
    }
    const SyncConflictResolver resolver;
    for (auto _ : state) {
        std::size_t merged = 0;
        for (const auto& [local, remote] : inputs) {
            merged += resolver.resolve(local, remote).kind == SyncResolution::Kind::merged ? 1 : 0;
        }
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK(BM_ConflictResolverPairs)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessavane
