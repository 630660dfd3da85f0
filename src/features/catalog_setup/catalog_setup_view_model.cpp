/*
 * Drives the setup from the first check to the finished catalog. Starting or retrying sets the
 * checking phase, refreshes the manifest, evaluates, and then either runs the ready steps or
 * starts a download. From there the controller's phase changes arrive through the publisher,
 * update the screen and lead to the same ready steps, which a flag keeps to one run per attempt.
 * Texts, progress and buttons are derived from the current phase on each call. Sequences that wait
 * check afterwards that this object still exists before they touch it.
 */
#include "features/catalog_setup/catalog_setup_view_model.h"

#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

namespace tessavane {

namespace Presentation = CatalogSetupPresentation;

CatalogSetupViewModel::CatalogSetupViewModel(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    if (m_environment.release) {
        // The starting point for phaseChanged, which drops signals that leave the phase as it was.
        m_observedPhase = m_environment.release->phase();
        connect(m_environment.release, &CatalogReleasePublisher::changed, this, &CatalogSetupViewModel::phaseChanged);
    }
}

CatalogReleasePhase CatalogSetupViewModel::phase() const
{
    return m_environment.release ? m_environment.release->phase() : CatalogReleasePhase::checking();
}

QString CatalogSetupViewModel::title() const
{
    return QString::fromStdString(Presentation::title(phase()));
}

QString CatalogSetupViewModel::message() const
{
    return QString::fromStdString(Presentation::message(phase()));
}

CatalogSetupViewModel::ProgressKind CatalogSetupViewModel::progressKind() const
{
    return progressKindOf(phase());
}

CatalogSetupViewModel::ProgressKind CatalogSetupViewModel::progressKindOf(const CatalogReleasePhase& current)
{
    switch (current.kind()) {
    case CatalogReleasePhase::Kind::checking:
    case CatalogReleasePhase::Kind::verifying:
    case CatalogReleasePhase::Kind::preparing:
    case CatalogReleasePhase::Kind::installing:
    case CatalogReleasePhase::Kind::finishing:
        return ProgressKind::indeterminate;
    case CatalogReleasePhase::Kind::downloading: {
        const auto total = current.total();
        // The bounds rule out a division by zero and a full bar that is still waiting. 50 of 100
        // bytes is determinate, while 100 of 100, a total of 0 or an unknown total is
        // indeterminate.
        const bool measurable = total && *total >= 1 && current.received() >= 0 && current.received() < *total;
        return measurable ? ProgressKind::determinate : ProgressKind::indeterminate;
    }
    default:
        return ProgressKind::none;
    }
}

std::pair<double, double> CatalogSetupViewModel::progressValues() const
{
    const CatalogReleasePhase current = phase();
    // An unknown total comes back as 0, so callers must check for the determinate kind before
    // dividing.
    return {static_cast<double>(current.received()), static_cast<double>(current.total().value_or(0))};
}

std::optional<QString> CatalogSetupViewModel::percentText() const
{
    const CatalogReleasePhase current = phase();
    if (progressKind() != ProgressKind::determinate) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> percent = Presentation::percentLabel(current.received(), current.total());
    if (!percent) {
        return std::nullopt;
    }
    return QString::fromStdString(L10n::resolved("catalog_setup.percent", "%lld%%", {*percent}));
}

std::vector<CatalogSetupViewModel::Button> CatalogSetupViewModel::buttons() const
{
    if (!isAvailable()) {
        return {};
    }
    const CatalogReleasePhase current = phase();
    if (Presentation::isReady(current)) {
        return {{ButtonAction::done, true, "settings.done"}};
    }
    // Tested before the offer below, so a transfer whose phase also carries an offer keeps its
    // cancel button and does not get retry.
    if (Presentation::isTransfer(current)) {
        // The channel road's install cannot be stopped: no button that would do nothing.
        if (m_environment.release->controller().isChannelInstallRunning()) {
            return {};
        }
        return {{ButtonAction::cancel, false, "settings.cancel"}};
    }
    // An offer that is not being downloaded leaves the user the same two choices as a failure.
    if (Presentation::isFailure(current) || current.offer()) {
        return {{ButtonAction::retry, true, "ui.retry"},
                {ButtonAction::continueOffline, false, "welcome.continue_offline"}};
    }
    return {};
}

QCoro::Task<void> CatalogSetupViewModel::start()
{
    if (!isAvailable() || m_didStart) {
        co_return;
    }
    // Set before the first wait, so showing the screen again during the check cannot begin a
    // second sequence. It also stays set when a running transfer makes the check unnecessary.
    m_didStart = true;
    if (Presentation::isTransfer(phase())) {
        co_return;
    }
    co_await checkAndEvaluate();
}

QCoro::Task<void> CatalogSetupViewModel::retry()
{
    if (!isAvailable()) {
        co_return;
    }
    // Without this reset a retry that ends in a ready catalog would skip the ready steps, if an
    // earlier attempt had already run them.
    m_didFinish = false;
    co_await checkAndEvaluate();
}

// Both callers have checked isAvailable, so the release pointer is set when this begins.
QCoro::Task<void> CatalogSetupViewModel::checkAndEvaluate()
{
    // The screen and the publisher may both be gone by the time a refresh or an evaluation ends.
    QPointer<CatalogSetupViewModel> self(this);
    QPointer<CatalogReleasePublisher> release(m_environment.release);
    // Replaces a failure or offer on the screen with progress at once, and makes a later ready
    // phase count as a change.
    release->controller().setPhase(CatalogReleasePhase::checking());
    co_await release->refreshManifest(true);
    if (!self || !release) {
        co_return;
    }
    co_await release->evaluate();
    if (!self || !release) {
        co_return;
    }
    const CatalogReleasePhase evaluated = release->phase();
    if (Presentation::isReady(evaluated)) {
        // The phase signal may already have begun these steps; calling them here as well covers a
        // ready phase that brought no change, and the finish flag absorbs the duplicate.
        co_await markReady();
    } else if (Presentation::shouldAutoDownload(evaluated, release->controller().allowsDirectDownload())) {
        release->controller().startDownload();
    }
}

QCoro::Task<void> CatalogSetupViewModel::markReady()
{
    if (m_didFinish) {
        co_return;
    }
    // Set before any wait, so a second caller arriving while the synchronisation runs returns at
    // once.
    m_didFinish = true;
    if (m_environment.bootstrap) {
        // Built before the co_await: GCC 12 destroys a lambda temporary inside its operand twice.
        QPointer<CatalogSetupViewModel> self(this);
        // The worker holds its own share of the coordinator, which therefore outlives the screen
        // if that closes meanwhile. The success message waits for this work to end.
        QFuture<void> synced = runOnThreadPool([bootstrap = m_environment.bootstrap] { bootstrap->syncFromCatalog(); });
        co_await synced;
        if (!self) {
            co_return;
        }
    }
    if (m_environment.feedback) {
        m_environment.feedback->presentSuccess(LocalizableResource{"feedback.catalog_updated"});
    }
    if (m_environment.considerReferenceArtworkPrefetch) {
        co_await m_environment.considerReferenceArtworkPrefetch();
    }
}

QCoro::Task<void> CatalogSetupViewModel::continueOffline()
{
    if (!isAvailable()) {
        co_return;
    }
    // The transfer is cancelled before the offline choice is recorded, and the screen is asked to
    // close only once the recording has ended.
    m_environment.release->controller().cancelDownload();
    if (m_environment.bootstrap) {
        QPointer<CatalogSetupViewModel> self(this);
        QFuture<void> recorded =
            runOnThreadPool([bootstrap = m_environment.bootstrap] { bootstrap->continueOffline(); });
        co_await recorded;
        if (!self) {
            co_return;
        }
    }
    emit dismissRequested();
}

void CatalogSetupViewModel::cancel()
{
    if (isAvailable()) {
        m_environment.release->controller().cancelDownload();
    }
}

void CatalogSetupViewModel::done()
{
    emit dismissRequested();
}

void CatalogSetupViewModel::trigger(ButtonAction action)
{
    // A click handler cannot wait, so the two sequences that do are detached; the others finish
    // within the call.
    switch (action) {
    case ButtonAction::done:
        done();
        return;
    case ButtonAction::cancel:
        cancel();
        return;
    case ButtonAction::retry:
        detached(retry(), "retry the catalog setup");
        return;
    case ButtonAction::continueOffline:
        detached(continueOffline(), "continue the catalog setup offline");
        return;
    }
}

void CatalogSetupViewModel::phaseChanged()
{
    const CatalogReleasePhase current = phase();
    if (current == m_observedPhase) {
        return;
    }
    // Stored before the signal goes out, so a phase change caused by a listener is compared with
    // this phase and not with the previous one.
    m_observedPhase = current;
    emit changed();
    if (Presentation::isReady(current)) {
        // Listeners have been told first, so the screen can already show the ready phase while the
        // coordinator is still synchronising.
        detached(markReady(), "finish the catalog setup");
    }
}

} // namespace tessavane
