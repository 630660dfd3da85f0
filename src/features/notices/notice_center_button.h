#pragma once

#include <QWidget>

namespace tessavane {

class AppNoticeRouter;
class NoticeCenterControl;
class NoticeCenterModel;
class NoticeIcon;
class NoticeReleaseActions;

// The bell of the sidebar footer. Until the application's services exist it is an inert bell with nothing unread;
// once attached it is the notice center control.
class NoticeCenterButton : public QWidget {
    Q_OBJECT

public:
    explicit NoticeCenterButton(QWidget* parent = nullptr);

    // Once, when the services exist; the pointers must outlive the button (`router` and `releaseActions` may be
    // null).
    void attach(NoticeCenterModel* center, AppNoticeRouter* router, NoticeReleaseActions* releaseActions);

    // Null until attached.
    NoticeCenterControl* control() const { return m_control; }

private:
    NoticeIcon* m_inert = nullptr;
    NoticeCenterControl* m_control = nullptr;
};

} // namespace tessavane
