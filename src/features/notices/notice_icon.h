#pragma once

#include <QString>
#include <QWidget>

namespace tessavane {

// The bell: "bell" with nothing unread, "bell.badge.fill" otherwise (no number, so no cap); accent while the
// notice list is open, secondary text colour otherwise. 28 × 28 pt, the symbol centred.
class NoticeIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit NoticeIcon(int unreadCount = 0, bool isPresented = false, QWidget* parent = nullptr);

    void setState(int unreadCount, bool isPresented);
    QString symbolName() const;
    bool isPresented() const { return m_presented; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_unreadCount;
    bool m_presented;
};

} // namespace tessavane
