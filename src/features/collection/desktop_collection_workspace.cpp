/*
 * Builds the collection page and keeps its widgets in step with a view model. Given a repository,
 * the constructor creates the model, the key and event helpers and the content, then connects the
 * signals in observe(). From then on buttons, keys and sheets change the model or its sheet and
 * view state, and the resulting signals call the follow methods, which update widgets, ask
 * questions or open dialogs. Reloads and batch edits run as detached coroutines; the page's own
 * coroutines check a QPointer after waiting, since the page may be gone by then. Without a
 * repository the page is just a placeholder and m_model stays null.
 */
#include "features/collection/desktop_collection_workspace.h"

#include "data/repositories/desktop_collection_repository.h"
#include "features/analytics/collection_analytics_filter_bar.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_area.h"
#include "features/collection/desktop_collection_batch_banner.h"
#include "features/collection/desktop_collection_filter_chips.h"
#include "features/collection/desktop_collection_filter_popover.h"
#include "features/collection/desktop_collection_inspector.h"
#include "features/collection/desktop_collection_record_menu.h"
#include "features/collection/desktop_collection_search_field.h"
#include "features/collection/desktop_collection_toolbar.h"
#include "features/collection/desktop_collection_types_popover.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_move_sheet.h"
#include "features/collection/undo_stack_registrar.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/edit_collection_item_view.h"
#include "features/collection_item/edit_collection_item_view_model.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "services/collection/pagination_preference.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/queued_observer.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// Fixes the thickness at one pixel and leaves the length to the layout. The widget takes ownership
// of the opacity effect, which mutes the separator colour to 35 percent.
QWidget* divider(QWidget* parent, Qt::Orientation orientation)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    followBrandColor(line, QPalette::Window, &TessavaneColor::separator);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    auto* opacity = new QGraphicsOpacityEffect(line);
    opacity->setOpacity(0.35);
    line->setGraphicsEffect(opacity);
    return line;
}

// A plain child widget does not paint its own background unless autoFillBackground is on, so the
// palette colour would not show without the flag.
void fill(QWidget* widget, QColor (*color)())
{
    widget->setAutoFillBackground(true);
    followBrandColor(widget, QPalette::Window, color);
}

} // namespace

