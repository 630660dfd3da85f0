#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_failure.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/errors/app_error.h"
#include "models/evolution/evolution_catalog_index.h"

#include <functional>
#include <future>
#include <mutex>
#include <string>

namespace tessavane {

// Lets one evolution catalog build run at a time in the whole process: a caller that asks while a build runs waits
// for that build and receives its index or its error. Also carries the flag that keeps two relationship rebuilds
// apart. Nothing is cached: once a build ends, the next caller starts a new one.
class EvolutionCatalogLoadCoordinator {
public:
    using Loader = std::function<EvolutionCatalogIndex()>;
    // Keeps a failed build's error for the callers that joined it, as the error types they tell apart, so each throws
    // a copy of its own (SharedFailure::keep).
    using FailureKeeper = SharedFailure (*)(const std::exception_ptr& failure);

    // The one process-wide coordinator, which the application uses; tests make coordinators of their own.
    static EvolutionCatalogLoadCoordinator& shared();
    EvolutionCatalogLoadCoordinator() = default;
    EvolutionCatalogLoadCoordinator(const EvolutionCatalogLoadCoordinator&) = delete;
    EvolutionCatalogLoadCoordinator& operator=(const EvolutionCatalogLoadCoordinator&) = delete;

    // Runs `loader` when no build is in flight, on the calling thread, or waits for the one in flight; returns its
    // index or throws its error. A waiting caller never starts, stops or repeats the build; it throws the error as the
    // starting caller's `keepFailure` kept it.
    EvolutionCatalogIndex load(const Loader& loader,
                               FailureKeeper keepFailure = &SharedFailure::keep<CancellationError, AppError>);

    // Sets the flag and returns true, or returns false when a rebuild is already running.
    bool beginRebuild();
    void endRebuild();
    bool isRebuildActive();
    // For tests that stand for a rebuild running elsewhere.
    void setRebuildActive(bool active);
    // Called, outside the lock, each time a caller joins a build in flight; for tests that need to know.
    void setJoinObserver(std::function<void()> observer);

private:
    using Built = SharedOutcome<EvolutionCatalogIndex>;
    struct Build {
        std::shared_future<Built> result;
        std::uint64_t token = 0;
        bool owner = false;
    };

    Build start(std::promise<Built>& promise);
    void finish(std::uint64_t token);

    std::mutex m_lock;
    std::shared_future<Built> m_current;
    std::uint64_t m_token = 0;
    std::uint64_t m_lastToken = 0;
    bool m_rebuildActive = false;
    std::function<void()> m_joinObserver;
};

} // namespace tessavane
