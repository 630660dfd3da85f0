#pragma once

#include "features/launch/launch_policy.h"

#include <filesystem>
#include <memory>

namespace tessavane {

class CoreWiring;
class TimerSource;
class LocalPeerRuntime;
class NetworkPathMonitor;
class SerialExecutor;
class PreferenceStore;

// The phone link of this installation: the storage root's temporary folder emptied at start, the link's settings,
// and the one runtime the catalog transfer and the collection sync acquire. Its session, transport and timers run
// on the main thread; its identity is made the first time a feature acquires the link.
class PeerLinkWiring {
public:
    // The link's settings are read from the standard defaults; a launch that starts no background work (a test
    // host) keeps the link on this computer, bound to 127.0.0.1 on ports the system chooses.
    PeerLinkWiring(const CoreWiring& core, LaunchPolicy policy);
    ~PeerLinkWiring();
    PeerLinkWiring(const PeerLinkWiring&) = delete;
    PeerLinkWiring& operator=(const PeerLinkWiring&) = delete;

    LocalPeerRuntime& runtime() { return *m_runtime; }
    // The main-thread executor and timers the link and its features run on.
    SerialExecutor& executor() { return *m_executor; }
    TimerSource& timers() { return *m_timers; }
    // The storage root's "tmp", where received resources land.
    const std::filesystem::path& temporaryFolder() const { return m_temporaryFolder; }
    PreferenceStore& defaults() { return m_defaults; }

private:
    std::filesystem::path m_storageRoot;
    std::filesystem::path m_temporaryFolder;
    PreferenceStore& m_defaults;
    LaunchPolicy m_policy;
    std::unique_ptr<SerialExecutor> m_executor;
    std::unique_ptr<TimerSource> m_timers;
    std::unique_ptr<NetworkPathMonitor> m_paths;
    std::unique_ptr<LocalPeerRuntime> m_runtime;
};

} // namespace tessavane
