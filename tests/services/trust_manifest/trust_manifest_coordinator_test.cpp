/*
 * Drives the trust manifest coordinator through activation, refreshes and relaunches with a
 * scripted HTTP transport, a hand-run dispatch queue, a settable clock and a temporary storage
 * folder. A refresh queues a fetch; running the queue calls the script, and the coordinator then
 * judges the answer, writes its cache and state files and publishes a snapshot. The tests compare
 * that snapshot, the files, the log lines and the number of requests. Coordinators made within one
 * test share the folder, so a second one behaves like the next launch of the app.
 */
#include "foundation/logging/app_logger.h"
#include "foundation/network/http_transport.h"
#include "foundation/time/internet_date_time.h"
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "services/trust_manifest/manual_dispatch.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"
#include "services/trust_manifest/trust_manifest_endpoint.h"
#include "services/trust_manifest/trust_manifest_paths.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Answers each request with the next scripted response (or throws the scripted error) and keeps the requests.
class ScriptedHTTPTransport : public HTTPTransport {
public:
    using Answer = std::function<HTTPResponse(const HTTPRequest&)>;

    HTTPResponse send(const HTTPRequest& request, const CancellationToken&) override
    {
        // Recorded before the answer runs, so a request whose answer throws is counted as well.
        requests.push_back(request);
        return answer(request);
    }
    HTTPResponse download(const HTTPRequest&, const std::filesystem::path&, const HTTPProgressHandler&,
                          const CancellationToken&) override
    {
        // Manifest fetches go through send, so a call that ends up here surfaces as a URL error
        // instead of passing unnoticed.
        throw URLError(URLErrorCode::unsupportedURL, "not used");
    }

    Answer answer;
    std::vector<HTTPRequest> requests;
};

HTTPResponse okResponse(const std::string& body, const std::string& finalURL = "https://example.test/manifest.json")
{
    HTTPResponse response;
    response.status = 200;
    response.finalURL = finalURL;
    response.body = body;
    return response;
}

// Starts from a valid manifest and lets the caller alter it. The check is needed because calling
// an empty std::function throws. The text comes out compact, which the test on white space relies
// on.
std::string manifestText(const std::function<void(json&)>& change = {})
{
    json document = testing::validManifestJSON();
    if (change) {
        change(document);
    }
    return document.dump();
}

class TrustManifestCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The observer captures this fixture, so TearDown has to remove it before the logs vector
        // goes away.
        m_logToken = AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.category == AppLogCategory::sync) {
                logs.push_back(record.message);
            }
        });
        // Unless a test replaces it, the server's answer is the same document that make() bundles
        // by default.
        http->answer = [](const HTTPRequest&) { return okResponse(manifestText()); };
    }
    void TearDown() override { AppLogger::removeObserver(m_logToken); }

    // Passing nullopt for the bundled text stands for an app without a bundled manifest. The
    // coordinator comes back not yet activated, so a test can inspect it or prepare files first.
    std::unique_ptr<TrustManifestCoordinator> make(std::optional<std::string> bundled = manifestText(),
                                                   std::string endpoint = TrustManifestEndpoint::production())
    {
        TrustManifestCoordinator::Configuration configuration;
        configuration.storageRoot = root.path();
        configuration.bundledBytes = std::move(bundled);
        configuration.endpoint = std::move(endpoint);
        configuration.transport = TrustManifestTransport::live(http, dispatch.dispatch());
        // Reads the member at each call, so a test moves time forward by changing now.
        configuration.clock = [this] { return now; };
        configuration.installedAppVersion = "2.0.0";
        auto coordinator = std::make_unique<TrustManifestCoordinator>(std::move(configuration));
        // The count runs on across the coordinators of a test, so tests compare it with an earlier
        // value.
        coordinator->setSnapshotObserver([this](const TrustManifestSnapshot&) { ++publications; });
        return coordinator;
    }

    // One refresh run to its end.
    void refreshNow(TrustManifestCoordinator& coordinator, bool force = false)
    {
        // The completion writes to a local variable, which is sound because runAll finishes the
        // queue before this returns. A deferred refresh queues nothing yet must still call its
        // completion. A failed ASSERT here leaves this helper, not the calling test.
        bool done = false;
        coordinator.refresh(force, [&done] { done = true; });
        dispatch.runAll();
        ASSERT_TRUE(done);
    }

    bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
    std::filesystem::path cachedFile() const { return TrustManifestPaths::cachedManifest(root.path()); }
    std::filesystem::path stateFile() const { return TrustManifestPaths::stateFile(root.path()); }

    testing::TemporaryDirectory root;
    std::shared_ptr<ScriptedHTTPTransport> http = std::make_shared<ScriptedHTTPTransport>();
    testing::ManualDispatch dispatch;
    Timestamp now = *ISO8601::internetDateTime("2026-03-02T08:30:00Z", false);
    std::vector<std::string> logs;
    int publications = 0;

