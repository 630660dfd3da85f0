/*
 * Refuses every restore: the path is ignored and the result is false.
 */
#include "desktop/desktop_backup_restoring.h"

namespace tessavane {

QCoro::Task<bool> UnavailableDesktopBackupRestoring::restore(std::filesystem::path /*from*/)
{
    co_return false;
}

} // namespace tessavane
