/*
 * Holds a placeholder bell in its layout until attach swaps in the working control at the same
 * place.
 */
#include "features/notices/notice_center_button.h"

#include "features/notices/notice_center_control.h"
#include "features/notices/notice_icon.h"

#include <QHBoxLayout>

namespace tessavane {

NoticeCenterButton::NoticeCenterButton(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("desktop.notice.center");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inert = new NoticeIcon(0, false, this);
    layout->addWidget(m_inert);
}

void NoticeCenterButton::attach(NoticeCenterModel* center, AppNoticeRouter* router,
                                NoticeReleaseActions* releaseActions)
{
    // A null center leaves the placeholder, so attach can be called again later; once a control
    // exists, further calls change nothing.
    if (m_control || !center) {
        return;
    }
    m_control = new NoticeCenterControl(center, router, releaseActions, this);
    layout()->replaceWidget(m_inert, m_control);
    delete m_inert;
    m_inert = nullptr;
}

} // namespace tessavane
