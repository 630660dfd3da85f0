#pragma once

#include <QCoroTask>

#include <memory>

namespace tessavane {

class BackgroundWork;
class CloudSyncCoordinator;
class CoreWiring;
class CouchPersonalSyncProvider;
class StoredCloudSyncAccount;
class WindowActivation;

// Cloud sync of personal data: the CouchDB provider logged in from the settings and the keychain, over the one HTTPS
// transport, and the one coordinator the sync screens, the purge, the launch and the window's return use. Passes run
// on a worker thread, counted with the container's other jobs.
class CloudSyncWiring {
public:
    explicit CloudSyncWiring(const CoreWiring& core);
    ~CloudSyncWiring();
    CloudSyncWiring(const CloudSyncWiring&) = delete;
    CloudSyncWiring& operator=(const CloudSyncWiring&) = delete;

    const std::shared_ptr<CloudSyncCoordinator>& coordinator() const { return m_coordinator; }
    // The cloud side the coordinator talks to; the purge asks it for the account.
    const std::shared_ptr<CouchPersonalSyncProvider>& provider() const { return m_provider; }
    // The account the provider logs in with, which the cloud sync page edits.
    const std::shared_ptr<StoredCloudSyncAccount>& account() const { return m_account; }
    // The window's return from hidden or minimised, which the cloud sync page follows to reload.
    const std::shared_ptr<WindowActivation>& windowActivation() const { return m_windowActivation; }
    // A pass on a worker when cloud sync is on (the coordinator answers at once while one runs); ends when the pass
    // does. Nobody needs to await it.
    QCoro::Task<void> syncIfNeeded();
    // Asks a running pass to stop at its next step, before the container waits for its jobs.
    void cancelPasses();

private:
    std::shared_ptr<BackgroundWork> m_background;
    std::shared_ptr<StoredCloudSyncAccount> m_account;
    std::shared_ptr<CouchPersonalSyncProvider> m_provider;
    std::shared_ptr<CloudSyncCoordinator> m_coordinator;
    std::shared_ptr<WindowActivation> m_windowActivation;
};

} // namespace tessavane
