/*
 * Holds the state behind the support-address settings and runs their four actions as coroutines.
 * An action builds a coordinator, hands a copy of it to the thread pool, and after the await
 * updates draft and message on the main thread. It then calls reload, whose changed signal makes
 * the view read everything again, and ends with settled. The stored record is the source of the
 * status line, while the draft is kept apart from it so that unsaved typing survives a reload.
 */
#include "features/install/desktop_support_email_settings_model.h"

#include "models/install/desktop_install_email.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/localization/localized_text.h"
#include "ui/properties/assign_property.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

namespace tessavane {

DesktopSupportEmailSettingsModel::DesktopSupportEmailSettingsModel(PreferenceStore& defaults,
                                                                   DesktopInstallServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(defaults)
{
}

DesktopInstallRegistrationCoordinator DesktopSupportEmailSettingsModel::coordinator() const
{
    return makeDesktopInstallCoordinator(m_store, m_services);
}

// A draft of "a@b" stays as it is even if another address is stored; an emptied draft is filled
// again from the store.
void DesktopSupportEmailSettingsModel::reload()
{
    m_record = m_store.load();
    if (m_draft.isEmpty() && m_record.email) {
        m_draft = QString::fromStdString(*m_record.email);
    }
    emit changed();
}

void DesktopSupportEmailSettingsModel::setDraft(const QString& draft)
{
    assignProperty(this, m_draft, draft, &DesktopSupportEmailSettingsModel::changed);
}

// The order of the checks matters: a removed registration wins over whatever address the record
// still holds. An address that is not yet synced reaches the last line and reads as pending.
QString DesktopSupportEmailSettingsModel::statusText() const
{
    using Registration = DesktopInstallRegistrationState;
    if (m_record.registration == Registration::removed) {
        return localizedText("desktop.support_contact_removed");
    }
    const bool synced = m_record.emailSync == DesktopInstallEmailSync::synced;
    if (m_record.email && synced && m_record.registration == Registration::registered) {
        return localizedText("desktop.support_contact_registered_label") + QLatin1Char(' ') +
               QString::fromStdString(*m_record.email);
    }
    if (!m_record.email || synced) {
        return localizedText("desktop.support_contact_no_email");
    }
    return localizedText("desktop.support_contact_pending");
}

void DesktopSupportEmailSettingsModel::setConfirmRemove(bool shown)
{
    assignProperty(this, m_confirmRemove, shown, &DesktopSupportEmailSettingsModel::changed);
}

void DesktopSupportEmailSettingsModel::setConfirmDelete(bool shown)
{
    assignProperty(this, m_confirmDelete, shown, &DesktopSupportEmailSettingsModel::changed);
}

// Emits nothing itself; callers follow it with reload, whose changed signal shows the new message
// together with the new record.
void DesktopSupportEmailSettingsModel::setValidation(std::optional<std::string> validation)
{
    m_validation = std::move(validation);
}

QCoro::Task<void> DesktopSupportEmailSettingsModel::save()
{
    // The model may be destroyed during the await, so members may be touched afterwards only if
    // this pointer is still set. The other actions do the same.
    QPointer<DesktopSupportEmailSettingsModel> self(this);
    const DesktopInstallRegistrationCoordinator subject = coordinator();
    // Stays true when normalize gives no address; nothing is then stored or sent.
    bool invalid = true;
    if (const auto address = DesktopInstallEmail::normalize(m_draft.toStdString())) {
        // Stored before sending, so the address is already in the store while the request runs and
        // whatever its result.
        m_store.setEmail(address);
        // Started outside the awaited expression: GCC 12 destroys temporaries of a co_await expression twice.
        QFuture<DesktopInstallSubmitResult> submission =
            runOnThreadPool([subject, address] { return subject.sendEmailUpdate(address); });
        const DesktopInstallSubmitResult result = co_await submission;
        if (!self) {
            co_return;
        }
        // Only a rejected address counts as invalid. Any other result, failed included, clears the
        // message and leaves it to the status line to tell the state.
        invalid = result == DesktopInstallSubmitResult::invalidEmail;
    }
    setValidation(invalid ? std::optional<std::string>("desktop.support_contact_invalid_email") : std::nullopt);
    reload();
    emit settled();
}

QCoro::Task<void> DesktopSupportEmailSettingsModel::remove()
{
    QPointer<DesktopSupportEmailSettingsModel> self(this);
    const DesktopInstallRegistrationCoordinator subject = coordinator();
    m_store.setEmail(std::nullopt);
    QFuture<void> submission = runOnThreadPool([subject] { subject.sendEmailUpdate(std::nullopt); });
    co_await submission;
    if (!self) {
        co_return;
    }
    // Must come before reload, which leaves a non-empty draft alone and would keep the removed
    // address in the field.
    m_draft.clear();
    setValidation(std::nullopt);
    reload();
    emit settled();
}

QCoro::Task<void> DesktopSupportEmailSettingsModel::registerAgain()
{
    QPointer<DesktopSupportEmailSettingsModel> self(this);
    const DesktopInstallRegistrationCoordinator subject = coordinator();
    QFuture<DesktopInstallSubmitResult> submission = runOnThreadPool([subject] {
        DesktopInstallIdentityStore store = subject.store();
        const DesktopInstallRecord record = store.load();
        // A registration that is not marked removed needs nothing, so a repeated press ends here
        // without sending.
        if (record.registration != DesktopInstallRegistrationState::removed) {
            return DesktopInstallSubmitResult::synced;
        }
        // An identity can be used again only while its secret is still in the secret store. With
        // an id but no secret, or with no id, a new identity takes its place.
        if (!record.id || !subject.secrets().existing(*record.id)) {
            store.replaceIdentity();
        } else {
            store.markPendingAgain();
        }
        // Loads again because the record read above predates the change just made to the store.
        return subject.sendRegistration(store.load().email);
    });
    const DesktopInstallSubmitResult result = co_await submission;
    if (!self) {
        co_return;
    }
    setValidation(result == DesktopInstallSubmitResult::failed
                      ? std::optional<std::string>("desktop.support_contact_register_failed")
                      : std::nullopt);
    reload();
    emit settled();
}

QCoro::Task<void> DesktopSupportEmailSettingsModel::deleteRecord()
{
    QPointer<DesktopSupportEmailSettingsModel> self(this);
    const DesktopInstallRegistrationCoordinator subject = coordinator();
    QFuture<DesktopInstallSubmitResult> submission =
        runOnThreadPool([subject] { return subject.deleteInstallationRecord(); });
    const DesktopInstallSubmitResult result = co_await submission;
    if (!self) {
        co_return;
    }
    // Cleared on failure too; reload then fills the draft again if the record still holds an
    // address.
    m_draft.clear();
    setValidation(result == DesktopInstallSubmitResult::failed
                      ? std::optional<std::string>("desktop.support_contact_delete_failed")
                      : std::nullopt);
    reload();
    emit settled();
}

} // namespace tessavane
