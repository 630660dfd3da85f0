#include "desktop/desktop_detail_column.h"

#include "desktop/desktop_detail_requests.h"
#include "desktop/desktop_workspace.h"
#include "foundation/memory/process_heap.h"
#include "ui/components/page_search_field.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_path.h"
#include "ui/navigation/unbuilt_route_page.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace tessavane {

namespace {

// At most one release waits to run: pages left in quick succession share it.
std::atomic_bool releaseQueued = false;

// What a left page held stays resident in the allocator's arenas after the page is deleted, so tours of the pages
// would keep the largest of everything each page once needed. Once the page is gone those free pages go back to the
// system, on a pool thread: handing them back walks every arena, which the main thread need not wait for. The task
// touches nothing but the allocator.
void returnFreePagesOnceGone(QObject& page)
{
    QObject::connect(&page, &QObject::destroyed, [] {
        if (releaseQueued.exchange(true)) {
            return;
        }
        QThreadPool::globalInstance()->start([] {
            releaseQueued = false;
            ProcessHeap::returnFreePages();
        });
    });
}

std::optional<NavigationRoute> boundRoute(std::string_view type, const auto& identifier)
{
    if (!identifier) {
        return std::nullopt;
    }
    return NavigationRoute{std::string(type), identifier->rawValue()};
}

} // namespace

DesktopDetailColumn::DesktopDetailColumn(DesktopWorkspace* workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_path(new NavigationPath(this))
{
    setObjectName(QStringLiteral("desktop.detail"));
    setMinimumWidth(minimumColumnWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    SchemeBackground::install(this, &TessavaneColor::background, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("desktop.detail.back"));
    m_back->setIcon(symbolIcon("chevron.backward"));
    m_back->setAutoRaise(true);
    m_back->setAccessibleName(localizedText("desktop.back"));
    m_back->setToolTip(localizedText("desktop.back"));
    m_back->setVisible(false);
    connect(m_back, &QToolButton::clicked, this, &DesktopDetailColumn::goBack);
    layout->addWidget(m_back, 0, Qt::AlignLeft);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("desktop.detail.stack"));
    layout->addWidget(m_stack, 1);
    m_rootHolder = new QWidget(m_stack);
    m_rootHolder->setObjectName(QStringLiteral("desktop.detail.root"));
    auto* rootLayout = new QVBoxLayout(m_rootHolder);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_rootHolder);

    registerUnbuiltRoutePages();
    bindBackKeys();
    m_requests = new DesktopDetailRequests(*workspace, *m_path, this);
    connect(m_path, &NavigationPath::countChanged, this, &DesktopDetailColumn::syncPath);
    connect(workspace, &DesktopWorkspace::leaveDetailPagesRequested, m_path, &NavigationPath::popToRoot);
    connect(workspace, &DesktopWorkspace::destinationChanged, this, &DesktopDetailColumn::rebuildRootPage);
    connect(workspace, &DesktopWorkspace::showSetDetailChanged, this,
            [this] { syncBound(EntryKind::set, boundRoute(setRouteType, m_workspace->showSetDetail())); });
    connect(workspace, &DesktopWorkspace::showLocationDetailChanged, this, [this] {
        syncBound(EntryKind::location, boundRoute(locationRouteType, m_workspace->showLocationDetail()));
    });
    rebuildRootPage();
    syncBound(EntryKind::set, boundRoute(setRouteType, workspace->showSetDetail()));
    syncBound(EntryKind::location, boundRoute(locationRouteType, workspace->showLocationDetail()));
}

DesktopDetailColumn::~DesktopDetailColumn()
{
    // The requests must not hear the path empty while the column goes away.
    delete m_requests;
}

void DesktopDetailColumn::registerUnbuiltRoutePages()
{
    const auto unbuilt = [](const char* headingKey) {
        return [headingKey](const NavigationRoute& route, QWidget* parent) -> QWidget* {
            return new UnbuiltRoutePage(route, localizedText(headingKey), parent);
        };
    };
    m_routePages.registerPage(std::string(DesktopDetailRoute::ownedType), unbuilt("desktop.card_details"));
    m_routePages.registerPage(std::string(DesktopDetailRoute::catalogCardType), unbuilt("desktop.card_details"));
    m_routePages.registerPage(std::string(locationRouteType), unbuilt("more.storage"));
}

