#pragma once

#include <QWidget>

namespace tessavane {

// The full-window splash: black, with the brand mark at 0.7 of the window's shorter side.
class AppLaunchView : public QWidget {
    Q_OBJECT

public:
    explicit AppLaunchView(QWidget* parent = nullptr);

    static int logoSize(QSize window);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
