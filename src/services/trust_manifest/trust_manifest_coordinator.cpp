/*
 * Chooses between a built-in and a cached trust manifest, fetches newer ones and hands the result
 * to an observer as a snapshot. activate loads the cached copy and the saved state; refresh then
 * fetches, and the answer passes through handleFetch and handleResult, which validate it, compare
 * it and store it. Each outcome changes the state, saves it and then publishes, in that order, so
 * the snapshot shows the new state. One refresh runs at a time and later requests are queued. The
 * members are used without a lock, so calls and the transport's completion have to arrive on one
 * thread.
 */
#include "services/trust_manifest/trust_manifest_coordinator.h"

#include "foundation/files/file_contents.h"
#include "foundation/files/trust_manifest_atomic_write.h"
#include "models/trust_manifest/manifest_url.h"
#include "models/trust_manifest/trust_manifest_rejection.h"
#include "models/trust_manifest/trust_manifest_validator.h"
#include "services/license/license_acceptance_store.h"
#include "services/trust_manifest/trust_manifest_endpoint.h"
#include "services/trust_manifest/trust_manifest_paths.h"
#include "services/trust_manifest/trust_manifest_selection.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessavane {
namespace {

// In seconds, one day; used when the manifest recommends no interval or a negative one.
constexpr std::int64_t defaultCheckInterval = 86400;

// Throws when decoding or validation fails, so a caller never receives a manifest that was only
// decoded.
TrustManifest decodeValidated(std::string_view bytes, bool requiresProductionEnvironment)
{
    TrustManifest manifest = TrustManifestValidator::decode(bytes);
    TrustManifestValidator::validate(manifest, requiresProductionEnvironment);
    return manifest;
}

} // namespace

// The production flag is computed from the member m_endpoint, because the configuration's string
// has been moved from by then. This needs m_endpoint to be declared before the flag, as members
// are initialised in the order of their declaration.
TrustManifestCoordinator::TrustManifestCoordinator(Configuration configuration)
    : m_storageRoot(std::move(configuration.storageRoot))
    , m_endpoint(std::move(configuration.endpoint))
    , m_transport(std::move(configuration.transport))
    , m_clock(std::move(configuration.clock))
    , m_requiresProductionEnvironment(m_endpoint == TrustManifestEndpoint::production())
    , m_snapshot(TrustManifestSnapshot::empty())
{
    // The installed version and build are kept only in the snapshot; publish carries them over
    // each time it builds a new one.
    m_snapshot.installedAppVersion = std::move(configuration.installedAppVersion);
    m_snapshot.installedAppBuild = std::move(configuration.installedAppBuild);
    if (configuration.bundledBytes) {
        try {
            // The built-in and the cached copy are validated without the demand for the production
            // environment; only fetched bytes can be held to it.
            m_bundled = decodeValidated(*configuration.bundledBytes, false);
        } catch (const std::exception&) {
            // Activation reports the missing built-in copy.
        }
    }
}

TrustManifestCoordinator::~TrustManifestCoordinator() = default;

std::unique_ptr<TrustManifestCoordinator> TrustManifestCoordinator::live(const std::filesystem::path& storageRoot,
                                                                         std::optional<std::string> bundledBytes,
                                                                         TrustManifestTransport transport)
{
    const ApplicationBundleInfo bundle = ApplicationBundleInfo::main();
    Configuration configuration;
    configuration.storageRoot = storageRoot;
    configuration.bundledBytes = std::move(bundledBytes);
    configuration.endpoint = TrustManifestEndpoint::resolvedForProcess();
    configuration.transport = std::move(transport);
    configuration.installedAppVersion = bundle.shortVersion.value_or("1.0.0");
    configuration.installedAppBuild = bundle.buildNumber.value_or("1");
    return std::make_unique<TrustManifestCoordinator>(std::move(configuration));
}

void TrustManifestCoordinator::activate()
{
    // Cleared first, so that a second activation does not keep a copy whose file has since gone or
    // become invalid.
    m_cached.reset();
    if (const auto bytes = readFileContents(TrustManifestPaths::cachedManifest(m_storageRoot))) {
        try {
            m_cached = decodeValidated(*bytes, false);
        } catch (const std::exception&) {
            m_log.error("trust.manifest.cached.rejected");
        }
    }
    // The state has to be loaded before publishing, since the snapshot takes its refresh times and
    // last error from it.
    loadState();
    publish(m_cached ? "cache" : "bundled");
    if (m_bundled) {
        m_log.info("trust.manifest.bundled.loaded release=" + m_bundled->catalog.release);
    } else {
        m_log.error("trust.manifest.bundled.missing");
    }
    if (m_cached) {
        m_log.info("trust.manifest.cached.loaded release=" + m_cached->catalog.release);
    }
}

