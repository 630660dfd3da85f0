/*
 * Runs the notice bell, its popover list and the sheet that shows one notice. A click on the bell
 * toggles the popover; choosing a row marks the notice read and selects it, which opens the sheet
 * or refills the one already open. The model's noticesChanged signal redraws both the list and the
 * bell. Popover and sheet are held through pointers that are cleared before the widgets are
 * hidden, so handlers triggered by the hiding find no match and do not run the closing steps
 * twice.
 */
#include "features/notices/notice_center_control.h"

#include "features/notices/app_notice_router.h"
#include "features/notices/notice_center_model.h"
#include "features/notices/notice_date_text.h"
#include "features/notices/notice_detail_view.h"
#include "features/notices/notice_icon.h"
#include "foundation/localization/l10n.h"
#include "services/notices/notice_release_actions.h"
#include "ui/layout/popover_placement.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace tessavane {
namespace {

constexpr int popoverWidth = 340;

// The read state of a row: a solid accent dot when unread, a hollow accent ring when read.
class NoticeReadMarker : public QWidget {
public:
    NoticeReadMarker(bool unread, QWidget* parent)
        : QWidget(parent)
        , m_unread(unread)
    {
        setFixedSize(8, 14);
        // Publishes the read state as a dynamic property, so it can be read from outside without
        // looking at the painting.
        setProperty("unread", unread);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel offset leaves room for the one-pixel ring. The stroke reaches 0.5 beyond
        // the circle on each side, covering 0 to 8 across and 6 to 14 down, which just fits the 8
        // by 14 widget.
        const QRectF circle(0.5, 6.5, 7, 7);
        if (m_unread) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(TessavaneColor::accent());
        } else {
            painter.setPen(QPen(TessavaneColor::accent(), 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(circle);
    }

private:
    bool m_unread;
};

// One notice of the list: read marker, title (semibold while unread), short message, creation date.
class NoticeRow : public QAbstractButton {
public:
    NoticeRow(const AppNotice& notice, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("notice.row.") + QString::fromStdString(notice.deduplicationKey));
        const QString title = QString::fromStdString(notice.title);
        setText(title);
        // Sighted users see the unread state from the dot and the bolder title. For screen readers
        // the text for one unread notice is appended to the title instead.
        setAccessibleName(notice.isRead
                              ? title
                              : title + QStringLiteral(", ") + QString::fromStdString(L10n::Notice::accessibility(1)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(10);
        row->addWidget(new NoticeReadMarker(!notice.isRead, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QFont titleFont = TessavaneTypography::callout();
        titleFont.setWeight(notice.isRead ? QFont::Normal : QFont::DemiBold);
        texts->addWidget(label(title, titleFont, &TessavaneColor::textPrimary, "title"));
        auto* message = label(QString::fromStdString(notice.shortMessage), TessavaneTypography::caption(),
                              &TessavaneColor::textSecondary, "shortMessage");
        // Caps the wrapped message at two lines: with a line spacing of 15 the label gets at most
        // 30 pixels, and the rest is cut off.
        message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 2);
        texts->addWidget(message);
        texts->addWidget(label(noticeDateText(notice.createdAt), TessavaneTypography::caption(),
                               &TessavaneColor::textSecondary, "createdAt"));
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Paints nothing but the hover background, as the text and the marker are child widgets.
        // The enter and leave handlers request the repaint that makes it appear and vanish.
        if (underMouse()) {
            QPainter painter(this);
            painter.fillRect(rect(), TessavaneColor::hoverSurface());
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QLabel* label(const QString& contents, const QFont& font, QColor (*colour)(), const char* name)
    {
        auto* result = new QLabel(contents, this);
        result->setObjectName(name);
        result->setFont(font);
        result->setWordWrap(true);
        // Shows the notice's text literally; a QLabel would otherwise detect markup in it and
        // render it as rich text.
        result->setTextFormat(Qt::PlainText);
        // Lets mouse events pass through to the row, so a click on the text counts as a click on
        // the button.
        result->setAttribute(Qt::WA_TransparentForMouseEvents);
        followBrandTextColor(result, colour);
        return result;
    }
};

// The popover's content: a title, then the empty state or one row per recent notice.
class NoticeListPopover : public QFrame {
public:
    NoticeListPopover(NoticeCenterModel* center, std::function<void(const UUID&)> choose, QWidget* parent)
        : QFrame(parent, Qt::Popup)
        , m_center(center)
        , m_choose(std::move(choose))
    {
        setObjectName("notice.list");
        setFixedWidth(popoverWidth);
        DesktopPopoverChrome::applyFilled(this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* title = new QLabel(localizedText("notice.title", "Notifications"), this);
        title->setObjectName("notice.list.title");
        title->setFont(TessavaneTypography::headline());
        followBrandTextColor(title, &TessavaneColor::textPrimary);
        title->setContentsMargins(16, 14, 16, 8);
        column->addWidget(title);
        m_rows = new QWidget(this);
        column->addWidget(m_rows);
        new QVBoxLayout(m_rows);
        m_rows->layout()->setContentsMargins(0, 0, 0, 0);
        m_rows->layout()->setSpacing(0);
        // While the popover exists, every change of the notices rebuilds all its rows.
        connect(center, &NoticeCenterModel::noticesChanged, this, [this] { rebuild(); });
        rebuild();
    }

    // Both callbacks are empty until the owner sets them after construction, and the constructor
    // already resizes the widget through rebuild. The handlers therefore test them before calling.
    std::function<void()> onHide;
    // The list grew or shrank with the notices.
    std::function<void()> onResize;

protected:
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        if (onHide) {
            onHide();
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        if (onResize) {
            onResize();
        }
    }

private:
    // Empties the layout and fills it again from the model's recent notices. If the model is gone,
    // the existing rows stay as they are.
    void rebuild()
    {
        if (!m_center) {
            return;
        }
        auto* layout = m_rows->layout();
        // Rows go later: the row whose click changed the list is still inside its signal.
        while (auto* item = layout->takeAt(0)) {
            if (auto* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            // takeAt hands the layout item to the caller, and deleting it does not delete its
            // widget, so the two are disposed of separately.
            delete item;
        }
        const auto recent = m_center->recent();
        if (recent.empty()) {
            layout->setContentsMargins(0, 0, 0, 0);
            auto* empty = new QLabel(localizedText("notice.empty", "No notices"), m_rows);
            empty->setObjectName("notice.empty");
            empty->setFont(TessavaneTypography::body());
            followBrandTextColor(empty, &TessavaneColor::textSecondary);
            empty->setContentsMargins(16, 0, 16, 16);
            layout->addWidget(empty);
        } else {
            layout->setContentsMargins(0, 0, 0, 8);
            for (const auto& notice : recent) {
                auto* row = new NoticeRow(notice, m_rows);
                // The id is copied into the handler because `notice` refers to an element of the
                // local list, which is gone once this method returns.
                connect(row, &QAbstractButton::clicked, this, [this, id = notice.id] { m_choose(id); });
                layout->addWidget(row);
            }
        }
        // The width is fixed, so this only adapts the height to the rows. The resulting resize
        // event calls onResize, through which the owner places the popover again.
        adjustSize();
    }

    QPointer<NoticeCenterModel> m_center;
    std::function<void(const UUID&)> m_choose;
    QWidget* m_rows = nullptr;
};

} // namespace

NoticeCenterControl::NoticeCenterControl(NoticeCenterModel* center, AppNoticeRouter* router,
                                         NoticeReleaseActions* releaseActions, QWidget* parent)
    : QAbstractButton(parent)
    , m_center(center)
    , m_router(router)
    , m_releaseActions(releaseActions)
{
    setObjectName("notice.center");
    setCursor(Qt::PointingHandCursor);
    m_icon = new NoticeIcon(0, false, this);
    // The icon covers the whole button, so it has to let clicks through to it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(NoticeIcon::side, NoticeIcon::side);
    connect(this, &QAbstractButton::clicked, this, [this] { setPresented(!isPresented()); });
    connect(m_center, &NoticeCenterModel::noticesChanged, this, &NoticeCenterControl::refresh);
    refresh();
}

// Deletes both widgets explicitly. The sheet is a child of the window, not of this control, and
// would otherwise stay behind with handlers that refer to it.
NoticeCenterControl::~NoticeCenterControl()
{
    // Cleared first, so their hide and finish handlers see nothing of this control left to update.
    QFrame* popover = m_popover;
    QDialog* sheet = m_sheet;
    m_popover = nullptr;
    m_sheet = nullptr;
    delete popover;
    delete sheet;
}

QSize NoticeCenterControl::sizeHint() const
{
    return {NoticeIcon::side, NoticeIcon::side};
}

void NoticeCenterControl::refresh()
{
    const int unread = m_center ? m_center->unreadCount() : 0;
    m_icon->setState(unread, isPresented());
    setAccessibleName(QString::fromStdString(L10n::Notice::accessibility(unread)));
    // An open notice that still exists is not rebuilt, so a change elsewhere in the list leaves
    // the detail view as it is.
    if (m_sheet && m_selectedID && !(m_center && m_center->notice(*m_selectedID))) {
        // The notice went away: the sheet stays, without content, until dismissed.
        rebuildSheetContent();
    }
    update();
}

void NoticeCenterControl::setPresented(bool presented)
{
    if (presented == isPresented()) {
        return;
    }
    if (!presented) {
        QPointer<QFrame> popover = m_popover;
        // Cleared before hiding, because hide runs the onHide handler at once. That handler
        // compares with this pointer and would otherwise start closing the popover a second time.
        m_popover = nullptr;
        if (popover) {
            popover->hide();
            popover->deleteLater();
        }
        refresh();
        return;
    }
    auto* popover = new NoticeListPopover(
        m_center,
        [this](const UUID& id) {
            // Marking comes before selecting, so the sheet fetches the notice after the model has
            // been told that it was read.
            if (m_center) {
                m_center->markRead(id);
            }
            select(id);
        },
        this);
    // Covers a popover closed by the platform, such as by a click outside it. The comparison
    // ignores a popover that is no longer the current one.
    popover->onHide = [this, popover] {
        if (m_popover.data() == popover) {
            setPresented(false);
        }
    };
    m_popover = popover;
    // A click on the bell that closes the list must not reopen it.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    // The position depends on the popover's size, so the size is settled first. The resize handler
    // is set after this first placement and deals with later changes.
    popover->adjustSize();
    placePopover();
    popover->onResize = [this, popover] {
        if (m_popover.data() == popover) {
            placePopover();
        }
    };
    popover->show();
    refresh();
}

void NoticeCenterControl::placePopover()
{
    // The placement works in global coordinates, because the popover is a top-level window.
    const QRect bell(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen, the area falls back to a rectangle of the popover's size at the bell's
    // corner, so the calculation still has bounds to work with.
    const QRect available = screen ? screen->availableGeometry() : QRect(bell.topLeft(), m_popover->size());
    m_popover->move(popoverPosition(bell, m_popover->size(), window()->geometry(), available));
}

void NoticeCenterControl::select(std::optional<UUID> id)
{
    // Choosing the notice that is already selected does nothing. It also ends the repeated call
    // when the selection has been cleared before.
    if (id == m_selectedID) {
        return;
    }
    m_selectedID = id;
    if (!id) {
        if (QPointer<QDialog> sheet = m_sheet) {
            m_sheet = nullptr;
            sheet->hide();
            // Deleted later, because this can run inside the sheet's own finished signal or the
            // detail view's close callback.
            sheet->deleteLater();
        }
        return;
    }
    // An open sheet is reused: moving from one notice to another replaces its content and keeps
    // the dialog.
    if (!m_sheet) {
        auto* sheet = new QDialog(window());
        sheet->setObjectName("notice.sheet");
        sheet->setWindowModality(Qt::WindowModal);
        new QVBoxLayout(sheet);
        sheet->layout()->setContentsMargins(0, 0, 0, 0);
        applyTessavaneSheetChrome(sheet);
        // Dismissed by the platform (Escape, the window's close button): the selection goes with it.
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            if (m_sheet.data() == sheet) {
                select(std::nullopt);
            }
        });
        m_sheet = sheet;
    }
    rebuildSheetContent();
    m_sheet->show();
}

// Clears the sheet and fills it with the selected notice. If the model, the selection or the
// notice is missing, the sheet is left empty but open.
void NoticeCenterControl::rebuildSheetContent()
{
    if (!m_sheet) {
        return;
    }
    auto* layout = m_sheet->layout();
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) {
            // Hidden at once so that it does not overlap the new content, since its deletion waits
            // for the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto notice = (m_center && m_selectedID) ? m_center->notice(*m_selectedID) : std::nullopt;
    if (!notice) {
        return;
    }
    auto* detail = new NoticeDetailView(
        *notice, m_center, m_router, m_releaseActions, [this] { select(std::nullopt); }, m_sheet);
    layout->addWidget(detail);
    // Copied once by hand, as the signal connected below only reports later changes of the title.
    m_sheet->setWindowTitle(detail->windowTitle());
    connect(detail, &QWidget::windowTitleChanged, m_sheet, &QWidget::setWindowTitle);
}

void NoticeCenterControl::paintEvent(QPaintEvent*)
{
    // Only the open state has a background; the icon is a child widget and is drawn on top of it.
    if (!isPresented()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(background, TessavaneColor::selectedSurface());
}

} // namespace tessavane
