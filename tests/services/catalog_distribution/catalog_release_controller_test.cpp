/*
 * Puts a catalog release controller through evaluations, downloads and channel installs, with
 * fakes in place of the database and the installer. A test sets up the fake database, builds a
 * controller, evaluates it and may then start a transfer. The work the controller hands off waits
 * in a manual queue until the test drains it, so a test can look at the state between a request
 * and its effect. Results are read from the controller's phase, the captured log, the notices and
 * the manifest coordinator's state.
 */
#include "services/catalog_distribution/release_controller_harness.h"
#include "services/notices/app_notice_center.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using testing::FakeReleaseDatabase;
using testing::FakeReleaseInstaller;
using FailureKind = CatalogReleaseFailure::Kind;

// Goes through the same manifest parser whose result the expected phases carry, so an expected
// phase can be compared with the controller's, offer included. Malformed JSON throws here and ends
// the test.
CatalogReleaseOffer offerOf(const std::string& manifest)
{
    return CatalogReleaseOffer::fromManifest(TrustManifest::fromJSON(nlohmann::json::parse(manifest)));
}

InstalledCatalogIdentity identity(std::int64_t schema, std::string release)
{
    return {schema, std::move(release)};
}

// The fakes, the notices and the queue last for the whole test, while build() replaces the
// manifest folder, the coordinator and the controller. State set on the fake database therefore
// carries over from one build to the next unless a test sets it again.
class CatalogReleaseControllerTest : public ::testing::Test {
protected:
    // Without `bundled` there is no manifest to offer a release. `refreshError` makes a forced
    // refresh fail before the controller exists: "timeout" gives the timeout kind, any other text
    // the network kind.
    void build(std::optional<std::string> bundled, std::optional<std::string> refreshError = std::nullopt)
    {
        TrustManifestTransport transport;
        if (refreshError) {
            const auto kind = *refreshError == "timeout" ? TrustManifestTransportError::Kind::timeout
                                                         : TrustManifestTransportError::Kind::network;
            // Completes before fetch returns, with an error and no response. The kind is captured
            // by value because the transport outlives this block.
            transport.fetch = [kind](const std::string&, TrustManifestTransport::Completion completion) {
                completion({std::nullopt, std::make_exception_ptr(TrustManifestTransportError(kind))});
            };
        }
        // A folder of its own each time, so no refresh state carries over.
        manifestRoot = std::make_unique<testing::TemporaryDirectory>();
        manifests = testing::makeManifests(manifestRoot->path(), std::move(bundled), transport);
        if (refreshError) {
            manifests->refresh(true);
        }
        CatalogReleaseController::Configuration configuration;
        configuration.database = database;
        configuration.manifests = manifests.get();
        configuration.installer = installer;
        // Decides which offers this application may install: a manifest asking for at least 9.0.0
        // ends in appUpdateRequired, since 1.4.0 is lower.
        configuration.applicationVersion = "1.4.0";
        // Both hooks lead to the one manual queue, so background work and what is posted back run
        // in the test's own thread, when runAll() is called.
        configuration.dispatch = queue.dispatch();
        configuration.post = queue.post();
        controller = std::make_unique<CatalogReleaseController>(std::move(configuration));
        controller->setNotices(notices);
        // Attached after construction, so the initial phase is not recorded. The observer stores
        // the phase at the time of each call, which can put the same phase in the list several
        // times in a row.
        controller->setObserver([this] { phases.push_back(controller->phase()); });
    }

    // Requests an evaluation and drains the queue, then proves through the completion that it
    // ended. The completion refers to a local, so it has to run before this returns. A failed
    // assertion leaves only this helper; the calling test goes on.
    void evaluate()
    {
        bool done = false;
        controller->evaluate([&done] { done = true; });
        queue.runAll();
        ASSERT_TRUE(done);
    }

    // An installed catalog r202401 with an offer of r202405.
    void buildWithUpdate()
    {
        database->cards = 10;
        database->identity = identity(1, "r202401");
        build(testing::releaseManifest("r202405"));
        evaluate();
        // The download tests depend on this phase, because it is the one that carries an offer to
        // start from.
        ASSERT_EQ(controller->phase().kind(), CatalogReleasePhase::Kind::updateAvailable);
    }

