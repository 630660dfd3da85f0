#pragma once

#include "models/notices/app_notice.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessavane {

class AppNoticeRouter;
class NoticeCenterModel;
class NoticeReleaseActions;

// One notice in full, with what can be done about it: download or retry the catalog, open the notice's page, mark
// it unread again, close. Everything shown is the center's current copy of the notice, or the copy it was opened
// with once the center no longer holds it. Marks the notice read when first shown.
class NoticeDetailView : public QWidget {
    Q_OBJECT

public:
    // `releaseActions` is null before the application's services exist; then the catalog actions are not offered.
    // A null router skips the page requests.
    NoticeDetailView(AppNotice notice, NoticeCenterModel* center, AppNoticeRouter* router,
                     NoticeReleaseActions* releaseActions, std::function<void()> onClose, QWidget* parent = nullptr);

    static QString severityTitle(AppNoticeSeverity severity);

    // The notice as currently shown.
    AppNotice liveNotice() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void runCatalogAction();
    void openDestination();

    AppNotice m_notice;
    QPointer<NoticeCenterModel> m_center;
    QPointer<AppNoticeRouter> m_router;
    NoticeReleaseActions* m_releaseActions;
    std::function<void()> m_onClose;
    bool m_markedRead = false;

    QLabel* m_severity = nullptr;
    QLabel* m_detail = nullptr;
    QLabel* m_created = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_destination = nullptr;
};

} // namespace tessavane
