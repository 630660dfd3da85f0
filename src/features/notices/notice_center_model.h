#pragma once

#include "models/notices/app_notice.h"
#include "services/notices/app_notice_center.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

// The notice center for the notice views: publishes every change of the list and the unread state.
class NoticeCenterModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY noticesChanged)

public:
    explicit NoticeCenterModel(std::shared_ptr<AppNoticeCenter> center, QObject* parent = nullptr);
    ~NoticeCenterModel() override;

    int unreadCount() const;
    // The newest five, as the bell lists them.
    std::vector<AppNotice> recent() const;
    std::optional<AppNotice> notice(const UUID& id) const;
    void markRead(const UUID& id);
    void markUnread(const UUID& id);

    // "Notifications", or "Notifications, N unread".
    QString accessibilityLabel() const;

    AppNoticeCenter& center() const { return *m_center; }

signals:
    void noticesChanged();

private:
    std::shared_ptr<AppNoticeCenter> m_center;
    AppNoticeCenter::ObserverToken m_token = 0;
};

} // namespace tessavane
