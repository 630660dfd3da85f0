#pragma once

#include <QWidget>

#include <functional>

namespace tessavane {

// Says that the launch failed and offers to try again; the reason is in the log only.
class AppLaunchFailureView : public QWidget {
    Q_OBJECT

public:
    explicit AppLaunchFailureView(std::function<void()> retry, QWidget* parent = nullptr);
};

} // namespace tessavane