private:
    int m_logToken = 0;
};

TEST_F(TrustManifestCoordinatorTest, TwoRequestsTogetherMakeOneBareGET)
{
    auto coordinator = make();
    coordinator->activate();
    int finished = 0;
    coordinator->refresh(false, [&finished] { ++finished; });
    coordinator->refresh(false, [&finished] { ++finished; });
    // The second request joins the fetch that is still held in the queue, so one job answers both
    // completions.
    EXPECT_EQ(dispatch.pending(), 1U);
    dispatch.runAll();
    EXPECT_EQ(finished, 2);
    // Fatal on a mismatch, since front() below needs a request to be there.
    ASSERT_EQ(http->requests.size(), 1U);
    const HTTPRequest& request = http->requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, TrustManifestEndpoint::production());
    EXPECT_TRUE(request.headers.empty());
    EXPECT_EQ(request.redirects, HTTPRedirectPolicy::httpsOnly);
    EXPECT_EQ(request.maximumRedirects, 5);
    EXPECT_EQ(request.idleTimeout, 20s);
    EXPECT_EQ(request.totalTimeout, 30s);
    EXPECT_FALSE(coordinator->isRefreshing());
}

TEST_F(TrustManifestCoordinatorTest, AForcedRequestWaitsForTheRunningRefreshAndFetchesAgain)
{
    auto coordinator = make();
    coordinator->activate();
    std::vector<std::string> order;
    coordinator->refresh(false, [&order] { order.push_back("joined"); });
    // A forced request can't join the running fetch. It waits for its own, so the first runNext
    // completes "joined" alone and leaves one new job queued for "forced".
    coordinator->refresh(true, [&order] { order.push_back("forced"); });
    dispatch.runNext();
    EXPECT_EQ(order, std::vector<std::string>{"joined"});
    EXPECT_EQ(dispatch.pending(), 1U);
    dispatch.runAll();
    EXPECT_EQ(order, (std::vector<std::string>{"joined", "forced"}));
    EXPECT_EQ(http->requests.size(), 2U);
}

TEST_F(TrustManifestCoordinatorTest, WithinTheIntervalARefreshIsDeferredWithoutTouchingAnything)
{
    auto coordinator = make();
    coordinator->activate();
    refreshNow(*coordinator);
    // The state is compared byte for byte, which shows that a deferred refresh doesn't even record
    // an attempt.
    const std::string stateBefore = testing::readFile(stateFile());
    const TrustManifestSnapshot snapshotBefore = coordinator->snapshot();
    const int publicationsBefore = publications;

    // One hour is 3600 seconds, well inside the interval of 86400, so no second request goes out.
    now += 1h;
    refreshNow(*coordinator);
    EXPECT_TRUE(logged("trust.manifest.refresh.deferred interval=86400"));
    EXPECT_EQ(http->requests.size(), 1U);
    EXPECT_EQ(testing::readFile(stateFile()), stateBefore);
    EXPECT_EQ(coordinator->snapshot(), snapshotBefore);
    EXPECT_EQ(publications, publicationsBefore);

    // At the same clock time, force gets past the interval.
    refreshNow(*coordinator, true);
    EXPECT_EQ(http->requests.size(), 2U);
}

