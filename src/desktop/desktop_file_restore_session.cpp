/*
 * Holds a single flag and leaves both the comparison and the change signal to the shared property
 * helper.
 */
#include "desktop/desktop_file_restore_session.h"

#include "ui/properties/assign_property.h"

namespace tessavane {

DesktopFileRestoreSession::DesktopFileRestoreSession(QObject* parent)
    : QObject(parent)
{
}

void DesktopFileRestoreSession::setRestoring(bool restoring)
{
    assignProperty(this, m_isRestoring, restoring, &DesktopFileRestoreSession::isRestoringChanged);
}

} // namespace tessavane
