#include "services/images/maintenance_lock_registry.h"

namespace tessavane {

std::string MaintenanceLockRegistry::key(const std::filesystem::path& storageRoot)
{
    // The canonical folder: two paths naming one folder, through links or dots, share a lock.
    std::error_code error;
    auto normal = std::filesystem::weakly_canonical(storageRoot, error);
    if (error) {
        normal = storageRoot.lexically_normal();
    }
    if (normal.has_relative_path() && normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return normal.string();
}

std::shared_ptr<MaintenanceLockRegistry::RootLock>
MaintenanceLockRegistry::lock(const std::filesystem::path& storageRoot)
{
    const auto rootKey = key(storageRoot);
    std::lock_guard guard(m_mutex);
    auto& entry = m_state[rootKey];
    if (!entry) {
        entry = std::make_shared<RootLock>();
    }
    return entry;
}

} // namespace tessavane
