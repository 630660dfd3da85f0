/*
 * Shows one of three things in a stacked layout: a loading placeholder, an empty overlay, or the
 * records as grid, list or table. Model signals lead to refreshContent, which picks the page from
 * rows, loading state and empty kind; a layout change leads to refreshPresentation, which builds a
 * new record widget. Both rely on m_content, so refreshContent stores the new content before it
 * calls refreshPresentation. Width and record menu are kept in the area as well, because a record
 * widget built later has to receive them again. Opening a copy, by the widgets' callback or by
 * Return, ends in the workspace.
 */
#include "features/collection/desktop_collection_area.h"

#include "features/collection/collection_browse_empty_overlay.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_grid.h"
#include "features/collection/desktop_collection_grid_metrics.h"
#include "features/collection/desktop_collection_list.h"
#include "features/collection/desktop_collection_table.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/detached.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// A null widget gives false, since qobject_cast passes null through, so callers can hand over
// QApplication::focusWidget() when nothing has the focus.
bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

CollectionBrowseContent CollectionBrowseContent::of(bool hasRows, bool isLoading,
                                                    std::optional<CollectionBrowseEmptyKind> emptyKind)
{
    // The order of the tests decides. No rows while loading gives loading, even if an empty kind
    // is passed. Rows while loading, with no empty kind, gives results, so a reload doesn't flash
    // the placeholder. No rows, not loading and no empty kind also gives results.
    if (!hasRows && isLoading) {
        return {.kind = Kind::loading};
    }
    if (!emptyKind) {
        return {.kind = Kind::results};
    }
    return {.kind = Kind::empty, .emptyKind = emptyKind};
}