void TrustManifestCoordinator::refresh(bool force, std::function<void()> done)
{
    // A plain request joins the running refresh and is told when that one ends. A forced request
    // wants a fetch of its own, so it waits in a separate queue.
    if (m_refreshRunning) {
        if (force) {
            m_forcedQueue.push_back(std::move(done));
        } else {
            m_waiting.push_back(std::move(done));
        }
        return;
    }
    startRefresh(force, std::move(done));
}

void TrustManifestCoordinator::startRefresh(bool force, std::function<void()> done)
{
    m_refreshRunning = true;
    m_waiting.push_back(std::move(done));
    performRefresh(force);
}

void TrustManifestCoordinator::finishRefresh()
{
    // Cleared before the callbacks run, so a callback may itself call refresh and start a new one.
    m_refreshRunning = false;
    const std::weak_ptr<int> alive = m_alive;
    // The list is moved out because a callback may add to m_waiting while the loop runs; what it
    // adds belongs to the next refresh.
    auto finished = std::move(m_waiting);
    m_waiting.clear();
    for (auto& callback : finished) {
        if (callback) {
            callback();
        }
        // A callback may destroy the coordinator. The list and the weak handle are locals and stay
        // usable, but no member may be touched after that.
        if (alive.expired()) {
            return;
        }
    }
    // Tested again because a callback may have started a refresh; the forced request then waits
    // for that one to end. Forced requests run one after another, so three of them queued during a
    // refresh lead to three more fetches.
    if (!m_refreshRunning && !m_forcedQueue.empty()) {
        auto next = std::move(m_forcedQueue.front());
        m_forcedQueue.pop_front();
        startRefresh(true, std::move(next));
    }
}

void TrustManifestCoordinator::performRefresh(bool force)
{
    // A deferred refresh still finishes in the normal way, so its callback runs at once.
    if (!force && shouldDeferNetworkRefresh()) {
        m_log.info("trust.manifest.refresh.deferred interval=" + std::to_string(recommendedCheckInterval()));
        finishRefresh();
        return;
    }
    // The attempt is saved before the fetch, so it is on record even if no answer ever comes.
    m_state.lastAttemptedRefresh = now();
    persistState();
    publish(m_snapshot.source);
    m_log.info("trust.manifest.refresh.started endpoint=" + m_endpoint);

    const std::weak_ptr<int> alive = m_alive;
    // The transport may answer after the coordinator is gone, so the weak handle is tested before
    // any member is used.
    auto completion = [this, alive](TrustManifestFetchOutcome outcome) {
        if (alive.expired()) {
            return;
        }
        handleFetch(std::move(outcome));
        finishRefresh();
    };
    // A fetch that throws is handled like one that answered with an error; otherwise the refresh
    // would count as running for good and its callbacks would never be called. A transport must
    // either throw or call the completion, not both.
    try {
        m_transport.fetch(m_endpoint, std::move(completion));
    } catch (...) {
        TrustManifestFetchOutcome outcome;
        outcome.error = std::current_exception();
        handleFetch(std::move(outcome));
        finishRefresh();
    }
}

void TrustManifestCoordinator::handleFetch(TrustManifestFetchOutcome outcome)
{
    if (outcome.error || !outcome.result) {
        // The stored error is thrown again so that its type can select the handler: transport
        // errors are reported mildly, all others go to failPersistence.
        try {
            if (outcome.error) {
                std::rethrow_exception(outcome.error);
            }
            throw std::runtime_error("the fetch returned no result");
        } catch (const TrustManifestTransportError& error) {
            failTransport(error.what());
        } catch (const std::exception& error) {
            failPersistence(error);
        } catch (...) {
            failPersistence(std::runtime_error("unknown error"));
        }
        return;
    }
    handleResult(*outcome.result);
}

