/*
 * Holds the account fields being edited and moves them to and from the store through worker calls.
 * load() reads the store into the draft; save() checks the draft, hands a copy of it to a worker
 * with the typed password, and turns what the worker achieved into a message key. The two may
 * overlap, so m_saves and m_saving let load() drop a result that a save has outdated. After each
 * await a QPointer is checked before a member is touched, because the model may be destroyed while
 * the coroutine is suspended.
 */
#include "features/cloud_sync/cloud_sync_account_model.h"

#include "foundation/logging/app_logger.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

std::string cloudAccountTrimmed(const QString& text)
{
    return text.trimmed().toStdString();
}

// The fields as the provider would log in with them, the password aside.
bool cloudAccountIsUsable(const CloudSyncAccountDetails& details)
{
    CouchSyncLogin login;
    login.serverURL = details.serverURL;
    login.username = details.username;
    login.database = details.database;
    return login.isUsable();
}

struct CloudAccountSaveOutcome {
    bool detailsSaved = false;
    bool passwordSaved = false;
    std::optional<CloudSyncAccountDetails> reread;
};

} // namespace

CloudSyncAccountModel::CloudSyncAccountModel(std::shared_ptr<CloudSyncAccountStore> store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

QCoro::Task<void> CloudSyncAccountModel::load()
{
    const QPointer<CloudSyncAccountModel> self(this);
    // The flag alone would miss a save that both began and ended during the read: m_saving is
    // false again by then, but the count has gone from, say, 2 to 3.
    const auto savesBefore = m_saves;
    // A save under way may write after this read: its fields are newer than what the read finds.
    const bool savingBefore = m_saving;
    auto read = runOnWorker([store = m_store] { return store->details(); });
    auto outcome = co_await read;
    // A save begun meanwhile holds newer fields than this read.
    if (!self || !outcome.value || savingBefore || m_saving || m_saves != savesBefore) {
        co_return;
    }
    m_passwordStored = outcome.value->passwordStored;
    m_draft = *outcome.value;
    emit changed();
}

void CloudSyncAccountModel::setServerURL(const QString& url)
{
    m_draft.serverURL = cloudAccountTrimmed(url);
}

void CloudSyncAccountModel::setUsername(const QString& username)
{
    m_draft.username = cloudAccountTrimmed(username);
}

void CloudSyncAccountModel::setDatabase(const QString& database)
{
    m_draft.database = cloudAccountTrimmed(database);
}

void CloudSyncAccountModel::setPassword(const QString& password)
{
    m_password = password.toStdString();
}

void CloudSyncAccountModel::setMessage(std::optional<std::string> message)
{
    m_message = std::move(message);
    emit changed();
}

QCoro::Task<bool> CloudSyncAccountModel::save()
{
    // Counted before the check, so even a refused save makes a pending load() drop its result and
    // the fields the user has to correct stay in place.
    ++m_saves;
    if (!cloudAccountIsUsable(m_draft)) {
        setMessage("cloud.account_invalid");
        co_return false;
    }
    const QPointer<CloudSyncAccountModel> self(this);
    std::string password = std::exchange(m_password, {});
    const bool typedPassword = !password.empty();
    m_saving = true;
    emit changed();
    // The worker gets its own copies and a share of the store, never the model, so later edits or
    // the model's destruction do not reach it.
    auto run = runOnWorker([store = m_store, details = m_draft, password = std::move(password)] {
        CloudAccountSaveOutcome outcome;
        try {
            store->saveDetails(details);
            outcome.detailsSaved = true;
        } catch (const std::exception& error) {
            AppLogger(AppLogCategory::cloudAccount).error("cloud_sync_account_not_saved", error);
            return outcome;
        }
        // An empty password means none was typed; the stored one is then left alone.
        if (!password.empty()) {
            try {
                store->savePassword(password);
                outcome.passwordSaved = true;
            } catch (const std::exception& error) {
                AppLogger(AppLogCategory::cloudAccount).error("cloud_sync_password_not_saved", error);
            }
        }
        // Read back so that the presence flag follows the store even when the password write
        // failed. If this read fails too, reread stays empty and the flag keeps its old value.
        try {
            outcome.reread = store->details();
        } catch (...) {
        }
        return outcome;
    });
    auto result = co_await run;
    if (!self) {
        co_return false;
    }
    // Reset before setMessage(), whose changed() is what tells listeners that the save has ended.
    m_saving = false;
    // A worker call that ended without a value counts as nothing saved.
    const CloudAccountSaveOutcome outcome = result.value.value_or(CloudAccountSaveOutcome{});
    if (outcome.reread) {
        m_passwordStored = outcome.reread->passwordStored;
    }
    if (!outcome.detailsSaved) {
        setMessage("cloud.account_not_saved");
        co_return false;
    }
    // Without a Secret Service the password is kept nowhere, and the card says so.
    setMessage(outcome.passwordSaved || !typedPassword ? "cloud.account_saved" : "cloud.account_password_not_saved");
    emit saved();
    co_return true;
}

} // namespace tessavane