DesktopCollectionWorkspace::DesktopCollectionWorkspace(CollectionPageWorkspace& workspace,
                                                       std::optional<DesktopCollectionPageServices> services,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_services(std::move(services))
    , m_undoStack(new QUndoStack(this))
{
    setObjectName("collection.page");
    setWindowTitle(localizedText("collection.title"));
    setFocusPolicy(Qt::StrongFocus);
    fill(this, &TessavaneColor::background);
    // Services without a repository count as no services: the constructor stops after the
    // placeholder, and m_model, m_keys and the content widgets stay null. Handlers that Qt can
    // call in that state, such as showEvent() and keyPressEvent(), therefore have to cope with
    // null.
    if (m_services && !m_services->repository) {
        m_services.reset();
    }
    m_confirmations = m_services && m_services->confirmations ? m_services->confirmations
                                                              : std::make_shared<MessageBoxUserConfirming>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_stack->addWidget(buildPlaceholder());
    if (!m_services) {
        return;
    }

    PreferenceStore& preferences = m_services->preferences ? *m_services->preferences : PreferenceStore::standard();
    m_model = new DesktopCollectionViewModel(workspace, m_services->repository, preferences, this);
    // The selection actions record their edits through this registrar, which is built on the same
    // stack that the undo command below reads, so both work on one history.
    m_model->selectionActions().attachUndoManager(std::make_shared<UndoStackRegistrar>(m_undoStack));
    m_model->selectionActions().attachSelectionExport(m_services->selectionExport, m_services->filePanels);
    addUndoCommand();
    // The menu's Undo follows the page's history.
    connect(m_undoStack, &QUndoStack::canUndoChanged, &m_model->selectionActions(),
            &DesktopCollectionSelectionActions::noteUndoHistoryChanged);
    connect(m_undoStack, &QUndoStack::undoTextChanged, &m_model->selectionActions(),
            &DesktopCollectionSelectionActions::noteUndoHistoryChanged);
    m_keys = std::make_unique<DesktopCollectionKeys>(*m_model, workspace, *this);
    m_events = new DesktopCollectionEvents(*m_model, workspace, *this, this);
    m_stack->addWidget(buildContent());
    // The placeholder took index 0, so the content just added is index 1.
    m_stack->setCurrentIndex(1);
    // Has to follow buildContent(): followInspectorVisible(), connected here, uses the divider and
    // the inspector column without a null check.
    observe();
}

// The window's undo command for the page's batch edits; a focused text field keeps its own.
void DesktopCollectionWorkspace::addUndoCommand()
{
    QAction* undo = m_undoStack->createUndoAction(this);
    undo->setObjectName("collection.undo");
    undo->setShortcut(QKeySequence::Undo);
    // The shortcut works while the page or one of its descendants has the focus, and only because
    // addAction() ties the action to this widget.
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(undo);
}

DesktopCollectionWorkspace::~DesktopCollectionWorkspace()
{
    // The search field loses its focus as the children go, after the workspace itself is gone.
    if (m_searchField) {
        disconnect(m_searchField, nullptr, this, nullptr);
    }
    // observe() stores tokens only when there is a notification center, so a non-empty list
    // implies that m_services and its notifications pointer are set.
    for (const NotificationCenter::Token token : m_observers) {
        m_services->notifications->removeObserver(token);
    }
    if (m_model) {
        // m_model is a child object that QObject deletes after this body has run, so it can still
        // be called here.
        m_model->selectionActions().setPublishesCommandSession(false);
        // The views that would redraw from it are going too: as part of a window's teardown, a redraw that makes
        // a widget under a parent being destroyed crashes.
        const QSignalBlocker quiet(m_model);
        m_model->releaseTransientResults();
    }
}

double DesktopCollectionWorkspace::collectionWidth() const
{
    // Falls back to 720 while there is no collection area, as on a page that shows just the
    // placeholder.
    return m_collection ? m_collection->collectionWidth() : 720;
}

QWidget* DesktopCollectionWorkspace::buildPlaceholder()
{
    auto* placeholder = new DesktopCollectionLoadingPlaceholder(this);
    fill(placeholder, &TessavaneColor::background);
    return placeholder;
}

QWidget* DesktopCollectionWorkspace::buildContent()
{
    auto* content = new QWidget(this);
    content->setObjectName("collection.content");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QWidget(content);
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(24, 10, 24, 10);
    auto* rows = new DesktopCollectionToolbar(*m_model, m_workspace.collectionBrowse(), toolbar);
    toolbarLayout->addWidget(rows, 1);
    watchSearchField(rows->searchField());
    m_inspectorToggle = new QToolButton(toolbar);
    m_inspectorToggle->setObjectName("collection.inspectorToggle");
    m_inspectorToggle->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbarLayout->addWidget(m_inspectorToggle);
    connect(m_inspectorToggle, &QToolButton::clicked, this, [this] {
        // setInspectorVisible() changes the value and notifies but does not store it, so the
        // toggle persists explicitly. The button's own look changes later, through
        // followInspectorVisible().
        m_model->viewOptions().setInspectorVisible(!m_model->viewOptions().inspectorVisible());
        m_model->persistPreferences();
    });
    layout->addWidget(toolbar);
    layout->addWidget(new DesktopCollectionFilterChipRow(*m_model, content));
    layout->addWidget(buildAnalyticsFilterBar(content));

    layout->addWidget(divider(content, Qt::Horizontal));
    layout->addWidget(buildCollectionArea(), 1);

    m_pagination = new PaginationBarModel(m_model->page(), this);
    m_pagination->setLoading(m_model->isLoading());
    // The pagination callbacks capture a guarded pointer instead of `this`, so a call that arrives
    // after the page is destroyed does nothing.
    const QPointer<DesktopCollectionWorkspace> self(this);
    m_pagination->setOnNavigate([self] {
        if (self) {
            detached(self->m_model->reload(false, false), "reload the collection page");
        }
    });
    m_pagination->setOnPageSizeChange([self](std::int64_t size) {
        if (self) {
            detached(self->changePageSize(size), "change the collection page size");
        }
    });
    // The page window travels both ways: what the bar writes goes into the model, and a page
    // change in the model comes back to the bar. The callbacks above start the reloads; these
    // connections just carry the values.
    connect(m_pagination, &PaginationBarModel::windowWritten, this,
            [this](const PageWindow& window) { m_model->setPage(window); });
    connect(m_model, &DesktopCollectionViewModel::pageChanged, this,
            [this] { m_pagination->setWindow(m_model->page()); });
    connect(m_model, &DesktopCollectionViewModel::isLoadingChanged, this,
            [this] { m_pagination->setLoading(m_model->isLoading()); });
    m_paginationBar = new TzPaginationBar(*m_pagination, content);
    m_paginationBar->setObjectName("collection.pagination");
    layout->addWidget(m_paginationBar);

    // The banner is a child of the content but is not added to its layout, so it floats over the
    // collection and placeBatchBanner() must set its geometry by hand.
    m_batchBanner = new DesktopCollectionBatchBanner(*m_model, content);
    m_content = content;
    // Installed once the banner and the pagination bar exist, because a resize of the content
    // leads straight to placeBatchBanner(), which uses both.
    content->installEventFilter(this);
    connect(&m_model->selectionActions(), &DesktopCollectionSelectionActions::batchProgressChanged, this,
            &DesktopCollectionWorkspace::placeBatchBanner);
    placeBatchBanner();

    refreshInspectorToggle();
    return content;
}

// In place of the page's own chip row while the query comes from an analytics drill-down; each change reloads
// from the first page.
QWidget* DesktopCollectionWorkspace::buildAnalyticsFilterBar(QWidget* parent)
{
    // The callbacks below hold a copy of this lambda, since the local one ends with the method.
    // Both change the query first and reload afterwards, so that the reload sees the new filters.
    const auto reload = [this] { reloadCollectionFromFirstPage(*m_model); };
    m_analyticsBar = new CollectionAnalyticsFilterBar(
        m_model->query(),
        [this, reload](const AnalyticsFilterChip& chip) {
            m_model->workspaceRemoveChip(chip);
            reload();
        },
        [this, reload] {
            m_model->workspaceClearAnalytics();
            reload();
        },
        parent);
    m_analyticsBar->setContentsMargins(24, 6, 24, 6);
    // Visibility depends on analyticsOrigin alone: a query without an origin hides the bar,
    // whatever other filters it has. The direct call to follow() sets the first state, as no
    // queryChanged signal has reached it yet.
    const auto follow = [this] {
        const CollectionQuery& query = m_model->query();
        m_analyticsBar->setQuery(query);
        m_analyticsBar->setVisible(query.analyticsOrigin.has_value());
    };
    connect(m_model, &DesktopCollectionViewModel::queryChanged, m_analyticsBar, follow);
    follow();
    return m_analyticsBar;
}

QWidget* DesktopCollectionWorkspace::buildCollectionArea()
{
    m_collectionArea = new QWidget(this);
    m_collectionArea->setObjectName("collection.areaColumns");
    auto* layout = new QHBoxLayout(m_collectionArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_collection = new DesktopCollectionArea(*m_model, m_workspace, m_collectionArea);
    m_collection->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The area gets a function, not a value, so it reads the current focus state whenever it asks.
    m_collection->setSearchFieldFocused([this] { return m_searchFieldFocused; });
    m_collection->setRecordMenu(DesktopCollectionRecordMenu::builder(*m_model, m_workspace));
    layout->addWidget(m_collection, 1);
    m_inspectorDivider = divider(m_collectionArea, Qt::Vertical);
    layout->addWidget(m_inspectorDivider);
    m_inspectorColumn = new QWidget(m_collectionArea);
    m_inspectorColumn->setObjectName("collection.inspectorColumn");
    fill(m_inspectorColumn, &TessavaneColor::surface);
    auto* inspectorLayout = new QVBoxLayout(m_inspectorColumn);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    // The pane fills the column's height; each content places itself (the rail and the summary from the top).
    inspectorLayout->addWidget(
        new DesktopCollectionInspector(*m_model, m_workspace, &HomeQuickLookRail::make, m_inspectorColumn), 1);
    layout->addWidget(m_inspectorColumn);
    m_collectionArea->installEventFilter(this);
    // Applies the stored visibility and the first width. The divider and the column must exist by
    // now, which is why this comes at the end.
    followInspectorVisible();
    return m_collectionArea;
}

void DesktopCollectionWorkspace::observe()
{
    if (auto* center = m_services ? m_services->notifications : nullptr) {
        // The token is kept because the destructor needs it to remove the observer.
        m_observers.push_back(addQueuedObserver(*center, NotificationName::desktopRefresh, this, [this] {
            detached(m_model->reload(false, false), "reload the collection page");
        }));
    }
    auto& browse = m_workspace.collectionBrowse();
    connect(&browse, &CollectionBrowseSession::analyticsDrillGenerationChanged, this, [this, &browse] {
        // The drill-down leaves its filters in the browse session, so they are copied into the
        // model before the reload that is meant to use them.
        m_model->setQuery(browse.query());
        detached(m_model->reload(true, false), "reload the collection page");
    });
    connect(&m_model->sheets(), &DesktopCollectionSheets::pendingBulkTradeChanged, this,
            &DesktopCollectionWorkspace::followPendingBulkTrade);
    connect(&m_model->sheets(), &DesktopCollectionSheets::confirmRemoveChanged, this,
            &DesktopCollectionWorkspace::followConfirmRemove);
    connect(&m_model->sheets(), &DesktopCollectionSheets::showAddChanged, this,
            &DesktopCollectionWorkspace::followShowAdd);
    connect(&m_model->sheets(), &DesktopCollectionSheets::showEditChanged, this,
            &DesktopCollectionWorkspace::followShowEdit);
    connect(&m_model->sheets(), &DesktopCollectionSheets::showMoveChanged, this,
            &DesktopCollectionWorkspace::followShowMove);
    connect(&m_model->viewOptions(), &DesktopCollectionViewOptions::inspectorVisibleChanged, this,
            &DesktopCollectionWorkspace::followInspectorVisible);
}

// Runs from showEvent(), so the taxonomy load and loadFinished can happen more than once in the
// page's life. The signal is sent through `self`, and not at all if the page was destroyed during
// the load.
QCoro::Task<void> DesktopCollectionWorkspace::start()
{
    const QPointer<DesktopCollectionWorkspace> self(this);
    auto loading = m_model->loadTaxonomy();
    co_await std::move(loading);
    if (self) {
        Q_EMIT self->loadFinished();
    }
}

// Stores the new size and then reloads, in that order, so the reload starts after the write has
// finished. Without a settings repository nothing is stored and the reload follows directly.
QCoro::Task<void> DesktopCollectionWorkspace::changePageSize(std::int64_t size)
{
    const QPointer<DesktopCollectionWorkspace> self(this);
    if (SettingsRepository* settings = m_services->settings) {
        // The worker captures the size and the repository pointer by value and never `this`, so
        // the write can finish even if the page goes away meanwhile. In that case the size is
        // stored and the reload is skipped.
        auto persisting = runOnWorker([size, settings] { PaginationPreference::persist(size, *settings); });
        co_await persisting;
    }
    if (self) {
        co_await self->m_model->reload(false, false);
    }
}

void DesktopCollectionWorkspace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_model) {
        return;
    }
    // Command publishing is tied to visibility: on here, off again in hideEvent() and in the
    // destructor.
    m_model->selectionActions().setPublishesCommandSession(true);
    detached(start(), "start the collection page");
}

