/*
 * Keeps the text typed for two credentials apart from the flags that tell whether one is stored.
 * Saving and removing share one path each, with the account as parameter: the store is changed on
 * a worker, a failure is reported and ends the action, and a success reloads the page before it is
 * announced. The stored text itself is never brought back to the page, only whether there is any.
 */
#include "features/settings/settings_credentials.h"

#include "features/settings/settings_action_feedback.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

namespace {

// A stored credential counts only when it is a non-empty text; a read error counts as none.
bool nonEmptyCredentialStored(KeychainCredentialStore& credentials, std::string_view account)
{
    try {
        const auto stored = credentials.get(account);
        return stored && !stored->empty();
    } catch (...) {
        return false;
    }
}

} // namespace

SettingsCredentials::SettingsCredentials(std::shared_ptr<KeychainCredentialStore> credentials,
                                         const SettingsActionFeedback& feedback, Reload reloadPage, QObject* parent)
    : QObject(parent)
    , m_credentials(std::move(credentials))
    , m_feedback(feedback)
    , m_reloadPage(std::move(reloadPage))
{
}

// Changes only the typed text; the store isn't touched until the save.
void SettingsCredentials::setEbayToken(std::string token)
{
    assignProperty(this, m_ebayToken, std::move(token), &SettingsCredentials::changed);
}

void SettingsCredentials::setPriceChartingKey(std::string key)
{
    assignProperty(this, m_priceChartingKey, std::move(key), &SettingsCredentials::changed);
}

QCoro::Task<void> SettingsCredentials::loadStoredFlags()
{
    auto credentials = m_credentials;
    if (!credentials) {
        co_return;
    }
    // Both accounts are read in one visit to the worker. Each read handles its own error, so a
    // failure for one doesn't hide the other.
    auto work = attemptOnWorker([credentials] {
        return std::pair(nonEmptyCredentialStored(*credentials, ebayAccount),
                         nonEmptyCredentialStored(*credentials, priceChartingAccount));
    });
    auto flags = co_await std::move(work);
    // Without a result both flags turn false instead of keeping their earlier values.
    const auto values = flags.value.value_or(std::pair(false, false));
    assignProperty(this, m_ebayConfigured, values.first, &SettingsCredentials::changed);
    assignProperty(this, m_priceChartingConfigured, values.second, &SettingsCredentials::changed);
}

// `typed` refers to the member behind the input field, so clearing it after a successful save also
// empties what the page shows.
QCoro::Task<void> SettingsCredentials::storeCredential(std::string_view account, std::string& typed,
                                                       std::string_view operation)
{
    auto credentials = m_credentials;
    // An empty text is never written, so saving an empty field leaves a stored credential in
    // place; removing one is a separate action.
    if (typed.empty() || !credentials) {
        co_return;
    }
    // The worker gets its own copies: the user may edit the member while the write runs, and a
    // `string_view` doesn't keep the account's text alive.
    const std::string value = typed;
    const std::string accountName(account);
    auto work = attemptOnWorker([credentials, value, accountName] { credentials->set(value, accountName); });
    auto stored = co_await std::move(work);
    // On failure the typed text stays, so the user can save again without retyping it.
    if (stored.error) {
        m_feedback.reportFailure("feedback.unable_to_save_settings", operation, stored.error);
        co_return;
    }
    typed.clear();
    // Clearing the string directly bypasses the property helper, so the signal has to be sent by
    // hand.
    emit changed();
    // Awaited, so that the success message comes only after the page has reloaded.
    co_await m_reloadPage();
    m_feedback.presentSuccess("feedback.credential_saved");
}

// Leaves the typed text alone: something entered but not yet saved survives the removal of the
// stored credential.
QCoro::Task<void> SettingsCredentials::removeCredential(std::string_view account, std::string_view operation)
{
    auto credentials = m_credentials;
    if (!credentials) {
        co_return;
    }
    const std::string accountName(account);
    auto work = attemptOnWorker([credentials, accountName] { credentials->remove(accountName); });
    auto removed = co_await std::move(work);
    if (removed.error) {
        m_feedback.reportFailure("feedback.unable_to_save_settings", operation, removed.error);
        co_return;
    }
    co_await m_reloadPage();
    m_feedback.presentSuccess("feedback.credential_removed");
}

QCoro::Task<void> SettingsCredentials::saveEbayToken()
{
    // The operation name only labels a failure report; the account constant decides which entry is
    // written.
    co_await storeCredential(ebayAccount, m_ebayToken, "save_ebay_token");
}

QCoro::Task<void> SettingsCredentials::clearEbayToken()
{
    co_await removeCredential(ebayAccount, "clear_ebay_token");
}

QCoro::Task<void> SettingsCredentials::savePriceChartingKey()
{
    co_await storeCredential(priceChartingAccount, m_priceChartingKey, "save_pricecharting_key");
}

QCoro::Task<void> SettingsCredentials::clearPriceChartingKey()
{
    co_await removeCredential(priceChartingAccount, "clear_pricecharting_key");
}

} // namespace tessavane
