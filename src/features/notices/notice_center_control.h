#pragma once

#include "foundation/ids/uuid.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QPointer>

#include <optional>

namespace tessavane {

class AppNoticeRouter;
class NoticeCenterModel;
class NoticeIcon;
class NoticeReleaseActions;

// The notice bell: a button that toggles a popover listing the five most recent notices and opens the detail
// sheet of the notice chosen there. The popover opens below the bell, or above it where the window (else the screen)
// has no room below. The popover and the sheet are independent: choosing a row leaves the popover
// as it is, and the sheet is open exactly while a notice is selected.
class NoticeCenterControl : public QAbstractButton {
    Q_OBJECT

public:
    // `releaseActions` and `router` may be null (see NoticeDetailView).
    NoticeCenterControl(NoticeCenterModel* center, AppNoticeRouter* router, NoticeReleaseActions* releaseActions,
                        QWidget* parent = nullptr);
    ~NoticeCenterControl() override;

    bool isPresented() const { return m_popover != nullptr; }
    void setPresented(bool presented);
    const std::optional<UUID>& selectedID() const { return m_selectedID; }
    void select(std::optional<UUID> id);

    // While shown: the list and the sheet.
    QFrame* popover() const { return m_popover; }
    QDialog* sheet() const { return m_sheet; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void placePopover();
    void rebuildSheetContent();

    QPointer<NoticeCenterModel> m_center;
    QPointer<AppNoticeRouter> m_router;
    NoticeReleaseActions* m_releaseActions;
    NoticeIcon* m_icon = nullptr;
    QPointer<QFrame> m_popover;
    QPointer<QDialog> m_sheet;
    std::optional<UUID> m_selectedID;
};

} // namespace tessavane
