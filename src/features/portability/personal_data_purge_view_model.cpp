/*
 * Runs the erase screen's state: previews a purge, starts it, retries leftover files and turns
 * errors into text. Each operation copies what it needs, hands the blocking call to a worker, then
 * resumes after `co_await` and publishes through the setters, whose signals redraw the page. The
 * page may be destroyed during such a wait, so the model is reached afterwards only through a
 * `QPointer` tested first. `m_isWorking`, `m_result` and `m_acknowledged` together decide whether
 * a purge may start.
 */
#include "features/portability/personal_data_purge_view_model.h"

#include "features/portability/local_collection_sync_refreshing.h"
#include "features/portability/personal_data_purging.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <utility>

namespace tessavane {

PersonalDataPurgeViewModel::PersonalDataPurgeViewModel(PersonalDataPurgeDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

PersonalDataPurgeCategories PersonalDataPurgeViewModel::initialCategories()
{
    // Of the four categories left to the user, only scan history starts on; the other four set
    // here are the fixed ones.
    PersonalDataPurgeCategories categories;
    categories.collectionAndOwnership = true;
    categories.personalImages = true;
    categories.scanHistory = true;
    categories.analyticsAndStatistics = true;
    categories.collectionPricing = true;
    categories.wishlist = false;
    categories.trackedSets = false;
    categories.savedDecks = false;
    return categories;
}

PersonalDataPurgeRequest PersonalDataPurgeViewModel::purgeRequest() const
{
    // The setters store the flags as given, and the fixed categories are forced on only here.
    // Plans and purges must therefore take their request from this method, not from
    // `m_categories`.
    return {m_categories.normalised(), m_scope};
}

void PersonalDataPurgeViewModel::setCategories(const PersonalDataPurgeCategories& categories)
{
    assignProperty(this, m_categories, categories, &PersonalDataPurgeViewModel::categoriesChanged);
}

void PersonalDataPurgeViewModel::setCategory(bool PersonalDataPurgeCategories::*flag, bool on)
{
    m_categories.*flag = on;
    emit categoriesChanged();
}

void PersonalDataPurgeViewModel::setScope(PersonalDataPurgeScope scope)
{
    assignProperty(this, m_scope, scope, &PersonalDataPurgeViewModel::scopeChanged);
}

void PersonalDataPurgeViewModel::setAcknowledged(bool acknowledged)
{
    assignProperty(this, m_acknowledged, acknowledged, &PersonalDataPurgeViewModel::acknowledgedChanged);
}

void PersonalDataPurgeViewModel::setConfirmPurge(bool confirm)
{
    assignProperty(this, m_confirmPurge, confirm, &PersonalDataPurgeViewModel::confirmPurgeChanged);
}

void PersonalDataPurgeViewModel::setPreview(std::optional<PersonalDataPurgePreview> preview)
{
    assignProperty(this, m_preview, std::move(preview), &PersonalDataPurgeViewModel::previewChanged);
}

void PersonalDataPurgeViewModel::setWorking(bool working)
{
    assignProperty(this, m_isWorking, working, &PersonalDataPurgeViewModel::workingChanged);
}

void PersonalDataPurgeViewModel::setRetryingCleanup(bool retrying)
{
    assignProperty(this, m_isRetryingCleanup, retrying, &PersonalDataPurgeViewModel::retryingCleanupChanged);
}

void PersonalDataPurgeViewModel::setResult(std::optional<PersonalDataPurgeResult> result)
{
    assignProperty(this, m_result, std::move(result), &PersonalDataPurgeViewModel::resultChanged);
}

void PersonalDataPurgeViewModel::setErrorMessage(std::optional<std::string> message)
{
    assignProperty(this, m_errorMessage, std::move(message), &PersonalDataPurgeViewModel::errorMessageChanged);
}

QCoro::Task<std::optional<PersonalDataPurgePreview>> PersonalDataPurgeViewModel::readPreview() const
{
    // Copied out of the member so that the worker owns a reference of its own and never touches
    // the model, which may go while the plan is read.
    std::shared_ptr<PersonalDataPurging> purging = m_dependencies.purging;
    if (!purging) {
        co_return std::nullopt;
    }
    auto reading = runOnWorker([purging, request = purgeRequest()] { return purging->plan(request).preview; });
    // A plan that cannot be read shows no counts and no message.
    auto outcome = co_await reading;
    co_return std::move(outcome.value);
}

QCoro::Task<void> PersonalDataPurgeViewModel::load()
{
    // Becomes null when the model is deleted, which can happen at any `co_await`; `this` and the
    // members must not be used after one without testing it.
    const QPointer<PersonalDataPurgeViewModel> self(this);
    auto reading = readPreview();
    std::optional<PersonalDataPurgePreview> preview = co_await reading;
    if (!self) {
        co_return;
    }
    // Read before the next line moves the preview away.
    const bool cloudSyncEnabled = preview && preview->cloudSyncEnabled;
    self->setPreview(std::move(preview));
    if (cloudSyncEnabled && self->m_scope == PersonalDataPurgeScope::cloudAndThisDevice) {
        self->setScope(PersonalDataPurgeScope::thisDevice);
    }
}

QCoro::Task<void> PersonalDataPurgeViewModel::refreshPreview()
{
    const QPointer<PersonalDataPurgeViewModel> self(this);
    auto reading = readPreview();
    std::optional<PersonalDataPurgePreview> preview = co_await reading;
    if (self) {
        self->setPreview(std::move(preview));
    }
}

void PersonalDataPurgeViewModel::selectAllPersonalData()
{
    // The flags are written directly so that eight changes give one signal; `setCategory` would
    // send eight.
    m_categories.collectionAndOwnership = true;
    m_categories.personalImages = true;
    m_categories.scanHistory = true;
    m_categories.analyticsAndStatistics = true;
    m_categories.collectionPricing = true;
    m_categories.wishlist = true;
    m_categories.trackedSets = true;
    m_categories.savedDecks = true;
    emit categoriesChanged();
    // Started after all flags are set, because the request is built from them when the read
    // begins. Nobody waits for it here.
    detached(refreshPreview(), "refresh the personal data purge preview");
}

std::string PersonalDataPurgeViewModel::purgeFailureMessage(const std::exception_ptr& error)
{
    // Rethrowing is the way to learn the type behind an `exception_ptr`, which must not be null.
    // An `AppError` of another kind leaves its handler without returning and ends at the general
    // text below.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& failure) {
        if (failure.kind() == AppError::Kind::syncFailed) {
            return failure.detail();
        }
    } catch (...) {
    }
    return L10n::text("personal_data.failure_body");
}

QCoro::Task<void> PersonalDataPurgeViewModel::execute()
{
    if (!canPurge()) {
        co_return;
    }
    const QPointer<PersonalDataPurgeViewModel> self(this);
    // Both before the first wait, so a second call while this one runs returns above.
    setWorking(true);
    setErrorMessage(std::nullopt);
    // A copy keeps the services alive and reachable through the waits below, even when the model
    // is gone.
    const PersonalDataPurgeDependencies dependencies = m_dependencies;
    // Comes after the `canPurge` test, so a refused call leaves running scans alone.
    if (dependencies.scanQueue) {
        dependencies.scanQueue->cancelAllInFlight();
    }
    auto purging = runOnWorker([purging = dependencies.purging, request = purgeRequest()] {
        // Thrown on the worker so that a missing purge service arrives as `outcome.error` and
        // takes the same path as a failed purge.
        if (!purging) {
            throw AppError::featureUnavailable();
        }
        return purging->execute(request);
    });
    auto outcome = co_await purging;
    if (!self) {
        co_return;
    }
    // The acknowledgement is kept and no result is set, so `canPurge` holds again once working
    // ends and the user can try again.
    if (!outcome.value) {
        UserFacingFailure::log(outcome.error, "personal_data_purge");
        self->setErrorMessage(purgeFailureMessage(outcome.error));
        self->setResult(std::nullopt);
        self->setWorking(false);
        co_return;
    }
    // Published before the reloads, so the page shows the outcome while it is still disabled.
    self->setResult(std::move(*outcome.value));
    if (dependencies.scanQueue) {
        auto reloading = dependencies.scanQueue->refresh();
        co_await reloading;
    }
    // The queue reload was another wait, so `self` is tested anew; with the page gone the sync
    // state is not refreshed.
    if (self && dependencies.localSync) {
        auto refreshing = dependencies.localSync->refreshLocal();
        co_await refreshing;
    }
    if (self) {
        self->setWorking(false);
    }
}

QCoro::Task<void> PersonalDataPurgeViewModel::retryCleanup()
{
    // `m_isWorking` matters even with a result at hand: `execute` publishes its result before its
    // reloads end, and a retry in that gap would run alongside them.
    if (!m_result || m_result->fileCleanupFailures.empty() || m_isWorking) {
        co_return;
    }
    const QPointer<PersonalDataPurgeViewModel> self(this);
    setWorking(true);
    setRetryingCleanup(true);
    setErrorMessage(std::nullopt);
    // The worker gets its own copy of the result, since `m_result` belongs to the main thread and
    // may go with the model.
    auto retrying = runOnWorker([purging = m_dependencies.purging, taken = *m_result] {
        if (!purging) {
            throw AppError::featureUnavailable();
        }
        return purging->retryFileCleanup(taken);
    });
    auto outcome = co_await retrying;
    if (!self) {
        co_return;
    }
    if (outcome.value) {
        // The new result replaces the old one, so files that failed again can be retried. In the
        // other branch the old result stays, with its list of failures.
        self->setResult(std::move(*outcome.value));
    } else {
        UserFacingFailure::log(outcome.error, "personal_data_purge_retry");
        self->setErrorMessage(L10n::text("personal_data.retry_cleanup_failed"));
    }
    // Cleared in the reverse order of setting, so a retry is never reported while the model says
    // it is idle.
    self->setRetryingCleanup(false);
    self->setWorking(false);
}

} // namespace tessavane
