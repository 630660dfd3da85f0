/*
 * Holds the release phase that the interface shows and moves it through evaluation, direct
 * downloads and channel installs. Slow work goes to m_dispatch, whose second function brings the
 * result back; pipe values come back through m_post. Both kinds of callback test m_alive before
 * touching the controller, because they may run after it is gone. A set m_run marks a download in
 * progress and keeps the phase to itself: startDownload and the channel stages stand back until
 * endRun. Phase changes pass through publish, which tells the observer; notices are reconciled
 * after the phase is set.
 */
#include "services/catalog_distribution/catalog_release_controller.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/localization/l10n.h"
#include "models/catalog_distribution/catalog_release_compatibility.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"
#include "models/notices/catalog_notice_plan.h"
#include "services/catalog_distribution/catalog_release_database.h"
#include "services/catalog_distribution/catalog_release_installing.h"
#include "services/notices/app_notice_center.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"

#include <chrono>
#include <utility>

namespace tessavane {

namespace {

using Kind = CatalogReleasePhase::Kind;

using CatalogSetupPresentation::isTransfer;

// The texts a failed manifest transfer leaves as the last refresh error.
bool isConnectivityFailure(const std::optional<std::string>& error)
{
    return error && (*error == "offline" || *error == "timeout" || *error == "network");
}

} // namespace

// What an evaluation needs from the database, gathered off the controller's thread. The readings
// are guarded separately, so one failed query does not lose the others.
struct CatalogReleaseController::Readings {
    std::int64_t cards = 0;
    InstalledCatalogIdentity identity;
    bool integrityAcceptable = true;

