#pragma once

#include "data/providers/cloud_sync/couch_personal_sync_provider.h"

#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class KeychainCredentialStore;
class SQLiteDatabase;

// The cloud account as the account card edits it: everything but the password, of which only its presence is told.
struct CloudSyncAccountDetails {
    std::string serverURL;
    std::string username;
    std::string database = std::string(CouchSyncLogin::defaultDatabase);
    bool passwordStored = false;

    friend bool operator==(const CloudSyncAccountDetails&, const CloudSyncAccountDetails&) = default;
};

// Where the cloud account lives: server, user and database in the settings, the password in the keychain only.
// Every call blocks on the database or the Secret Service.
class CloudSyncAccountStore {
public:
    virtual ~CloudSyncAccountStore() = default;

    // Throws when the settings cannot be read.
    virtual CloudSyncAccountDetails details() = 0;
    // Stores server, user and database; throws when the settings cannot be written.
    virtual void saveDetails(const CloudSyncAccountDetails& details) = 0;
    // Throws when no Secret Service keeps it; nothing is then written anywhere else.
    virtual void savePassword(const std::string& password) = 0;
};

// The settings keys and the keychain entry the cloud provider logs in with.
class StoredCloudSyncAccount final : public CloudSyncAccountStore {
public:
    // Without a credential store no password is ever kept.
    StoredCloudSyncAccount(std::shared_ptr<SQLiteDatabase> database,
                           std::shared_ptr<KeychainCredentialStore> credentials);

    CloudSyncAccountDetails details() override;
    void saveDetails(const CloudSyncAccountDetails& details) override;
    void savePassword(const std::string& password) override;

    // The login to use now; none without a server or a user, or when the settings cannot be read (logged).
    std::optional<CouchSyncLogin> login();

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<KeychainCredentialStore> m_credentials;
};

} // namespace tessavane