TEST_F(TrustManifestCoordinatorTest, TheCheckIntervalComesFromTheEffectiveManifest)
{
    const std::string registering = "https://example.test/register";
    const std::pair<const char*, std::function<void(json&)>> cases[] = {
        {"interval 0", [](json& m) { m["cache"]["recommendedCheckIntervalSeconds"] = 0; }},
        {"registration endpoint",
         [&registering](json& m) {
             // The nested braces build a JSON object, because each inner pair starts with a
             // string.
             m["desktopInstall"] = {{"enabled", true}, {"url", registering}};
         }},
    };
    for (const auto& [name, change] : cases) {
        http->requests.clear();
        // Without this, the refresh time stored by the previous case could defer the first fetch
        // of the next one.
        std::filesystem::remove_all(root.path() / "VellorCatalog");
        const std::string document = manifestText(change);
        http->answer = [document](const HTTPRequest&) { return okResponse(document); };
        // The same document is bundled and served, so the changed setting is in force whichever
        // copy the coordinator uses.
        auto coordinator = make(document);
        coordinator->activate();
        refreshNow(*coordinator);
        // One minute would be far too early under an interval of 86400 seconds. Both cases must
        // fetch again all the same, giving two requests.
        now += 1min;
        refreshNow(*coordinator);
        EXPECT_EQ(http->requests.size(), 2U) << name;
    }
}

TEST_F(TrustManifestCoordinatorTest, FailedRefreshesRecordTheirDetailAndKeepTheManifest)
{
    // The body stays a valid manifest, so a rejection can come only from the status or the final
    // URL.
    const auto answer = [](int status, std::string finalURL) {
        return [status, finalURL](const HTTPRequest&) {
            HTTPResponse response = okResponse(manifestText(), finalURL);
            response.status = status;
            return response;
        };
    };
    // The return type has to be spelled out: a lambda that only throws would be deduced as void
    // and wouldn't fit Answer.
    const auto failure = [](int code) {
        return [code](const HTTPRequest&) -> HTTPResponse { throw URLError(code, "failed"); };
    };
    // The first case breaks two rules at once, status 301 and a plain HTTP address, and expects
    // the address to be reported, so that check comes before the status check.
    const std::pair<ScriptedHTTPTransport::Answer, std::string> cases[] = {
        {answer(301, "http://example.test/manifest.json"), "final URL was not HTTPS"},
        {answer(304, "https://example.test/manifest.json"), "HTTP 304"},
        {answer(500, "https://example.test/manifest.json"), "HTTP 500"},
        {[](const HTTPRequest&) { return okResponse("[]"); }, "malformedJSON"},
        {failure(URLErrorCode::timedOut), "timeout"},
        {failure(URLErrorCode::notConnectedToInternet), "offline"},
        {failure(URLErrorCode::cannotConnectToHost), "network"},
    };
    for (const auto& [respond, detail] : cases) {
        std::filesystem::remove_all(root.path() / "VellorCatalog");
        http->answer = respond;
        // The bundled release differs from the r000123 of the served manifest, so finding r000001
        // afterwards proves that the bundled copy is still in use.
        auto coordinator = make(manifestText([](json& m) { m["catalog"]["release"] = "r000001"; }));
        coordinator->activate();
        refreshNow(*coordinator);
        const TrustManifestSnapshot& snapshot = coordinator->snapshot();
        EXPECT_EQ(snapshot.lastRefreshError, detail);
        // A failure records the attempt but no success. The detail goes to the state file as well
        // as the snapshot, and no cache file appears.
        EXPECT_EQ(snapshot.lastAttemptedRefresh, now) << detail;
        EXPECT_FALSE(snapshot.lastSuccessfulRefresh) << detail;
        EXPECT_EQ(snapshot.publishedCatalogRelease, "r000001") << detail;
        EXPECT_EQ(TrustManifestState::decode(testing::readFile(stateFile())).lastRefreshError, detail);
        EXPECT_FALSE(std::filesystem::exists(cachedFile())) << detail;
    }
    // Refused answers and failed connections are logged under different prefixes.
    EXPECT_TRUE(logged("trust.manifest.refresh.rejected final URL was not HTTPS"));
    EXPECT_TRUE(logged("trust.manifest.refresh.transport offline"));
}

