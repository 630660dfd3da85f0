/*
 * Builds the window's sidebar: a scrolling list of destination rows grouped under headers, above a
 * footer with the notice bell and an optional memory chip. Clicks and the Up and Down keys both
 * end in select(), which asks the workspace to show a destination. Rows do not mark themselves as
 * selected; the highlight moves when the workspace announces its new destination. The chip
 * likewise follows a workspace flag, so the workspace holds the state and the sidebar mirrors it.
 */
#include "desktop/desktop_sidebar.h"

#include "desktop/desktop_workspace.h"
#include "features/memory/desktop_resource_usage_control.h"
#include "features/notices/notice_center_button.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

constexpr int desktopSidebarRowHeight = 28;
constexpr int symbolSize = 16;
constexpr int rowPadding = 10;

QString titleOf(DesktopDestination destination)
{
    return QString::fromStdString(title(destination));
}

} // namespace

// Built once on the first call and shared afterwards. The order here is both the order on screen
// and the order the arrow keys walk. A destination should be listed once, because row() and the
// key handling stop at the first match.
const std::vector<DesktopSidebarSection>& desktopSidebarSections()
{
    using D = DesktopDestination;
    static const std::vector<DesktopSidebarSection> sections{
        {"desktop.library", {D::home, D::collection, D::sets, D::pokedex, D::decks, D::evolved}},
        {"desktop.tools", {D::scanImport, D::wishlist, D::storage, D::audit, D::condition}},
        {"desktop.insights", {D::analytics, D::pricing}},
        {"desktop.data", {D::importExport, D::backup}},
        {"desktop.settings_section", {D::settings, D::cloudSync}},
    };
    return sections;
}

// The row takes no keyboard focus, which leaves the arrow keys to the sidebar's own handler. The
// tooltip carries the full title for when the painted text is cut short.
DesktopSidebarRow::DesktopSidebarRow(DesktopDestination destination, QWidget* parent)
    : QAbstractButton(parent)
    , m_destination(destination)
{
    setObjectName(QStringLiteral("desktop.sidebar.") + QString::fromUtf8(toString(destination).data()));
    const QString title = titleOf(destination);
    setText(title);
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void DesktopSidebarRow::setSelected(bool selected)
{
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    update();
}

QSize DesktopSidebarRow::sizeHint() const
{
    return {DesktopSidebar::idealColumnWidth, desktopSidebarRowHeight};
}

// Draws the highlight first, then the symbol and title over it in one content colour. At the
// hinted height of 28 the 16 pixel symbol starts 6 pixels down. The title starts 24 pixels after
// the symbol's left edge, its width plus a gap of 8, and is elided when it does not fit.
void DesktopSidebarRow::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = ThemeController::instance().effectiveScheme();
    QPainter painter(this);
    DesktopSidebarRowChrome::paintHighlight(painter, QRectF(rect()), m_selected, m_hovered, scheme);
    const QColor content = DesktopSidebarRowChrome::contentColor(m_selected, scheme);
    const int left = static_cast<int>(DesktopSidebarRowChrome::horizontalInset) + rowPadding;
    const QPixmap symbol = symbolPixmap(systemImage(m_destination), symbolSize, content);
    if (!symbol.isNull()) {
        painter.drawPixmap(left, (height() - symbolSize) / 2, symbol);
    }
    painter.setPen(content);
    painter.setFont(TessavaneTypography::body());
    const QRect textRect = rect().adjusted(left + symbolSize + 8, 0, -left, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

void DesktopSidebarRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void DesktopSidebarRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

// The list and footer must be built before the two follow calls at the end, which use the rows and
// the footer's layout. Those calls bring in the workspace's present state, since the signals
// report only later changes. The workspace must not be null here, although later handlers check
// for it.
DesktopSidebar::DesktopSidebar(DesktopWorkspace* workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("desktop.sidebar"));
    setMinimumWidth(minimumColumnWidth);
    setMaximumWidth(maximumColumnWidth);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildList(), 1);
    layout->addWidget(buildFooter());
    SchemeBackground::install(this, &TessavaneColor::navigationBackground, true);

    connect(workspace, &DesktopWorkspace::destinationChanged, this, &DesktopSidebar::followDestination);
    connect(workspace, &DesktopWorkspace::showMemoryUsageChanged, this, &DesktopSidebar::followMemoryUsage);
    followDestination();
    followMemoryUsage();
}

