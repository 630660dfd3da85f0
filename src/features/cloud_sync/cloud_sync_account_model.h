#pragma once

#include "data/providers/cloud_sync/cloud_sync_account_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// The account card's state: the server, user and database being edited, a password typed but never read back,
// and the message of the last save. The stored password is never shown; only its presence is. Main thread; the
// store's blocking calls run on a worker.
class CloudSyncAccountModel : public QObject {
    Q_OBJECT

public:
    explicit CloudSyncAccountModel(std::shared_ptr<CloudSyncAccountStore> store, QObject* parent = nullptr);

    // Reads the stored account and fills the fields with it; a failed read, or one that met a save (begun before
    // or during it), leaves them as they are.
    QCoro::Task<void> load();
    // Saves the fields, and the password when one was typed. False when nothing could be saved.
    QCoro::Task<bool> save();

    const CloudSyncAccountDetails& draft() const { return m_draft; }
    void setServerURL(const QString& url);
    void setUsername(const QString& username);
    void setDatabase(const QString& database);
    // The typed password, cleared by every save.
    void setPassword(const QString& password);
    bool passwordStored() const { return m_passwordStored; }
    bool isSaving() const { return m_saving; }
    // The string-table key of the last save's outcome; none before one.
    const std::optional<std::string>& messageKey() const { return m_message; }

signals:
    void changed();
    // The account was saved; the typed password with it unless the message says otherwise.
    void saved();

private:
    void setMessage(std::optional<std::string> message);

    std::shared_ptr<CloudSyncAccountStore> m_store;
    CloudSyncAccountDetails m_draft;
    std::string m_password;
    bool m_passwordStored = false;
    bool m_saving = false;
    unsigned m_saves = 0;
    std::optional<std::string> m_message;
};

} // namespace tessavane
