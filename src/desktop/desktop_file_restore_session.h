#pragma once

#include <QObject>

namespace tessavane {

// Whether a restore started from the menu is running; the menu commands read it. Main thread only.
class DesktopFileRestoreSession : public QObject {
    Q_OBJECT

public:
    explicit DesktopFileRestoreSession(QObject* parent = nullptr);

    bool isRestoring() const { return m_isRestoring; }
    // An equal value is stored silently.
    void setRestoring(bool restoring);

signals:
    void isRestoringChanged();

private:
    bool m_isRestoring = false;
};

} // namespace tessavane