TEST_F(TrustManifestCoordinatorTest, AnUnreachableHostIsOneNoticeUntilAFetchSucceeds)
{
    std::vector<AppLogRecord> records;
    // A second observer keeps whole records, because the fixture's own keeps just the text and
    // this test needs the level. It refers to a local vector and is removed before that vector
    // ends.
    const int token = AppLogger::addObserver([&records](const AppLogRecord& record) {
        if (record.message.starts_with("trust.manifest.refresh.transport")) {
            records.push_back(record);
        }
    });
    auto coordinator = make();
    coordinator->activate();
    const auto unreachable = [](const HTTPRequest&) -> HTTPResponse {
        throw URLError(URLErrorCode::cannotConnectToHost, "failed");
    };
    http->answer = unreachable;
    for (int attempt = 0; attempt < 3; ++attempt) {
        refreshNow(*coordinator, true);
    }
    http->answer = [](const HTTPRequest&) { return okResponse(manifestText()); };
    refreshNow(*coordinator, true);
    http->answer = unreachable;
    // The clock hasn't moved since the success, so an unforced refresh would be deferred here. The
    // success in between resets the series, which makes this failure a notice again.
    refreshNow(*coordinator, true);
    AppLogger::removeObserver(token);

    // Once at the notice level until a fetch succeeds, the repeats at the info level; never an error.
    const std::vector<AppLogLevel> levels{AppLogLevel::notice, AppLogLevel::info, AppLogLevel::info,
                                          AppLogLevel::notice};
    ASSERT_EQ(records.size(), levels.size());
    for (std::size_t index = 0; index < levels.size(); ++index) {
        EXPECT_EQ(records[index].level, levels[index]) << index;
        EXPECT_EQ(records[index].message, "trust.manifest.refresh.transport network");
    }
}