    static Readings read(CatalogReleaseDatabase& database)
    {
        Readings readings;
        try {
            readings.cards = database.officialCardCount();
        } catch (...) {
            readings.cards = 0;
        }
        try {
            readings.identity = database.installedCatalogIdentity();
        } catch (...) {
            readings.identity = {};
        }
        // Cards without a recorded release: the identity is taken from the current catalog file,
        // when that gives one.
        if (!readings.identity.release && readings.cards > 0) {
            if (auto fileIdentity = database.currentCatalogFileIdentity()) {
                readings.identity = *fileIdentity;
            }
        }
        // With no rows and no release there is nothing to check, so a fresh installation is never invalid.
        if (readings.cards > 0 || readings.identity.release) {
            try {
                readings.integrityAcceptable = database.integrityCheck() == "ok";
            } catch (...) {
                // A check that cannot be run does not condemn the catalog; only an answer other
                // than "ok" does. After an install finishReadiness is stricter and treats a
                // missing answer as a failure.
                readings.integrityAcceptable = true;
            }
        }
        return readings;
    }
};

// The state of one download. Its address also serves as its identity: queued callbacks compare it
// with m_run to find out whether they belong to the download now in progress.
struct CatalogReleaseController::Run {
    CatalogReleaseOffer offer;
    CancellationToken cancellation;
    std::shared_ptr<ProgressPipe> progress;
    std::shared_ptr<StagePipe> stages;
};

CatalogReleaseController::CatalogReleaseController(Configuration configuration)
    : m_database(std::move(configuration.database))
    , m_manifests(configuration.manifests)
    , m_installer(std::move(configuration.installer))
    , m_applicationVersion(configuration.applicationVersion.empty() ? std::string("1.0.0")
                                                                    : std::move(configuration.applicationVersion))
    , m_dispatch(std::move(configuration.dispatch))
    , m_post(std::move(configuration.post))
    , m_clock(std::move(configuration.clock))
{
}

// The dispatched work holds its own references to the installer and the run, so it can go on after
// the controller is gone. Cancelling here keeps a long download from running on for nobody.
CatalogReleaseController::~CatalogReleaseController()
{
    if (m_run) {
        m_run->cancellation.cancel();
        m_installer->cancelDownload();
    }
}

// Publishes only; unlike an evaluation, it neither logs nor reconciles notices.
void CatalogReleaseController::setPhase(CatalogReleasePhase phase)
{
    publish(std::move(phase));
}

std::string CatalogReleaseController::installedCatalogSummary() const
{
    // An empty release name would show as a blank text, so it falls through to the general
    // wording.
    if (m_installedRelease && !m_installedRelease->empty()) {
        return *m_installedRelease;
    }
    if (m_phase.reportsInstalledCatalog()) {
        return L10n::resolved("catalog_release.present", "Installed", {});
    }
    return L10n::resolved("catalog_release.none", "Not installed", {});
}

bool CatalogReleaseController::allowsDirectDownload() const
{
    // Without a function set, downloads are allowed.
    return !m_allowsDirectDownload || m_allowsDirectDownload();
}

void CatalogReleaseController::evaluate(std::function<void()> done)
{
    // During a transfer the phase belongs to that transfer, so nothing is read, and `done` runs
    // before this call returns.
    if (isTransfer(m_phase)) {
        if (done) {
            done();
        }
        return;
    }
    // Shared by both functions below: the first fills it, the second reads it once the first has
    // ended.
    auto readings = std::make_shared<Readings>();
    std::weak_ptr<int> alive = m_alive;
    m_dispatch([database = m_database, readings] { *readings = Readings::read(*database); },
               [this, alive, readings, done = std::move(done)] {
                   // A transfer that started meanwhile owns the phase.
                   if (!alive.expired() && !isTransfer(m_phase)) {
                       finishEvaluation(*readings);
                   }
                   // Called even when the controller is gone or the result was dropped, so a
                   // caller whose `done` uses the controller has to test m_alive itself.
                   if (done) {
                       done();
                   }
               });
}

// Decides the phase in a fixed order: a damaged database first, then a missing manifest, then
// whether the offer suits this application, and only then how the installed release compares with
// it.
void CatalogReleaseController::finishEvaluation(const Readings& readings)
{
    const InstalledCatalogIdentity& identity = readings.identity;
    m_installedRelease = identity.release;
    m_installedSchemaVersion = identity.schemaVersion;

    const TrustManifestSnapshot& snapshot = m_manifests->snapshot();
    const bool refreshFailedForConnectivity = isConnectivityFailure(snapshot.lastRefreshError);

    CatalogReleasePhase next;
    if (!readings.integrityAcceptable) {
        next = CatalogReleasePhase::invalid();
    } else if (!snapshot.effective) {
        // Without a manifest there is nothing to compare with, so a known release counts as
        // current. Cards whose release is unknown are invalid here, while the same cards with a
        // compatible manifest become installedUnversioned below.
        if (identity.release) {
            next = CatalogReleasePhase::current(*identity.release);
        } else if (readings.cards == 0) {
            next = CatalogReleasePhase::offline();
        } else {
            next = CatalogReleasePhase::invalid();
        }
    } else {
        const CatalogReleaseOffer offer = CatalogReleaseOffer::fromManifest(*snapshot.effective);
        using Decision = CatalogReleaseCompatibility::Decision;
        switch (CatalogReleaseCompatibility::decision(offer, m_applicationVersion,
                                                      CatalogReleaseCompatibility::supportedCatalogSchema)) {
        case Decision::appUpdateRequired:
            next = CatalogReleasePhase::appUpdateRequired(offer);
            break;
        case Decision::unsupportedSchema:
            next = CatalogReleasePhase::incompatibleSchema(offer.schemaVersion, offer);
            break;
        case Decision::compatible:
            // The installed catalog's own schema is tested before the releases are compared, so a
            // catalog of another schema is not reported as current however new it is.
            if (identity.schemaVersion && identity.release &&
                *identity.schemaVersion != CatalogReleaseCompatibility::supportedCatalogSchema) {
                next = CatalogReleasePhase::incompatibleSchema(*identity.schemaVersion, offer);
            } else if (identity.release && CatalogReleaseIdentifier::isValid(*identity.release) &&
                       CatalogReleaseIdentifier::isValid(offer.release)) {
                // Only a higher ordinal is an update. With 5 installed and 7 offered an update is
                // available; with 7 or 8 installed the phase is current, so an older offer never
                // replaces a newer catalog.
                if (CatalogReleaseIdentifier::ordinal(*identity.release) <
                    CatalogReleaseIdentifier::ordinal(offer.release)) {
                    next = CatalogReleasePhase::updateAvailable(*identity.release, offer);
                } else {
                    next = CatalogReleasePhase::current(*identity.release);
                }
            } else if (readings.cards == 0) {
                // Reached when the two releases cannot be compared and there are no cards. The
                // offer is kept in both phases; a failed manifest refresh only changes the wording
                // from not installed to offline.
                next = refreshFailedForConnectivity ? CatalogReleasePhase::offline(offer)
                                                    : CatalogReleasePhase::notInstalled(offer);
            } else {
                next = CatalogReleasePhase::installedUnversioned();
            }
            break;
        }
    }
    // Published first, because the log and the notices both read m_phase.
    publish(std::move(next));
    logPhase();
    reconcileNotices();
}

// The offer is dereferenced untested for notInstalled and updateAvailable, which relies on
// finishEvaluation, the caller, building both with an offer. The offer of appUpdateRequired is
// tested.
void CatalogReleaseController::logPhase() const
{
    switch (m_phase.kind()) {
    case Kind::notInstalled:
        m_log.info("trust.catalog.missing release=" + m_phase.offer()->release);
        return;
    case Kind::offline:
        m_log.info("trust.catalog.missing.offline");
        return;
    case Kind::current:
        m_log.info("trust.catalog.current release=" + m_phase.installed());
        return;
    case Kind::updateAvailable:
        m_log.info("trust.catalog.update.available installed=" + m_phase.installed() +
                   " remote=" + m_phase.offer()->release);
        return;
    case Kind::appUpdateRequired:
        m_log.info("trust.catalog.app.required minimum=" +
                   (m_phase.offer() ? m_phase.offer()->minimumApplicationVersion : std::string()));
        return;
    case Kind::incompatibleSchema:
        m_log.info("trust.catalog.schema.rejected schema=" + std::to_string(m_phase.schema()));
        return;
    case Kind::invalid:
        m_log.info("trust.catalog.invalid");
        return;
    default:
        return;
    }
}

void CatalogReleaseController::startDownload()
{
    if (!allowsDirectDownload()) {
        m_log.info("trust.catalog.download.blocked delivery=desktop-only");
        return;
    }
    // One install at a time, whether a direct download or one from the channel, and only when the
    // phase carries an offer to download.
    if (m_run || m_channelInstall || !m_phase.offer()) {
        return;
    }
    runDownload(*m_phase.offer());
}

// Only asks for the stop. The run stays set until the installer returns and finishInstall has
// dealt with the result, so a new download cannot start in between.
void CatalogReleaseController::cancelDownload()
{
    m_installer->cancelDownload();
    if (m_run) {
        m_run->cancellation.cancel();
    }
}

std::shared_ptr<StagePipe> CatalogReleaseController::beginChannelInstall()
{
    if (m_run) {
        // The caller still gets a pipe to send to, but one without a handler. m_channelInstall
        // stays unset, so the matching endChannelInstall does nothing.
        return std::make_shared<StagePipe>();
    }
    std::weak_ptr<int> alive = m_alive;
    // Stages still queued when the install has ended find their install gone.
    auto install = std::make_shared<int>(0);
    std::weak_ptr<int> current = install;
    // The member holds the only lasting reference to the token; resetting it in endChannelInstall
    // makes the weak copies in queued stages expire.
    m_channelInstallToken = install;
    m_channelInstall = std::make_shared<StagePipe>([this, alive, current](const std::string& stage) {
        m_post([this, alive, current, stage] {
            if (!alive.expired() && !current.expired() && !m_run) {
                showChannelStage(stage);
            }
        });
    });
    return m_channelInstall;
}

void CatalogReleaseController::noteChannelCheck(std::optional<CatalogChannelCheck> check)
{
    // An unchanged check does not wake the observer.
    if (check == m_channelCheck) {
        return;
    }
    m_channelCheck = std::move(check);
    changed();
}

void CatalogReleaseController::showChannelStage(const std::string& stage)
{
    if (stage == "downloading") {
        // The channel sends stage names but no byte counts, so the download shows 0 received and
        // an unknown total. A name not listed here leaves the phase as it is.
        publish(CatalogReleasePhase::downloading(0, std::nullopt));
    } else if (stage == "verifying") {
        publish(CatalogReleasePhase::verifying());
    } else if (stage == "installing") {
        publish(CatalogReleasePhase::installing());
    } else if (stage == "finishing") {
        publish(CatalogReleasePhase::finishing());
    }
}

void CatalogReleaseController::endChannelInstall()
{
    if (!m_channelInstall) {
        return;
    }
    m_channelInstall->finish();
    m_channelInstall.reset();
    m_channelInstallToken.reset();
    // A download run owns the phase it shows.
    if (!m_run && isTransfer(m_phase)) {
        // A phase left at a transfer would make evaluate return without reading anything; checking
        // lets the next evaluation decide.
        publish(CatalogReleasePhase::checking());
    } else {
        // The phase stays, but the channel install has ended, so the observer is told all the
        // same.
        changed();
    }
}

void CatalogReleaseController::runDownload(const CatalogReleaseOffer& offer)
{
    auto run = std::make_shared<Run>();
    // Copied, since `offer` may refer to data inside m_phase, which the publish below replaces.
    // After that publish only the run's copy is used.
    run->offer = offer;
    m_run = run;
    m_acceptsProgress = true;
    m_ignoreStages = false;

    std::weak_ptr<int> alive = m_alive;
    // The run owns both pipes, and the pipes own their handlers. A strong reference in a handler
    // would close a circle and the run would never be freed.
    std::weak_ptr<Run> weakRun = run;
    // Values arrive on the installer's thread; the flags are read on the main thread in order of arrival.
    run->progress = std::make_shared<ProgressPipe>([this, alive, weakRun](const CatalogDownloadProgress& value) {
        m_post([this, alive, weakRun, value] {
            const auto current = weakRun.lock();
            // Drops values of a run that has ended or been replaced, values that come after a
            // cancel, and values that come after the first stage.
            if (alive.expired() || !current || current != m_run || current->cancellation.isCancelled() ||
                !m_acceptsProgress) {
                return;
            }
            // The total reported by the transfer wins; the size in the offer stands in when there
            // is none.
            publish(
                CatalogReleasePhase::downloading(value.received, value.total ? value.total : current->offer.sizeBytes));
        });
    });
    run->stages = std::make_shared<StagePipe>([this, alive, weakRun](const std::string& stage) {
        m_post([this, alive, weakRun, stage] {
            const auto current = weakRun.lock();
            if (alive.expired() || !current || current != m_run || m_ignoreStages) {
                return;
            }
            // The first stage closes the progress, so a byte count still arriving cannot move the
            // phase back from verifying to downloading.
            m_acceptsProgress = false;
            if (stage == "verifying") {
                publish(CatalogReleasePhase::verifying());
            } else if (stage == "preparing") {
                publish(CatalogReleasePhase::preparing());
            } else if (stage == "installing") {
                publish(CatalogReleasePhase::installing());
            } else if (stage == "finishing") {
                publish(CatalogReleasePhase::finishing());
            }
        });
    });

    // A size of 0 in the offer means the total is unknown, not that the download is empty.
    publish(CatalogReleasePhase::downloading(0, offer.sizeBytes > 0 ? std::optional<std::int64_t>(offer.sizeBytes)
                                                                    : std::nullopt));
    m_manifests->noteDownloadPhase("downloading");

    // Carries an exception from the work function to the completion function; a null pointer means
    // that the install returned normally.
    auto error = std::make_shared<std::exception_ptr>();
    m_dispatch(
        [installer = m_installer, run, error] {
            // An exception must not leave the dispatched function, so it is stored for
            // finishInstall to sort out.
            try {
                installer->install(run->offer, *run->progress, *run->stages, run->cancellation);
            } catch (...) {
                *error = std::current_exception();
            }
        },
        [this, alive, run, error] {
            if (!alive.expired()) {
                finishInstall(run, *error);
            }
        });
}

// Takes over when the installer has returned. Success is not believed yet: the database is read
// again and finishReadiness decides. A failure is applied to the phase, and a cancel leads to a
// new evaluation.
void CatalogReleaseController::finishInstall(const std::shared_ptr<Run>& run, std::exception_ptr error)
{
    // Both flags are set before the next phase is published, so progress and stages still queued
    // cannot overwrite it.
    m_acceptsProgress = false;
    m_ignoreStages = true;
    run->progress->finish();
    run->stages->finish();
    const CatalogReleaseOffer& offer = run->offer;

    if (!error) {
        publish(CatalogReleasePhase::finishing());
        m_manifests->noteDownloadPhase("finishing");
        // The defaults fail the test in finishReadiness, so a reading that throws counts against
        // the install.
        struct Readiness {
            std::int64_t cards = 0;
            std::optional<std::string> identityRelease;
            std::optional<std::string> check;
        };
        auto readiness = std::make_shared<Readiness>();
        std::weak_ptr<int> alive = m_alive;
        m_dispatch(
            [database = m_database, readiness] {
                try {
                    readiness->cards = database->officialCardCount();
                } catch (...) {
                    readiness->cards = 0;
                }
                try {
                    readiness->identityRelease = database->installedCatalogIdentity().release;
                } catch (...) {
                    readiness->identityRelease.reset();
                }
                try {
                    readiness->check = database->integrityCheck();
                } catch (...) {
                    readiness->check.reset();
                }
            },
            [this, alive, run, readiness] {
                if (!alive.expired()) {
                    finishReadiness(run, readiness->cards, readiness->identityRelease, readiness->check);
                }
            });
        // The run stays set while the readings are taken, which keeps startDownload and channel
        // stages out until finishReadiness ends it.
        return;
    }

    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        m_log.info("trust.catalog.update.aborted");
    } catch (const CatalogReleaseFailure& failure) {
        // A cancel can arrive as a CancellationError or as a failure of kind cancelled; both go on
        // to the evaluation below.
        if (failure.kind() != CatalogReleaseFailure::Kind::cancelled) {
            m_log.error("trust.catalog.update.aborted " + failure.text());
            apply(failure, offer);
            endRun();
            return;
        }
        m_log.info("trust.catalog.update.aborted");
    } catch (...) {
        // Anything thrown that is neither of the two known types is shown as a file system
        // failure.
        apply(CatalogReleaseFailure::Kind::filesystem, offer);
        endRun();
        return;
    }
    // Cancelled: show checking until a fresh evaluation has decided.
    publish(CatalogReleasePhase::checking());
    std::weak_ptr<int> alive = m_alive;
    // The run ends only after the evaluation, so no download can start on the passing checking
    // phase. The alive test is needed because evaluate calls `done` even without the controller.
    evaluate([this, alive] {
        if (!alive.expired()) {
            reconcileNotices();
            endRun();
        }
    });
}

