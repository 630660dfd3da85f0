#pragma once

#include <QPointer>
#include <QWidget>

namespace tessavane {

class ApplicationLaunchSession;

// Holds the screen of the current launch phase, centred, and starts the launch when first shown.
class ApplicationLaunchHost : public QWidget {
    Q_OBJECT

public:
    explicit ApplicationLaunchHost(ApplicationLaunchSession* session, QWidget* parent = nullptr);

    // Replaces the shown screen; the host takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<ApplicationLaunchSession> m_session;
    QWidget* m_content = nullptr;
    bool m_started = false;
};

} // namespace tessavane