void TrustManifestCoordinator::handleResult(const TrustManifestFetchResult& result)
{
    const auto finalURL = result.finalURL ? ManifestURL::parse(*result.finalURL) : std::nullopt;
    // The final address is judged before status and body; a missing, unparsable or non-HTTPS one
    // ends the refresh here.
    if (!finalURL || !finalURL->isHTTPS()) {
        reject("final URL was not HTTPS");
        return;
    }
    // Only 200 to 299 pass, so a 304 is a rejection too.
    if (result.statusCode < 200 || result.statusCode > 299) {
        reject("HTTP " + std::to_string(result.statusCode));
        return;
    }
    TrustManifest fetched;
    try {
        fetched = decodeValidated(result.body, m_requiresProductionEnvironment);
    } catch (const TrustManifestRejection& rejection) {
        reject(rejection.text());
        return;
    } catch (const std::exception& error) {
        failPersistence(error);
        return;
    }

    // The cached copy is the measure if there is one, else the built-in copy. With neither, any
    // valid manifest is accepted.
    const std::optional<TrustManifest>& baseline = m_cached ? m_cached : m_bundled;
    if (baseline && !TrustManifestSelection::replaces(fetched, *baseline)) {
        // A manifest that is not taken over still counts as a successful fetch: it clears the last
        // error and restarts the check interval.
        markSuccessfulFetch();
        persistState();
        publish(m_snapshot.source);
        m_log.info("trust.manifest.refresh.ignored.not-accepted release=" + fetched.catalog.release);
        return;
    }
    // Reached only if the selection lets an equal manifest through. The cached copy already has
    // this content, so nothing is written.
    if (m_cached && *m_cached == fetched) {
        markSuccessfulFetch();
        persistState();
        publish("cache");
        m_log.info("trust.manifest.refresh.unchanged release=" + fetched.catalog.release);
        return;
    }
    try {
        // The file is written before anything in memory changes. If that fails, the old cached
        // copy stays in use and memory does not run ahead of the disk.
        TrustManifestAtomicWrite::write(result.body, TrustManifestPaths::cachedManifest(m_storageRoot));
    } catch (const std::exception& error) {
        failPersistence(error);
        return;
    }
    m_state.cachedGeneratedAt = fetched.generatedAt.value_or("");
    m_state.cachedCatalogRelease = fetched.catalog.release;
    m_state.expectedChecksum = fetched.catalog.sha256;
    // Copied because the manifest is moved away on the next line and the log entry still needs its
    // release.
    const std::string release = fetched.catalog.release;
    m_cached = std::move(fetched);
    markSuccessfulFetch();
    persistState();
    publish("remote");
    m_log.info("trust.manifest.refresh.accepted release=" + release);
}

void TrustManifestCoordinator::markSuccessfulFetch()
{
    // Forgets the last reported failure, so the next one is logged at the default level again.
    m_reportedTransportFailure.reset();
    m_state.lastSuccessfulRefresh = now();
    m_state.lastRefreshError.reset();
}

// The manifest in use and the time of the last success stay as they are; only the error text
// changes.
void TrustManifestCoordinator::reject(const std::string& detail)
{
    m_state.lastRefreshError = detail;
    persistState();
    publish(m_snapshot.source);
    m_log.error("trust.manifest.refresh.rejected " + detail);
}

void TrustManifestCoordinator::failTransport(const std::string& name)
{
    m_state.lastRefreshError = name;
    persistState();
    publish(m_snapshot.source);
    // An unreachable release host is expected (offline, no release service): not an error, and said once at the
    // default level, its repeats at the info level only.
    const std::string line = "trust.manifest.refresh.transport " + name;
    // Compares with the last name reported: three equal failures in a row give one notice and two
    // info lines, while a different name is a notice again.
    if (m_reportedTransportFailure == name) {
        m_log.info(line);
    } else {
        m_log.notice(line);
        m_reportedTransportFailure = name;
    }
}

void TrustManifestCoordinator::failPersistence(const std::exception& error)
{
    m_state.lastRefreshError = "write-failed";
    persistState();
    publish(m_snapshot.source);
    m_log.error("trust.manifest.refresh.persist", error);
}

bool TrustManifestCoordinator::shouldDeferNetworkRefresh() const
{
    // A manifest with a registration URL is never deferred, whatever the interval says.
    if (m_snapshot.effective && TrustManifestSelection::registrationURL(*m_snapshot.effective)) {
        return false;
    }
    if (!m_state.lastSuccessfulRefresh) {
        return false;
    }
    const std::int64_t interval = recommendedCheckInterval();
    // An interval of 0 turns deferring off, so each request goes to the network.
    if (interval < 1) {
        return false;
    }
    // The difference is counted in nanoseconds. One hour is 3,600,000,000,000 of them and becomes
    // 3600 seconds; below an interval of 86400 that means the refresh is deferred.
    const double elapsedSeconds = static_cast<double>((now() - *m_state.lastSuccessfulRefresh).count()) / 1e9;
    return elapsedSeconds < static_cast<double>(interval);
}