void CatalogReleaseController::finishReadiness(const std::shared_ptr<Run>& run, std::int64_t cards,
                                               const std::optional<std::string>& identityRelease,
                                               const std::optional<std::string>& check)
{
    const CatalogReleaseOffer& offer = run->offer;
    // All three must hold: cards are present, the recorded release is the one offered, and the
    // check says "ok". An empty optional equals neither text, so 500 cards with the right release
    // but no check result still fail.
    if (cards > 0 && identityRelease == offer.release && check == "ok") {
        // Set before the publish, so an observer that reads the summary during the call already
        // gets the new release.
        m_installedRelease = offer.release;
        m_installedSchemaVersion = offer.schemaVersion;
        m_manifests->noteInstalledCatalog(offer.release, offer.sha256);
        publish(CatalogReleasePhase::current(offer.release));
        reconcileNotices();
    } else {
        m_log.error("trust.catalog.readiness.failed release=" + offer.release + " cards=" + std::to_string(cards) +
                    " identity=" + identityRelease.value_or("") + " integrity=" + check.value_or(""));
        apply(CatalogReleaseFailure::Kind::invalidDatabase, offer);
    }
    endRun();
}

// Clearing the run changes what is allowed, not the phase, so the observer needs a call of its
// own.
void CatalogReleaseController::endRun()
{
    m_run.reset();
    changed();
}

