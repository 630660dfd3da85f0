/*
 * Keeps credentials in the Secret Service through libsecret's synchronous calls. Each operation
 * that reaches the service first takes the process-wide turn and then starts an OperationDeadline,
 * whose cancellable goes into every libsecret call it makes, so time spent waiting for the turn
 * does not count against the limit. GLib errors are collected in an ErrorSlot and turned into an
 * AppError, or into false by isConfigured.
 */
#include "foundation/keychain/keychain_credential_store.h"

#include "foundation/errors/app_error.h"

#include <condition_variable>
#include <libsecret/secret.h>
#include <thread>
#include <unicode/ustring.h>

namespace tessavane {
namespace {

const SecretSchema* credentialSchema()
{
    // The attribute names must match those passed to the calls below, and the nullptr name ends
    // the list. The schema name takes part in matching, so items stored under another name would
    // not be found.
    static const SecretSchema schema = {
        "app.tessavane.Tessavane.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// Cancels the pending Secret Service call when the time runs out, e.g. while an unlock prompt stays open.
class OperationDeadline {
public:
    explicit OperationDeadline(std::chrono::seconds timeout)
        : m_cancellable(g_cancellable_new())
        , m_watcher([this, timeout] { watch(timeout); })
    {
    }
    ~OperationDeadline()
    {
        {
            // The flag is set under the lock so that the watcher cannot miss it between testing it
            // and going to sleep. The lock is released before the join, because the watcher needs
            // it to wake up.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_condition.notify_one();
        m_watcher.join();
        // Released only after the join, as the watcher may still be cancelling it.
        g_object_unref(m_cancellable);
    }
    OperationDeadline(const OperationDeadline&) = delete;
    OperationDeadline& operator=(const OperationDeadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }

private:
    void watch(std::chrono::seconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // False means the time ran out with the flag still unset. If the operation ended before
        // this thread got here, the predicate is already true and there is no wait.
        if (!m_condition.wait_for(lock, timeout, [this] { return m_finished; })) {
            g_cancellable_cancel(m_cancellable);
        }
    }

    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_finished = false;
    // Declared last: the thread starts during construction and uses the members above, which must
    // exist by then.
    std::thread m_watcher;
};

// Owns the GError a call may leave behind and frees it on every way out, exceptions included. GLib
// expects the slot to be null when a call begins, so use a new one for each call.
class ErrorSlot {
public:
    ~ErrorSlot() { g_clear_error(&m_error); }
    GError** out() { return &m_error; }
    bool isSet() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

bool isUtf8(const char* bytes, gsize length)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // With no destination buffer this only measures, so a buffer overflow status is the normal
    // result for valid text, while malformed bytes give a different failure.
    u_strFromUTF8(nullptr, 0, &needed, bytes, static_cast<int32_t>(length), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}

bool clearItems(const std::string& service, const std::string& account, GCancellable* cancellable, GError** error)
{
    secret_password_clear_sync(credentialSchema(), cancellable, error, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    // The verdict rests on the error alone, so finding nothing to remove counts as success. A
    // caller that passes no error slot always gets true.
    return error == nullptr || *error == nullptr;
}

// Whether an item for the service and account is still stored; true when the Secret Service cannot tell.
bool itemRemains(const std::string& service, const std::string& account, GCancellable* cancellable)
{
    ErrorSlot error;
    GList* items = secret_password_search_sync(credentialSchema(), SECRET_SEARCH_ALL, cancellable, error.out(),
                                               "service", service.c_str(), "account", account.c_str(), nullptr);
    const bool remains = error.isSet() || items != nullptr;
    g_list_free_full(items, g_object_unref);
    return remains;
}

// libsecret's synchronous calls are not safe to run at once from several threads: every store of the process takes
// its turn.
std::mutex& secretServiceTurn()
{
    static std::mutex turn;
    return turn;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(std::string service)
    : m_service(std::move(service))
{
}

void KeychainCredentialStore::set(std::string_view value, std::string_view account)
{
    std::lock_guard lock(secretServiceTurn());
    const std::string accountText(account);
    OperationDeadline deadline(operationTimeout);
    // The result is ignored: whether the credential was set is decided by the store call below,
    // which shares the same deadline.
    clearItems(m_service, accountText, deadline.cancellable(), nullptr);

    const std::string label = m_service + " " + accountText;
    // The size is passed because a string_view need not end in a null character.
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    ErrorSlot error;
    const gboolean stored = secret_password_store_binary_sync(
        credentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, deadline.cancellable(), error.out(),
        "service", m_service.c_str(), "account", accountText.c_str(), nullptr);
    secret_value_unref(secret);
    if (!stored || error.isSet()) {
        throw AppError::database("Unable to store credential");
    }
}

std::optional<std::string> KeychainCredentialStore::get(std::string_view account)
{
    std::lock_guard lock(secretServiceTurn());
    const std::string accountText(account);
    OperationDeadline deadline(operationTimeout);
    ErrorSlot error;
    SecretValue* secret =
        secret_password_lookup_binary_sync(credentialSchema(), deadline.cancellable(), error.out(), "service",
                                           m_service.c_str(), "account", accountText.c_str(), nullptr);
    if (error.isSet()) {
        if (secret) {
            secret_value_unref(secret);
        }
        throw AppError::database("Unable to read credential");
    }
    if (!secret) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret, &length);
    std::optional<std::string> text;
    if (isUtf8(bytes, length)) {
        // The bytes belong to the secret, so they are copied before it is released.
        text.emplace(bytes, length);
    }
    secret_value_unref(secret);
    return text;
}

void KeychainCredentialStore::remove(std::string_view account)
{
    std::lock_guard lock(secretServiceTurn());
    OperationDeadline deadline(operationTimeout);
    const std::string accountText(account);
    // Another process may remove the item while this removal runs, and store it again: what counts is that none is
    // left, so a failed removal is tried once more before it is refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ErrorSlot error;
        // Both attempts share one deadline. Once it has cancelled, the search fails as well,
        // itemRemains answers true and the removal is refused.
        if (clearItems(m_service, accountText, deadline.cancellable(), error.out()) ||
            !itemRemains(m_service, accountText, deadline.cancellable())) {
            return;
        }
    }
    throw AppError::database("Unable to delete credential");
}

bool KeychainCredentialStore::isConfigured(std::string_view account)
{
    try {
        // get takes the turn itself; holding it here as well would deadlock, as the mutex is not
        // recursive.
        const auto text = get(account);
        return text && !text->empty();
    } catch (const AppError&) {
        return false;
    }
}

} // namespace tessavane