    testing::TemporaryDirectory root;
    // Shared with the controller, so a test or an installer script can change what the next
    // evaluation reads without building again.
    std::shared_ptr<FakeReleaseDatabase> database = std::make_shared<FakeReleaseDatabase>();
    std::shared_ptr<FakeReleaseInstaller> installer = std::make_shared<FakeReleaseInstaller>();
    // Takes its folder from `root`, which must stay declared above it: members are initialised in
    // the order of declaration.
    std::shared_ptr<AppNoticeCenter> notices = std::make_shared<AppNoticeCenter>(root.path());
    testing::ManualMainQueue queue;
    std::unique_ptr<testing::TemporaryDirectory> manifestRoot;
    // The controller gets this as a plain pointer. It is declared before the controller so that at
    // teardown the controller goes first.
    std::unique_ptr<TrustManifestCoordinator> manifests;
    std::unique_ptr<CatalogReleaseController> controller;
    // Phases in the order the observer saw them. Tests clear the list before the part they want to
    // judge.
    std::vector<CatalogReleasePhase> phases;
    testing::CapturedLog log;
};

// Runs one evaluation per row and compares the phase with its payload as well as the complete log,
// so a surplus line fails a case just as a missing one does.
TEST_F(CatalogReleaseControllerTest, EvaluationDecidesThePhaseAndLogsIt)
{
    const std::string r202405 = testing::releaseManifest("r202405");
    const CatalogReleaseOffer offer = offerOf(r202405);
    // `identity` is what the main database reports, `fileIdentity` what the catalog file in the
    // current slot reports. An `integrity` other than "ok" stands for a damaged database. No
    // `logLine` means that the evaluation must log nothing.
    struct Case {
        const char* name;
        std::optional<std::string> manifest;
        std::int64_t cards;
        InstalledCatalogIdentity identity;
        std::optional<InstalledCatalogIdentity> fileIdentity;
        std::string integrity;
        std::optional<std::string> refreshError;
        CatalogReleasePhase expected;
        std::optional<std::string> logLine;
    };
    // Releases are compared in order, not only for equality: with r202405 on offer, r202401 gets
    // an update, while r202405 and r202406 both count as current, so a newer catalog is not
    // replaced by an older one. Some findings come before that comparison: a damaged database is
    // invalid even when its release equals the offer, and an installed schema 2 is rejected
    // although r202401 is older. Without a manifest, rows and identity decide between offline,
    // invalid and current.
    const Case cases[] = {
        {"no manifest, no rows",
         std::nullopt,
         0,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::offline(),
         "trust.catalog.missing.offline"},
        {"no manifest, rows without identity",
         std::nullopt,
         5,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::invalid(),
         "trust.catalog.invalid"},
        {"no manifest, installed", std::nullopt, 5, identity(1, "r202401"), std::nullopt, "ok", std::nullopt,
         CatalogReleasePhase::current("r202401"), "trust.catalog.current release=r202401"},
        {"older installed", r202405, 5, identity(1, "r202401"), std::nullopt, "ok", std::nullopt,
         CatalogReleasePhase::updateAvailable("r202401", offer),
         "trust.catalog.update.available installed=r202401 remote=r202405"},
        {"same installed", r202405, 5, identity(1, "r202405"), std::nullopt, "ok", std::nullopt,
         CatalogReleasePhase::current("r202405"), "trust.catalog.current release=r202405"},
        {"newer installed", r202405, 5, identity(1, "r202406"), std::nullopt, "ok", std::nullopt,
         CatalogReleasePhase::current("r202406"), "trust.catalog.current release=r202406"},
        {"installed schema 2", r202405, 5, identity(2, "r202401"), std::nullopt, "ok", std::nullopt,
         CatalogReleasePhase::incompatibleSchema(2, offer), "trust.catalog.schema.rejected schema=2"},
        {"release only in the current slot",
         r202405,
         5,
         {},
         identity(1, "r202405"),
         "ok",
         std::nullopt,
         CatalogReleasePhase::current("r202405"),
         "trust.catalog.current release=r202405"},
        {"rows without any release",
         r202405,
         5,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::installedUnversioned(),
         std::nullopt},
        {"fresh, refresh timed out",
         r202405,
         0,
         {},
         std::nullopt,
         "ok",
         "timeout",
         CatalogReleasePhase::offline(offer),
         "trust.catalog.missing.offline"},
        {"fresh",
         r202405,
         0,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::notInstalled(offer),
         "trust.catalog.missing release=r202405"},
        {"damaged database", r202405, 5, identity(1, "r202405"), std::nullopt, "*** page 3 corrupt", std::nullopt,
         CatalogReleasePhase::invalid(), "trust.catalog.invalid"},
        {"offer of schema 2",
         testing::releaseManifest("r202405", 2),
         0,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::incompatibleSchema(2, offerOf(testing::releaseManifest("r202405", 2))),
         "trust.catalog.schema.rejected schema=2"},
        {"offer for a later application",
         testing::releaseManifest("r202405", 1, "9.0.0"),
         0,
         {},
         std::nullopt,
         "ok",
         std::nullopt,
         CatalogReleasePhase::appUpdateRequired(offerOf(testing::releaseManifest("r202405", 1, "9.0.0"))),
         "trust.catalog.app.required minimum=9.0.0"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // All four database values are set for each case because the fake is shared; a value left
        // out would leak in from the row before.
        database->cards = testCase.cards;
        database->identity = testCase.identity;
        database->fileIdentity = testCase.fileIdentity;
        database->integrity = testCase.integrity;
        build(testCase.manifest, testCase.refreshError);
        // Cleared after build(), so that lines logged during the refresh do not count towards the
        // evaluation.
        log.records.clear();

        evaluate();

        EXPECT_EQ(controller->phase(), testCase.expected) << controller->phase().caseName();
        std::vector<std::string> expectedLog;
        if (testCase.logLine) {
            expectedLog.push_back(*testCase.logLine);
        }
        EXPECT_EQ(log.messages(), expectedLog);
    }
}

// The fake database keeps its initial state here, which stands for an empty catalog. With no rows
// there is nothing to check, and the summary confirms that the evaluation saw it that way.
TEST_F(CatalogReleaseControllerTest, FreshInstallationSkipsTheIntegrityCheck)
{
    build(testing::releaseManifest("r202405"));
    evaluate();
    EXPECT_EQ(database->integrityChecks, 0);
    EXPECT_EQ(controller->installedCatalogSummary(), "Not installed");
}

// An available update raises a notice and the installed update takes it away again. Both
// evaluations use the same controller, which shows that it reads the installed identity afresh.
TEST_F(CatalogReleaseControllerTest, NoticesFollowThePhase)
{
    database->cards = 10;
    database->identity = identity(1, "r000122");
    // The fixture's manifest offers r000123 with schema 3; make it installable.
    nlohmann::json document = testing::validManifestJSON();
    document["catalog"]["schemaVersion"] = 1;
    build(document.dump());
    evaluate();

    ASSERT_EQ(notices->notices().size(), 1u);
    // The offered release is part of the key: r000123 gives catalog.update.r000123, so a later
    // release would get a key of its own.
    EXPECT_EQ(notices->notices()[0].deduplicationKey, "catalog.update.r000123");
    EXPECT_EQ(notices->notices()[0].metadata, (std::map<std::string, std::string>{{"release", "r000123"}}));
    EXPECT_TRUE(notices->notices()[0].offersDirectDownload);

    database->identity = identity(1, "r000123");
    evaluate();
    EXPECT_EQ(controller->phase(), CatalogReleasePhase::current("r000123"));
    EXPECT_TRUE(notices->notices().empty());
}

// The script plays the part of a whole install: it reports progress, names the stages and finally
// changes the database, as the controller expects to find it afterwards.
TEST_F(CatalogReleaseControllerTest, SuccessfulDownloadShowsProgressStagesAndEndsCurrent)
{
    buildWithUpdate();
    installer->script = [this](const CatalogReleaseOffer&, ProgressPipe& progress, StagePipe& stages,
                               const CancellationToken&) {
        // A progress value without a total keeps the 5000 shown at the start, giving
        // downloading(1000, 5000). The next one brings its own total and gives downloading(2000,
        // 8000).
        progress.send({1000, std::nullopt});
        progress.send({2000, 8000});
        stages.send("verifying");
        // Late progress no longer moves the phase.
        progress.send({3000, 8000});
        stages.send("preparing");
        stages.send("installing");
        // Has to happen before the script returns, because the controller inspects the database
        // after the install before it reports the release as current.
        database->identity = identity(1, "r202405");
    };
    phases.clear();

    controller->startDownload();
    // The flag is set by startDownload() itself, before any queued work has run, so callers can
    // rely on it at once.
    EXPECT_TRUE(controller->isDownloadRunning());
    queue.runAll();

    const std::vector<CatalogReleasePhase> expected = {
        CatalogReleasePhase::downloading(0, 5000),
        CatalogReleasePhase::downloading(1000, 5000),
        CatalogReleasePhase::downloading(2000, 8000),
        CatalogReleasePhase::verifying(),
        CatalogReleasePhase::preparing(),
        CatalogReleasePhase::installing(),
        CatalogReleasePhase::finishing(),
        CatalogReleasePhase::current("r202405"),
    };
    // Drops only repeats that follow each other. A phase that came back later, such as downloading
    // after verifying, would still show up and fail the comparison.
    std::vector<CatalogReleasePhase> distinct;
    for (const auto& phase : phases) {
        if (distinct.empty() || distinct.back() != phase) {
            distinct.push_back(phase);
        }
    }
    EXPECT_EQ(distinct, expected);
    EXPECT_FALSE(controller->isDownloadRunning());
    EXPECT_EQ(controller->installedRelease(), "r202405");
    EXPECT_EQ(controller->installedCatalogSummary(), "r202405");
    EXPECT_EQ(manifests->state().localCatalogRelease, "r202405");
    // A completed install clears the recorded download phase. After a failure it stays at the last
    // step reached, as the failure tests check.
    EXPECT_EQ(manifests->state().downloadPhase, std::nullopt);
    EXPECT_TRUE(notices->notices().empty());
}

// The end phase depends on the kind of failure and, for offline, on whether a catalog is
// installed: without one the phase is offline, with one it is failed and carries the failure.
TEST_F(CatalogReleaseControllerTest, EachFailureEndsInItsPhase)
{
    struct Case {
        // Throws from inside the install, as the controller learns of a failure through an
        // exception.
        std::function<void()> fail;
        bool installed;
        CatalogReleasePhase::Kind expected;
        std::optional<CatalogReleaseFailure> failure;
        // Left empty, the log is not looked at, unlike in the evaluation table, where an empty
        // value demands silence.
        std::optional<std::string> logLine;
    };
    // An exception that is not a CatalogReleaseFailure is also turned into a phase: the
    // runtime_error in the last row ends as failed with the filesystem kind.
    const Case cases[] = {
        {[] { throw CatalogReleaseFailure(FailureKind::offline); }, false, CatalogReleasePhase::Kind::offline,
         std::nullopt, "trust.catalog.update.aborted offline"},
        {[] { throw CatalogReleaseFailure(FailureKind::offline); }, true, CatalogReleasePhase::Kind::failed,
         CatalogReleaseFailure(FailureKind::offline), "trust.catalog.update.aborted offline"},
        {[] { throw CatalogReleaseFailure::http(404); }, true, CatalogReleasePhase::Kind::failed,
         CatalogReleaseFailure::http(404), "trust.catalog.update.aborted http(404)"},
        {[] { throw CatalogReleaseFailure(FailureKind::checksumMismatch); }, true,
         CatalogReleasePhase::Kind::integrityFailed, std::nullopt, "trust.catalog.update.aborted checksumMismatch"},
        {[] { throw CatalogReleaseFailure(FailureKind::unsupportedSchema); }, true,
         CatalogReleasePhase::Kind::incompatibleSchema, std::nullopt, "trust.catalog.update.aborted unsupportedSchema"},
        {[] { throw std::runtime_error("disk gone"); }, true, CatalogReleasePhase::Kind::failed,
         CatalogReleaseFailure(FailureKind::filesystem), std::nullopt},
    };
    for (const Case& testCase : cases) {
        database->cards = testCase.installed ? 10 : 0;
        database->identity = testCase.installed ? identity(1, "r202401") : InstalledCatalogIdentity{};
        build(testing::releaseManifest("r202405"));
        evaluate();
        // Copied before the download starts, since the phase it comes from is about to change.
        // Both starting points, nothing installed and update available, carry an offer.
        const CatalogReleaseOffer offer = *controller->phase().offer();
        installer->script = [&testCase](const CatalogReleaseOffer&, ProgressPipe&, StagePipe&,
                                        const CancellationToken&) { testCase.fail(); };
        log.records.clear();

        controller->startDownload();
        queue.runAll();

        const CatalogReleasePhase& phase = controller->phase();
        EXPECT_EQ(phase.kind(), testCase.expected) << phase.caseName();
        EXPECT_EQ(phase.failure(), testCase.failure) << phase.caseName();
        // The offer survives the failure in all these phases, so it is still known which release
        // the attempt was for.
        EXPECT_EQ(phase.offer(), offer);
        if (testCase.logLine) {
            EXPECT_EQ(log.messages(), std::vector<std::string>{*testCase.logLine});
        }
        EXPECT_FALSE(controller->isDownloadRunning());
        // The scripts throw before they name a stage, so the recorded phase is still the first
        // one.
        EXPECT_EQ(manifests->state().downloadPhase, "downloading");
    }
}

// The installer returns normally, yet that alone does not count as success. Identity and integrity
// are as wanted, but with 0 cards the readiness check fails.
TEST_F(CatalogReleaseControllerTest, AnInstallThatIsNotReadyFailsAsAnInvalidDatabase)
{
    buildWithUpdate();
    installer->script = [this](const CatalogReleaseOffer&, ProgressPipe&, StagePipe&, const CancellationToken&) {
        database->cards = 0;
        database->identity = identity(1, "r202405");
    };
    log.records.clear();

    controller->startDownload();
    queue.runAll();

    EXPECT_EQ(log.messages(),
              std::vector<std::string>{
                  "trust.catalog.readiness.failed release=r202405 cards=0 identity=r202405 integrity=ok"});
    EXPECT_EQ(controller->phase().kind(), CatalogReleasePhase::Kind::failed);
    EXPECT_EQ(controller->phase().failure(), CatalogReleaseFailure(FailureKind::invalidDatabase));
    // The attempt got past the installer, so the recorded step is finishing rather than
    // downloading.
    EXPECT_EQ(manifests->state().downloadPhase, "finishing");
    // A single notice remains: the one for the failure has taken the place of the one for the
    // update.
    ASSERT_EQ(notices->notices().size(), 1u);
    EXPECT_EQ(notices->notices()[0].deduplicationKey, "catalog.failed");
}

// Cancels from within the running install. The result is not a failed phase but a new evaluation,
// which finds the same update again.
TEST_F(CatalogReleaseControllerTest, CancellingDuringTheTransferEvaluatesAfresh)
{
    buildWithUpdate();
    installer->script = [this](const CatalogReleaseOffer&, ProgressPipe& progress, StagePipe&,
                               const CancellationToken& cancellation) {
        progress.send({100, 5000});
        controller->cancelDownload();
        // A progress value after the cancellation does not move the phase.
        progress.send({200, 5000});
        // The script has to end by throwing, because returning normally would tell the controller
        // that the install had succeeded.
        if (cancellation.isCancelled()) {
            throw CatalogReleaseFailure(FailureKind::cancelled);
        }
    };
    log.records.clear();
    phases.clear();

    controller->startDownload();
    queue.runAll();

    EXPECT_EQ(installer->cancels, 1);
    // A cancelled run logs no reason after "aborted", whereas the failures above append their
    // kind. The second line comes from the evaluation that follows.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"trust.catalog.update.aborted",
                                                        "trust.catalog.update.available installed=r202401 "
                                                        "remote=r202405"}));
    // Passing through checking shows that the phase was worked out again and not merely put back.
    EXPECT_NE(std::find(phases.begin(), phases.end(), CatalogReleasePhase::checking()), phases.end());
    EXPECT_EQ(std::find(phases.begin(), phases.end(), CatalogReleasePhase::downloading(200, 5000)), phases.end());
    EXPECT_EQ(controller->phase().kind(), CatalogReleasePhase::Kind::updateAvailable);
    EXPECT_FALSE(controller->isDownloadRunning());
}