// Turns a failure into a phase and then into notices. It leaves the run set; the callers end it
// afterwards.
void CatalogReleaseController::apply(const CatalogReleaseFailure& failure,
                                     const std::optional<CatalogReleaseOffer>& offer)
{
    using FailureKind = CatalogReleaseFailure::Kind;
    switch (failure.kind()) {
    case FailureKind::offline:
    case FailureKind::timeout:
        // Without an installed release a connection failure means there is no catalog to use, so
        // the phase is offline. With one it is a failed update, which keeps the failure for
        // display.
        publish(m_installedRelease ? CatalogReleasePhase::failed(failure, offer) : CatalogReleasePhase::offline(offer));
        break;
    case FailureKind::checksumMismatch:
        publish(CatalogReleasePhase::integrityFailed(offer));
        break;
    case FailureKind::unsupportedSchema:
        // Schema 0 stands in when there is no offer to take it from.
        publish(CatalogReleasePhase::incompatibleSchema(offer ? offer->schemaVersion : 0, offer));
        break;
    case FailureKind::appUpdateRequired:
        publish(CatalogReleasePhase::appUpdateRequired(offer));
        break;
    case FailureKind::cancelled:
        publish(CatalogReleasePhase::checking());
        break;
    default:
        publish(CatalogReleasePhase::failed(failure, offer));
        break;
    }
    reconcileNotices();
}

void CatalogReleaseController::publish(CatalogReleasePhase phase)
{
    // Stored before the observer runs, so whatever the observer reads is the new phase.
    m_phase = std::move(phase);
    changed();
}

void CatalogReleaseController::reconcileNotices()
{
    // The notice center is not owned here; once it is gone, phases still change and only the
    // notices are left out.
    const std::shared_ptr<AppNoticeCenter> notices = m_notices.lock();
    if (!notices) {
        return;
    }
    const Timestamp now = m_clock ? m_clock() : Timestamp(std::chrono::system_clock::now());
    // The plan is made from the current phase and the download permission, so this has to follow
    // the publish.
    notices->apply(CatalogNoticePlan::make(m_phase, allowsDirectDownload()), now);
}

void CatalogReleaseController::changed()
{
    if (m_observer) {
        m_observer();
    }
}

} // namespace tessavane
