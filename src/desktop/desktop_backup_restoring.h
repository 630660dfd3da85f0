#pragma once

#include <QCoroTask>

#include <filesystem>

namespace tessavane {

// Restores the collection from a backup folder or its "manifest.json" the user chose. Main thread; the restore
// itself runs in the backup services. True on success; a failure is logged and worded by the implementation.
class DesktopBackupRestoring {
public:
    virtual ~DesktopBackupRestoring() = default;

    virtual QCoro::Task<bool> restore(std::filesystem::path from) = 0;
};

} // namespace tessavane