void DesktopDetailColumn::bindBackKeys()
{
    // Window-wide, so a scroll area with the focus cannot take Alt+Left as a sideways scroll; enabled only while a
    // page is pushed, so the keys reach the pages otherwise.
    for (const QKeySequence& keys : {QKeySequence(Qt::AltModifier | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, &DesktopDetailColumn::goBack);
        m_backKeys.push_back(shortcut);
    }
}

void DesktopDetailColumn::keyPressEvent(QKeyEvent* event)
{
    // The page sees Escape first (an enlarged picture or a search field closes on it); what it leaves goes back.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_entries.empty()) {
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

CardDetailOrigin DesktopDetailColumn::cardDetailOrigin(const DesktopDetailRoute& route) const
{
    if (!m_workspace) {
        return CardDetailOrigin::catalog;
    }
    return route.ownedItem() ? m_workspace->ownedDetailOrigin() : catalogDetailOrigin(m_workspace->destination());
}

QWidget* DesktopDetailColumn::currentPage() const
{
    return m_entries.empty() ? m_rootPage.data() : m_entries.back().page;
}

void DesktopDetailColumn::rebuildRootPage()
{
    if (!m_workspace) {
        return;
    }
    if (m_rootPage) {
        // The page may be the one whose action changed the destination: it goes once that action has returned.
        m_rootHolder->layout()->removeWidget(m_rootPage);
        m_rootPage->hide();
        returnFreePagesOnceGone(*m_rootPage);
        m_rootPage->deleteLater();
    }
    m_rootPage = m_pages.makePage(m_workspace->destination(), m_rootHolder);
    if (m_rootPage) {
        m_rootHolder->layout()->addWidget(m_rootPage);
    }
}

bool DesktopDetailColumn::focusCurrentPageSearch() const
{
    QWidget* page = currentPage();
    return page && focusPageSearchField(*page);
}

void DesktopDetailColumn::goBack()
{
    if (m_entries.empty() || !m_workspace) {
        return;
    }
    switch (m_entries.back().kind) {
    case EntryKind::path:
        m_path->pop();
        break;
    case EntryKind::set:
        m_workspace->setShowSetDetail(std::nullopt);
        break;
    case EntryKind::location:
        m_workspace->setShowLocationDetail(std::nullopt);
        break;
    }
}

void DesktopDetailColumn::syncPath()
{
    const std::vector<NavigationRoute>& routes = m_path->routes();
    // The path entries in push order must be the path's routes; drop those past the first difference, then push
    // the rest.
    std::size_t matched = 0;
    for (std::size_t index = 0; index < m_entries.size();) {
        if (m_entries[index].kind != EntryKind::path) {
            ++index;
            continue;
        }
        if (matched < routes.size() && m_entries[index].route == routes[matched]) {
            ++matched;
            ++index;
            continue;
        }
        removeEntryAt(index);
    }
    for (std::size_t index = matched; index < routes.size(); ++index) {
        pushEntry(EntryKind::path, routes[index]);
    }
    showTop();
}

void DesktopDetailColumn::syncBound(EntryKind kind, const std::optional<NavigationRoute>& route)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [kind](const Entry& entry) { return entry.kind == kind; });
    if (found != m_entries.end()) {
        if (route && found->route == *route) {
            return;
        }
        removeEntryAt(static_cast<std::size_t>(found - m_entries.begin()));
    }
    if (route) {
        pushEntry(kind, *route);
    }
    showTop();
}

void DesktopDetailColumn::pushEntry(EntryKind kind, NavigationRoute route)
{
    QWidget* page = makeRoutePage(route);
    m_stack->addWidget(page);
    m_entries.push_back({kind, std::move(route), page});
}

void DesktopDetailColumn::removeEntryAt(std::size_t index)
{
    QWidget* page = m_entries[index].page;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    m_stack->removeWidget(page);
    returnFreePagesOnceGone(*page);
    page->deleteLater();
}

QWidget* DesktopDetailColumn::makeRoutePage(const NavigationRoute& route)
{
    QWidget* page = m_routePages.makePage(route, m_stack);
    if (!page) {
        // A route nobody registered still takes a level, so going back stays in step with the path.
        page = new UnbuiltRoutePage(route, QString(), m_stack);
    }
    return page;
}

void DesktopDetailColumn::showTop()
{
    QWidget* top = m_entries.empty() ? m_rootHolder : m_entries.back().page;
    m_back->setVisible(!m_entries.empty());
    for (QShortcut* shortcut : m_backKeys) {
        shortcut->setEnabled(!m_entries.empty());
    }
    if (m_stack->currentWidget() != top) {
        QWidget* focus = window()->focusWidget();
        const bool focusOnLeftPage = !focus || m_stack->isAncestorOf(focus);
        m_stack->setCurrentWidget(top);
        // The keys follow to the page now shown, so an Escape there goes back again.
        if (focusOnLeftPage) {
            QWidget* page = currentPage();
            (page ? page : top)->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace tessavane
