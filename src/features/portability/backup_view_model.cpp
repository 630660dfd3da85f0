/*
 * Runs backups and restores as coroutines: each captures its inputs on the main thread, hands the
 * blocking work to a worker, and writes the outcome into the model's properties when it resumes.
 * Construction starts the read of the saved options, and `optionsLoaded` lets a caller wait for
 * its end. Each change of an option queues a numbered store of both. The two operations share the
 * working flag and the error text, and both end a failure in `finishFailed`. A coroutine that
 * touches the model after a wait checks a QPointer first, as the model may be destroyed meanwhile.
 */
#include "features/portability/backup_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "features/portability/portability_failure_text.h"
#include "features/portability/portability_wiring.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/feedback/user_facing_failure.h"
#include "services/portability/collection_backup_service.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <mutex>
#include <utility>

namespace tessavane {
BackupViewModel::BackupViewModel(PortabilityServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Takes over the backup another model left in the shared record. Written directly, without
    // `resultChanged`, since nothing can be connected during construction.
    if (m_services.latestBackup) {
        m_result = m_services.latestBackup->result;
    }
    detached(loadOptions(), "load the backup options");
}

QCoro::Task<void> BackupViewModel::loadOptions()
{
    const QPointer<BackupViewModel> self(this);
    auto reading = runOnWorker([settings = m_services.settings] { return settings->load(); });
    const auto outcome = co_await reading;
    if (!self) {
        co_return;
    }
    if (outcome.value && !m_optionsTouched) {
        assignProperty(this, m_includeImages, outcome.value->includePersonalImagesInBackup,
                       &BackupViewModel::includeImagesChanged);
        assignProperty(this, m_includeAnalytics, outcome.value->includeAnalyticsInBackup,
                       &BackupViewModel::includeAnalyticsChanged);
    }
    // Set after a failed read too: waiting callers need the end of the read, not its success. It
    // goes up before the wake, so a resumed caller finds the options marked as loaded.
    m_optionsLoaded = true;
    m_optionsWaiters.wakeAll();
}

QCoro::Task<void> BackupViewModel::optionsLoaded()
{
    // The list is woken just once, when the read ends, so a wait begun after that would have
    // nothing to end it.
    if (!m_optionsLoaded) {
        co_await m_optionsWaiters.wait();
    }
}

void BackupViewModel::setIncludeImages(bool include)
{
    m_optionsTouched = true;
    assignProperty(this, m_includeImages, include, &BackupViewModel::includeImagesChanged);
    detached(persistOptions(), "store the backup options");
}

void BackupViewModel::setIncludeAnalytics(bool include)
{
    m_optionsTouched = true;
    assignProperty(this, m_includeAnalytics, include, &BackupViewModel::includeAnalyticsChanged);
    detached(persistOptions(), "store the backup options");
}

QCoro::Task<void> BackupViewModel::persistOptions()
{
    // Each store carries the options as they are now; one that reaches the worker after a later one writes nothing,
    // so the settings end with the last change even when the model is gone before its stores ran. A failed read or
    // write keeps the stored options; the model holds the new ones all the same.
    const std::uint64_t sequence = ++m_optionSequence;
    // Captures the values, the settings and the shared write record, but not `this`, so the store
    // can outlive the model.
    auto storing = runOnWorker([settings = m_services.settings, writes = m_optionWrites, sequence,
                                images = m_includeImages, analytics = m_includeAnalytics] {
        const std::lock_guard lock(writes->lock);
        // Two quick changes get sequences 1 and 2. If 2 takes the lock first, `written` becomes 2
        // and 1 returns here; nothing is lost, because store 2 carried both options.
        if (sequence < writes->written) {
            return;
        }
        writes->written = sequence;
        // Loading the whole record and changing two fields keeps the other settings. The lock
        // spans load and save, so two stores of this model cannot interleave.
        auto record = settings->load();
        record.includePersonalImagesInBackup = images;
        record.includeAnalyticsInBackup = analytics;
        settings->save(record);
    });
    co_await storing;
}

QCoro::Task<bool> BackupViewModel::create(std::filesystem::path destinationParent)
{
    // QCoro runs a task at once up to its first suspension, so the flag is up and the old error
    // gone before the caller gets the task back.
    setWorking(true);
    setErrorMessage(std::nullopt);
    const QPointer<BackupViewModel> self(this);
    // The options are copied here, so a toggle changed during the backup does not affect it.
    auto creating = runOnWorker([services = m_services, images = m_includeImages, analytics = m_includeAnalytics,
                                 destinationParent = std::move(destinationParent)] {
        return services.wiring->backups().createPersonalBackup(images, analytics, destinationParent);
    });
    auto outcome = co_await creating;
    if (!self) {
        // The model is gone but the work has finished: an awaiting caller still learns the result,
        // read from the local outcome alone.
        co_return !outcome.error;
    }
    if (outcome.error) {
        finishFailed(outcome.error, BackupOperation::create);
        co_return false;
    }
    // The shared record must be filled before the next statement moves the value out of `outcome`.
    if (m_services.latestBackup) {
        m_services.latestBackup->result = *outcome.value;
    }
    assignProperty(this, m_result, std::move(*outcome.value), &BackupViewModel::resultChanged);
    // Lowered last, so whoever reacts to the end of the work finds the new result in place.
    setWorking(false);
    co_return true;
}

QCoro::Task<bool> BackupViewModel::restore(std::filesystem::path from)
{
    setWorking(true);
    setErrorMessage(std::nullopt);
    const QPointer<BackupViewModel> self(this);
    // The call yields no value, so success is judged by the absence of an error.
    auto restoring = runOnWorker([services = m_services, from = std::move(from)] {
        services.wiring->backups().restore(from, services.wiring->database());
    });
    const auto outcome = co_await restoring;
    if (!self) {
        co_return !outcome.error;
    }
    if (outcome.error) {
        finishFailed(outcome.error, BackupOperation::restore);
        co_return false;
    }
    setWorking(false);
    co_return true;
}

void BackupViewModel::finishFailed(const std::exception_ptr& error, BackupOperation operation)
{
    const bool creating = operation == BackupOperation::create;
    UserFacingFailure::log(error, creating ? "create_backup" : "restore_backup");
    // Set before the text, so whoever the text's change reaches finds it under its operation.
    m_failedOperation = operation;
    setErrorMessage(
        PortabilityFailureText::describe(error, creating ? "feedback.unable_to_backup" : "feedback.unable_to_restore"));
    // As on success, the flag falls last, once the operation and its text are set.
    setWorking(false);
}

std::optional<BackupManifest> BackupViewModel::readManifest(const std::filesystem::path& chosen)
{
    std::error_code failure;
    // With the error code, `is_directory` answers false instead of throwing for a path it cannot
    // examine. A chosen "backup/manifest.json" is no directory, so "backup" is read.
    const std::filesystem::path folder = std::filesystem::is_directory(chosen, failure) ? chosen : chosen.parent_path();
    try {
        return CollectionBackupService::readManifest(folder);
    } catch (...) {
        return std::nullopt;
    }
}

std::string BackupViewModel::restoreConfirmMessage(const std::optional<BackupManifest>& manifest)
{
    // Gives two lines without a manifest and four with one.
    std::string message = L10n::text("intelligence.restore_confirm_message") + "\n" +
                          L10n::text("intelligence.restore_contains_collection");
    if (manifest) {
        message += "\n" + L10n::text(manifest->includesImages ? "intelligence.restore_contains_images"
                                                              : "intelligence.restore_omits_images");
        message +=
            "\n" + L10n::text(manifest->includesAnalytics.value_or(true) ? "intelligence.restore_contains_analytics"
                                                                         : "intelligence.restore_omits_analytics");
    }
    return message;
}

void BackupViewModel::announceRestoredData(NotificationCenter& notifications)
{
    notifications.post(NotificationName::catalogStoreDidReplace);
    notifications.post(NotificationName::desktopRefresh);
}

void BackupViewModel::setErrorMessage(std::optional<std::string> message)
{
    assignProperty(this, m_errorMessage, std::move(message), &BackupViewModel::errorMessageChanged);
}

void BackupViewModel::setWorking(bool working)
{
    assignProperty(this, m_isWorking, working, &BackupViewModel::isWorkingChanged);
}

} // namespace tessavane