DesktopCollectionLoadingPlaceholder::DesktopCollectionLoadingPlaceholder(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("collection.loading"));
    setAccessibleName(QString::fromStdString(L10n::text("collection.loading_accessibility")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* indicator = new QProgressBar(this);
    // A range of 0 to 0 puts QProgressBar in its busy state, which shows activity without a known
    // end.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumWidth(160);
    column->addWidget(indicator, 0, Qt::AlignHCenter);
    auto* text = new QLabel(QString::fromStdString(L10n::text("collection.loading")), this);
    text->setObjectName(QStringLiteral("text"));
    text->setFont(TessavaneTypography::callout());
    followBrandTextColor(text, &TessavaneColor::textSecondary);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

DesktopCollectionArea::DesktopCollectionArea(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                                             QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_stack(new QStackedLayout(this))
    , m_placeholder(new DesktopCollectionLoadingPlaceholder(this))
    , m_searchFieldFocused([] { return isTextInput(QApplication::focusWidget()); })
    , m_selectedCount(model.selection().selection().ids.size())
    , m_collectionWidth(DesktopCollectionGridMetrics::initialWidth)
{
    setObjectName(QStringLiteral("collection.root"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_placeholder);
    // Runs before the signals are connected, so the stack already matches a model that was loaded
    // before this area existed.
    refreshContent();
    // The signals can share one list because their signatures are the same, and refreshContent
    // reads all it needs from the model rather than from a signal argument.
    for (const auto signal :
         {&DesktopCollectionViewModel::recordsChanged, &DesktopCollectionViewModel::isLoadingChanged,
          &DesktopCollectionViewModel::loadFailedChanged, &DesktopCollectionViewModel::queryChanged,
          &DesktopCollectionViewModel::collectionSearchChanged}) {
        connect(&m_model, signal, this, &DesktopCollectionArea::refreshContent);
    }
    connect(&m_model.viewOptions(), &DesktopCollectionViewOptions::layoutChanged, this,
            &DesktopCollectionArea::refreshPresentation);
    // Column changes concern the table alone. A grid or list is left in place, which spares it a
    // rebuild and keeps its state.
    connect(&m_model.viewOptions(), &DesktopCollectionViewOptions::columnsChanged, this, [this] {
        if (m_table) {
            refreshPresentation();
        }
    });
    connect(&m_model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopCollectionArea::focusOnSelection);
}

// At most one of the three pointers is set, because refreshPresentation clears them all before it
// builds one. The result is null until the first build, so callers that can run earlier must check
// it.
QWidget* DesktopCollectionArea::presentation() const
{
    if (m_grid) {
        return m_grid;
    }
    if (m_list) {
        return m_list;
    }
    return m_table;
}

int DesktopCollectionArea::columnCount() const
{
    return desktopCollectionGridColumnCount(m_collectionWidth, m_model.viewOptions().gridSize());
}

void DesktopCollectionArea::setRecordMenu(DesktopCollectionRecordMenuBuilder menu)
{
    // Stored as well as passed on, since refreshPresentation hands the stored builder to every
    // widget it creates. A menu set before any records are shown is therefore not lost.
    m_recordMenu = std::move(menu);
    if (m_grid) {
        m_grid->setRecordMenu(m_recordMenu);
    }
    if (m_list) {
        m_list->setRecordMenu(m_recordMenu);
    }
    if (m_table) {
        m_table->setRecordMenu(m_recordMenu);
    }
}

void DesktopCollectionArea::refreshContent()
{
    const auto content =
        CollectionBrowseContent::of(!m_model.records().empty(), m_model.isLoading(), m_model.browseEmptyKind());
    // Must be worked out before m_content is overwritten. Loading and results carry no empty kind,
    // so going from one empty kind through loading back to the same kind counts as a change and
    // builds a new overlay, while two refreshes in a row with the same kind reuse it.
    const bool emptyChanged = content.emptyKind != m_content.emptyKind || !m_emptyOverlay;
    m_content = content;
    switch (content.kind) {
    case CollectionBrowseContent::Kind::loading:
        m_stack->setCurrentWidget(m_placeholder);
        return;
    case CollectionBrowseContent::Kind::empty: {
        if (emptyChanged) {
            delete m_emptyOverlay;
            CollectionBrowseEmptyOverlay::Configuration configuration;
            configuration.kind = *content.emptyKind;
            configuration.collectionTitleKey = "desktop.empty_collection";
            configuration.collectionDetailKey = "desktop.empty_collection_detail";
            configuration.showsRestoreActions = false;
            configuration.retry = [] {};
            configuration.settings = [] {};
            DesktopCollectionViewModel* model = &m_model;
            configuration.onReset = [model] {
                model->workspaceClearAnalytics();
                detached(model->reload(true, false), "reload the collection page");
            };
            m_emptyOverlay = new CollectionBrowseEmptyOverlay(std::move(configuration), this);
            m_emptyOverlay->setMinimumHeight(180);
            m_emptyOverlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            m_stack->addWidget(m_emptyOverlay);
        }
        m_stack->setCurrentWidget(m_emptyOverlay);
        return;
    }
    case CollectionBrowseContent::Kind::results:
        // An existing grid, list or table is kept when records change; it is built here only if
        // there is none yet. It also stays in the stack while the placeholder or overlay is in
        // front.
        if (!presentation()) {
            refreshPresentation();
        }
        m_stack->setCurrentWidget(presentation());
        return;
    }
}

void DesktopCollectionArea::refreshPresentation()
{
    // Read before the loop below, because afterwards the old widget is out of the layout and its
    // pointer is cleared. Without it, switching the layout would drop the keyboard focus.
    const bool hadFocus = presentation() && presentation()->hasFocus();
    for (QWidget* shown :
         {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_table)}) {
        if (shown) {
            m_stack->removeWidget(shown);
            // Deferred deletion keeps the old widget alive until control is back in the event
            // loop, so a call still running inside it can finish.
            shown->deleteLater();
        }
    }
    m_grid = nullptr;
    m_list = nullptr;
    m_table = nullptr;
    auto open = [this](const CollectionItemID& item) { this->open(item); };
    switch (m_model.viewOptions().layout()) {
    case DesktopCollectionLayout::grid:
        m_grid = new DesktopCollectionGrid(m_model, open, this);
        // The new grid can't wait for resizeEvent to learn its width: the area itself isn't
        // resized by a layout change.
        m_grid->setCollectionWidth(m_collectionWidth);
        m_grid->setRecordMenu(m_recordMenu);
        break;
    case DesktopCollectionLayout::list:
        m_list = new DesktopCollectionList(m_model, open, this);
        m_list->setRecordMenu(m_recordMenu);
        break;
    case DesktopCollectionLayout::table:
        m_table = new DesktopCollectionTable(m_model, open, this);
        m_table->setRecordMenu(m_recordMenu);
        break;
    }
    m_stack->addWidget(presentation());
    // The layout can change while the placeholder or overlay is in front. The new widget then
    // waits in the stack until refreshContent finds results.
    if (m_content.kind == CollectionBrowseContent::Kind::results) {
        m_stack->setCurrentWidget(presentation());
    }
    if (hadFocus) {
        presentation()->setFocus();
    }
}

void DesktopCollectionArea::focusOnSelection()
{
    const std::size_t count = m_model.selection().selection().ids.size();
    const bool changed = count != m_selectedCount;
    // Stored before the early return, so the next call compares with the latest count even when no
    // focus is given. Only the count matters: 0 to 1 or 3 to 2 moves the focus, while swapping one
    // selected copy for another (1 to 1) or clearing the selection (2 to 0) doesn't.
    m_selectedCount = count;
    if (!changed || count == 0 || (m_searchFieldFocused && m_searchFieldFocused())) {
        return;
    }
    if (QWidget* shown = presentation(); shown && m_content.kind == CollectionBrowseContent::Kind::results) {
        shown->setFocus(Qt::OtherFocusReason);
    }
}

bool DesktopCollectionArea::collectionFocused() const
{
    const QWidget* shown = presentation();
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so the presentation is compared separately from
    // its children.
    return shown && focus && (focus == shown || shown->isAncestorOf(focus));
}

void DesktopCollectionArea::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto& ids = m_model.selection().selection().ids;
    // Qt passes a key on to the parent when the focused child ignores it, so Return gets here only
    // if the presentation didn't use it. A text field inside the presentation keeps its Return,
    // and with zero or several copies selected there is no single one to open.
    if (isReturn && collectionFocused() && !isTextInput(QApplication::focusWidget()) && ids.size() == 1) {
        open(*ids.begin());
        event->accept();
        return;
    }
    // Ignoring the event lets it travel on to the parent widget, where other shortcuts may be
    // handled.
    event->ignore();
}

void DesktopCollectionArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Recorded even without a grid, because columnCount and the next grid to be built read it.
    m_collectionWidth = width();
    if (m_grid) {
        m_grid->setCollectionWidth(m_collectionWidth);
    }
}

void DesktopCollectionArea::open(const CollectionItemID& item)
{
    m_workspace.openOwned(item, CardDetailOrigin::collection);
}

} // namespace tessavane
