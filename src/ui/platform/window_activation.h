#pragma once

#include <QObject>

namespace tessavane {

// The main window's return from hidden or minimised, as the launch root hears it; a focus change is not one. Pages
// that reload when the user comes back listen to it. Main thread.
class WindowActivation : public QObject {
    Q_OBJECT

public:
    explicit WindowActivation(QObject* parent = nullptr);

    void announce();

signals:
    void becameActive();
};

} // namespace tessavane