TEST_F(TrustManifestCoordinatorTest, AnAcceptedCopyIsStoredAsReceivedAndAnUnchangedOneIsNot)
{
    // Bundled and served copies carry the same generatedAt and differ in their release, which is
    // enough for the served one to be accepted.
    auto coordinator = make(manifestText([](json& m) { m["catalog"]["release"] = "r000001"; }));
    coordinator->activate();
    const std::string received = manifestText([](json& m) { m["catalog"]["release"] = "r000200"; });
    http->answer = [&received](const HTTPRequest&) { return okResponse(received); };
    refreshNow(*coordinator);

    EXPECT_EQ(testing::readFile(cachedFile()), received);
    EXPECT_EQ(coordinator->snapshot().source, "remote");
    EXPECT_EQ(coordinator->snapshot().publishedCatalogRelease, "r000200");
    EXPECT_TRUE(logged("trust.manifest.refresh.accepted release=r000200"));
    // The whole file is compared: compact text, keys in alphabetical order, and unset values such
    // as the last error left out instead of written as null.
    EXPECT_EQ(testing::readFile(stateFile()),
              R"({"bundledCatalogRelease":"r000001","bundledGeneratedAt":"2026-03-01T12:00:00Z",)"
              R"("cachedCatalogRelease":"r000200","cachedGeneratedAt":"2026-03-01T12:00:00Z",)"
              R"("expectedChecksum":"ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789",)"
              R"("lastAttemptedRefresh":"2026-03-02T08:30:00Z","lastSuccessfulRefresh":"2026-03-02T08:30:00Z"})");
    for (const auto& entry : std::filesystem::directory_iterator(TrustManifestPaths::directory(root.path()))) {
        // No temporary file may remain beside the cache once the write is done.
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }

    // The same document with other white space.
    const std::string spaced = json::parse(received).dump(4);
    http->answer = [&spaced](const HTTPRequest&) { return okResponse(spaced); };
    refreshNow(*coordinator, true);
    // Copies are compared by content, not by bytes: the indented text counts as unchanged, the
    // compact file stays, and the source moves from "remote" to "cache".
    EXPECT_EQ(testing::readFile(cachedFile()), received);
    EXPECT_EQ(coordinator->snapshot().source, "cache");
    EXPECT_TRUE(logged("trust.manifest.refresh.unchanged release=r000200"));

    // The next launch starts from the cached copy.
    auto relaunched = make(manifestText([](json& m) { m["catalog"]["release"] = "r000001"; }));
    relaunched->activate();
    EXPECT_EQ(relaunched->snapshot().publishedCatalogRelease, "r000200");
    // The time of the last success comes from the state file, since this coordinator has made no
    // fetch.
    EXPECT_EQ(relaunched->snapshot().lastSuccessfulRefresh, now);
}

TEST_F(TrustManifestCoordinatorTest, AnOlderCopyIsIgnoredButCountsAsASuccessfulFetch)
{
    auto coordinator = make();
    coordinator->activate();
    // An empty object is well-formed but lacks the first required field. It leaves an error in the
    // snapshot, so the later check can show that the error is cleared.
    http->answer = [](const HTTPRequest&) { return okResponse("{}"); };
    refreshNow(*coordinator);
    ASSERT_EQ(coordinator->snapshot().lastRefreshError, R"(missingField("manifestVersion"))");

    http->answer = [](const HTTPRequest&) {
        // Dated a month before the bundled copy of 2026-03-01, so it isn't taken over or cached,
        // though the fetch itself succeeded.
        return okResponse(manifestText([](json& m) { m["generatedAt"] = "2026-02-01T00:00:00Z"; }));
    };
    refreshNow(*coordinator, true);
    EXPECT_FALSE(coordinator->snapshot().lastRefreshError);
    EXPECT_EQ(coordinator->snapshot().lastSuccessfulRefresh, now);
    EXPECT_FALSE(std::filesystem::exists(cachedFile()));
    EXPECT_TRUE(logged("trust.manifest.refresh.ignored.not-accepted release=r000123"));
}

TEST_F(TrustManifestCoordinatorTest, AFailedCacheWriteKeepsThePreviousCopy)
{
    // A folder with something in it stands where the cache file belongs, and a file can't replace
    // it, so the write fails.
    std::filesystem::create_directories(cachedFile() / "occupied");
    auto coordinator = make();
    coordinator->activate();
    http->answer = [](const HTTPRequest&) {
        return okResponse(manifestText([](json& m) { m["catalog"]["release"] = "r000999"; }));
    };
    refreshNow(*coordinator);
    EXPECT_EQ(coordinator->snapshot().lastRefreshError, "write-failed");
    // The fetched r000999 was valid, but a copy that couldn't be stored doesn't take effect
    // either, so the bundled r000123 stays.
    EXPECT_EQ(coordinator->snapshot().publishedCatalogRelease, "r000123");
    EXPECT_FALSE(coordinator->cached());
    // The error's description follows the message.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& line) {
        // Matches the beginning of the line only, as the rest of the description comes from the
        // file system library.
        return line.rfind("trust.manifest.refresh.persist filesystem error", 0) == 0;
    }));
}