std::int64_t TrustManifestCoordinator::recommendedCheckInterval() const
{
    const auto& effective = m_snapshot.effective;
    if (effective && effective->cache && effective->cache->recommendedCheckIntervalSeconds &&
        *effective->cache->recommendedCheckIntervalSeconds >= 0) {
        return *effective->cache->recommendedCheckIntervalSeconds;
    }
    return defaultCheckInterval;
}

// Either argument may be none, which clears the fields it feeds. The download phase is cleared as
// well.
void TrustManifestCoordinator::noteInstalledCatalog(const std::optional<std::string>& release,
                                                    const std::optional<std::string>& checksum)
{
    m_state.selectedCatalogRelease = release;
    m_state.localCatalogRelease = release;
    m_state.expectedChecksum = checksum;
    m_state.downloadPhase.reset();
    persistState();
    publish(m_snapshot.source);
}

void TrustManifestCoordinator::noteDownloadPhase(const std::string& phase)
{
    // Saved but not published, since the snapshot carries no download phase.
    m_state.downloadPhase = phase;
    persistState();
}

void TrustManifestCoordinator::persistState()
{
    // The details of the built-in copy are entered again before each write, so the state file
    // describes the copy this run was started with.
    if (m_bundled) {
        m_state.bundledGeneratedAt = m_bundled->generatedAt.value_or("");
        m_state.bundledCatalogRelease = m_bundled->catalog.release;
    }
    try {
        TrustManifestAtomicWrite::write(m_state.encode(), TrustManifestPaths::stateFile(m_storageRoot));
    } catch (const std::exception&) {
        // The state stays as changed in memory; the next write tries again.
    }
}

void TrustManifestCoordinator::loadState()
{
    const auto bytes = readFileContents(TrustManifestPaths::stateFile(m_storageRoot));
    // Without a state file the coordinator starts from a default state.
    m_state = bytes ? TrustManifestState::decode(*bytes) : TrustManifestState{};
}

std::optional<TrustManifest> TrustManifestCoordinator::effectiveManifest() const
{
    if (!m_bundled) {
        return m_cached;
    }
    if (!m_cached) {
        return m_bundled;
    }
    // A cached copy is used only if it would replace the built-in one, so an outdated cache file
    // does not hide the copy shipped with the application.
    return TrustManifestSelection::replaces(*m_cached, *m_bundled) ? m_cached : m_bundled;
}

void TrustManifestCoordinator::publish(const std::string& source)
{
    // Built from scratch, so without an effective manifest the published fields keep their
    // defaults and show nothing from an earlier one.
    TrustManifestSnapshot next;
    next.effective = effectiveManifest();
    next.links = TrustPublicLinks::resolve(next.effective, m_bundled);
    next.installedAppVersion = m_snapshot.installedAppVersion;
    next.installedAppBuild = m_snapshot.installedAppBuild;
    if (next.effective) {
        const TrustManifest& manifest = *next.effective;
        next.publishedAppVersion = manifest.application.version;
        next.publishedAppBuild = manifest.application.build;
        next.publishedCatalogRelease = manifest.catalog.release;
        next.publishedCatalogSchema = manifest.catalog.schemaVersion;
        next.catalogChannel = manifest.environment;
        next.catalogPublishedAt = manifest.catalog.publishedAt;
    }
    next.lastSuccessfulRefresh = m_state.lastSuccessfulRefresh;
    next.lastAttemptedRefresh = m_state.lastAttemptedRefresh;
    next.lastRefreshError = m_state.lastRefreshError;
    // The argument often refers to m_snapshot.source itself, so it has to be read before the
    // snapshot is replaced below.
    next.source = next.effective ? source : "unavailable";
    m_snapshot = std::move(next);
    // Called last, so the observer sees a finished snapshot that is already stored.
    if (m_observer) {
        m_observer(m_snapshot);
    }
}

Timestamp TrustManifestCoordinator::now() const
{
    // A configured clock takes precedence over the system's, and every refresh time and interval
    // check goes through here.
    return m_clock ? m_clock() : Timestamp(std::chrono::system_clock::now());
}

} // namespace tessavane
