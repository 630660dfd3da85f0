#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tessavane {

// One lock per storage root, for the maintenance markers under it and the count of eligible publications in
// progress there. Entries are made on first use and kept for the life of the process.
class MaintenanceLockRegistry {
public:
    struct RootLock {
        std::mutex mutex;
        // Never below 0.
        std::int64_t activePublications = 0;
    };

    // Two paths naming one folder share one lock.
    std::shared_ptr<RootLock> lock(const std::filesystem::path& storageRoot);

    static std::string key(const std::filesystem::path& storageRoot);

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<RootLock>, std::less<>> m_state;
};

} // namespace tessavane