QWidget* DesktopSidebar::buildList()
{
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::seeThrough), this);
    scroll->setObjectName(QStringLiteral("desktop.sidebar.list"));
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    for (const DesktopSidebarSection& section : desktopSidebarSections()) {
        auto* header = new QLabel(localizedText(section.headerKey), content);
        header->setObjectName(QStringLiteral("desktop.sidebar.section.") + QString::fromUtf8(section.headerKey));
        header->setFont(TessavaneTypography::caption());
        // No row exists yet when the first header is made, so it gets no extra space above; each
        // later header gets 10 pixels to set its section apart.
        header->setContentsMargins(static_cast<int>(DesktopSidebarRowChrome::horizontalInset) + rowPadding,
                                   m_rows.empty() ? 0 : 10, 0, 2);
        followBrandTextColor(header, &TessavaneColor::textSecondary);
        column->addWidget(header);
        for (const DesktopDestination destination : section.destinations) {
            auto* row = new DesktopSidebarRow(destination, content);
            connect(row, &DesktopSidebarRow::clicked, this, [this, destination] { select(destination); });
            column->addWidget(row);
            m_rows.push_back(row);
        }
    }
    column->addStretch(1);
    scroll->setContent(content);
    SchemeBackground::install(scroll->viewport(), &TessavaneColor::navigationBackground, true);
    return scroll;
}

QWidget* DesktopSidebar::buildFooter()
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("desktop.sidebar.footer"));
    auto* stack = new QVBoxLayout(m_footer);
    stack->setContentsMargins(12, 4, 12, 10);
    stack->setSpacing(8);
    stack->addWidget(new DesktopSidebarFooterSeparator(m_footer));
    m_footerRow = new QHBoxLayout();
    m_footerRow->setSpacing(8);
    // The stretch pushes the bell to the right edge. The memory chip is later inserted at index 0,
    // before the stretch, and so sits on the left.
    m_footerRow->addStretch(1);
    m_bell = new NoticeCenterButton(m_footer);
    m_footerRow->addWidget(m_bell, 0, Qt::AlignVCenter);
    stack->addLayout(m_footerRow);
    DesktopSidebarFooterChrome::apply(m_footer);
    return m_footer;
}

// Returns null for a destination that has no row.
DesktopSidebarRow* DesktopSidebar::row(DesktopDestination destination) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const DesktopSidebarRow* row) { return row->destination() == destination; });
    return found == m_rows.end() ? nullptr : *found;
}

DesktopResourceUsageControl* DesktopSidebar::memoryChip() const
{
    return m_memoryChip;
}

QSize DesktopSidebar::sizeHint() const
{
    return {idealColumnWidth, QWidget::sizeHint().height()};
}

void DesktopSidebar::select(DesktopDestination destination)
{
    // A click on the selected row leaves the pushed pages but notifies no destination change.
    if (m_workspace) {
        m_workspace->showDestination(destination);
    }
}

// Moves through the rows as one flat list, crossing section borders: Down from evolved, at index
// 5, goes to scanImport at 6. There is no wrapping, so Up on the first row does nothing, nor does
// either key when the current destination has no row. Other keys go to the base class.
void DesktopSidebar::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || !m_workspace) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto current = std::find_if(m_rows.begin(), m_rows.end(), [&](const DesktopSidebarRow* row) {
        return row->destination() == m_workspace->destination();
    });
    const auto index = static_cast<int>(current - m_rows.begin()) + step;
    if (current != m_rows.end() && index >= 0 && index < static_cast<int>(m_rows.size())) {
        select(m_rows[static_cast<std::size_t>(index)]->destination());
    }
}

// Visits every row, which clears the old highlight and sets the new one in the same pass. Only
// rows whose state changes repaint.
void DesktopSidebar::followDestination()
{
    if (!m_workspace) {
        return;
    }
    for (DesktopSidebarRow* row : m_rows) {
        row->setSelected(row->destination() == m_workspace->destination());
    }
}

void DesktopSidebar::followMemoryUsage()
{
    const bool shown = m_workspace && m_workspace->showMemoryUsage();
    // The chip's existence serves as the record of whether it is shown, so a repeated signal
    // neither adds a second chip nor removes one twice.
    if (shown == (m_memoryChip != nullptr)) {
        return;
    }
    if (shown) {
        m_memoryChip = new DesktopResourceUsageControl(m_footer);
        m_footerRow->insertWidget(0, m_memoryChip, 0, Qt::AlignVCenter);
    } else {
        m_footerRow->removeWidget(m_memoryChip);
        // Deletion waits for the event loop, so the chip is hidden at once to keep it from
        // lingering in the footer. Clearing the pointer lets the next request to show it create a
        // new chip, even if the old one is still awaiting deletion.
        m_memoryChip->hide();
        m_memoryChip->deleteLater();
        m_memoryChip = nullptr;
    }
}

} // namespace tessavane
