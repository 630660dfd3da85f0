#pragma once

namespace tessavane {

// What a launch starts by itself, decided once: the application runs everything; a test host (the process carries
// StorageRoot::testHostVariable) drives each step from its tests and starts nothing behind their backs.
struct LaunchPolicy {
    // Work nobody asked for: artwork downloads and prefetches, the price build's worker, owned-card hydration, the
    // artwork clean-up, the trust-manifest refresh of each activation, the installation registration, the rebuild of
    // the kept newest price observations and the launch's collection valuation.
    bool startsBackgroundWork = true;
    // The window takes each launch screen's size, starts the launch when it first shows and hands its activations to
    // the launch and the services.
    bool drivesWindow = true;

    // This process's policy; the one reader of the test-host marker.
    static LaunchPolicy forProcess();
};

} // namespace tessavane