TEST_F(TrustManifestCoordinatorTest, StagingCopiesAreAcceptedOnlyUnderAnOverride)
{
    const std::string staging = manifestText([](json& m) {
        m["environment"] = "staging";
        m["catalog"]["release"] = "r000500";
    });
    http->answer = [&staging](const HTTPRequest&) { return okResponse(staging); };
    // The order matters: the override runs last, and the staging copy it caches is what the
    // relaunch below finds.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {TrustManifestEndpoint::production(), "unexpectedEnvironment"},
        {"https://127.0.0.1:8443/manifest.json", std::nullopt},
    };
    for (const auto& [endpoint, error] : cases) {
        std::filesystem::remove_all(root.path() / "VellorCatalog");
        auto coordinator = make(manifestText(), endpoint);
        EXPECT_EQ(coordinator->requiresProductionEnvironment(), endpoint == TrustManifestEndpoint::production());
        coordinator->activate();
        refreshNow(*coordinator);
        EXPECT_EQ(coordinator->snapshot().lastRefreshError, error) << endpoint;
        EXPECT_EQ(coordinator->snapshot().catalogChannel, error ? "production" : "staging") << endpoint;
    }
    // A cached staging copy still loads at activation.
    auto relaunched = make(manifestText());
    relaunched->activate();
    EXPECT_EQ(relaunched->snapshot().catalogChannel, "staging");
    EXPECT_TRUE(logged("trust.manifest.cached.loaded release=r000500"));
}

TEST_F(TrustManifestCoordinatorTest, ActivationPublishesWhatItFound)
{
    auto coordinator = make(std::nullopt);
    EXPECT_EQ(coordinator->snapshot().source, "unavailable");
    EXPECT_EQ(coordinator->snapshot().installedAppVersion, "2.0.0");
    EXPECT_EQ(coordinator->snapshot().links, TrustManifestSnapshot::empty().links);
    // Both files are unreadable as manifest data. Activation must carry on as if they weren't
    // there: default state, no cached copy and a log line for the rejected one.
    testing::writeFile(stateFile(), "{broken");
    testing::writeFile(cachedFile(), "[]");
    coordinator->activate();
    EXPECT_EQ(coordinator->snapshot().source, "unavailable");
    EXPECT_EQ(coordinator->state(), TrustManifestState{});
    EXPECT_TRUE(logged("trust.manifest.bundled.missing"));
    EXPECT_TRUE(logged("trust.manifest.cached.rejected"));

    // With no copy at all, any valid fetched copy is accepted.
    refreshNow(*coordinator);
    EXPECT_EQ(coordinator->snapshot().source, "remote");
    EXPECT_EQ(coordinator->snapshot().publishedAppVersion, "1.2.0");
    // The published version comes from the manifest and the installed one from the configuration,
    // so a fetch changes just the former.
    EXPECT_EQ(coordinator->snapshot().installedAppVersion, "2.0.0");
}

TEST_F(TrustManifestCoordinatorTest, InstalledCatalogReportsReachTheStateFile)
{
    auto coordinator = make();
    coordinator->activate();
    coordinator->noteDownloadPhase("downloading");
    EXPECT_EQ(TrustManifestState::decode(testing::readFile(stateFile())).downloadPhase, "downloading");
    // Taken after the phase report, so the comparison below covers the install report alone.
    const int publicationsBefore = publications;
    // One report fills both the selected and the local release, replaces the checksum, clears the
    // download phase and publishes exactly once.
    coordinator->noteInstalledCatalog("r000123", "abc");
    const auto state = TrustManifestState::decode(testing::readFile(stateFile()));
    EXPECT_EQ(state.selectedCatalogRelease, "r000123");
    EXPECT_EQ(state.localCatalogRelease, "r000123");
    EXPECT_EQ(state.expectedChecksum, "abc");
    EXPECT_FALSE(state.downloadPhase);
    EXPECT_EQ(publications, publicationsBefore + 1);
}

} // namespace
} // namespace tessavane
