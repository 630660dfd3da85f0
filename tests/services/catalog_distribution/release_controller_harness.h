/*
 * Lets tests drive the catalog release controller without a network, a real install or a second
 * thread. A test sets plain values on the fake database, gives the fake installer a script, and
 * hands the controller the dispatch and post functions of a hand-run queue. Nothing queued runs
 * until the test calls runAll, which makes the order of progress values and completions
 * repeatable. Helpers build a manifest document for a given release and an activated manifest
 * coordinator that is offline unless a transport is supplied.
 */
#pragma once

#include "models/trust_manifest/trust_manifest_fixture.h"
#include "services/catalog_distribution/catalog_release_controller.h"
#include "services/catalog_distribution/catalog_release_database.h"
#include "services/catalog_distribution/catalog_release_installing.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"
#include "services/trust_manifest/trust_manifest_endpoint.h"
#include "support/test_environment.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tessavane {

// Phases in failure messages by case name and payload.
inline void PrintTo(const CatalogReleasePhase& phase, std::ostream* stream)
{
    *stream << phase.caseName();
    // Each part is printed only when the phase carries it, so an empty optional is not
    // dereferenced. GoogleTest finds this function by argument-dependent lookup, so it has to stay
    // in the namespace of the phase.
    if (phase.offer()) {
        *stream << " offer=" << phase.offer()->release;
    }
    if (!phase.installed().empty()) {
        *stream << " installed=" << phase.installed();
    }
    if (phase.failure()) {
        *stream << " failure=" << phase.failure()->text();
    }
    // An unknown total is printed as a dash: 10 bytes received without a total give 10/-, and with
    // a total of 50 they give 10/50.
    if (phase.kind() == CatalogReleasePhase::Kind::downloading) {
        *stream << " " << phase.received() << "/" << (phase.total() ? std::to_string(*phase.total()) : "-");
    }
}

namespace testing {

// The main-database reads as plain values.
class FakeReleaseDatabase final : public CatalogReleaseDatabase {
public:
    std::int64_t officialCardCount() override { return cards; }
    InstalledCatalogIdentity installedCatalogIdentity() override { return identity; }
    std::optional<InstalledCatalogIdentity> currentCatalogFileIdentity() override { return fileIdentity; }
    std::string integrityCheck() override
    {
        // Counted so that a test can tell whether the check ran at all, apart from what it
        // answered.
        ++integrityChecks;
        return integrity;
    }

    std::int64_t cards = 0;
    InstalledCatalogIdentity identity;
    std::optional<InstalledCatalogIdentity> fileIdentity;
    std::string integrity = "ok";
    int integrityChecks = 0;
};

// Runs the test's script as the install, and finishes the pipes as the real one does.
class FakeReleaseInstaller final : public CatalogReleaseInstalling {
public:
    using Script = std::function<void(const CatalogReleaseOffer&, ProgressPipe&, StagePipe&, const CancellationToken&)>;

    void install(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                 const CancellationToken& cancellation) override
    {
        // Counted before the script runs, so an install that throws is included. Without a script
        // the install succeeds at once.
        ++installs;
        try {
            if (script) {
                script(offer, progress, stages, cancellation);
            }
        } catch (...) {
            // Both pipes are finished before the exception goes on, so a failed install ends its
            // progress and stage streams just as a successful one does.
            progress.finish();
            stages.finish();
            throw;
        }
        progress.finish();
        stages.finish();
    }
    void discardIncompleteStaging() override { ++discards; }
    void cancelDownload() override { ++cancels; }

    Script script;
    int installs = 0;
    int discards = 0;
    int cancels = 0;
};

// The main thread's queue, run by hand: dispatched work runs when its turn comes and queues its completion, so
// values posted during the work arrive before it, as on the real main thread.
class ManualMainQueue {
public:
    CatalogReleaseController::Dispatch dispatch()
    {
        // The returned functions keep a pointer to this queue, so the queue must outlive whatever
        // holds them.
        return [this](std::function<void()> work, std::function<void()> completion) {
            m_queue.push_back([this, work = std::move(work), completion = std::move(completion)] {
                work();
                // Queued only after the work has run. If the work posts A and B, the queue holds
                // A, B and then the completion. If the work throws, the completion is not queued
                // and the exception leaves runAll.
                m_queue.push_back(completion);
            });
        };
    }
    CatalogReleaseController::Post post()
    {
        return [this](std::function<void()> function) { m_queue.push_back(std::move(function)); };
    }
    void runAll()
    {
        while (!m_queue.empty()) {
            // The entry is taken off the queue before it runs, because running it may append more
            // entries. The loop goes on until those have run too.
            auto next = std::move(m_queue.front());
            m_queue.pop_front();
            next();
        }
    }

private:
    std::deque<std::function<void()>> m_queue;
};

// A manifest document offering `release` of schema `schema` to applications from `minimum` on.
inline std::string releaseManifest(const std::string& release, std::int64_t schema = 1,
                                   const std::string& minimum = "1.0.0")
{
    // Starts from the valid fixture and replaces only the fields a release test varies, so the
    // rest of the document stays well formed. The download name follows the release: r2 gives
    // r2.zip.
    nlohmann::json document = validManifestJSON();
    document["catalog"]["release"] = release;
    document["catalog"]["schemaVersion"] = schema;
    document["catalog"]["downloadUrl"] = "https://example.test/" + release + ".zip";
    document["catalog"]["sizeBytes"] = 5000;
    document["catalog"]["compatibility"]["minimumApplicationVersion"] = minimum;
    return document.dump();
}

// Builds a coordinator over the given storage folder and activates it before returning, so callers
// get one that is ready for use. Passing no bundled bytes gives a coordinator without a bundled
// manifest.
inline std::unique_ptr<TrustManifestCoordinator> makeManifests(const std::filesystem::path& root,
                                                               std::optional<std::string> bundled,
                                                               TrustManifestTransport transport = {})
{
    TrustManifestCoordinator::Configuration configuration;
    configuration.storageRoot = root;
    configuration.bundledBytes = std::move(bundled);
    configuration.endpoint = TrustManifestEndpoint::production();
    if (!transport.fetch) {
        // The default transport completes inside the call itself with an offline error, so a test
        // that passes no transport has no request left pending.
        transport.fetch = [](const std::string&, TrustManifestTransport::Completion completion) {
            completion({std::nullopt, std::make_exception_ptr(
                                          TrustManifestTransportError(TrustManifestTransportError::Kind::offline))});
        };
    }
    configuration.transport = std::move(transport);
    auto coordinator = std::make_unique<TrustManifestCoordinator>(std::move(configuration));
    coordinator->activate();
    return coordinator;
}

} // namespace testing
} // namespace tessavane
