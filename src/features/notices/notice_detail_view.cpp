/*
 * Builds the detail page of one notice once, in the constructor, and afterwards only updates its
 * texts and button visibility. Each noticesChanged of the center leads to refresh, which reads the
 * notice anew through liveNotice, so marking it or changing it elsewhere shows up without
 * rebuilding. The first show marks the notice read. The catalog and destination buttons pass a
 * request to the router where there is one and then close the page through the callback given by
 * the owner.
 */
#include "features/notices/notice_detail_view.h"

#include "features/notices/app_notice_router.h"
#include "features/notices/notice_center_model.h"
#include "features/notices/notice_date_text.h"
#include "services/notices/notice_release_actions.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QLabel* label(QFont font, bool semibold, QColor (*colour)(), QWidget* parent)
{
    auto* result = new QLabel(parent);
    // The font is a by-value copy, so setting the weight here leaves the caller's font alone and
    // replaces whatever weight it came with.
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    result->setFont(font);
    followBrandTextColor(result, colour);
    result->setWordWrap(true);
    // Notice text is shown literally; under Qt's default automatic format, a message that contains
    // tags could be rendered as rich text.
    result->setTextFormat(Qt::PlainText);
    return result;
}

} // namespace

NoticeDetailView::NoticeDetailView(AppNotice notice, NoticeCenterModel* center, AppNoticeRouter* router,
                                   NoticeReleaseActions* releaseActions, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_notice(std::move(notice))
    , m_center(center)
    , m_router(router)
    , m_releaseActions(releaseActions)
    , m_onClose(std::move(onClose))
{
    setObjectName("notice.detail");
    setMinimumSize(420, 280);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(12, 10, 12, 10);
    auto* markUnread = new QPushButton(localizedText("notice.mark_unread", "Mark as Unread"), this);
    markUnread->setObjectName("notice.mark_unread");
    auto* close = new QPushButton(localizedText("notice.close", "Close"), this);
    toolbar->addWidget(markUnread);
    toolbar->addStretch();
    toolbar->addWidget(close);
    outer->addLayout(toolbar);

    auto* scroll = new DesktopPageScroll(nullptr,
                                         {.sizing = PageScrollSizing::stretched,
                                          .backdrop = PageScrollBackdrop::standard,
                                          .horizontal = Qt::ScrollBarAsNeeded,
                                          .vertical = Qt::ScrollBarAlwaysOn},
                                         this);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    m_severity = label(TessavaneTypography::caption(), true, &TessavaneColor::textSecondary, content);
    m_detail = label(TessavaneTypography::body(), false, &TessavaneColor::textPrimary, content);
    m_created = label(TessavaneTypography::caption(), false, &TessavaneColor::textSecondary, content);
    m_download = new QPushButton(localizedText("notice.download_update", "Download Update"), content);
    m_retry = new QPushButton(localizedText("trust_release.retry", "Retry"), content);
    m_download->setDefault(true);
    m_retry->setDefault(true);
    m_destination = new QPushButton(content);
    for (QWidget* child :
         {static_cast<QWidget*>(m_severity), static_cast<QWidget*>(m_detail), static_cast<QWidget*>(m_created)}) {
        column->addWidget(child);
    }
    // Left alignment keeps each button at its own width; without it the column would stretch the
    // buttons across the page.
    for (QPushButton* button : {m_download, m_retry, m_destination}) {
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addStretch();
    scroll->setContent(content);
    outer->addWidget(scroll, 1);

    connect(markUnread, &QPushButton::clicked, this, [this] {
        if (m_center) {
            m_center->markUnread(m_notice.id);
        }
    });
    // Called without a check here and in both actions, so the callback must not be empty: calling
    // an empty std::function throws.
    connect(close, &QPushButton::clicked, this, [this] { m_onClose(); });
    connect(m_download, &QPushButton::clicked, this, &NoticeDetailView::runCatalogAction);
    connect(m_retry, &QPushButton::clicked, this, &NoticeDetailView::runCatalogAction);
    connect(m_destination, &QPushButton::clicked, this, &NoticeDetailView::openDestination);
    if (m_center) {
        // With this as the receiver, Qt drops the connection when either side is destroyed.
        connect(m_center, &NoticeCenterModel::noticesChanged, this, &NoticeDetailView::refresh);
    }
    // The labels are still empty and no button has been hidden yet, so the first fill must happen
    // here and not wait for a change of the center.
    refresh();
}

QString NoticeDetailView::severityTitle(AppNoticeSeverity severity)
{
    switch (severity) {
    case AppNoticeSeverity::info:
        return localizedText("notice.severity_info", "Info");
    case AppNoticeSeverity::actionRequired:
        return localizedText("notice.severity_action", "Action Required");
    case AppNoticeSeverity::warning:
        return localizedText("notice.severity_warning", "Warning");
    case AppNoticeSeverity::error:
        return localizedText("notice.severity_error", "Error");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new severity is not handled above.
    return {};
}

AppNotice NoticeDetailView::liveNotice() const
{
    if (m_center) {
        // The lookup goes by id and returns a copy, so the result stays valid even if the center
        // changes its list afterwards.
        if (auto current = m_center->notice(m_notice.id)) {
            return *current;
        }
    }
    return m_notice;
}

void NoticeDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per sheet: after Mark as Unread the notice stays unread while the sheet is open.
    if (!m_markedRead && m_center) {
        m_markedRead = true;
        m_center->markRead(m_notice.id);
    }
}

void NoticeDetailView::refresh()
{
    const auto notice = liveNotice();
    const QString title = QString::fromStdString(notice.title);
    // The title has no label in the page; it is carried as the window title of this widget.
    setWindowTitle(title);
    m_severity->setText(severityTitle(notice.severity));
    m_detail->setText(QString::fromStdString(notice.detailMessage));
    m_created->setText(noticeDateText(notice.createdAt));
    // A catalog button needs three things: the service, its permission for direct downloads, and
    // the notice's own offer. The permission is read only here, so a change of it shows at the
    // next refresh.
    const bool catalogActions = m_releaseActions && m_releaseActions->allowsDirectDownload();
    m_download->setVisible(catalogActions && notice.offersDirectDownload);
    m_retry->setVisible(catalogActions && notice.offersCatalogRetry);
    m_destination->setVisible(notice.destination.has_value());
    if (notice.destination) {
        // The object name follows the destination. The length is passed along with the data, so
        // the text need not end in a null character. Without a destination the old name and title
        // remain on the hidden button.
        m_destination->setObjectName(QStringLiteral("notice.action.") +
                                     QString::fromUtf8(toString(*notice.destination).data(),
                                                       static_cast<qsizetype>(toString(*notice.destination).size())));
        m_destination->setText(QString::fromStdString(notice.actionTitle));
    }
}

// Serves both Download and Retry: either one starts the download and then asks for the catalog
// settings page. The close callback comes last, and no member is touched after it.
void NoticeDetailView::runCatalogAction()
{
    if (m_releaseActions) {
        m_releaseActions->startDownload();
    }
    if (m_router) {
        m_router->request(AppNoticeDestination::catalogSettings);
    }
    m_onClose();
}

void NoticeDetailView::openDestination()
{
    // Read at the click, so the request follows the center's current copy. The value is moved out
    // of the temporary notice and stays usable after this statement.
    const auto destination = liveNotice().destination;
    if (m_router && destination) {
        m_router->request(*destination);
    }
    m_onClose();
}

} // namespace tessavane
