/*
 * Puts Qt signals on top of the shared notice center: queries and read marks are forwarded to it,
 * and its observer callback is re-emitted as noticesChanged, so views connect to a signal instead
 * of registering observers.
 */
#include "features/notices/notice_center_model.h"

#include "foundation/localization/l10n.h"

namespace tessavane {

NoticeCenterModel::NoticeCenterModel(std::shared_ptr<AppNoticeCenter> center, QObject* parent)
    : QObject(parent)
    , m_center(std::move(center))
{
    m_token = m_center->observe([this] { emit noticesChanged(); });
}

NoticeCenterModel::~NoticeCenterModel()
{
    // The observer captured this, so it must be withdrawn here; the center is shared and can
    // outlive the model.
    m_center->removeObserver(m_token);
}

int NoticeCenterModel::unreadCount() const
{
    return static_cast<int>(m_center->unreadCount());
}

std::vector<AppNotice> NoticeCenterModel::recent() const
{
    return m_center->recent();
}

std::optional<AppNotice> NoticeCenterModel::notice(const UUID& id) const
{
    return m_center->notice(id);
}

void NoticeCenterModel::markRead(const UUID& id)
{
    m_center->markRead(id);
}

void NoticeCenterModel::markUnread(const UUID& id)
{
    m_center->markUnread(id);
}

QString NoticeCenterModel::accessibilityLabel() const
{
    return QString::fromStdString(L10n::Notice::accessibility(unreadCount()));
}

} // namespace tessavane
