/*
 * Reads and writes the cloud account across two places, the settings in the database and the
 * password in the keychain, opening a SettingsStore over the shared database for each call that
 * needs one. Reading for display lets a settings failure reach the caller, while reading for login
 * logs any standard exception and answers none.
 */
#include "data/providers/cloud_sync/cloud_sync_account_store.h"

#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"

namespace tessavane {

StoredCloudSyncAccount::StoredCloudSyncAccount(std::shared_ptr<SQLiteDatabase> database,
                                               std::shared_ptr<KeychainCredentialStore> credentials)
    : m_database(std::move(database))
    , m_credentials(std::move(credentials))
{
}

CloudSyncAccountDetails StoredCloudSyncAccount::details()
{
    SettingsStore settings(*m_database);
    CloudSyncAccountDetails details;
    details.serverURL = settings.setting(CouchSyncLogin::serverURLKey).value_or("");
    details.username = settings.setting(CouchSyncLogin::usernameKey).value_or("");
    // An empty stored name counts as unset, so the default database name stays in place.
    if (const auto named = settings.setting(CouchSyncLogin::databaseKey); named && !named->empty()) {
        details.database = *named;
    }
    // A keychain failure is caught apart from the settings, so server and user are still returned,
    // with passwordStored left false.
    try {
        details.passwordStored = m_credentials && m_credentials->isConfigured(CouchSyncLogin::passwordAccount);
    } catch (const std::exception& error) {
        AppLogger(AppLogCategory::cloudAccount).error("cloud_sync_password_unreadable", error);
    }
    return details;
}

void StoredCloudSyncAccount::saveDetails(const CloudSyncAccountDetails& details)
{
    SettingsStore settings(*m_database);
    settings.setSetting(CouchSyncLogin::serverURLKey, details.serverURL);
    settings.setSetting(CouchSyncLogin::usernameKey, details.username);
    settings.setSetting(CouchSyncLogin::databaseKey, details.database);
}

void StoredCloudSyncAccount::savePassword(const std::string& password)
{
    // Without a keychain the call fails loudly, so the caller cannot take the password for stored.
    if (!m_credentials) {
        throw AppError::database("Unable to store credential");
    }
    m_credentials->set(password, CouchSyncLogin::passwordAccount);
}

std::optional<CouchSyncLogin> StoredCloudSyncAccount::login()
{
    try {
        SettingsStore settings(*m_database);
        CouchSyncLogin login;
        login.serverURL = settings.setting(CouchSyncLogin::serverURLKey).value_or("");
        login.username = settings.setting(CouchSyncLogin::usernameKey).value_or("");
        const auto named = settings.setting(CouchSyncLogin::databaseKey);
        if (named && !named->empty()) {
            login.database = *named;
        }
        // Checked before the keychain is asked, so an incomplete account causes no keychain
        // access.
        if (login.serverURL.empty() || login.username.empty()) {
            return std::nullopt;
        }
        // A missing password does not withhold the login: it is returned with an empty password.
        if (m_credentials) {
            login.password = m_credentials->get(CouchSyncLogin::passwordAccount).value_or("");
        }
        return login;
    } catch (const std::exception& error) {
        AppLogger(AppLogCategory::cloudAccount).error("cloud_sync_login_unreadable", error);
        return std::nullopt;
    }
}

} // namespace tessavane
