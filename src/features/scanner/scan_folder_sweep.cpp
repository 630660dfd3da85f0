/*
 * Runs two steps in order and leaves out the second when the first throws, so unsettled rows keep
 * their folders.
 */
#include "features/scanner/scan_folder_sweep.h"

#include "services/scanning/scan_persistence_service.h"

namespace tessavane {

void recoverScansThenSweepFolders(ScanPersistenceService& persistence, const std::function<void()>& recover)
{
    try {
        recover();
    } catch (...) {
        return;
    }
    try {
        persistence.removeAbandonedScanDirectories();
    } catch (...) {
    }
}

} // namespace tessavane
