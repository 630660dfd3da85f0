#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <string_view>

namespace tessavane {

// The small information button beside a panel's title: "info.circle.fill" in the caption size, muted. Pressing it
// opens a popover with the title over the explanation (at most 280 points wide); pressing it again while open keeps
// it open. Its accessible name is the title.
class AnalyticsInfoButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int popoverMaximumWidth = 280;

    // Both are localization keys.
    AnalyticsInfoButton(std::string_view titleKey, std::string_view messageKey, QWidget* parent = nullptr);
    ~AnalyticsInfoButton() override;

    const QString& title() const { return m_title; }
    const QString& message() const { return m_message; }
    bool isPresented() const { return m_popover != nullptr && m_popover->isVisible(); }
    // The open popover, if any.
    QWidget* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void present();

    QString m_title;
    QString m_message;
    QPointer<QWidget> m_popover;
};

} // namespace tessavane
