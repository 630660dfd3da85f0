#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// A painted component that, given an action, is a button as a whole: it takes focus, calls the action once per
// click released inside it or per Space or Return, and carries the given automation identifier. Without an action
// it is static content.
class AnalyticsPressableWidget : public QWidget {
    Q_OBJECT

public:
    bool isButton() const { return static_cast<bool>(m_action); }

protected:
    AnalyticsPressableWidget(std::function<void()> action, const std::optional<std::string>& identifier,
                             QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trigger();

    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace tessavane
