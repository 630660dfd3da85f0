#include "desktop/desktop_file_restore_session.h"

namespace tessavane {

DesktopFileRestoreSession::DesktopFileRestoreSession(QObject* parent)
    : QObject(parent)
{
}

void DesktopFileRestoreSession::setRestoring(bool restoring)
{
    if (m_isRestoring == restoring) {
        return;
    }
    m_isRestoring = restoring;
    emit isRestoringChanged();
}

} // namespace tessavane