void DesktopCollectionWorkspace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_model) {
        return;
    }
    m_model->selectionActions().setPublishesCommandSession(false);
    // A hide can also come while the collection is still the chosen destination, for example when
    // the window is minimised. The transient results are then kept and are released only once the
    // user has moved to another destination.
    if (m_workspace.destination() != DesktopDestination::collection) {
        m_model->releaseTransientResults();
    }
}

void DesktopCollectionWorkspace::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // An exact comparison, so Ctrl+Delete or Shift+Escape goes to the base class. KeypadModifier
    // is accepted because Qt sets it for keys on the numeric keypad, such as its Delete key.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            handled = handleEscape();
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            handled = handleDelete();
            break;
        default:
            break;
        }
    }
    if (handled) {
        event->accept();
    } else {
        // The base class ignores a key it does not use, which lets the parent widget try it.
        QWidget::keyPressEvent(event);
    }
}

bool DesktopCollectionWorkspace::handleEscape()
{
    // m_keys is null on a placeholder page; false then makes keyPressEvent() pass the key on.
    return m_keys && m_keys->handleEscape();
}

bool DesktopCollectionWorkspace::handleDelete()
{
    return m_keys && m_keys->handleDelete();
}

void DesktopCollectionWorkspace::setSearchFieldFocused(bool focused)
{
    if (m_searchField) {
        // Read before setFieldFocused(), which may take the focus away. Only a field that really
        // had the focus hands it to the page; otherwise clearing the state would pull the keyboard
        // from another widget.
        const bool hadFocus = m_searchField->isFieldFocused();
        m_searchField->setFieldFocused(focused);
        if (!focused && hadFocus) {
            // The page keeps the keyboard, so the next Escape still reaches it.
            setFocus(Qt::OtherFocusReason);
        }
    }
    // Also needed when there is no field to send focusChanged. If that signal has already reported
    // the same state, the call returns early.
    noteSearchFieldFocus(focused);
}

