#pragma once

#include <QMainWindow>

namespace tessavane {

// The main window until the desktop workspace exists: the application's name on a plain page.
class ApplicationWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ApplicationWindow(QWidget* parent = nullptr);
};

} // namespace tessavane
