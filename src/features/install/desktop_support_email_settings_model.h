#pragma once

#include "features/install/desktop_install_services.h"
#include "services/install/desktop_install_identity_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace tessavane {

class PreferenceStore;

// The settings section's state: the record as last loaded, the address being edited and the message under it.
// Every action builds its own coordinator and reloads the record at its end. Main thread.
class DesktopSupportEmailSettingsModel : public QObject {
    Q_OBJECT

public:
    DesktopSupportEmailSettingsModel(PreferenceStore& defaults, DesktopInstallServices services,
                                     QObject* parent = nullptr);

    // Loads the record; fills the draft with the stored address only while the draft is empty.
    void reload();
    QCoro::Task<void> save();
    QCoro::Task<void> remove();
    QCoro::Task<void> registerAgain();
    QCoro::Task<void> deleteRecord();

    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    const DesktopInstallRecord& record() const { return m_record; }
    // String-table key of the message under the field.
    const std::optional<std::string>& validation() const { return m_validation; }
    // The status line, localized.
    QString statusText() const;

    bool confirmRemove() const { return m_confirmRemove; }
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmRemove(bool shown);
    void setConfirmDelete(bool shown);

signals:
    void changed();
    // An action has run to its end.
    void settled();

private:
    DesktopInstallRegistrationCoordinator coordinator() const;
    void setValidation(std::optional<std::string> validation);

    DesktopInstallServices m_services;
    DesktopInstallIdentityStore m_store;
    QString m_draft;
    DesktopInstallRecord m_record = DesktopInstallRecord::empty();
    std::optional<std::string> m_validation;
    bool m_confirmRemove = false;
    bool m_confirmDelete = false;
};

} // namespace tessavane