void DesktopCollectionWorkspace::noteSearchFieldFocus(bool focused)
{
    // Makes repeated reports harmless: the selection is cleared once when the field gains the
    // focus, not again while it holds it, and not when it loses it.
    if (m_searchFieldFocused == focused) {
        return;
    }
    m_searchFieldFocused = focused;
    if (focused && m_model) {
        m_model->selection().clearSelectionForSearchFocus();
    }
}

void DesktopCollectionWorkspace::watchSearchField(DesktopCollectionSearchField* field)
{
    m_searchField = field;
    connect(field, &DesktopCollectionSearchField::focusChanged, this,
            &DesktopCollectionWorkspace::noteSearchFieldFocus);
}

// Reacts to resizes of the two widgets that have manually sized parts, the banner in the content
// and the inspector in the collection area. The event is only observed; the base class result is
// returned so that normal handling goes on.
bool DesktopCollectionWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_content) {
            placeBatchBanner();
        } else if (watched == m_collectionArea) {
            layoutInspector();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the divider, the column and the toggle button in line with the view option. It serves
// both the first layout and later changes, whether they come from the button or from elsewhere.
void DesktopCollectionWorkspace::followInspectorVisible()
{
    const bool visible = m_model->viewOptions().inspectorVisible();
    m_inspectorDivider->setVisible(visible);
    m_inspectorColumn->setVisible(visible);
    layoutInspector();
    refreshInspectorToggle();
}

void DesktopCollectionWorkspace::layoutInspector()
{
    // The width depends on the whole area, not on the column itself, so it has to be recalculated
    // at each resize of the area. The cast drops any fraction of a pixel.
    m_inspectorColumn->setFixedWidth(static_cast<int>(DesktopCollectionInspector::width(m_collectionArea->width())));
}

void DesktopCollectionWorkspace::refreshInspectorToggle()
{
    if (!m_inspectorToggle) {
        return;
    }
    // The title names what a click will do: a visible inspector gives the hide text. As the button
    // shows only its icon, the tooltip and the accessible name are what carry that title to the
    // user.
    const bool visible = m_model->viewOptions().inspectorVisible();
    const QString title = localizedText(visible ? "desktop.hide_inspector" : "desktop.show_inspector");
    m_inspectorToggle->setText(title);
    m_inspectorToggle->setToolTip(title);
    m_inspectorToggle->setAccessibleName(title);
    m_inspectorToggle->setIcon(symbolIcon(visible ? "sidebar.right" : "sidebar.trailing"));
}

// Turns a pending trade change into a question. The signal also fires when the request is cleared,
// so an empty value returns at once, and m_askingBulkTrade keeps a second question from opening
// over the first.
void DesktopCollectionWorkspace::followPendingBulkTrade()
{
    const auto& pending = m_model->sheets().pendingBulkTrade();
    if (!pending || m_askingBulkTrade) {
        return;
    }
    m_askingBulkTrade = true;
    UserConfirmation question;
    // The count fills the placeholder in the text: with 3 stacks the English fallback reads
    // "Update trade status for 3 stacks?".
    question.title = localizedText("intelligence.confirm_bulk_trade");
    question.message = QString::fromStdString(L10n::resolved("intelligence.confirm_bulk_trade_count",
                                                             "Update trade status for %lld stacks?", {pending->count}));
    question.confirmTitle = localizedText("intelligence.confirm_bulk_trade");
    question.cancelTitle = localizedText("feedback.cancelled");
    const QPointer<DesktopCollectionWorkspace> self(this);
    m_confirmations->ask(this, question, [self](bool confirmed) {
        if (!self) {
            return;
        }
        self->m_askingBulkTrade = false;
        // Copied by value because the next line clears the request, and the flag is still needed
        // for applyTrade(). The request is cleared on a refusal too, so that a later one can ask
        // again.
        const auto pendingNow = self->m_model->sheets().pendingBulkTrade();
        self->m_model->sheets().setPendingBulkTrade(std::nullopt);
        if (confirmed) {
            detached(self->m_model->selectionActions().applyTrade(pendingNow ? pendingNow->flag : true),
                     "change the trade flag");
        }
    });
}

// Works like followPendingBulkTrade(), with confirmRemove as the request and m_askingRemove as the
// guard against a second question.
void DesktopCollectionWorkspace::followConfirmRemove()
{
    if (!m_model->sheets().confirmRemove() || m_askingRemove) {
        return;
    }
    m_askingRemove = true;
    UserConfirmation question;
    question.title = QString::fromStdString(m_model->selectionActions().removeQuestion());
    question.confirmTitle = localizedText("collection.remove");
    question.cancelTitle = localizedText("settings.cancel");
    question.destructive = true;
    const QPointer<DesktopCollectionWorkspace> self(this);
    m_confirmations->ask(this, question, [self](bool confirmed) {
        if (!self) {
            return;
        }
        // Both flags are reset whatever the answer. If confirmRemove stayed true after a refusal,
        // the page would still hold an open request that no dialog belongs to.
        self->m_askingRemove = false;
        self->m_model->sheets().setConfirmRemove(false);
        if (confirmed) {
            detached(self->m_model->selectionActions().removeSelected(), "remove the selected copies");
        }
    });
}

// The sheet mirrors showAdd: a card opens it and an empty value dismisses it. While a sheet is
// open another card does not replace it. m_services is used unchecked, because observe() connects
// this method only on a page that has services.
void DesktopCollectionWorkspace::followShowAdd()
{
    const auto& card = m_model->sheets().showAdd();
    if (!card) {
        dismissItemSheet(m_addSheet.data());
        return;
    }
    if (m_addSheet) {
        return;
    }
    AddToCollectionViewServices services;
    services.services = m_services->collectionItems;
    services.cardPage = m_services->cardPage;
    auto* view = new AddToCollectionView(*card, false, false, std::nullopt, CollectionCommitMode::interactive, nullptr,
                                         {}, std::move(services));
    ItemSheetDialog* sheet = presentAddToCollectionSheet(window(), view);
    m_addSheet = sheet;
    const QPointer<DesktopCollectionViewModel> model(m_model);
    // However the sheet is closed, its destruction empties showAdd, so the next request is not
    // taken for one already on screen. With m_model as the context, Qt drops the connection when
    // the model is deleted.
    connect(sheet, &QObject::destroyed, m_model, [model] {
        if (model) {
            model->sheets().setShowAdd(std::nullopt);
        }
    });
}

// Same pattern as followShowAdd(), for the copy being edited.
void DesktopCollectionWorkspace::followShowEdit()
{
    const auto& item = m_model->sheets().showEdit();
    if (!item) {
        dismissItemSheet(m_editSheet.data());
        return;
    }
    if (m_editSheet) {
        return;
    }
    ItemSheetDialog* sheet =
        presentEditCollectionItemSheet(window(), *item, m_services->collectionItems, &m_workspace.actionFeedback());
    m_editSheet = sheet;
    const QPointer<DesktopCollectionViewModel> model(m_model);
    connect(sheet, &QObject::destroyed, m_model, [model] {
        if (!model) {
            return;
        }
        model->sheets().setShowEdit(std::nullopt);
        // Reloads after each closing, since this handler does not learn whether the edit was saved
        // or cancelled.
        detached(model->reload(false, false), "reload the collection page");
    });
}

// Clearing showMove closes an open sheet through reject(), as a cancel would. The sheet receives
// the model itself, so this method just opens and closes it.
void DesktopCollectionWorkspace::followShowMove()
{
    if (!m_model->sheets().showMove()) {
        if (m_moveSheet) {
            m_moveSheet->reject();
        }
        return;
    }
    if (!m_moveSheet) {
        m_moveSheet = DesktopMoveSheet::present(*m_model, window());
    }
}

void DesktopCollectionWorkspace::placeBatchBanner()
{
    const int margin = 24;
    const int height = m_batchBanner->sizeHint().height();
    // Sits 12 pixels above the pagination bar with 24 pixels free on each side. In a content of
    // 1000 by 800 with a 40 pixel bar and a 50 pixel banner, y is 800 - 40 - 50 - 12 = 698 and the
    // width is 952. A content narrower than 48 pixels gives width 0 instead of a negative one.
    m_batchBanner->setGeometry(margin, m_content->height() - m_paginationBar->height() - height - 12,
                               std::max(0, m_content->width() - 2 * margin), height);
    // The banner overlaps its siblings, so it has to be on top of them to be seen.
    m_batchBanner->raise();
}

} // namespace tessavane