// Three things keep a download from starting: a delivery that forbids it, a download already
// running, and a phase with nothing to fetch. The install count adds up over the whole test, so it
// stays at 1 after the only permitted start.
TEST_F(CatalogReleaseControllerTest, StartingIsGuarded)
{
    buildWithUpdate();
    controller->setAllowsDirectDownload([] { return false; });
    log.records.clear();
    controller->startDownload();
    queue.runAll();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"trust.catalog.download.blocked delivery=desktop-only"});
    EXPECT_EQ(installer->installs, 0);
    EXPECT_EQ(controller->phase().kind(), CatalogReleasePhase::Kind::updateAvailable);

    // An empty function lifts the restriction again.
    controller->setAllowsDirectDownload({});
    // The queue has not been drained between the two calls, so the second one meets a download
    // that is still under way.
    controller->startDownload();
    controller->startDownload();
    // Evaluation changes nothing while the transfer runs.
    controller->evaluate();
    queue.runAll();
    EXPECT_EQ(installer->installs, 1);

    database->identity = identity(1, "r202405");
    evaluate();
    ASSERT_EQ(controller->phase(), CatalogReleasePhase::current("r202405"));
    controller->startDownload();
    queue.runAll();
    EXPECT_EQ(installer->installs, 1);
}

TEST_F(CatalogReleaseControllerTest, AChannelInstallShowsItsStagesThenGivesThePhaseBackToAnEvaluation)
{
    build(std::nullopt);
    evaluate();
    ASSERT_EQ(controller->phase().kind(), CatalogReleasePhase::Kind::offline);
    // The transfer is carried out elsewhere; the controller only hands out the pipe through which
    // stage names arrive. Sent names wait in the queue like other work.
    const auto stages = controller->beginChannelInstall();
    phases.clear();
    for (const char* stage : {"downloading", "verifying", "installing", "finishing"}) {
        stages->send(stage);
    }
    queue.runAll();
    // No offer is known here, so downloading has no total.
    EXPECT_EQ(phases, (std::vector<CatalogReleasePhase>{
                          CatalogReleasePhase::downloading(0, std::nullopt), CatalogReleasePhase::verifying(),
                          CatalogReleasePhase::installing(), CatalogReleasePhase::finishing()}));
    EXPECT_TRUE(controller->isChannelInstallRunning());
    // The transfer owns the phase: no evaluation and no download run meanwhile.
    controller->evaluate();
    controller->startDownload();
    queue.runAll();
    EXPECT_EQ(controller->phase(), CatalogReleasePhase::finishing());
    EXPECT_EQ(installer->installs, 0);

    // A stage still queued when the install ends changes nothing.
    stages->send("installing");
    // Both calls come before the queue is drained. If the waiting stage were still applied, the
    // phase would be installing instead of checking.
    controller->endChannelInstall();
    queue.runAll();
    EXPECT_FALSE(controller->isChannelInstallRunning());
    // Ending the install leaves the phase at checking. It is up to the caller to evaluate, which
    // then finds r000001.
    EXPECT_EQ(controller->phase(), CatalogReleasePhase::checking());
    database->cards = 2;
    database->identity = identity(1, "r000001");
    evaluate();
    EXPECT_EQ(controller->phase(), CatalogReleasePhase::current("r000001"));
}

} // namespace
} // namespace tessavane
